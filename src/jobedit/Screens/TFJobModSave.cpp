// The job form's re-pricing, saving and ready-time, note and cubic buttons.
#include "jobedit/Screens/TFJobMod.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/ChangeNote.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/LegRules.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/Suburbs.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace jobform;

// ---------------------------------------------------------------- pricing

void TFJobMod::RunPrice()
{
    RepriceTimer->start();
    reprice.start();
}

void TFJobMod::RepriceTimerTimer()
{
    RepriceTimer->stop();
    repriceTick(false);
}

void TFJobMod::OkClick()
{
    if (reprice.running()) {
        reprice.deferOk();
        return;
    }
    SaveAddress();
    const int missing = FirstStopWithoutService(myJob);
    if (missing >= 0) {
        platform::Dialogs::error(QStringLiteral("Service on stop %1 is missing. Cannot update the job").arg(missing));
        return;
    }
    if (!mayStillSave())
        return;
    if (!confirmBookingDay())
        return;
    if (NewJob)
        bookNewJob();
    else
        replaceJob();
}

void TFJobMod::bookNewJob()
{
    const CommandAnswerWith<int> a = SendBooking(myJob, overrideOn());
    if (!a.answered) {
        platform::Dialogs::error(QStringLiteral("Failed to book job.\r"));
        return;
    }
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to book job.\r") + a.reason);
        return;
    }
    myJob.book = a.value;
    if (usernote && FZELP) {
        const TFZELP::Note note{usernote->code, usernote->optr, usernote->created, usernote->driver, usernote->note};
        FZELP->AddZELPNote(myJob.book, ConvertDateTimeToLong(myJob.bday.startOfDay()), &note);
    }
    platform::Dialogs::information(QStringLiteral("Job Booked Job number ") + QString::number(myJob.book));
    accept();
}

void TFJobMod::CheckForChanges()
{
    TNote note;
    note.code = QStringLiteral("MOD");
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    TZELJob before = oldjob ? *oldjob : TZELJob();
    note.note = changeNoteText(before).trimmed();
    if (oldjob)
        *oldjob = before;
    autonote = note;
}

QString TFJobMod::changeNoteText(TZELJob &before)
{
    return ChangeNoteText(before, myJob);
}

CommandAnswer TFJobMod::sendReplace()
{
    return SendJobReplace(myJob, usernote ? &*usernote : nullptr, *autonote, overrideOn(), cubics);
}

void TFJobMod::replaceJob()
{
    CheckForChanges();
    const CommandAnswer a = sendReplace();
    // No answer is no save: the form stays open with everything typed.
    if (!a.answered) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r"));
        return;
    }
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + a.reason);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- other buttons

void TFJobMod::ChangeCustomerClick()
{
    const auto &search = jobEditPickers().ZELCustomerSearch;
    QString code = CustomerCode->text(), name = CustomerName->text();
    if (!search || !search(CustomerCode, code, name, 117))
        return;
    if (code.compare(myJob.clno, Qt::CaseInsensitive) == 0)
        return;
    CustomerCode->setText(code);
    CustomerName->setText(name);
    myJob.clno = code.left(10);
    customer = LoadCustomer(myJob.clno);
}

void TFJobMod::ChangeReadyTimeClick()
{
    const QDateTime t = pickReadyTime();
    SaveAddress();
    const int changed = legs::SetPickupMarker(myJob, t, __global_usa);
    if (changed >= 0 && changed < int(visibleStops.size())) {
        const TStop &stop = myJob.Stops[std::size_t(changed)];
        visibleStops[std::size_t(changed)]->SetAddress(stop, suburbCaption(stop.SSuburb, stop.SCode), changed + 1,
                                                       int(myJob.Stops.size()));
    }
    RunPrice();
}

void TFJobMod::AdvancedBookingClick()
{
    const bool on = advancedBooking->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{readyDateLabel, readyTimeLabel, newReadyDate, newReadyTime})
        w->setVisible(on);
    const QDateTime now = LocalNow();
    const QDateTime preset = PrefBookAdvancedTomorrow ? QDateTime(now.date().addDays(1), QTime(8, 0)) : now;
    newReadyDate->setDate(preset.date());
    newReadyTime->setText(ZELPrintTime(preset));
    if (!on) {
        myJob.timeR = QDateTime();
        myJob.reqTimeChanged = QDateTime();
        return;
    }
    myJob.timeR = preset;
    myJob.reqTimeChanged = myJob.timeR;
    withoutExits(processExits, [this] { newReadyTime->setFocus(); });
}

void TFJobMod::ReadyDateExit()
{
    if (!processExits || !advancedBooking->isChecked())
        return;
    const QTime time = myJob.timeR.isValid() ? myJob.timeR.time() : QTime(0, 0);
    myJob.timeR = QDateTime(newReadyDate->date(), time);
    myJob.reqTimeChanged = myJob.timeR;
}

void TFJobMod::ReadyTimeExit()
{
    if (!processExits || !advancedBooking->isChecked())
        return;
    processExits = false;
    QTime t;
    if (ValidTime(newReadyTime, t, true)) {
        if (t.isValid()) {
            myJob.timeR = QDateTime(newReadyDate->date(), t);
            myJob.reqTimeChanged = myJob.timeR;
        }
    } else {
        newReadyTime->setFocus();
        newReadyTime->selectAll();
    }
    processExits = true;
}

void TFJobMod::AddNoteClick()
{
    const auto &pickers = jobEditPickers();
    if (!usernote) {
        if (pickers.AddNote)
            usernote = pickers.AddNote(myJob.book, myJob.cname);
        return;
    }
    if (pickers.ModifyNote)
        pickers.ModifyNote(myJob.book, *usernote, myJob.cname);
}

void TFJobMod::CubicClick()
{
    TStop *stop = legStop();
    if (!stop)
        return;
    if (!cubicsMade) {
        cubicsMade = true;
        for (const TNote &n : myJob.notes)
            if (n.code.compare(QLatin1String("DIM"), Qt::CaseInsensitive) == 0)
                cubicnotes.push_back(n);
        for (const TDimensions &d : myJob.dimensions) {
            TCubic c;
            c.items = d.items;
            c.length = int(d.x);
            c.width = int(d.y);
            c.height = int(d.z);
            c.weight = double(d.kg) * 1000;
            c.conv = int(d.conv);
            c.description = d.description;
            c.dgClass = d.dgclass;
            c.dgUN = d.dgUN;
            c.dgQty = d.dgqty;
            bool ok = false;
            c.area = d.volume.toDouble(&ok);
            if (!ok)
                c.area = 0;
            cubics.push_back(c);
        }
    }
    const auto &run = jobFormExtensions().RunCubicDimentions;
    int weight = stop->weight, pieces = stop->pieces;
    const QString service = stop->SServices.empty() ? QString() : stop->SServices.front().Code;
    if (!run || !run(cubicnotes, myJob.clno, service, cubics, weight, pieces))
        return;
    stop->weight = weight;
    stop->pieces = pieces;
    Weight->setText(QString::number(weight));
    Pieces->setText(QString::number(pieces));
}

