#pragma once

#include "manifests/PtvImport.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QTableWidget;

// "PTV Import": how the imported jobs get their delivery windows, and which
// of the route planner's new tours to import under which names.
class TFManifestBuilderPTVImport : public QDialog {
    Q_OBJECT
public:
    TFManifestBuilderPTVImport(const QList<TPTV> &tours, QWidget *parent = nullptr);

    QRadioButton *noWindows = nullptr;
    QRadioButton *cutoffWindows = nullptr;
    QRadioButton *sizedWindows = nullptr;
    QLineEdit *startA = nullptr, *finishA = nullptr, *cutoff = nullptr, *startB = nullptr, *finishB = nullptr;
    QLineEdit *minutes = nullptr, *roundToMinutes = nullptr, *openTime = nullptr, *closeTime = nullptr;
    QLineEdit *ignoreServices = nullptr;
    QTableWidget *tours = nullptr;
    QPushButton *selectAll = nullptr, *importButton = nullptr, *cancelButton = nullptr;

    // HHMM values and minutes as the fields hold them.
    int starttimea = 800, finishtimea = 1200, cutofftime = 1130, starttimeb = 1200, finishtimeb = 1800;
    int stoptime = 0, roundTo = 60, opentime = 800, closetime = 1800;

    // The chosen mode's values.
    PtvImportOptions options() const;
    // The selected rows' tours (indexes) and their import names.
    QList<int> chosen(QList<TPTV> &list) const;

    // Import takes the chosen mode's times and minutes only once they read.
    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modeChanged();
    // A box left: its time or minutes taken, or refused in words with the
    // box showing again what it stood for (false).
    bool readTime(QLineEdit *edit, int &value);
    bool readMinutes(QLineEdit *edit, int &value, const QString &name);
    QList<std::pair<QLineEdit *, int *>> timeFields();
    // Import reads every box the chosen mode uses; false at a refusal.
    bool fieldsRead();
};
