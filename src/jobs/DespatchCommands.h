#pragma once

#include "link/CommandAnswer.h"
#include "link/DespatchCommand.h"
#include "link/UnansweredSend.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TAsset;
class TListJob;
class TSuburb;
class TZELJob;
class tmanjob;

// Every despatcher action on a job or a driver as one server command: local
// checks and questions first, then one request to the module "despatch".
// Nothing changes locally; the server pushes the changed job on the list
// channel. A false result after a refusal leaves the server's reason in
// DCError, which only DCConfirm reads; a caller that shows the reason takes
// the form that returns the whole CommandAnswer. Each function's comment
// names its result convention (DespatchCommand.h) when it is not the
// standard one.
//
// Commands keep their own copy of whatever they read of a job after a dialog
// or a request, so passing the cache's own object is safe.

// The `area` a job command carries: 0 for an advanced job, else the job's
// service area.
int CommandArea(const TListJob &job);

// What a command does to a job, as the despatcher would say it ("the
// allocation of job 801 to driver 12"): the words it goes in when no window
// gives its own around it (UnansweredSend::sendInOwnWords).
UnansweredSend::Send JobCommandWords(const QString &what, int book, int drno = 0);
// A late-jobs contact mark set ("setmask") or cleared ("clearmask") on a
// job, by its name ("CUSTOMER"): "the mark \"customer contacted\" on job 10852".
UnansweredSend::Send JobMaskWords(const QString &kind, int book, const QString &name);

// ---- allocation ---------------------------------------------------------------

// Preallocates the job to the driver after the finished-driver and
// cross-company checks; offers to override a "banned" refusal; shows the
// server's reason for any other refusal.
bool DCPreallocate(int drno, const TListJob &job);
// Confirms the job to its preallocated driver after the allocation checks;
// AOverride sends the command "override". Shows "Failed to allocate job: "
// with DCError on a refusal.
bool DCConfirm(const TListJob &job, bool AOverride);
// The payload check of the chain-of-responsibility rule; records the
// despatcher's answer with the server.
bool CheckChainOfResponsibility(const TListJob &job);

// ---- job states -----------------------------------------------------------------

bool DCPickup(const TListJob &job, int legno);
bool DCUnPickup(const TListJob &job, int legno);
bool DCPOD(const TListJob &job, int legno, const QDateTime &t, const QString &name);
bool DCSetMobStatus(const TListJob &job, const QString &status);
// Asks the completion time for the site's completecust customer and raises
// the extra-charges query for a job flagged "Q" first. The two times are not used.
bool DCComplete(const TListJob &job, const QDateTime &starttime, const QDateTime &endtime);
bool DCFutile(const TListJob &job);
bool DCUncompleteJob(const TListJob &job);
// The same with the whole answer, for a caller that shows it.
CommandAnswer UncompleteJob(const TListJob &job);
// A reason longer than 16 characters goes into a job note and the command
// carries "See Notes For Reason".
bool DCCancelJob(int book, const QDate &bday, int drno, bool advanced, int sa, const QString &reason, bool completed);
// The same with the whole answer, for a caller that says a failure.
CommandAnswer CancelJob(int book, const QDate &bday, int drno, bool advanced, int sa, const QString &reason, bool completed);
// Sent convention.
bool DCSetVehicle(const TListJob &job, const QString &veh);
bool DCSetDespatchNote(const TListJob &job, const QString &despnote);
bool DCSetDespatchNote(const TZELJob &job, const QString &despnote);
// The same with the whole answer, under the standard convention unless told
// otherwise, for the dialogs that show a refusal.
CommandAnswer SetVehicle(const TListJob &job, const QString &veh, DCConvention convention = DCConvention::Standard);
CommandAnswer SetDespatchNote(const TListJob &job, const QString &despnote,
                              DCConvention convention = DCConvention::Standard);
CommandAnswer SetDespatchNote(const TZELJob &job, const QString &despnote,
                              DCConvention convention = DCConvention::Standard);

// ---- moving work ------------------------------------------------------------------

// Refused without sending when the job is already split or drno is its driver.
bool DCSplitJob(int drno, const TListJob &job, int dperc);
// Refused without sending when drno is the job's driver.
bool DCMoveJob(int drno, const TListJob &job);
bool DCMoveSA(const TListJob &job, int newarea);
bool DCDeallocate(const TListJob &job);
// Box and asset commands: RefusedOnly convention. The forms without "DC"
// give the whole answer, for callers that show it.
CommandAnswer PreAllocateBoxJob(int drno, const TListJob &job);
CommandAnswer DeallocateBoxJob(const TListJob &job);
CommandAnswer AllocateBoxJob(int drno, int book, int bday, bool overr, int splitperc);
CommandAnswer SendJobToBox(const TListJob &job, int boxno);
CommandAnswer AddAssetToJob(const TListJob &job, const TAsset &asset);
// The same as the drops, keys and menus send them: asked about first when
// the very same one may have gone through (No ready), a missing answer said
// as may have gone through, the server's refusal said as failure.
CommandAnswer PreAllocateBoxJobReported(int drno, const TListJob &job);
CommandAnswer DeallocateBoxJobReported(const TListJob &job);
CommandAnswer AllocateBoxJobReported(int drno, int book, int bday, bool overr, int splitperc);
CommandAnswer AddAssetReported(const TListJob &job, const TAsset &asset);
bool DCPreAllocateBoxJob(int drno, const TListJob &job);
bool DCDeallocateBoxJob(const TListJob &job);
bool DCAllocateBoxJob(int drno, int book, int bday, bool overr, int splitperc);
bool DCSendJobToBox(const TListJob &job, int boxno);
bool DCAddAsset(const TListJob &job, const TAsset &asset);
// Puts the job on manifest manno at place seq (-1 at the end); false when
// the server answers "LOCKED" or no answer came.
bool DCManifestAllocate(const TListJob &job, int manno, int seq, int driver);
// The other manifest commands: false only when the server answers "LOCKED".
bool DCManifestDeAllocate(const TListJob &job);
bool DCManifestForceSequence(const TListJob &job, int manno, int seq);
bool DCManifestForceSequenceMJ(const tmanjob &job, int manno, int seq);
bool DCManifestSetDeliveryWindow(const TListJob &lj, int _dws, int _dwf);
// True when the server says the docket is not locked; false when it is
// locked or the server did not answer.
bool DCTestDocketLock(const TListJob &job);
// The same question, telling a locked docket from a question not answered.
enum class DocketLock { Free, Locked, NoAnswer };
DocketLock TestDocketLock(const TListJob &job);
// The position of a suburb of company `company`; always true.
bool DCUpdateLatLong(int subno, const QString &_lat, const QString &_long, int company);

// ---- drivers ------------------------------------------------------------------------

// t invalid sends no clear time.
bool DCSetDriverClear(int drno, const TSuburb &sub, const QDateTime &t);
bool DCSetDriverHeadTo(int drno, const TSuburb &sub);
bool DCSetDriverHold(int drno, const TSuburb &sub);
bool DCSetDriverLogOn(int drno, bool logOn);
// The same with the whole answer, for the dialogs that show a refusal.
CommandAnswer SetDriverClear(int drno, const TSuburb &sub, const QDateTime &t);
CommandAnswer SetDriverHeadTo(int drno, const TSuburb &sub);
CommandAnswer SetDriverHold(int drno, const TSuburb &sub);
CommandAnswer SetDriverLogOn(int drno, bool logOn);
// Recommends the driver for the main window's selected job (Sent
// convention); false without sending when no job is selected.
bool DCRecomendDriver(int drno);
