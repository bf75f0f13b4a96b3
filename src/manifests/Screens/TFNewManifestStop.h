#pragma once

#include "jobs/TListJob.h"
#include "link/UnansweredSend.h"
#include "link/Figures.h"

#include <QDialog>
#include <QTime>

#include <optional>

class QLineEdit;
class SuburbTypeAhead;

// "New Manifest Stop": a named place on a manifest that is not a job, with
// its address, suburb and time window; "Add" asks the server for it once it
// has a name and its time and minutes read.
class TFNewManifestStop : public QDialog {
    Q_OBJECT
public:
    TFNewManifestStop(int sequence, int manid, int company, QWidget *parent = nullptr);

    QLineEdit *JobNumber = nullptr;
    QLineEdit *StopName = nullptr;
    QLineEdit *stopAddress1 = nullptr;
    QLineEdit *stopAddress2 = nullptr;
    QLineEdit *suburbName = nullptr;
    QLineEdit *startTime = nullptr;
    QLineEdit *Duration = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    SuburbTypeAhead *suburb = nullptr;

    int sequence = 0;
    int manid = 0;
    QTime startdatetime; // invalid: none
    std::optional<TListJob> newStop;

    // "Add": sends the stop and closes the dialog once the server answered,
    // whatever the answer. A stop whose answer did not come may have been
    // added: the dialog stays with what was typed, and asks before sending
    // it again.
    void Button1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    static FigureRule durationRule();
    // A stop without a name, or a time or duration that does not read, is
    // said at its box before anything is sent; true when refused.
    bool refuseTyped();

    UnansweredSend m_unanswered;
};

// The stop the server took, or none (cancelled or refused).
std::optional<TListJob> CreateNewManifestStop(int sequence, int manid, int company, QWidget *parent = nullptr);
