/*
 * Builds and sends the commands that change where a job is (its driver, service area, box or
 * manifest), with a few for assets, delivery windows, docket locks and suburb positions. Each
 * command is filled into a DespatchCommand and, apart from the docket test, sent through
 * UnansweredSend::sendInOwnWords with a wording that says what was being done. The box and asset
 * commands have a form that returns the CommandAnswer and a bool form that keeps only whether it
 * was accepted; some also have a Reported form. The DCConvention passed to the send differs
 * between commands, so one is not a ready pattern for the next.
 */
#include "jobs/DespatchCommands.h"
#include "jobs/AllocationChecks.h"
#include "jobs/JobAct.h"
#include "link/CommandAnswer.h"
#include "link/UnansweredSend.h"
#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TAsset.h"
#include "link/tman.h"
#include "platform/Dialogs.h"

// Adds drno as second driver beside the job's own: the first driver call names the one who has the
// job, the "driver2" call the one who joins. False means either that nothing was sent, because the
// job already has a second driver or drno is its driver, or that the send did not succeed; the
// result does not tell which.
bool DCSplitJob(int drno, const TListJob &job, int dperc)
{
    if (job.drno2 > 0 || drno == job.drno)
        return false;
    DespatchCommand cmd(QStringLiteral("split"));
    cmd.book(job.book).bday(job.bday).driver(job.drno).driver(drno, "driver2").optr();
    // A share of 0 or less is left out of the command rather than sent as 0.
    if (dperc > 0)
        cmd.number("dperc", dperc);
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the split of job %1 between drivers %2 and %3").arg(job.book).arg(job.drno).arg(drno),
                        job.book, drno),
        [&] { return cmd.send(DCConvention::Standard); });
}

// Hands the job from its present driver to drno. Unlike a split it does not look at drno2; only a
// move to the driver who already has the job is turned down, before anything is sent.
bool DCMoveJob(int drno, const TListJob &job)
{
    if (drno == job.drno)
        return false;
    DespatchCommand cmd(QStringLiteral("move"));
    cmd.book(job.book).bday(job.bday).driver(job.drno).driver(drno, "driver2").optr();
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the move of job %1 from driver %2 to driver %3").arg(job.book).arg(job.drno).arg(drno),
                        job.book, drno),
        [&] { return cmd.send(DCConvention::Standard); });
}

// Sends two areas: the one CommandArea gives for the job now and the one it is to go to. newarea
// goes out as given, so its range is the caller's to keep.
bool DCMoveSA(const TListJob &job, int newarea)
{
    DespatchCommand cmd(QStringLiteral("switcharea"));
    cmd.book(job.book).bday(job.bday).optr().number("area", CommandArea(job)).number("movearea", newarea);
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the move of job %1 to service area %2").arg(job.book).arg(newarea), job.book),
        [&] { return cmd.send(DCConvention::Standard); });
}

// Takes the job off its driver, asking first when it is marked as picked up and the preference
// wants the question. A "no" returns false with nothing sent, the same result as a send that
// failed. One request can carry two elements: for a job allocated to driver 12 with
// PrefLeaveDriverNumberOnDealloc set, the deallocate names driver 12 and a preallocate for driver
// 12 follows it.
bool DCDeallocate(const TListJob &jobIn)
{
    // A copy, since the caller's job may belong to a cache that changes while the question is up;
    // the code below must use job, not jobIn.
    const TListJob job = jobIn;
    const JobAct act(job.book, job.bday);
    // Named as the allocation questions name it: the board may move while it is up.
    if (PrefConfirmDeallocate && job.time_p.isValid()
        && !platform::Dialogs::destructiveQuestion(allocation::AllocationJobText(job)
                                        + QStringLiteral("\rThis job has been marked as picked up\rAre you sure you want "
                                                         "to deallocate")))
        return false;

    // time_a, not drno, decides whether the driver goes into the command: a job with a drno but no
    // valid time_a is sent without one.
    const bool allocated = job.time_a.isValid();
    DespatchCommand cmd(QStringLiteral("deallocate"));
    cmd.book(job.book).bday(job.bday).number("area", CommandArea(job)).optr();
    if (allocated)
        cmd.driver(job.drno);
    // Leaves the job with its driver as a preallocation, in the same request.
    if (allocated && PrefLeaveDriverNumberOnDealloc) {
        // The second element needs its own book, day, area and driver; those given above belong to
        // the deallocate.
        cmd.nextElement(QStringLiteral("preallocate")).book(job.book).bday(job.bday);
        cmd.number("area", CommandArea(job)).optr().driver(job.drno);
    }
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the deallocation of job %1").arg(job.book), job.book, allocated ? job.drno : 0),
        [&] { return cmd.send(DCConvention::Standard); });
}

