#pragma once

#include "jobs/TZELJob.h"
#include "link/UnansweredSend.h"
#include "worklists/QueryRequests.h"
#include "worklists/QueryRules.h"
#include "worklists/Screens/QueryDialogBase.h"

#include <array>
#include <memory>

class QLabel;
class QPushButton;

// "Query Job": a despatcher's query about one job, composed from canned
// phrases by the function keys or typed, sent to bookings, only logged, or
// sent to the job's driver. A blank query is refused, and a request that
// fails keeps the dialog open with its text. The dialog waits for each
// answer; one that does not come may have made the query all the same, so
// the next send asks first.
class TFQueryJob : public QueryDialogBase {
    Q_OBJECT
public:
    // The dialog works on its own copy of the job.
    explicit TFQueryJob(const TZELJob &job, QWidget *parent = nullptr);

    void FormShow();
    void SendClick();
    void JustLogClick();
    // The forward buttons: keepOpen for "Forward Drv %s", else "Fwd %s and Close".
    void ForwardClick(bool keepOpen);

    TZELJob j;
    QueryPhraseKeys keys;
    std::array<QLabel *, 12> labels{};
    QueryMemo *Memo = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnJustLog = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnForward = nullptr;
    QPushButton *btnForwardClose = nullptr;

protected:
    bool functionKey(int n) override;

private:
    void ShowFunctionKeys();
    // Closes after a request the server took; a failure is shown and the
    // dialog stays with its text.
    void finish(const CommandAnswer &outcome);
    // The words of a query about to go: on file with its text until answered.
    UnansweredSend::Send queryWords(const QString &text) const;

    UnansweredSend m_unanswered;
};

// Raises a query on the job at (x, y); nothing for no job or a job of fewer
// than two stops. Always false, as callers expect.
bool RunQueryJob(int x, int y, const TZELJob *job);
