#pragma once

#include "jobedit/Screens/TJobFormDialog.h"
#include "jobedit/RepriceControl.h"
#include "jobs/TCustomer.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TStopAddress;

// One service row of a firm's job-modify form: code, description, quantity,
// the amounts without and with GST (where the form has that column) and the
// driver pay (where it has a pay column).
struct TFirmService {
    QLineEdit *code = nullptr;
    QLineEdit *desc = nullptr;
    QLineEdit *qty = nullptr;
    QLineEdit *TEx = nullptr;
    QLineEdit *TInc = nullptr;
    QLineEdit *dpay = nullptr;
    bool f10 = false;
    bool hasService = false;
};

// The frame the firms' job-modify forms share: the job's header, the strip of
// stop boxes browsed leg by leg, six service rows typed against the
// customer's rates, totals and a re-price timer. Each firm's form adds its
// own panels in extraArea and overrides where it differs.
class TFFirmJobModify : public TJobFormDialog {
    Q_OBJECT
public:
    struct Columns {
        bool inc = true;  // "Amount Inc"
        bool pay = false; // "Driver Pay"
    };
    TFFirmJobModify(const QString &caption, Columns columns, int repriceMs, QWidget *parent = nullptr);
    ~TFFirmJobModify() override;

    // The job of that number and day from the server; false when it does not load.
    virtual bool LoadJob(int book, int bday);
    // A job already at hand (a copy is kept).
    void SetupJob(const TZELJob &job);

    // ---- handlers, public so that tests drive them as the widgets would
    void FormShow();
    void ShowLeg(int n);
    void NextLeg();
    void PrevLeg();
    void ShowServices(int stopIndex);
    void CodeChange(int row);
    void CodeExit(int row);
    void QtyExit(int row);
    virtual void AmountExExit(int row);
    virtual void AmountIncExit(int row);
    void AddStopBefore();
    void AddStopBetween();
    void AddStopAfter();
    void DeleteLeftStop();
    void DeleteRightStop();
    void MoveStopRight();
    void MoveStopLeft();
    void ReadyTimeClick();
    void RunPrice();
    void TimerTimer();
    void OkClick();
    void SaveAddress();
    TNote CheckForChanges();
    // The form's own job times: leaving a time of day checks it first, then
    // both derive the quantities (unless the focus is going to Cancel).
    void TimeExit(QLineEdit *edit);
    void TimesExit();
    virtual void FillBroxTimes() {}
    // The shown leg's second stop, whose lines the rows show.
    TStop *legStop();
    bool isMoneyGreen(const QLineEdit *e) const;
    // An amount edit of the row left: its line (made when missing) with the
    // exit guard taken down, or nullptr when exits are off. The caller puts
    // processExits back.
    TService *lineForExit(int row);

    // ---- state
    TZELJob myJob;
    TZELJob oldjob;
    std::optional<TCustomer> customer;
    bool processExits = false;
    bool movingLeft = false, movingRight = false;
    RepriceControl reprice;
    int currentLeg = 0;
    bool completeJob = false;
    std::optional<TNote> autonote;
    std::vector<TStopAddress *> visibleStops;
    std::array<TFirmService, 6> serviceFields;

    // ---- controls
    QLabel *JobNumber, *JobDate, *CustomerCode, *CustomerName, *Caller;
    QLabel *BookedTime, *BookedBy, *ReadyTime, *AllocatedTime, *AllocatedBy, *ETDTime, *PickupTime, *ReturnFlag;
    QWidget *ScrollBox, *strip;
    QToolButton *Button7, *Button8, *SpeedButton1, *Button5, *SpeedButton2, *Button9, *Button6;
    QPushButton *Button1, *Button2; // "Prev Leg", "Next Leg"
    QLineEdit *TotalEx, *TOtherEx;
    QLineEdit *TotalInc = nullptr, *TOtherInc = nullptr;
    QPushButton *Button3, *Button4; // OK, Cancel
    QPushButton *Button10 = nullptr; // "Change Advanced Time", where the form has it
    QTimer *Timer;

protected:
    // Where a form puts its own panels, above the stop strip.
    QVBoxLayout *extraArea;
    // Beside the service rows: the totals, which a form may extend.
    QGridLayout *totalsGrid;
    QHBoxLayout *buttonRow;

    // What each form adds to the opening, after the frame's steps.
    virtual void formShown() {}
    // The row display; the frame's is the Brox form's.
    virtual void SetService(int row, const TService *svc);
    // Whether time quantities show as hours and minutes ("1:30").
    virtual bool hoursAndMinutes() const { return true; }
    // The totals after a leg's rows are shown.
    virtual void showTotals(int stopIndex);
    // Colours and locks the first row for a fixed price.
    virtual bool coloursFixedPrice() const { return true; }
    // The leg's times and labels beyond the frame's.
    virtual void legShown() {}
    // The server's prices for the job; false when none came.
    virtual bool priceJob() { return myJob.PriceJob(); }
    virtual bool overridePricing() const { return false; }
    // Rate-code entry: whether removing a line re-prices, whether a priced
    // rate locks the row's amounts, and whether emptying an empty row's code
    // moves on to OK.
    virtual bool rePricesRemovedLine() const { return true; }
    virtual bool locksPricedAmounts() const { return true; }
    virtual bool emptyCodeGoesToOk() const { return false; }
    // Whether the insertions clear the copied first line's charges.
    virtual bool clearsNewStopAmounts() const { return false; }
    // OK after the re-price wait and the addresses: the form's save; true
    // when the form is to close with OK.
    virtual bool save() = 0;
    // An edit of the form's own lost the focus.
    virtual void fieldExit(QObject *field) { Q_UNUSED(field); }

    // Whether the focus is going to Cancel, when exits do nothing.
    bool cancelling() const;
    // Watches an edit of the form's own for leaving it.
    void watch(QLineEdit *e);
    QString suburbCaption(const TStop &stop) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void buildHeader(QVBoxLayout *top);
    void buildStops(QVBoxLayout *top);
    void buildServices(QVBoxLayout *top, Columns columns);
    void InitLegs();
    void RenumberStops();
    void layoutStrip();
    void SetButtonVisible(bool vis);
    // Whether a stop may be added (or removed); when so, the stop buttons
    // wait and the addresses are saved.
    bool beginStopChange(bool adding);
    void afterStopsChanged(int showLeg, bool price);
    int rowOf(QObject *edit) const;
    void RateSelectCallback(QLineEdit *edit, const TRate &rate);
    void boxSuburb(TStopAddress *box);

    bool m_shown = false;
};
