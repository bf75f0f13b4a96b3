// The sweep of every form's keys: every form a description speaks of
// (ExpectedFormKeys.h) is opened on the development site's board, by the
// entry the console opens it by, unless the board's sweep opens it as a
// despatcher does (DialogSweepTest, FormsTheBoardSweepTries), and every
// page of it is turned to. Left, Right, a typed digit, Tab and a real Return
// on every control that can hold the keyboard do what the form's
// description gives them, apart from the console's table of forms
// (FormEnter.h): where Enter moves on, the keyboard goes on and nothing
// closes, saves or sends; and everything the description speaks of is
// something the form has.
#include "BoardSiteFixture.h"

#include "board/geofence/TFgeocodeAddLocation.h"
#include "board/map/TFAddressErrors.h"
#include "board/map/TFStatus.h"
#include "board/map/TFMapMain.h"
#include "board/Screens/TFServAreaNames.h"
#include "board/Screens/TFServAreaZoneMap.h"
#include "board/Screens/TFServZoneMaint.h"
#include "drivers/DriverMessageRules.h"
#include "drivers/Screens/TFAcceptReject.h"
#include "drivers/Screens/TFAssetSearch.h"
#include "drivers/Screens/TFDirectDriver.h"
#include "drivers/Screens/TFDriverSnail.h"
#include "drivers/Screens/TFJobAssetSearch.h"
#include "drivers/Screens/TFMessageAllDrivers.h"
#include "drivers/Screens/TFMobileInfo.h"
#include "drivers/Screens/TFVehicleInfo.h"
#include "jobactions/Screens/TFAddressSearch.h"
#include "jobactions/Screens/TFDriverSplitJob.h"
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"
#include "jobactions/Screens/TFEventCodeEntry.h"
#include "jobactions/Screens/TFFrmJobDetailsEMail.h"
#include "jobactions/Screens/TFFutileJob.h"
#include "jobactions/Screens/TFJobModSetSuburb.h"
#include "jobactions/Screens/TFModifyStopTimes.h"
#include "jobactions/Screens/TFProjectInfo.h"
#include "jobactions/Screens/TFSetCompleteTime.h"
#include "jobactions/Screens/TFSetPOD.h"
#include "jobactions/Screens/TFSetPickupTime.h"
#include "jobactions/Screens/TFVehicle.h"
#include "jobedit/FirmForms.h"
#include "jobedit/Screens/TFCubicDimentions.h"
#include "jobedit/Screens/TFJobModGlimstrow.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/Records.h"
#include "link/TAsset.h"
#include "link/TFConnectionClosed.h"
#include "link/TFLogin.h"
#include "link/TFSetup.h"
#include "link/VerInfo/TFDownload.h"
#include "manifests/PtvDatabase.h"
#include "manifests/RunSheetRecords.h"
#include "manifests/Screens/TFManifestBuilderPTVImport.h"
#include "manifests/Screens/TFrsStopEdit.h"
#include "platform/EnterKey.h"
#include "settings/Screens/TFPreferences.h"
#include "settings/Screens/TFServAreaMapping.h"
#include "settings/Screens/TFSuburbGroupEditor.h"
#include "support/FormEnter.h"
#include "timeprice/Screens/TFSetTimeOrvel.h"
#include "timeprice/Screens/TFSetTimeVKR.h"
#include "timeprice/Screens/TFSetTimeWithReturn.h"
#include "worklists/Screens/TFQueryHandleNotify.h"

#include <QApplication>
#include <QDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace {

using corvane::test::dialogs;