namespace {

// A box or asset command in the words of what it does, unless a window's
// own are around it: RefusedOnly convention.
CommandAnswer SendBoxCommand(DespatchCommand &cmd, const UnansweredSend::Send &words)
{
    return UnansweredSend::sendInOwnWords(words, [&] { return SendCommand(cmd, DCConvention::RefusedOnly); });
}

UnansweredSend::Send BoxJobWords(const QString &what, int book, int drno)
{
    return JobCommandWords(what, book, drno);
}

// A drop's, a key's or a menu's command: a refusal said as failure, with the
// server's reason; a missing answer is said once, as may have gone through.
CommandAnswer Reported(const QString &failure, const CommandAnswer &a)
{
    // The answer is then passed on unchanged, so a caller can act on it but need not report it
    // again.
    ReportCommandAnswer(failure, a);
    return a;
}

}

// The driver sent is drno, who is to receive the job, not job.drno.
CommandAnswer PreAllocateBoxJob(int drno, const TListJob &job)
{
    DespatchCommand cmd(QStringLiteral("boxpreallocate"));
    cmd.optr().driver(drno).serverTime().book(job.book).bday(job.bday);
    return SendBoxCommand(cmd, BoxJobWords(QStringLiteral("the preallocation of box job %1 to driver %2").arg(job.book).arg(drno),
                                           job.book, drno));
}

// Here the driver sent is job.drno, the one losing the job, so job must still hold that driver
// when this is called.
CommandAnswer DeallocateBoxJob(const TListJob &job)
{
    DespatchCommand cmd(QStringLiteral("boxunpreallocate"));
    cmd.optr().driver(job.drno).serverTime().book(job.book).bday(job.bday);
    return SendBoxCommand(cmd, BoxJobWords(QStringLiteral("the return of box job %1 from its driver").arg(job.book), job.book,
                                           job.drno));
}

// Takes the book and day instead of a job, so the key alone is enough. splitperc goes out as dperc
// only above 0: 40 adds a dperc of 40, while 0 adds nothing.
CommandAnswer AllocateBoxJob(int drno, int book, int bday, bool overr, int splitperc)
{
    DespatchCommand cmd(QStringLiteral("boxallocate"));
    cmd.optr().driver(drno).serverTime().book(book).bday(bday);
    if (splitperc > 0)
        cmd.number("dperc", splitperc);
    cmd.flag("override", overr);
    return SendBoxCommand(cmd, BoxJobWords(QStringLiteral("the allocation of box job %1 to driver %2").arg(book).arg(drno), book, drno));
}

// The driver sent is the job's present one, whatever its value, while the wording leaves out a
// driver of 0 or less.
CommandAnswer SendJobToBox(const TListJob &job, int boxno)
{
    DespatchCommand cmd(QStringLiteral("forcetobox"));
    cmd.optr().driver(job.drno).serverTime().book(job.book).bdayInteger(job.bday).number("boxno", boxno);
    return SendBoxCommand(cmd, JobCommandWords(QStringLiteral("the move of job %1 into box %2").arg(job.book).arg(boxno), job.book,
                                               job.drno));
}

