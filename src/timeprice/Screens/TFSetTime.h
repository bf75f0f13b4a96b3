#pragma once

#include "jobs/TCustomer.h"
#include "jobs/TZELJob.h"
#include "link/UnansweredSend.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct CommandAnswer;
struct MinutesReading;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TListJob;
namespace platform {
class AnswerWait;
}

// The generic Set Time form: a job's actual customer and driver times,
// breaks, quantities, prices and pays line by line, re-priced by the server
// after each edit and saved on OK.
class TFSetTime : public QDialog {
    Q_OBJECT
public:
    static constexpr int Lines = 6;
    static constexpr int Columns = 13;
    // The firm forms add a customer (14) and a driver (15) return column.
    static constexpr int ReturnColumns = 15;

    explicit TFSetTime(QWidget *parent = nullptr);
    ~TFSetTime() override;

    bool LoadJob();
    virtual void FormShow();
    void DisplayServicesFromMyJob();
    virtual void FigureLineRequirements(int line);
    void StoreFieldsToMyJob();
    // Every shown line's prices, pays and quantities read as figures and
    // none of its breaks longer than its times; else false after saying
    // which, with the focus on it.
    virtual bool fieldsMaySave();
    // fieldsMaySave, then what the server takes but a despatcher seldom
    // means asked about: a time line of more than 24 hours, a pay above the
    // job's whole charge. False when a question is answered No (the focus
    // then on that box), and, closing the form as cancelled, when the job
    // moved while the form was open (answerStands).
    bool maySave();
    // The form is answered on the job as it is now (ActsUnderWay.h): else
    // why is said, the form closes as cancelled, and false.
    bool answerStands();
    void RunPrice();
    void TimerTimer();
    virtual void Button1Click();
    // OK while a re-price is on its way, or while a change awaits a price
    // that did not come (asked for again now): true, and the save follows
    // the price, the form waiting for it as for the save's own answer. When
    // none comes, the form says so and asks before saving at the price from
    // before the change. A form closed meanwhile saves and asks nothing.
    bool okWaitsForPrice();

    // Column 1..13 (1..15 with returns) of line 1..6.
    QLineEdit *field(int column, int line) const;
    QCheckBox *manual(int line) const;
    QLabel *description(int line) const;
    QPushButton *okButton() const { return Button1; }
    QPushButton *cancelButton() const { return Button2; }
    // The service shown on line 1..6, or nullptr.
    TService *lineService(int line);
    // How wide the amount columns are, and how much wider than designed: the
    // forms that place their own columns after them move them by as much.
    static constexpr int DesignedAmountWidth = 62;
    int amountWidth() const { return m_amountWidth; }
    int amountGrowth() const { return m_amountWidth - DesignedAmountWidth; }

    TZELJob myJob;
    std::optional<TCustomer> customer;
    // The live list job is looked up by key whenever it is needed: it belongs
    // to the job list, which may change while a request is waiting.
    bool hasListJob = false;
    int loadBook = 0;
    int loadbday = 0;
    QDateTime fromtime, tootime;
    bool runningPrice = false;
    bool closeWindow = false;
    bool processExits = false;
    // The rate last chosen in the rate picker, or under its highlight as the
    // code box was left.
    std::optional<TRate> selected;
    QTimer Timer;