// Each test builds this fixture anew, so each sweep has its own site, board and chosen job. A
// sweep walks the rows of descriptions and hands tryIn an opener for each form; the openers draw
// on the job, booking and drivers that SetUp picks, so those must be in place before any form is
// opened.
class EnterTableTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    // The order matters: the board needs the site, the job comes from the board's list, and the
    // booking and drivers are looked up from the job. A failed ASSERT leaves SetUp at once and the
    // test body is skipped, so the openers can dereference job, full, driver and other without
    // asking.
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1366, 744));
        // The first match wins, since job is filled from then on. It needs a driver number above
        // zero and no valid time_c. The row is copied, so it doesn't follow later changes to the
        // list.
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (!job && j.drno > 0 && !j.time_c.isValid())
                job = j;
        });
        ASSERT_TRUE(job) << "an allocated job on the board";
        full = LoadZELJob(job->book, DateFromJobDay(job->bday));
        // Two stops are the least that will do, because the suburb form below is opened on
        // Stops[1].
        ASSERT_TRUE(full && full->Stops.size() >= 2) << "the job's booking";
        // Splitting a job needs a driver to give the other part to, so this one must differ from
        // the job's own. The pointer is borrowed from the list and must not be deleted here.
        for (const auto &d : dlHandler->driverList())
            if (d->drNumber != job->drno && !other)
                other = d.get();
        ASSERT_TRUE(other) << "a second driver";
        driver = dlHandler->GetDriverDetails(job->drno);
        ASSERT_TRUE(driver);
    }
    // Runs even when SetUp failed part way, so it may meet a site that never fully started.
    void TearDown() override { stopBoardSite(); }

    // Runs open, which may show the form modally; the first window of class
    // form to come up has its Enter tried, turning its pages until one has a
    // box to type in, and is closed. What was tried: the form's class.
    QString tryIn(const char *form, const std::function<void()> &open)
    {
        QString tried;
        // Set once the form is found. From then on later ticks and the last look after open pass
        // over every window, so a form is tried once, and a dialog that comes up afterwards is no
        // longer taken for a wrong window.
        bool met = false;
        const auto quietly = [this] { return quiet(); };
        const auto tryWindow = [&] {
            // Another window in its place holds the entry up: said and closed.
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                modal && !met && qstrcmp(modal->metaObject()->className(), form) != 0) {
                // The failure is not fatal. Rejecting the stray dialog lets a blocked opener carry
                // on, and the next tick looks for the wanted form again.
                ADD_FAILURE() << modal->metaObject()->className() << " came instead of " << form;
                modal->reject();
                return;
            }
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // The class name must match exactly, so a window of a derived class with its own
                // meta-object does not count as its base.
                if (met || !w->isVisible() || qstrcmp(w->metaObject()->className(), form) != 0)
                    continue;
                // Set before any key is pressed, so a form that closes itself under the keys still
                // counts as having opened.
                met = true;
                // Turns null if the form is destroyed while its keys are tried; the page loop and
                // the closing step ask it before they touch the window again.
                const QPointer<QWidget> alive(w);
                // Gathers what was met across all the pages, because a control the description
                // names may sit on any one of them.
                corvane::test::EnterTried fields;
                tried = corvane::test::ExpectEnterAsItsFormSays(w, QString::fromLatin1(form), site.server(), quietly, &fields);
                // Each page of it in turn.
                for (const QPointer<QStackedWidget> pages : w->findChildren<QStackedWidget *>()) {
                    // The page showing has been tried already and is skipped. The index is
                    // compared with the page showing now, not the one the form opened on: with
                    // three pages opened at index 1, the loop turns to 0, then to 1 again, then to
                    // 2. It ends early if the stack or form goes away or is hidden.
                    for (int i = 0; pages && alive && w->isVisible() && i < pages->count(); ++i) {
                        if (i == pages->currentIndex())
                            continue;
                        // A QTabWidget keeps its pages in a stack of its own, whose parent it is.
                        // Turning that stack directly would leave the tab bar on the old tab, so
                        // the turn goes through the tab widget.
                        if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
                            tabs->setCurrentIndex(i);
                        else
                            pages->setCurrentIndex(i);
                        const QString page = QStringLiteral("%1, page %2").arg(QLatin1String(form)).arg(i + 1);
                        corvane::test::ExpectEnterAsItsFormSays(w, page, site.server(), quietly, &fields);
                    }
                }
                // Asked only after the last page, when fields is complete, and only if the first
                // trial reported something; otherwise the caller's comparison already fails.
                if (const corvane::test::formkeys::Form *keys = corvane::test::ExpectedKeysOf(w); keys && !tried.isEmpty())
                    corvane::test::ExpectEveryFieldOfTheRowMet(*keys, fields);
                if (!alive)
                    return;
                // Rejecting ends a modal dialog's exec, which is what lets open return.
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
                else
                    w->close();
            }
        };
        // A modal form keeps open from returning, so the trial has to run from inside the form's
        // own event loop. This timer fires there every 10 ms until the form is up.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, tryWindow);
        watch.start();
        open();
        watch.stop();
        // A window that is not modal is up once its entry returns.
        tryWindow();
        // The texts shown since the sweep last cleared them are added, as a message box often
        // tells why an entry turned back.
        EXPECT_TRUE(met) << form << " did not open: " << dialogs().shownTexts().join(u'|').toStdString();
        // Only now may a window left up be destroyed; it must be gone before the next form is
        // opened.
        kept.reset();
        return tried;
    }

    std::optional<TListJob> job;
    std::optional<TZELJob> full;
    // Both drivers are borrowed from the board's driver list, which has to outlive their use.
    TdriverDetails *driver = nullptr;
    TdriverDetails *other = nullptr;
    // A window an entry made and left up, until it has been tried.
    std::unique_ptr<QWidget> kept;

    // Every form of the descriptions from first to last (by class, in their
    // order) opened and its keys tried.
    void sweep(std::string_view first, std::string_view last);
};

