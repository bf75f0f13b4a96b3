#pragma once

#include "board/FormEscape.h"
#include "jobedit/RepriceControl.h"
#include "jobs/TCustomer.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class LiveJobWatch;
class TStopAddress;
namespace platform {
class AnswerWait;
}

// What the job forms have in common: Enter moves on as Tab does, the rate
// search window follows the form when it moves, and the frame they share:
// the job's header times, the strip of stop boxes browsed leg by leg, the
// six service rows typed against the customer's rates, and OK and Cancel.
// Each form builds its own layout around these and keeps its own rules.
//
// A form on a job of the job lists watches it: when the job leaves the list
// (cancelled or completed elsewhere) the form says so at once, and OK asks
// before it saves. Escape keeps a form whose job was changed open.
class TJobFormDialog : public QDialog, public formescape::FormState {
public:
    // stripLeft: where the first stop box stands on the strip.
    explicit TJobFormDialog(int stripLeft, QWidget *parent = nullptr);
    ~TJobFormDialog() override;

    // The job as the form holds it, its stops' addresses as their boxes show them.
    QString formState() const override;

    // ---- handlers, public so that tests drive them as the widgets would
    // Fills the form from the job; done when the form is first shown.
    virtual void FormShow() = 0;
    virtual void ShowLeg(int n) = 0;
    void NextLeg();
    void PrevLeg();
    void CodeChange(int row);
    virtual void CodeExit(int row) = 0;
    virtual void AmountExExit(int row) = 0;
    virtual void AmountIncExit(int row) = 0;
    virtual void AddStopAfter() = 0;
    virtual void DeleteLeftStop() = 0;
    virtual void DeleteRightStop() = 0;
    virtual void MoveStopRight() = 0;
    virtual void MoveStopLeft() = 0;
    virtual void SaveAddress() = 0;
    virtual void ShowServices(int stopIndex) = 0;
    virtual void RunPrice() = 0;
    virtual void OkClick() = 0;
    // Leaving a row's quantity: the typed quantity goes to the row's line.
    virtual void QtyExit(int row);
    // How a row's quantity box shows the line's quantity.
    virtual QString quantityShown(const TService &line) const;
    // Whether a quantity left as the line holds it is entered again all the
    // same (a form whose every quantity exit re-prices).
    virtual bool entersUnchangedQuantity() const { return false; }

    // The shown leg's second stop, whose lines the rows show.
    TStop *legStop();
    // An amount edit of the row left: its line (made when missing) with the
    // exit guard taken down, or nullptr when exits are off. The caller puts
    // processExits back.
    TService *lineForExit(int row);

    // ---- state
    TZELJob myJob;
    std::optional<TCustomer> customer;
    std::optional<TNote> autonote;
    bool processExits = false;
    bool movingLeft = false, movingRight = false;
    RepriceControl reprice;
    int currentLeg = 0;
    std::vector<TStopAddress *> visibleStops;

