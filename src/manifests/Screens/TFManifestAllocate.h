#pragma once

#include "jobs/TListJob.h"
#include "link/UnansweredSend.h"

#include <QDialog>

#include <vector>

class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;

// "Allocate Manifest to Driver": the driver, the allocation day and the
// manifest's totals; OK allocates the manifest with its jobs' windows.
class TFManifestAllocate : public QDialog {
    Q_OBJECT
public:
    TFManifestAllocate(const std::vector<TListJob> &jobs, int manid, int manno, int date, const QString &description,
                       QWidget *parent = nullptr);

    QLineEdit *DriverNumber = nullptr;
    QLabel *driverName = nullptr;
    QLineEdit *ManifestNumber = nullptr;
    QLineEdit *ManifestDescription = nullptr;
    QDateEdit *manifestDate = nullptr;
    QLineEdit *totalStops = nullptr;
    QLineEdit *totalPieces = nullptr;
    QLineEdit *totalWeight = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // Leaving the driver field: checks the driver; false sends the focus back.
    bool DriverExit();
    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QFormLayout *m_form = nullptr;
    const std::vector<TListJob> &m_jobs;
    int m_manid;
    int m_manno;
    // Any allocation of this manifest left unanswered, from this dialog or
    // one opened before.
    UnansweredSend m_unanswered{UnansweredSend::Scope::Record};
};

// True when the manifest was allocated.
bool AllocateManifest(const std::vector<TListJob> &jobs, int manid, int manno, int date, const QString &description,
                      QWidget *parent = nullptr);