    // Once the form is closing, the focus leaving a cell is no edit of it.
    void done(int result) override;

protected:
    // A form with the return columns between To Time and Break of each block.
    // Without siteLayout the settings that hide driver columns, breaks or the
    // driver-number column (PrefTimeModPays, PrefNoBreakMins,
    // PrefAllowMultiDriver) leave the grid as designed.
    TFSetTime(QWidget *parent, bool withReturns, bool siteLayout = true);
    // The return minutes that count into a line's quantity: from the Return
    // field, or as the line holds them. 0 on a form without returns.
    virtual int fieldReturn(int line, bool driver, const TService &s) const;
    // A box of minutes (a break, a return) read back: the line's own minutes
    // while it shows them (a display in hours to two places loses some), else
    // its text.
    int boxMinutes(const QLineEdit *box, int held) const;
    // The same, strictly: held while the text reads as it (however typed),
    // else the typed minutes, or the refusal in words naming the box.
    MinutesReading readBoxMinutes(const QLineEdit *box, int held, const QString &name) const;
    // A box of minutes left: its minutes into minutes and shown as the form
    // writes them; false after saying in words why it cannot be read, the
    // box showing held again.
    bool takeBoxMinutes(QLineEdit *box, int held, const QString &name, int &minutes);
    // A Qty box read back: held while its text reads as held (ReadsAsHeld),
    // else the typed quantity; none when the text is not a quantity a line
    // can have (QuantityRefusal).
    std::optional<Currency> boxQuantity(const QLineEdit *box, Currency held, bool timeBased) const;
    virtual int storedReturn(const TService &s, bool driver) const;
    // How the form writes minutes (breaks, returns, time quantities).
    virtual QString durationText(int minutes) const;
    QString quantityText(Currency qty, bool timeBased) const;
    // Whether a line without times takes the job's times when shown.
    virtual bool defaultTimesFor(const TService &s) const;
    virtual void beforeRePrice() {}
    // Whether the line's exits leave the quantity alone because the focus
    // went to a control that replaces it (the return form's clear buttons).
    virtual bool quantityHeld(int) const { return false; }
    // Whether the codes left after a deleted line go to the server for checking.
    virtual bool checkCodesAfterDelete() const { return true; }
    // A line's service has just taken a rate typed on it; newLine when the
    // service was made for the free line and is not on the job yet.
    virtual void rateTaken(int, TService &, const TRate &, bool) {}
    void timeExitOf(QLineEdit *edit) { timeExit(edit); }
    // A box of a time of day: exit runs each time the hand leaves it within
    // the form (Tab, Shift+Tab, a click on another control, Return), whether
    // or not its text changed since, and never as another window takes the
    // keyboard (a message box, a question): the box has not been left then.
    void connectTimeBox(QLineEdit *box, std::function<void()> exit);
    // A time of day the box cannot read: said in words, the box emptied and
    // the keyboard back in it. The line keeps its time (StoreFieldsToMyJob
    // reads the emptied box as the line's own) until the hand types again.
    void refuseTime(QLineEdit *box);
    // Whether a box stands empty because it refused what was typed in it.
    static bool emptiedByRefusal(const QLineEdit *box);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // An open rate picker goes where its code box went.
    void moveEvent(QMoveEvent *event) override;
    // Sends the save; false after showing why it failed. After a save that
    // got no answer it asks before sending again.
    bool save();
    // What came of a save: true when the server took it. Otherwise says why
    // and false; one that got no answer was said as one that may have gone
    // through, and the next save asks first.
    bool takeSaveAnswer(const CommandAnswer &saved);
    // The words of the save.
    UnansweredSend::Send saveWords() const;
    // A save that got no answer, asked about before the next one goes.
    UnansweredSend m_unanswered;
    // Steps the firm forms add: after the pay details are loaded at opening,
    // after the lines are shown, after the server re-priced the job.
    virtual void afterPayInfo() {}
    virtual void afterLinesShown() {}
    virtual void afterRePrice() {}
    // Price (Inc) takes typing as the line's pricing allows: on a line priced
    // by hand (its Manual box), or on an extra charge where no line is.
    virtual void openPriceInc(int line);
    // A column this form never shows.
    void dropColumn(int column);
    // A column this form places itself, on every line, shown.
    void placeColumn(int column, int x, int width);
    bool cancelActive() const;
    void returnExit(int line, bool driver);
    // A line's quantity from its times less its break plus its returns, into
    // the line and its Qty field. A break longer than the time worked is said
    // in words and leaves the quantity alone.
    enum class Worked { None, Taken, Overrun };
    Worked workQuantity(int line, bool driver, TService &s, QTime from, QTime to, int breakMinutes, int returnMinutes);
    // A break or return of the line taken into held when the quantity it
    // gives is not below nothing; else the field shows held again.
    void keepMinutesIfWorked(int line, bool driver, TService &s, int &held, int minutes, QLineEdit *edit);
    void ShowJobDetails();
    int columnCount() const { return m_columns; }
    QPushButton *Button4 = nullptr;

private:
    void build();
    void applyPreferences();
    void connectLine(int line);
    // A line's from and to of one block as its boxes give them: the held
    // times where a box cannot be read or was emptied by its refusal.
    std::pair<QTime, QTime> boxTimes(int line, bool driver, QTime heldFrom, QTime heldTo) const;
    int lineOf(const QLineEdit *edit) const;
    void timeExit(QLineEdit *edit);
    // asked: the re-price the site asks for on opening, the times as they stand.
    void customerToExit(int line, bool asked = false);
    // Whether the times, break and return a block's boxes hold are the line's own.
    bool timesAsHeld(const TService &s, bool driver, QTime from, QTime to, int breakMinutes, int returnMinutes) const;
    void driverToExit(int line);
    void breakExit(int line, bool driver);
    // A break or return field left: its text in hours and minutes, its
    // minutes, and the line's service; null when the form or line takes none.
    TService *takeMinutes(int line, int column, int TService::*held, int &minutes);
    void quantityExit(int line, bool driver);
    // Why a Qty box's text is refused; empty when it reads as a quantity the
    // line can have, or as the quantity it holds (shown again, however
    // typed, even one past the bound).
    QString quantityRefusal(const QLineEdit *box, Currency held, bool timeBased) const;
    void priceExExit(int line);
    void priceIncExit(int line);
    void payExit(int line);
    void codeExit(int line);
    // The rate picker of the code boxes: the job form's, through its hooks.
    void codeChange(int line);
    void RateSelectCallback(QLineEdit *edit, const TRate &rate);
    // An open picker hidden and let go, the rate under its highlight taken
    // as selected.
    void closeRatePicker();
    // The line 1..6 whose code box this is, or 0.
    int codeLineOf(const QObject *box) const;
    void driverExit(int line);
    void driverTimesQuestion(int line);
    void showPriceColours(int line, const TService &s);
    // The lines 1..6 that hold a service and show its code, with the service.
    std::vector<std::pair<int, TService *>> linesInUse();
    void addNote();
    const TListJob *listJob() const;