// The forms of the descriptions from the first named to the last, in their order.
void EnterTableTest::sweep(std::string_view first, std::string_view last)
{
    const QPoint at(200, 200);
    const QDate day = DateFromJobDay(job->bday);
    // Shared by the time forms' openers, which take them by reference, so whatever one form writes
    // here is what the next one is given.
    QDateTime start, finish;
    // Keyed by the exact class name, which is both the description's name for the form and what
    // tryIn looks for. The openers hold references to this function's locals and so must not
    // outlive the call. An opener may block until its form closes, or return and leave the window
    // up.
    const std::map<std::string, std::function<void()>> openers = {
        {"TFLogin",
         [&] {
             // Shown without exec, so the opener returns at once; kept holds the window until
             // tryIn has taken its last look.
             kept = std::make_unique<TFLogin>();
             kept->show();
         }},
        {"TFSetup", [] { RunSetup(); }},
        {"TFMapMain", [] { ShowMap(); }},
        {"TFgeocodeAddLocation",
         [] {
             TGeoFence fence;
             AddLocation(fence);
         }},
        {"TFServZoneMaint", [] { RunServZoneMaint(); }},
        {"TFServAreaZoneMap", [] { RunServAreaZoneMap(); }},
        {"TFJobModGlimstrow", [&] { RunModifyGlimstrowJob(job->book, job->bday, false, false); }},
        {"TFSetTimeBrox", [&] { BroxSetJobTime(job->book, job->bday, start, finish, false); }},
        {"TFSetTimeDWE", [&] { DWESetJobTime(job->book, job->bday, start, finish, false); }},
        {"TFSetTimeOGU", [&] { OGUSetJobTime(job->book, job->bday, start, finish, false); }},
        {"TFSetTimeSollen", [&] { SollenSetJobTime(job->book, job->bday, start, finish, false); }},
        {"TFCubicDimentions",
         [&] {
             std::vector<TCubic> cubes;
             int weight = 0, pieces = 0;
             RunCubicDimentions({}, job->client, job->rate, cubes, weight, pieces);
         }},
        {"TFFutileJob",
         [&] {
             int futile = 0;
             QString reason;
             SetFutile(at.x(), at.y(), &*job, futile, reason);
         }},
        {"TFSetPickupTime",
         [&] {
             QString reason;
             ChangeReadyTime(at.x(), at.y(), &*full, reason);
         }},
        {"TFSetPOD",
         [&] {
             QDateTime t;
             QString name;
             SetPODInfo(&*job, 0, t, name);
         }},
        {"TFVehicle", [&] { ChangeVehicle(at, *job); }},
        {"TFSetCompleteTime",
         [&] {
             QDateTime t = QDateTime::currentDateTime();
             SetCompletedTime(*job, t);
         }},
        {"TFEventCodeEntry", [&] { SetEventCode(*full); }},
        {"TFDriverSplitJob",
         [&] {
             int percent = 0;
             bool move = false;
             GetSplitJobDriver(at, *job, percent, move, other->despno, other->drNumber);
         }},
        {"TFDriverSplitJobAdvanced",
         [&] {
             TFDriverSplitJobAdvanced form;
             // If the job doesn't load, no form is shown and tryIn reports that it did not open.
             if (form.LoadJob(job->book, job->bday, other->drNumber)) {
                 form.FormShow();
                 form.exec();
             }
         }},
        {"TFAddressSearch", [&] { FindZELAddress(job->client); }},
        {"TFJobModSetSuburb",
         [&] {
             // A copy takes any edits, so the booking the other openers share stays as it was
             // loaded.
             TZELJob copy = *full;
             JobModModifySuburb(copy, copy.Stops[1], at.x(), at.y());
         }},
        {"TFModifyStopTimes", [&] { CreateModifyStopTimes(*full); }},
        {"TFProjectInfo", [&] { ShowProjectWindow(job->book, day); }},
        {"TFFrmJobDetailsEMail", [&] { EMailJobDetails(at.x(), at.y(), job->book, day, job->drno); }},
        {"TFSetTimeOrvel", [&] { OrvelSetJobTime(*job, start, finish, false); }},
        {"TFSetTimeVKR", [&] { VKRSetJobTime(*job, start, finish, false); }},
        {"TFSetTimeWithReturn", [&] { SetJobTimeWithReturn(*job, start, finish, false); }},
        {"TFMessageAllDrivers", [&] { SendMessageToDrivers(at, true); }},
        {"TFDirectDriver",
         [&] {
             bool clear = false;
             DirectDriverHandler(driver->drNumber, nullptr, at, clear);
         }},
        {"TFAcceptReject",
         [&] {
             TFAcceptReject form(driver->drNumber, QStringLiteral("Log off"));
             form.exec();
         }},
        {"TFVehicleInfo", [&] { AlterDriverVehicle(*driver, at); }},
        {"TFQueryHandleNotify", [&] { RunCreateNotifyForJob(at.x(), at.y(), *job); }},
        {"TFManifestBuilderPTVImport",
         [] {
             TFManifestBuilderPTVImport form(QList<TPTV>{});
             form.exec();
         }},
        {"TFrsStopEdit",
         [] {
             TrsStop stop;
             CreateRSStopEdit(stop);
         }},
        {"TFPreferences", [] { RunPreferences(); }},
        {"TFConnectionClosed",
         [] {
             // Close Despatch, should it be pressed, ends nothing here.
             const std::function<void()> ends = TFConnectionClosed::terminate();
             TFConnectionClosed::terminate() = [] {};
             TFConnectionClosed form(10061);
             form.exec();
             TFConnectionClosed::terminate() = ends;
         }},
        {"TFDownload",
         [] {
             TFDownload form(QStringLiteral("ZEL.exe"), 1000000, QStringLiteral("Quicker lists"));
             form.exec();
         }},
        {"TFStatus",
         [&] {
             kept = std::make_unique<TFStatus>();
             kept->show();
         }},
        {"TFAddressErrors",
         [&] {
             TFAddressErrors form(QSet<int>{driver->drNumber});
             form.exec();
         }},
        {"TFServAreaNames", [] { ServAreaNameDefinition(); }},
        {"TFMobileInfo", [&] { ShowMobileInfo(driver->drNumber, QStringLiteral("Battery 80%")); }},
        {"TFRankMaint", [] { RunRankMaint(); }},
        {"TFZoneColourDef", [] { RunServZoneColourMaint(); }},
        {"TFDriverSnail", [&] { ShowDriverSnail(driver->drNumber, QStringLiteral("Driver History"), {}, day); }},
        {"TFJobAssetSearch",
         [&] {
             TAsset asset;
             asset.code = QStringLiteral("T1");
             RunJobAssetSearch(asset, day);
         }},
        {"TFServAreaMapping", [] { RunServAreaMapping(); }},
        // The asset pop-up, as a registration box shows it.
        {"TFAssetSearch",
         [&] {
             // The box belongs to holder, so moving holder into kept keeps it alive after the
             // opener returns. The pop-up is found among the top-level windows, not the holder.
             auto holder = std::make_unique<QWidget>();
             auto *box = new QLineEdit(holder.get());
             holder->show();
             auto *search = new TFAssetSearch(holder.get());
             search->InitSearch(false, false, {});
             search->RunSearch(box);
             kept = std::move(holder);
         }},
    };
    const std::map<std::string, std::string> &swept = corvane::test::FormsTheBoardSweepTries();
    bool within = false;
    for (const corvane::test::formkeys::Form &keys : corvane::test::formkeys::Forms()) {
        // Both ends are included: last clears the flag, but its own row still runs. Of rows A, B,
        // C, D, a sweep from B to C tries B and C. Both names must be in the table in that order;
        // an unknown first sweeps nothing, and an unknown last runs to the end.
        within = within || keys.form == first;
        if (!within)
            continue;
        if (keys.form == last)
            within = false;
        SCOPED_TRACE(keys.form);
        const auto opener = openers.find(keys.form);
        if (swept.count(keys.form)) {
            // A form has one opener, here or in the board's sweep, never both.
            EXPECT_EQ(opener, openers.end()) << "opened by the board's sweep already";
            continue;
        }
        if (opener == openers.end()) {
            // A newly described form fails here until one of the two sweeps can open it; the
            // remaining forms are still tried.
            ADD_FAILURE() << "nothing opens " << keys.form << ": neither the board's sweep nor this one";
            continue;
        }
        // Cleared for each form so that a failure to open quotes only its own messages.
        dialogs().clear();
        // An empty answer means the form never came up or no key was tried on it, so opening alone
        // does not pass.
        EXPECT_EQ(tryIn(keys.form, opener->second), QString::fromLatin1(keys.form)) << "the keys were not tried";
    }
}


// The start-up, board and job forms.
TEST_F(EnterTableTest, TheStartBoardAndJobForms)
{
    sweep("TFLogin", "TFSetTimeSollen");
}

// The job's actions and the time and price forms.
TEST_F(EnterTableTest, TheActionTimeAndPriceForms)
{
    sweep("TFDriverSplitJob", "TFSetTimeVKR");
}

// The drivers', work lists', manifests' and settings' forms.
TEST_F(EnterTableTest, TheDriverWorkListManifestAndSettingsForms)
{
    // The three ranges are fixed by their end names, so a form described outside all of them is
    // opened by none of these tests; move an end when adding one there.
    sweep("TFDriverDetails", "TFShowCalOptions");
}

}
