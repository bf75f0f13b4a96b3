#pragma once

#include "jobs/TListJob.h"
#include "link/UnansweredSend.h"
#include "worklists/Screens/QueryDialogBase.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace query {
class TQuery;
}

// "Notify Customer of Extra Charges": the extra weight and waiting times of
// a job, sent to bookings as an extras query so that they can tell the
// customer. When the server does not take them the dialog stays open with
// what was entered, so that nothing is lost.
class TFQueryHandleNotify : public QueryDialogBase {
    Q_OBJECT
public:
    // job: the job in the live lists, or none; book and bday (job-day
    // integer) are what the query is sent for.
    TFQueryHandleNotify(std::optional<TListJob> job, int book, int bday, QWidget *parent = nullptr);

    void FormShow();
    // The message of the extras query.
    QString FormatNotifyMessage() const;
    void ConfirmClick();
    // A field left: a whole number shown plainly (0 empties it); anything
    // else is said at the field and kept; false then.
    bool FieldExit(QLineEdit *field);

    std::optional<TListJob> j;
    int book = 0;
    int bday = 0;

    QLabel *driverNo = nullptr;
    QLineEdit *extraWeight = nullptr;
    QLineEdit *pickupWait = nullptr;
    QLineEdit *deliveryWait = nullptr;
    QueryMemo *details = nullptr;
    QPushButton *btnConfirm = nullptr;
    QPushButton *btnNoExtras = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UnansweredSend m_unanswered;
};

// For a query of the Queries panel, or for a live job: at (x, y), or with
// 0,0 centred on the main window with "&Not Now" on the cancel button. True
// when closed with "&Confirm Extras" (the server took them) or "&No Extras".
bool RunCreateNotify(int x, int y, const query::TQuery &query);
bool RunCreateNotifyForJob(int x, int y, const TListJob &job);
