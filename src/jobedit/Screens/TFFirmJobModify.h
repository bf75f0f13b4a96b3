#pragma once

#include "jobedit/Screens/TJobFormDialog.h"
#include "link/UnansweredSend.h"

#include <QDialog>

#include <array>

struct FigureRule;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TStopAddress;
enum class TypedKept;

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
    void FormShow() override;
    void ShowLeg(int n) override;
    void ShowServices(int stopIndex) override;
    void CodeExit(int row) override;
    QString quantityShown(const TService &line) const override;
    void AmountExExit(int row) override;
    void AmountIncExit(int row) override;
    void AddStopBefore();
    void AddStopBetween();
    void AddStopAfter() override;
    void DeleteLeftStop() override;
    void DeleteRightStop() override;
    void MoveStopRight() override;
    void MoveStopLeft() override;
    void ReadyTimeClick();
    void RunPrice() override;
    void TimerTimer();
    void OkClick() override;
    void SaveAddress() override;
    TNote CheckForChanges();
    // The form's own job times: leaving a time of day checks it first, then
    // both derive the quantities (unless the focus is going to Cancel).
    void TimeExit(QLineEdit *edit);
    void TimesExit();
    virtual void FillBroxTimes() {}
    bool isMoneyGreen(const QLineEdit *e) const;
    // A row's amount box read back: the exact amount it showed while nobody
    // typed in it, else its typed figure (empty is nothing). False after
    // saying why, the box showing again what it held and the exits back on.
    bool takeRowAmount(QLineEdit *edit, const FigureRule &rule, Currency &out);

    // ---- state
    TZELJob oldjob;
    bool completeJob = false;
    std::array<TFirmService, 6> serviceFields;

    // ---- controls (Button10 is "Change Advanced Time", where the form has it)
    QLabel *Caller;
    QTimer *Timer;

protected:
    // Where a form puts its own panels, above the stop strip.
    QVBoxLayout *extraArea;
    // Beside the service rows: the totals, which a form may extend.
    QGridLayout *totalsGrid;
    QHBoxLayout *buttonRow;

    // What each form adds to the opening, after the frame's steps.
    virtual void formShown() {}
    // The row display; the frame's is the Brox form's. kept: which boxes
    // keep what is typed in them (the leg shown again after a price).
    virtual void SetService(int row, const TService *svc, TypedKept kept);
    // Whether time quantities show as hours and minutes ("1:30").
    virtual bool hoursAndMinutes() const { return true; }
    // The totals after a leg's rows are shown.
    virtual void showTotals(int stopIndex);
    // Colours and locks the first row for a fixed price.
    virtual bool coloursFixedPrice() const { return true; }
    // The leg's times and labels beyond the frame's.
    virtual void legShown() {}
    bool overridePricing() const override { return false; }
    void quantityEntered(TService &line, const Currency &qty) override;
    // Rate-code entry: whether removing a line re-prices, whether a priced
    // rate locks the row's amounts, and whether emptying an empty row's code
    // moves on to OK.
    virtual bool rePricesRemovedLine() const { return true; }
    virtual bool locksPricedAmounts() const { return true; }
    virtual bool emptyCodeGoesToOk() const { return false; }
    // Whether the insertions clear the copied first line's charges.
    virtual bool clearsNewStopAmounts() const { return false; }
    // OK after the re-price wait and the addresses: the form's save; true
    // when the form is to close with OK. A request of it that gets no answer
    // is said as one that may have gone through, and the next OK asks before
    // sending it again.
    virtual bool save() = 0;
    // An edit of the form's own lost the focus.
    void fieldExit(QObject *field) override { Q_UNUSED(field); }
    RowEdits rowEdits(int row) const override;
    QWidget *payBox(int row) const override;
    void RateSelectCallback(QLineEdit *edit, const TRate &rate) override;
    // The Amount Ex typed into the row's line, whose hand-price flag follows
    // the edit's colour: the line, or nullptr when exits are off. The caller
    // shows the amount and puts processExits back.
    TService *takeAmountEx(int row);

    // Watches an edit of the form's own for leaving it.
    void watch(QLineEdit *e);

    void done(int r) override;

private:
    void buildHeader(QVBoxLayout *top);
    void buildStops(QVBoxLayout *top);
    void buildServices(QVBoxLayout *top, Columns columns);
    void InitLegs();
    void SetButtonVisible(bool vis);
    // Whether a stop may be added (or removed); when so, the stop buttons
    // wait and the addresses are saved.
    bool beginStopChange(bool adding);
    void afterStopsChanged(int showLeg, bool price);

    // The stop whose lines the rows show; none after the stops change.
    int m_shownStop = -1;
    // A change of the job left unanswered, from this form or one opened
    // afresh (which reads the job anew, so sends it otherwise).
    UnansweredSend m_unanswered{UnansweredSend::Scope::Record};
};
