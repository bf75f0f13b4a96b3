#pragma once

#include "jobedit/Screens/TJobFormDialog.h"
#include "jobedit/Frames/TModService.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/TCubic.h"
#include "jobedit/UnansweredBooking.h"
#include "jobs/TCustomer.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TStopAddress;
enum class TypedKept;

// The job form: books a new job, books a copy of one, or modifies one. The
// entries (JobMod.h) fill it and run it; the rules it calls live beside it
// without widgets.
class TFJobMod : public TJobFormDialog {
    Q_OBJECT
public:
    explicit TFJobMod(QWidget *parent = nullptr);
    ~TFJobMod() override;

    // Setting the form up; each is followed by FormShow (done by showing it).
    void SetupModify(const TZELJob &job);
    // A new booking: a copy of copyOf when given, else a brand-new job.
    void SetupBook(const std::optional<TZELJob> &copyOf, bool createFromJob);

    // ---- handlers, public so that tests drive them as the widgets would
    void FormShow() override;
    void FormActivate();
    void ShowLeg(int legno) override;
    void RunPrice() override;
    void RepriceTimerTimer();
    void OkClick() override;
    void CodeExit(int row) override;
    void AmountExExit(int row) override;
    void AmountIncExit(int row) override;
    void StopFieldExit(QLineEdit *field);
    void CallerExit();
    void AddStopBeforeLeft();
    void AddStopBeforeRight();
    void AddStopAfter() override;
    void DeleteLeftStop() override;
    void DeleteRightStop() override;
    void MoveStopRight() override;
    void MoveStopLeft() override;
    void SetReturnClick();
    void OverrideClick();
    void ChangeCustomerClick();
    void ChangeReadyTimeClick();
    void AdvancedBookingClick();
    void ReadyDateExit();
    void ReadyTimeExit();
    void AddNoteClick();
    void CubicClick();
    // The boxes' lines, and the leg's own fields typed and not yet left, to the job.
    void SaveAddress() override;

    // ---- state (the names the job screens share)
    std::optional<TZELJob> oldjob;
    bool NewJob = false;
    std::optional<TNote> usernote;
    std::array<TModService, 6> serviceFields;
    std::vector<TCubic> cubics;
    std::vector<TNote> cubicnotes;
    bool cubicsMade = false;

    // ---- controls (Button10 is "Change Ready Time")
    QToolButton *SpeedButton4; // "Change Customer"
    QToolButton *SpeedButton3; // "Cubic Calculator"
    QLineEdit *Ref1, *Ref2, *Ownno, *Pieces, *Weight, *Caller;
    QCheckBox *advancedBooking;
    QLabel *readyDateLabel, *readyTimeLabel, *deliveryWindowLabel;
    QDateEdit *newReadyDate;
    QLineEdit *newReadyTime, *deliveryWindow;
    QPushButton *Button11; // "Set Return"
    QCheckBox *man0;
    QLineEdit *TFuelEx, *TFuelInc;
    QLabel *fuelLabel, *incHeading, *totalsIncHeading;
    QPushButton *Button12; // "Add a Note"
    QTimer *RepriceTimer, *NextFieldTimer;
    // The service rows' grid (headings in row 0) and the totals' grid.
    QGridLayout *serviceGrid = nullptr, *totalsGrid = nullptr;

protected:
    // Where a site's own version of the form differs.
    virtual void formShown() {}
    // The change note's lines from before to the job as it stands.
    virtual QString changeNoteText(TZELJob &before);
    // Whether a job that overrides its rating ticks "Manually Override Pricing".
    virtual bool overrideFromJob() const { return true; }
    // Whether a new rate moves the later legs' added drops along.
    virtual bool carriesAddedDrop() const { return true; }
    // A rate code entered in a row (changed: the line took the rate): the
    // row's amounts opened or shut by the rate's basis, and the re-price.
    virtual void rateEntered(int row, const TRate &rate, bool changed);
    // After the rows of the leg's stop are shown; kept: which boxes keep
    // what is typed in them.
    virtual void servicesShown(int stopIndex, TypedKept kept)
    {
        Q_UNUSED(stopIndex);
        Q_UNUSED(kept);
    }
    bool overridePricing() const override { return overrideOn(); }
    void quantityEntered(TService &line, const Currency &qty) override;
    virtual CommandAnswer sendReplace();
    RowEdits rowEdits(int row) const override;
    void RateSelectCallback(QLineEdit *edit, const TRate &rate) override;
    // The header's and the leg's own edits.
    void fieldExit(QObject *field) override;
    bool storeLegFields() override;

