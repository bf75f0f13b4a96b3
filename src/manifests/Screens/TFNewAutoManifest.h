#pragma once

#include "manifests/ManifestRequests.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class SuburbTypeAhead;

// "New Automatic Manifest": the server builds manifests of the shown jobs,
// each run up to a weight.
class TFNewAutoManifest : public QDialog {
    Q_OBJECT
public:
    TFNewAutoManifest(int jobs, QWidget *parent = nullptr);

    QLineEdit *ManifestName = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QComboBox *Company = nullptr;
    QLineEdit *StartSuburb = nullptr;
    QLineEdit *FinishSuburb = nullptr;
    QLineEdit *maxWeight = nullptr;
    QLabel *status = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    SuburbTypeAhead *start = nullptr;
    SuburbTypeAhead *finish = nullptr;

    ManifestRequests::AutoManifest results() const;
    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// The automatic manifests' settings; false on Cancel.
bool CreateNewAutoManifest(int jobs, ManifestRequests::AutoManifest &out, QWidget *parent = nullptr);