// Has its own wording instead of JobCommandWords, because the asset is named there as well as the
// job. The server is given asset.id; the trimmed code is only for the person reading.
CommandAnswer AddAssetToJob(const TListJob &job, const TAsset &asset)
{
    DespatchCommand cmd(QStringLiteral("add"), "asset");
    cmd.optr().book(job.book).bdayInteger(job.bday).number("asset", asset.id);
    return SendBoxCommand(cmd, {.fields = {{QStringLiteral("Asset"), asset.code.trimmed()}, {QStringLiteral("Job"), QString::number(job.book)}},
                                .what = QStringLiteral("the addition of asset %1 to job %2").arg(asset.code.trimmed()).arg(job.book),
                                .happened = QStringLiteral("gone through"),
                                .verb = QStringLiteral("Add")});
}

// Makes the wording the job commands share. The driver is listed only when drno is above 0, so a
// caller passes 0 when no driver is concerned, as DCDeallocate does for a job that is not
// allocated.
UnansweredSend::Send JobCommandWords(const QString &what, int book, int drno)
{
    unanswered::Fields fields{{QStringLiteral("Job"), QString::number(book)}};
    if (drno > 0)
        fields.push_back({QStringLiteral("Driver"), QString::number(drno)});
    return {.fields = fields, .what = what, .happened = QStringLiteral("gone through")};
}

// The command is sent while Reported's arguments are worked out, so the answer is there before
// anything is reported.
CommandAnswer PreAllocateBoxJobReported(int drno, const TListJob &job)
{
    return Reported(QStringLiteral("Failed to preallocate box job %1").arg(job.book), PreAllocateBoxJob(drno, job));
}

CommandAnswer DeallocateBoxJobReported(const TListJob &job)
{
    return Reported(QStringLiteral("Failed to take box job %1 back from its driver").arg(job.book), DeallocateBoxJob(job));
}

CommandAnswer AllocateBoxJobReported(int drno, int book, int bday, bool overr, int splitperc)
{
    return Reported(QStringLiteral("Failed to allocate box job %1").arg(book), AllocateBoxJob(drno, book, bday, overr, splitperc));
}

CommandAnswer AddAssetReported(const TListJob &job, const TAsset &asset)
{
    return Reported(QStringLiteral("Failed to add asset %1 to job %2").arg(asset.code.trimmed()).arg(job.book),
                    AddAssetToJob(job, asset));
}

// This and the bool forms below keep only accepted and drop the rest of the answer; where the
// reason matters, use the form that returns the CommandAnswer.
bool DCPreAllocateBoxJob(int drno, const TListJob &job)
{
    return PreAllocateBoxJob(drno, job).accepted;
}
bool DCDeallocateBoxJob(const TListJob &job)
{
    return DeallocateBoxJob(job).accepted;
}
bool DCAllocateBoxJob(int drno, int book, int bday, bool overr, int splitperc)
{
    return AllocateBoxJob(drno, book, bday, overr, splitperc).accepted;
}
bool DCSendJobToBox(const TListJob &job, int boxno)
{
    return SendJobToBox(job, boxno).accepted;
}
bool DCAddAsset(const TListJob &job, const TAsset &asset)
{
    return AddAssetToJob(job, asset).accepted;
}

// The driver is optional: it goes into the command only when above 0, and the wording follows the
// same rule.
bool DCManifestAllocate(const TListJob &job, int manno, int seq, int driver)
{
    DespatchCommand cmd(QStringLiteral("manifestmanifest"));
    cmd.book(job.book).bookedDay(job.time_b, job.bday).optr().number("manifestid", manno).number("manifestseq", seq);
    if (driver > 0)
        cmd.driver(driver);
    // The job is on the manifest only once the server has said so: a lost
    // reply is not an allocation.
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the allocation of job %1 to manifest %2").arg(job.book).arg(manno), job.book, driver),
        [&] { return cmd.send(DCConvention::LockTestAnswered); });
}