    // Activation waits until the window is up, as the picker it opens is modal.
    void firstShown() override;
    bool editsLiveJob() const override { return !NewJob; }
    // The job, and the despatcher's own note.
    QString formState() const override;
    void done(int r) override;

private:
    void buildHeader(class QVBoxLayout *top);
    void buildStops(class QVBoxLayout *top);
    void buildServices(class QVBoxLayout *top);
    void InitLegs();
    void SetButtonVisible(bool vis);
    void ShowServices(int stopIndex) override;
    void ShowTotals(const struct JobTotals &t);
    TModService::Look look() const;
    bool overrideOn() const;
    bool refuseAdd(bool withService);
    void afterInsert(int showLeg);
    void afterDelete(int showLeg);
    void deleteStop(void (*remove)(TZELJob &job, int L));
    void updateReturnButton();
    // The checks OK makes before anything is sent; each says why it stops.
    bool nothingMissing();
    bool readyTimeAccepted();
    void bookNewJob();
    // The job booked as that number: the despatcher's note stored with it
    // (the act's second part, when the booking's act is under way) and the
    // number said, with more after it.
    void booked(int book, QString more, UnansweredSend::Act *act);
    // A booking that got no answer found on the job lists, booked by this
    // despatcher: its number, and what was changed on the form since it was
    // sent; none when it is not there.
    struct BookedJob {
        int book;
        QString unsent;
    };
    std::optional<BookedJob> bookingFromLists();
    // The job of the lists that trace finds, booked by this despatcher, other
    // than the one numbered besides.
    std::optional<int> bookedByMe(const BookingTrace &trace, const QList<int> &besides = {});
    // Said after a booking sent again: the one that got no answer, when it
    // was made all the same, so that both numbers are known.
    QString earlierBookingMade(int book);
    // Before a booking is sent again after one that got no answer: found on
    // the lists it is taken, else the despatcher is asked. True to send.
    bool settleUnansweredBooking();
    void replaceJob();
    // Before a save is sent again after one that got no answer: the job as
    // the server holds it decides. False when nothing is to be sent (said why,
    // or the change is there and the form has closed).
    bool settleUnansweredSave();
    void CheckForChanges();
    // A new booking whose day ended while the form was open is booked for
    // today when the despatcher agrees; false when it is not to be sent.
    bool confirmBookingDay();
    void boxFrequentAddress(TStopAddress *box);
    void boxCustomerAddress(TStopAddress *box);
    void boxPickup(TStopAddress *box, bool on);

    // A leg's own field (references, own number, pieces, weight) to the shown
    // leg's stop; false when it refused what was typed.
    bool storeLegField(QLineEdit *field);
    // An amount typed without or with GST: the line's price.
    void amountExit(int row, bool withGst);

    bool m_createFromJob = false;
    // A save whose answer never came: the job and the notes it carried, and
    // the job as it stood before it.
    struct UnansweredReplace {
        TZELJob job;
        std::optional<TNote> usernote;
        std::vector<TNote> notes;
        TZELJob before;
    };
    std::optional<UnansweredReplace> m_unanswered;
    // A booking whose answer never came: what finds it on the job lists, and
    // the job as it was sent.
    struct UnansweredBooking {
        BookingTrace trace;
        QString content;
    };
    std::optional<UnansweredBooking> m_unansweredBooking;
    // The bookings that got no answer, each sent again on the despatcher's word.
    std::vector<BookingTrace> m_bookedAgainAfter;
    // The bookings sent, kept on file until answered or found; the changes,
    // until answered or read back.
    UnansweredSend m_bookingSends, m_changeSends;
    // The stop whose lines and fields the form shows; -1 once the stops are rearranged.
    int m_shownStop = -1;
};

// The one job form while it is open.
extern TFJobMod *FJobMod;