    // ---- controls
    QLabel *JobNumber, *JobDate, *CustomerCode, *CustomerName;
    QLabel *BookedTime, *BookedBy, *ReadyTime, *AllocatedTime, *AllocatedBy, *ETDTime, *PickupTime, *ReturnFlag;
    QWidget *ScrollBox; // the framed window on the strip
    QWidget *strip;     // the scroll box's content
    QPushButton *Button1, *Button2; // "Prev Leg", "Next Leg"
    QToolButton *Button7, *Button8, *SpeedButton1, *Button5, *SpeedButton2, *Button9, *Button6;
    QLineEdit *TotalEx, *TOtherEx;
    QLineEdit *TotalInc = nullptr, *TOtherInc = nullptr; // where the form has the Inc column
    QPushButton *Button3, *Button4; // OK, Cancel
    QPushButton *Button10 = nullptr; // the ready-time change, where the form has it

protected:
    // The edits of a service row; TInc is null where the form has no Inc column.
    struct RowEdits {
        QLineEdit *code, *qty, *TEx, *TInc;
    };
    virtual RowEdits rowEdits(int row) const = 0;
    // A rate picked in the rate search for a row's code edit.
    virtual void RateSelectCallback(QLineEdit *edit, const TRate &rate) = 0;
    // An edit the form watches, other than a row's live edits, lost the focus.
    virtual void fieldExit(QObject *field) { Q_UNUSED(field); }
    // A quantity typed into a row's line (exits are down meanwhile).
    virtual void quantityEntered(TService &line, const Currency &qty) = 0;
    // The server's prices for the job; false when none came.
    virtual bool priceJob() { return myJob.PriceJob(); }
    // Whether the prices are typed by hand, when the re-price does nothing.
    virtual bool overridePricing() const = 0;
    // The re-price timer's tick: the server's prices for the job (settling
    // the events first where asked), then the boxes typed in and left while
    // they were on their way (their exits, priced anew), then the OK that
    // waited for them.
    void repriceTick(bool settleFirst);
    // OK pressed while the prices are on their way, or while a change
    // awaits a price that did not come (asked for again now): it is carried
    // out once they are in, and the form waits for it from the press (true).
    // When none comes, the form says so and asks before saving at the price
    // from before the change.
    bool deferOkWhilePricing();
    // What the form says while OK waits for its answer.
    QString waitingText() const;

    // A bold value label of the header.
    static QLabel *valueLabel(QWidget *parent);
    // The header's value labels and Return flag in header, its time labels in times.
    void buildHeaderLabels(QWidget *header, QWidget *times);
    // The time labels' rows from column col of g: Booked, Ready, Allocated,
    // ETD and Picked Up, the last moved up to row pickedUpRow.
    void addTimeRows(QGridLayout *g, int col, int minWidth, int pickedUpRow);
    // The grid of service rows with its bold headings (returned in heads' order).
    QGridLayout *buildRowGrid(const QStringList &heads, std::vector<QLabel *> *headings = nullptr);
    // Row i's code, description, quantity and amount edits (the Inc one where
    // wanted) in the grid's columns from 0, watched and with the rate search
    // on the code.
    void buildRowEdits(int i, bool inc, QLineEdit *&code, QLineEdit *&desc, QLineEdit *&qty, QLineEdit *&TEx,
                       QLineEdit *&TInc);
    // The rows left, the totals and OK and Cancel right, below the stops;
    // the row of OK and Cancel is returned.
    QHBoxLayout *buildLowerArea(QVBoxLayout *top, QGridLayout *rows, QLayout *totals);

    // The scroll box and its strip, height high inside its frame.
    void buildStopStrip(int height);
    // The stop buttons with the given captions (in the order of the members
    // Button7 … Button6) and the leg buttons, connected to their handlers;
    // the first two captions go to the adds before the left and right stop.
    void buildStopButtons(const std::array<QString, 7> &captions, const std::function<void()> &addBeforeLeft,
                          const std::function<void()> &addBeforeRight);
    // Each form deletes its boxes itself, while its rows still stand.
    void deleteStopBoxes();
    // The boxes stand in stop order; the strip scrolls so that the current
    // leg's two boxes are in view.
    void layoutStrip();
    void RenumberStops();
    // The header's job date, customer, times, and the totals cleared.
    void showJobHeader();
    // The suburb as the stop boxes show it: with its zip code in the USA.
    QString suburbCaption(const QString &suburb, int subno) const;
    QString suburbCaption(const TStop &stop) const { return suburbCaption(stop.SSuburb, stop.SCode); }
    // The suburb picker for a stop box; the job re-prices on a change.
    void boxSuburb(TStopAddress *box);
    int boxIndex(const TStopAddress *box) const;
    // The first row's amounts locked and coloured for a fixed price, or back
    // to the plain colour.
    void showFixedPrice(bool fixed);
    // The ready-time change picker at Button10: the time picked (shown red
    // and set on the job with the reason), or an invalid one.
    QDateTime pickReadyTime();