// Names neither manifest nor driver: the book and booked day alone say which job is to come off.
bool DCManifestDeAllocate(const TListJob &job)
{
    DespatchCommand cmd(QStringLiteral("manifestunmanifest"));
    cmd.book(job.book).bookedDay(job.time_b, job.bday).optr();
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the removal of job %1 from its manifest").arg(job.book), job.book),
        [&] { return cmd.send(DCConvention::LockTest); });
}

// seq is sent as given but told to the user counted from 1: seq 0 reads as place 1.
bool DCManifestForceSequence(const TListJob &job, int manno, int seq)
{
    DespatchCommand cmd(QStringLiteral("manifestforcesequence"));
    cmd.book(job.book).bookedDay(job.time_b, job.bday).optr().number("manifestid", manno).number("manifestseq", seq);
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the move of job %1 to place %2 on manifest %3").arg(job.book).arg(seq + 1).arg(manno), job.book),
        [&] { return cmd.send(DCConvention::LockTest); });
}

// The same command for a tmanjob. It differs from DCManifestForceSequence in naming the driver,
// when above 0, in both the command and the wording.
bool DCManifestForceSequenceMJ(const tmanjob &job, int manno, int seq)
{
    DespatchCommand cmd(QStringLiteral("manifestforcesequence"));
    cmd.book(job.book).bookedDay(job.time_b, job.bday).optr();
    if (job.driver > 0)
        cmd.driver(job.driver);
    cmd.number("manifestid", manno).number("manifestseq", seq);
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the move of job %1 to place %2 on manifest %3").arg(job.book).arg(seq + 1).arg(manno), job.book,
                        job.driver),
        [&] { return cmd.send(DCConvention::LockTest); });
}

// Both values go out in one command and as given, so changing one means sending the other again
// too.
bool DCManifestSetDeliveryWindow(const TListJob &lj, int _dws, int _dwf)
{
    DespatchCommand cmd(QStringLiteral("manifestdeliverywindow"));
    cmd.book(lj.book).bookedDay(lj.time_b, lj.bday).optr().number("dws", _dws).number("dwf", _dwf);
    return UnansweredSend::sendInOwnWords(
        JobCommandWords(QStringLiteral("the delivery window of job %1").arg(lj.book), lj.book),
        [&] { return cmd.send(DCConvention::LockTest); });
}

// Judges by the reply itself and does not use what send returns, because there are three outcomes
// to keep apart. An answer without the LOCKED status counts as Free.
DocketLock TestDocketLock(const TListJob &job)
{
    DespatchCommand cmd(QStringLiteral("test"), "docketlock");
    cmd.reads();
    cmd.book(job.book).bookedDay(job.time_b, job.bday).optr();
    cmd.send(DCConvention::LockTestAnswered);
    // Only an answer under the request's element tells whether the docket is free.
    if (!cmd.reply())
        return DocketLock::NoAnswer;
    return HasStatus(cmd.reply(), u"LOCKED") ? DocketLock::Locked : DocketLock::Free;
}

// Locked and NoAnswer both give false, so false does not prove a lock; true needs an actual
// answer.
bool DCTestDocketLock(const TListJob &job)
{
    return TestDocketLock(job) == DocketLock::Free;
}

// The coordinates are sent as the texts given, without being parsed here. With a single company
// the company code is left out.
bool DCUpdateLatLong(int subno, const QString &_lat, const QString &_long, int company)
{
    DespatchCommand cmd(QStringLiteral("addsublatlong"));
    cmd.number("subno", subno).text("lat", _lat).text("long", _long);
    // The suburb's own company; sending the first company's code for every
    // suburb would file other companies' positions under the wrong one.
    if (__global_companycount > 1)
        cmd.companyCode(company);
    return UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Suburb"), QString::number(subno)},
                                                      {QStringLiteral("Latitude"), _lat},
                                                      {QStringLiteral("Longitude"), _long}},
                                           .what = QStringLiteral("the position of suburb %1").arg(subno),
                                           .happened = QStringLiteral("been saved")},
                                          [&] { return cmd.send(DCConvention::Always); });
}
