#pragma once

#include "jobedit/Screens/TJobFormDialog.h"
#include "jobedit/Frames/TModService.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/RepriceControl.h"
#include "jobedit/TCubic.h"
#include "jobs/TCustomer.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"

#include <QDialog>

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
    void FormShow();
    void FormActivate();
    void ShowLeg(int legno);
    void NextLeg();
    void PrevLeg();
    void RunPrice();
    void RepriceTimerTimer();
    void OkClick();
    void CodeExit(int row);
    void CodeChange(int row);
    void QtyExit(int row);
    void AmountExExit(int row);
    void AmountIncExit(int row);
    void StopFieldExit(QLineEdit *field);
    void CallerExit();
    void AddStopBeforeLeft();
    void AddStopBeforeRight();
    void AddStopAfter();
    void DeleteLeftStop();
    void DeleteRightStop();
    void MoveStopRight();
    void MoveStopLeft();
    void SetReturnClick();
    void OverrideClick();
    void ChangeCustomerClick();
    void ChangeReadyTimeClick();
    void AdvancedBookingClick();
    void ReadyDateExit();
    void ReadyTimeExit();
    void AddNoteClick();
    void CubicClick();
    void SaveAddress();

    // ---- state (the names the job screens share)
    TZELJob myJob;
    std::optional<TZELJob> oldjob;
    std::optional<TCustomer> customer;
    bool NewJob = false;
    std::optional<TNote> usernote;
    std::optional<TNote> autonote;
    bool processExits = false;
    RepriceControl reprice;
    int currentLeg = 0;
    std::vector<TStopAddress *> visibleStops;
    std::array<TModService, 6> serviceFields;
    std::vector<TCubic> cubics;
    std::vector<TNote> cubicnotes;
    bool cubicsMade = false;
    bool movingLeft = false, movingRight = false;

    // ---- controls
    QLabel *JobNumber, *CustomerCode, *CustomerName, *JobDate;
    QLabel *BookedTime, *BookedBy, *ReadyTime, *PickupTime, *AllocatedTime, *AllocatedBy, *ETDTime, *ReturnFlag;
    QToolButton *SpeedButton4; // "Change Customer"
    QToolButton *SpeedButton3; // "Cubic Calculator"
    QLineEdit *Ref1, *Ref2, *Ownno, *Pieces, *Weight, *Caller;
    QPushButton *Button10; // "Change Ready Time"
    QCheckBox *advancedBooking;
    QLabel *readyDateLabel, *readyTimeLabel, *deliveryWindowLabel;
    QDateEdit *newReadyDate;
    QLineEdit *newReadyTime, *deliveryWindow;
    QWidget *ScrollBox;
    QWidget *strip; // the scroll box's content
    QPushButton *Button1, *Button2; // "Prev Leg", "Next Leg"
    QToolButton *Button7, *Button5, *Button6, *Button8, *Button9, *SpeedButton1, *SpeedButton2;
    QPushButton *Button11; // "Set Return"
    QCheckBox *man0;
    QLineEdit *TotalEx, *TotalInc, *TOtherEx, *TOtherInc, *TFuelEx, *TFuelInc;
    QLabel *fuelLabel, *incHeading, *totalsIncHeading;
    QPushButton *Button3, *Button4, *Button12; // OK, Cancel, "Add a Note"
    QTimer *RepriceTimer, *NextFieldTimer;

protected:
    // Where a site's own version of the form differs.
    virtual void formShown() {}
    virtual void servicesShown(int stopIndex) { Q_UNUSED(stopIndex); }
    virtual bool priceJob() { return myJob.PriceJob(); }
    virtual SaveAnswer sendReplace();
    TStop *legStop();
    // An amount edit of the row left: its line (made when missing) with the
    // exit guard taken down, or nullptr when exits are off.
    TService *lineForExit(int row);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void buildHeader(class QVBoxLayout *top);
    void buildStops(class QVBoxLayout *top);
    void buildServices(class QVBoxLayout *top);
    QString suburbCaption(const QString &suburb, int subno) const;
    void InitLegs();
    void RenumberStops();
    void layoutStrip();
    void SetButtonVisible(bool vis);
    void ShowServices(int stopIndex);
    void ShowTotals(const struct JobTotals &t);
    TModService::Look look() const;
    bool overrideOn() const;
    int rowOf(QObject *edit) const;
    bool refuseAdd(bool withService);
    void afterInsert(int showLeg);
    void afterDelete(int showLeg);
    void deleteStop(void (*remove)(TZELJob &job, int L));
    void updateReturnButton();
    void bookNewJob();
    void replaceJob();
    void CheckForChanges();
    void RateSelectCallback(QLineEdit *edit, const TRate &rate);
    void boxFrequentAddress(TStopAddress *box);
    void boxCustomerAddress(TStopAddress *box);
    void boxSuburb(TStopAddress *box);
    void boxPickup(TStopAddress *box, bool on);
    int boxIndex(TStopAddress *box) const;

    bool m_activated = false;
    bool m_createFromJob = false;
};

// The one job form while it is open.
extern TFJobMod *FJobMod;