    int rowOf(QObject *edit) const;
    // Whether the focus is going to Cancel to cancel: then no field's exit
    // acts, so that nothing it refuses keeps the form from closing. Tab and
    // Shift+Tab only pass over Cancel: the field is left as any other way.
    bool cancelling() const;
    // Leaving a row's code: the exit guard goes down and the rate search
    // closes; false when exits are off.
    bool beginCodeExit();
    // The customer's rate for the code typed in the row; when there is none,
    // says so, selects the code again and puts the exit guard back up.
    const TRate *rateForRow(int row, const QString &code);
    // Moves the focus to the first row's code, all selected.
    void focusFirstCode();
    // Where a row's code exit sends the focus (with its text selected when
    // asked), unless the code was left by a click on another control: the
    // click goes where it was aimed.
    void exitFocus(QWidget *to, bool selectAll = false);

    // What the despatcher typed in the leg's own fields and has not left goes
    // to the leg's stop, before another leg is shown; false when a field
    // refused what was typed (said in words, the leg's value kept).
    virtual bool storeLegFields() { return true; }

    // A field refused what was typed while the focus was leaving it: the
    // click that took the focus away (on OK, say) is not acted on, as the
    // despatcher has yet to read why and mend it.
    void refuseEntry() { m_entryRefused = true; }
    // True once after such a refusal.
    bool takeRefusal() { return std::exchange(m_entryRefused, false); }

    // After FormShow on the first showing.
    virtual void firstShown() {}
    // Whether the form edits a job that may be in the job lists (not a new booking).
    virtual bool editsLiveJob() const { return true; }
    // OK on a job that has left the job lists asks first; false when the
    // despatcher keeps it unsaved.
    bool mayStillSave();
    // OK asks about the lines of every leg as every form that saves a
    // line's times or pay does (LineDoubts: a time line of more than a day,
    // a pay above the job's charge); false at a No, with that line's leg
    // shown and the focus in the box to put right.
    bool linesMaySave();
    // Where the form shows a row's driver time and where its pay is put
    // right; nothing where the form shows neither (neither is then asked about).
    virtual QWidget *driverTimeBox(int row) const
    {
        Q_UNUSED(row);
        return nullptr;
    }
    virtual QWidget *payBox(int row) const
    {
        Q_UNUSED(row);
        return nullptr;
    }
    // The pay box where the form takes a pay typed, else the charge the pay is above.
    static QWidget *payOrCharge(QLineEdit *pay, QLineEdit *charge);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void done(int r) override;

private:
    // A box left: its exit, by what the box is; why: how it was left.
    void leaveField(QObject *field, Qt::FocusReason why);
    // A box typed in and left while the prices are on their way keeps what
    // was typed, for its exit to take once they are in.
    void awaitPrice(QObject *field, Qt::FocusReason why);
    // Their exits, in the order the boxes were left; false when one refused
    // what it held or the form is closed, so that no OK waiting goes on.
    bool takeFieldsLeftWhilePriced();

    void watchJob();
    // The job left the job lists: said at once, once the cache's notice is over.
    void jobLeft();
    QString jobCaption() const;

    // Asked whether to save at the price from before the change; true on Yes.
    bool oldPriceTaken();

    int m_stripLeft;
    // The changes the despatcher chose to save at the price before them.
    int m_oldPriceTakenAt = -1;
    bool m_shown = false;
    bool m_codeLeftByClick = false;
    bool m_tabbedAway = false; // the field being left was left by Tab or Shift+Tab
    bool m_entryRefused = false;
    // The prices are on their way: the exits wait for them.
    bool m_pricing = false;
    struct LeftField {
        QPointer<QObject> field;
        Qt::FocusReason why;
    };
    std::vector<LeftField> m_leftWhilePriced;
    std::unique_ptr<LiveJobWatch> m_watch;
    std::unique_ptr<platform::AnswerWait> m_okWait; // an OK waiting for the prices
};