    // The changes that asked for a price, those a price came for, and those
    // the despatcher chose to save at the price before them.
    int m_changes = 0, m_priced = 0, m_oldPriceTakenAt = -1;
    bool m_pricing = false; // a price is on its way
    std::unique_ptr<platform::AnswerWait> m_okWait; // an OK waiting for the price
    bool m_closed = false;
    // The driver box of a line just added, which the keyboard moving on
    // goes to once instead of OK: the new line's driver is looked at before
    // the form is finished.
    QPointer<QLineEdit> changeFocus;
    int m_columns = Columns;
    // The time boxes and their exits; the box whose leaving is being taken.
    std::vector<std::pair<QLineEdit *, std::function<void()>>> m_timeBoxes;
    const QObject *m_leaving = nullptr;
    bool m_siteLayout = true;
    int m_amountWidth = DesignedAmountWidth;
    std::array<std::array<QLineEdit *, Lines + 1>, ReturnColumns + 1> services{};
    std::array<QCheckBox *, Lines + 1> manPrice{};
    std::array<QLabel *, Lines + 1> desc{};
    QLabel *JobNumber = nullptr, *ZELJobNo = nullptr, *CustomerCode = nullptr, *CustomerName = nullptr;
    QLabel *DriverNo = nullptr, *Caller = nullptr, *Ref1 = nullptr, *Ref2 = nullptr, *Ownno = nullptr;
    QLabel *PickupSuburb = nullptr, *PickupAddress = nullptr, *DeliverySuburb = nullptr, *DeliveryAddress = nullptr;
    QLabel *DriverCaption = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    int shownLines = 0;
    std::array<bool, ReturnColumns + 1> columnShown{}; // as the site's settings lay the grid out
};

// Opens the form that edits the job's times and prices for this site. True
// when the despatcher confirmed; start and finish come back from the form.
bool SetJobTime(const TListJob &job, QDateTime &start, QDateTime &finish, bool complete);
bool SetJobTime(const TZELJob &job, QDateTime &start, QDateTime &finish, bool complete);

// Loads the job into the form, shows it and hands the times back: the steps
// every Set Time form takes from a list job or a full job.
bool RunSetTime(TFSetTime &f, const TListJob &job, QDateTime &start, QDateTime &finish);
bool RunSetTime(TFSetTime &f, const TZELJob &job, QDateTime &start, QDateTime &finish);
