// Every window that sends something new waits for its answer the same way:
// from the press that sends until the answer, a second press goes nowhere,
// the button pressed says what the window waits on, its buttons are off and
// the pointer is busy; the request goes once, and the window carries on as
// before once the answer is in. An answer that does not come is said as
// "may have gone through", and nothing goes again unless the despatcher says
// so, or the window has read back that it went.

#include "support/ChildConsole.h"
#include "support/DiskCalls.h"
#include "support/DevSiteFixture.h"
#include "support/HeldAnswer.h"
#include "support/TestMain.h"
#include "support/TimeOutWhenHeld.h"

#include "devserver/DevSite.h"
#include "board/Frames/TFrameHMenu.h"
#include "devserver/DevicePeer.h"
#include "drivers/DeviceAccessRules.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/ExtraChargesRequests.h"
#include "drivers/ExtraChargesRules.h"
#include "drivers/Frames/DriverMessageList.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "drivers/Screens/DriverDetailsPaperworkPage.h"
#include "drivers/Screens/DriverFilesPage.h"
#include "drivers/Screens/DriverHoursPage.h"
#include "drivers/Screens/TFAcceptReject.h"
#include "drivers/Screens/TFAddSignature.h"
#include "drivers/Screens/TFDeviceAccess.h"
#include "drivers/Screens/TFDirectDriver.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "drivers/Screens/TFDriverMods.h"
#include "drivers/Screens/TFMessageAllDrivers.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/TFVehicleInfo.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "jobactions/ActionRequests.h"
#include "jobactions/Screens/TFDespatchNote.h"
#include "jobactions/Screens/TFDriverSplitJob.h"
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"
#include "jobactions/Screens/TFFrmJobDetailsEMail.h"
#include "jobactions/Screens/TFGeneratePermanents.h"
#include "jobactions/Screens/TFModifyStopTimes.h"
#include "jobactions/Screens/TFNote.h"
#include "jobactions/Screens/TFProjectInfo.h"
#include "jobactions/Screens/TFSetSuburb.h"
#include "jobactions/Screens/TFSetadvanceTime.h"
#include "jobactions/Screens/TFVehicle.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/Screens/TFSetTimeSollen.h"
#include "jobs/ListRefData.h"
#include "jobs/TDriverListHandler.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRequests.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestAllocate.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFManifestHistory.h"
#include "manifests/Screens/TFNewManifest.h"
#include "manifests/Screens/TFNewManifestStop.h"
#include "platform/HttpPost.h"
#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"
#include "platform/Shell.h"
#include "board/grid/RowChoice.h"
#include "jobs/ShownFields.h"
#include "link/Clock.h"
#include "settings/Frames/TFDespatcherCheckList.h"
#include "settings/Screens/TFDespatchCalendar.h"
#include "worklists/Screens/TFCheckCompleted.h"
#include "timeprice/Screens/TFSetTime.h"
#include "worklists/Screens/TFQueryHandleNotify.h"
#include "worklists/Screens/TFQueryJob.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QDateEdit>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QCloseEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>

namespace {

using corvane::test::dialogs;

// Set in the console's process of the kill test: the place of its private folder.
constexpr char kKilledWhileWaiting[] = "CORVANE_TEST_KILLED_WHILE_WAITING";
using corvane::test::waitFor;

class WaitingWindowsTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void SetUp() override
    {
        // Device Access works against the site's own device service.
        httpServices = true;
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        ASSERT_NE(site.devices(), nullptr);
        BrelvinKey().writeString(QStringLiteral("DeviceServiceURL"), site.devices()->url());
        // The site's firm at the device service.
        __global_devicecompanyid = 12;
    }
    void TearDown() override { stopSite(); }

    // A job of the board, as the lists hold it.
    static std::optional<TListJob> listJob(bool completed)
    {
        std::optional<TListJob> pick;
        const auto first = [&](const TListJob &j) {
            if (!pick && j.drno > 0)
                pick = j;
        };
        if (completed)
            jlHandler->ForEachCompletedJob(first);
        else
            jlHandler->ForEachActiveJob(first);
        return pick;
    }
    // A job no driver has yet, as Set Advance Time lists it.
    static std::optional<TListJob> unallocatedJob()
    {
        std::optional<TListJob> pick;
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (!pick && j.drno <= 0 && !j.time_a.isValid() && j.sa >= 0 && j.sa < ServiceAreaSlots
                && !__global_servareas[std::size_t(j.sa)].isEmpty())
                pick = j;
        });
        return pick;
    }
    // The same, as the job windows load it.
    static std::optional<TZELJob> boardJob(bool completed)
    {
        const std::optional<TListJob> pick = listJob(completed);
        return pick ? LoadJobByJobNo(pick->book, pick->bday) : std::nullopt;
    }
    // A manifest of today without jobs, as the builder may delete it: its id and number.
    static std::optional<std::pair<int, int>> emptyManifest()
    {
        tman m;
        m.manDate = ConvertDateTimeToLong(GetTimeNow().date().startOfDay());
        m.manDescription = QStringLiteral("Spare run");
        const CommandAnswerWith<tman> made = ManifestRequests::NewManifest(m, false);
        return made ? std::optional<std::pair<int, int>>({made.value.manid, made.value.manno}) : std::nullopt;
    }
    // A window made ready to send: the window, the button that sends and the
    // request it sends (module, element and command; any command of the
    // element when none), or the device service's path it posts to.
    struct Sender {
        QWidget *window = nullptr;
        QAbstractButton *press = nullptr;
        const char *module = "";
        const char *element = "";
        std::shared_ptr<QObject> owner; // keeps the window alive for the row
        const char *command = "";
        const char *devicePath = nullptr;
        // The hand's press where no button sends (press null): an item of a
        // drop-down or a menu chosen, a key on a grid's row; or its way to
        // the button (its row chosen again).
        std::function<void()> act = {};
    };
    // A hand that takes its time to reach the button: one that has just
    // come up under the pointer (a row toolbar's, placed again) takes no
    // quick press.
    static void pressButton(QAbstractButton *button)
    {
        QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static bool ready(const Sender &s) { return s.window && (s.press || s.act); }
    static void pressOnce(const Sender &s)
    {
        if (s.act)
            s.act();
        else
            pressButton(s.press);
    }
    // The windows that send, each with what it says of a send that got no
    // answer, and whether it reads back that the send went; a window that
    // asks before it sends is answered Yes, and says what it says when the
    // server takes it.
    struct SenderRow {
        const char *window;
        const char *saying;
        QString mayHave;
        bool readsBack;
        std::function<Sender()> open;
        bool asksFirst = false;
        QStringList saysWhenTaken = {};
        // What is on file while the send waits (a pattern of the whole
        // text): the record as the window shows it, with what was typed.
        QString onFile = {};
        // A change of several requests keeps an entry of its own, settled
        // once the server is known to hold what it should (not by a warning).
        bool ownEntry = false;
        // Where the despatcher types what goes: another value typed after
        // the send that got no answer, and that value as the question before
        // it goes names it. None: what goes again is what went.
        std::function<void(const Sender &)> retype = {};
        QString retyped = {};
        // The answer that goes on past the question asked first.
        platform::DialogAnswer go = platform::DialogAnswer::Yes;
        // What the button pressed says once the server took the send, when
        // not what it said before: a button that follows what it did.
        QString pressedAfter = {};
        // The job leaves the window once the server took the send (a job
        // marked as checked leaves the completed jobs): it cannot be pressed
        // for again there.
        bool leavesOnceTaken = false;
    };
    // The windows, opened ready to send.
    std::vector<SenderRow> senderRows()
    {
        const std::optional<TZELJob> job = boardJob(false);
        const std::optional<TListJob> listed = listJob(false);
        const std::optional<TZELJob> done = boardJob(true);
        const std::optional<std::pair<int, int>> spare = emptyManifest();
        const std::optional<std::pair<int, int>> toAllocate = emptyManifest();
        const std::optional<std::pair<int, int>> toDeallocate = emptyManifest();
        const std::optional<TListJob> waiting = unallocatedJob();
        const int drno = loggedOnDriver();
        if (!job || !listed || !done || !spare || !toAllocate || !toDeallocate || !waiting || drno <= 0
            || job->Stops.empty())
            return {};
        int other = 0;
        for (const auto &d : dlHandler->driverList())
            if (!other && d->drNumber > 0 && d->drNumber != listed->drno)
                other = d->drNumber;
        if (other <= 0)
            return {};
        const QString today = unanswered::DayWords(LocalToday());
        const QString readyAt = QDateTime(LocalToday().addDays(1), QTime(8, 0)).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        const QString driver = GetDriverDisplayNumber(drno).trimmed();
        const QString book = QString::number(listed->book);
        const auto exactly = [](const QString &text) { return QRegularExpression::escape(text); };
        // The drivers' windows: a completed job's paperwork, a file the site
        // keeps for a driver, the day's first driver modification, a zone the
        // driver is not in and a message from him.
        const std::optional<TListJob> doneListed = listJob(true);
        const QList<devserver::DriverDetailsServer::File> &files = site.driverDetails().files;
        const std::vector<TDrivMods> mods = extracharges::LoadModifications(GetTimeNow().date());
        // Every channel worked, as a fresh console's settings have it.
        __global_channels.fill(true);
        int zone = 0;
        while (zone < int(__global_sazones.size()) && (!listref::ZoneWorked(zone) || TFrameDriverList::inZone(drno, zone)))
            ++zone;
        if (!doneListed || files.isEmpty() || mods.empty() || zone >= int(__global_sazones.size())
            || __global_vehicles.size() < 2)
            return {};
        const int paperDriver = doneListed->drno;
        const int paperBook = doneListed->book;
        const devserver::DriverDetailsServer::File file = files.front();
        const QString fileDriver = GetDriverDisplayNumber(file.drno).trimmed();
        const TDrivMods mod = mods.front();
        const QString modWords = QStringLiteral("the deletion of modification %1 (%2, driver %3, job %4)")
                                     .arg(mod.id)
                                     .arg(extracharges::KindListName(mod.kind))
                                     .arg(mod.drno)
                                     .arg(mod.doc);
        // Registrations the truck box's look-up keeps as typed: the site's own.
        QStringList trucks;
        for (const std::shared_ptr<TAsset> &a : __global_assets)
            if (a->acat.compare(QLatin1String("TRAILER"), Qt::CaseInsensitive) != 0 && !a->code.isEmpty() && a->code.size() <= 8)
                trucks << a->code;
        if (trucks.size() < 2)
            return {};
        const QString zoneName = __global_sazones[zone].name;
        const QString secondVehicle = __global_vehicles[1].name;
        const std::map<std::string, QString> onFile{
            {"Despatch Note", exactly("the despatch note \"Ring before delivery\" for job " + book)},
            {"Vehicle Type", exactly("the vehicle type \"VAN\" for job " + book)},
            {"Set Suburb", "the suburb .+ for driver " + exactly(driver)},
            {"Modify stop times", exactly("the change to the stop times of job " + QString::number(job->book))
                                      + " \\(stop 1 (arrive|leave) 05:55\\)"},
            {"New Manifest Stop", exactly("the stop \"Rear Dock\"")},
            {"Delete Manifest", exactly("the deletion of manifest " + QString::number(spare->second))},
            {"Query Job", exactly("the query \"Where is the driver?\" on job " + QString::number(job->book))},
            {"Message Driver", exactly("the message \"Call the office\" to driver " + driver)},
            {"Message All Drivers", exactly("the message \"Rain on the bridge\" to drivers ") + "\\d+(, \\d+)*"},
            {"the note", exactly("the note \"Gate code 1234\" for job " + QString::number(job->book))},
            {"New Manifest", exactly("the new manifest \"Evening run\"")},
            {"Set Time", exactly("the change to job " + QString::number(done->book)) + " \\(.+\\) made in its times and prices"},
            {"a firm's time form", exactly("the change to job " + QString::number(done->book)) + " \\(.+\\) made on .+"},
            {"Add Signature", exactly("the signature of \"J Smith\" for job " + QString::number(job->book) + ", leg ") + "\\d+"},
            {"Device Access' Save, to the device service",
             exactly("the change to the device U-A106 (driver 131, name \"Night van\")")},
            {"Despatch Users' Add, a file saved on the server", exactly("the list of despatch users (\"night\" added)")},
            // Without break times an Add replaces the shift of its start: the
            // replacement's own entry stands for both its requests.
            {"Accept or Reject", exactly("the answer accepting the log-off, \"Yes, go now\", to driver " + driver)},
            {"Direct Driver", exactly("the message \"Go to the depot\" to driver " + driver)},
            {"Notify Extras", exactly("the notice of extra charges on job " + book + " (") + ".*5.*\\)"},
            {"Driver Details' Query PDA", exactly("the query to driver " + driver + "'s PDA")},
            {"Driver Hours' Add", "the replacement of driver 0*" + exactly(driver + "'s shift from 22:10 on ") + ".+"},
            {"Generate Permanents", exactly("the generation of permanents for " + today)},
            {"Tools' Generate Tomorrows Permanents", exactly("the generation of tomorrow's permanents")},
            {"Set Advance Time", exactly("the ready time " + readyAt + " for job " + QString::number(waiting->book))},
            {"Diary Entry", exactly("the diary entry \"Depot closed\" for " + today)},
            {"Allocate Manifest",
             exactly("the allocation of manifest " + QString::number(toAllocate->second) + " to driver " + driver)},
            {"Deallocate Manifest",
             exactly("the deallocation of manifest " + QString::number(toDeallocate->second) + " from driver " + driver)},
            {"Despatcher Check List's Confirm", exactly("the check of job " + book + " off the check list")},
            {"Completed Job Check's mark", exactly("the marking of job " + QString::number(done->book) + " as checked")},
            {"Project Info's Apply", exactly("the invoice description of job " + QString::number(job->book) + "'s project")},
            {"Project Info's Add Existing Job",
             exactly("the addition of job " + QString::number(waiting->book) + " to job " + QString::number(job->book)
                     + "'s project")},
            {"E-Mail Job Details", exactly("the e-mail of job " + book + "'s details to \"ops@example.com\"")},
            {"Split Job's Assign Multi Driver", exactly("the drivers ") + ".*" + exactly(" of job " + book + "'s services")},
            {"Split Job Details' Ok",
             exactly("the split of job " + book + " between drivers ") + ".+, " + exactly(QString::number(other))},
            {"Driver Details' Log Off", exactly("the log-off of driver " + driver)},
            {"Driver Details' Vehicle Type", exactly("the vehicle type \"" + secondVehicle + "\" for driver " + driver)},
            {"Driver Details' Map Colour", exactly("the map colour \"White\" for driver " + driver)},
            {"Driver Details' Return Paperwork", exactly("the return of job " + QString::number(paperBook) + "'s paperwork")},
            {"Driver Details' Delete File", exactly("the deletion of the file \"" + file.filename + "\" of driver " + fileDriver)},
            {"Change Vehicle Info", exactly("the rego \"" + trucks[0] + "\" and trailer rego \"TR10\" for driver " + driver)},
            {"Driver Modifications' Delete", exactly(modWords)},
            {"Driver List's Move", exactly("the move of driver " + driver + " to zone \"" + zoneName + "\"")},
            {"Driver Messages' Delete", exactly("the deletion of the message from driver " + driver + " at 10:41")},
        };
        std::vector<SenderRow> rows{
            {"Despatch Note", "Saving…", "the despatch note of job " + book + " may have been changed", false,
             [=] {
                 auto w = std::make_shared<TFDespatchNote>(*listed);
                 w->despatchNote->setText(QStringLiteral("Ring before delivery"));
                 return Sender{w.get(), w->Button1, "despatch", "job", w, "despatchnote"};
             }},
            {"Vehicle Type", "Saving…", "the vehicle type of job " + book + " may have been changed", false,
             [=] {
                 auto w = std::make_shared<TFVehicle>(*listed);
                 w->vehicleCode->setText(QStringLiteral("VAN"));
                 return Sender{w.get(), w->Button1, "despatch", "job", w, "vehicle"};
             }},
            // No words of its own: the sender's.
            {"Set Suburb", "Waiting…", "the suburb of driver " + driver + " may have been set", false,
             [=] {
                 auto w = std::make_shared<TFSetSuburb>(*GetDriverDetails(drno), 3, false,
                                                        QStringLiteral("Set Driver: Hold Suburb"));
                 return Sender{w.get(), w->Button1, "despatch", "job", w, "drhold"};
             }},
            {"Modify stop times", "Saving…", "the change to the stop times of job " + QString::number(job->book) + " may have gone through",
             false,
             [=] {
                 auto w = std::make_shared<TFModifyStopTimes>(*job);
                 w->modTimeGrid->item(0, 4)->setText(QStringLiteral("05:55"));
                 return Sender{w.get(), w->saveBtn, "despatch", "stoptime", w, "stoptime"};
             }},
            {"New Manifest Stop", "Adding…", "the stop \"Rear Dock\" may have been added", false,
             [=] {
                 auto w = std::make_shared<TFNewManifestStop>(1, spare->first, 0);
                 w->StopName->setText(QStringLiteral("Rear Dock"));
                 return Sender{w.get(), w->Button1, "despatch", "manifest", w, "createstop"};
             }},
            {"Delete Manifest", "Deleting…",
             "the deletion of manifest " + QString::number(spare->second) + " may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFManifestBuilder>();
                 w->ShowBuilder();
                 w->ComboBox1->setCurrentIndex(w->data->indexOf(spare->first));
                 return Sender{w.get(), w->btnDeleteManifest, "despatch", "manifest", w, "deleteManifest"};
             },
             true, {QStringLiteral("Manifest Deleted")}},
            {"Query Job", "Sending…", "the query may have been sent", false,
             [=] {
                 auto w = std::make_shared<TFQueryJob>(*job);
                 w->Memo->setTextAtEnd(QStringLiteral("Where is the driver?"));
                 return Sender{w.get(), w->btnSend, "despatch", "query", w};
             }},
            {"Message Driver", "Sending…", "the message to driver " + driver + " may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFMessageDriver>(drno, QString());
                 w->Message->setText(QStringLiteral("Call the office"));
                 return Sender{w.get(), w->Send, "brelvinmobile", "sendmessage", w};
             }},
            {"Accept or Reject", "Sending…", "the answer to driver " + driver + " may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFAcceptReject>(drno, QStringLiteral("Can I log off?"));
                 w->Reply->setText(QStringLiteral("Yes, go now"));
                 return Sender{w.get(), w->AcceptButton, "brelvinmobile", "sendmessage", w};
             }},
            {"Direct Driver", "Sending…", "the message to driver " + driver + " may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFDirectDriver>(drno, nullptr);
                 w->Reply->setText(QStringLiteral("Go to the depot"));
                 return Sender{w.get(), w->Send, "brelvinmobile", "sendmessage", w};
             }},
            {"Notify Extras", "Sending…", "the notice of extra charges may have been sent", false,
             [=] {
                 auto w = std::make_shared<TFQueryHandleNotify>(*listed, listed->book, listed->bday);
                 w->FormShow();
                 w->extraWeight->setText(QStringLiteral("5"));
                 return Sender{w.get(), w->btnConfirm, "despatch", "query", w};
             }},
            {"Message All Drivers", "Sending…", "the message to the drivers may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFMessageAllDrivers>(true);
                 for (int row = 0; row < w->DriverList->count(); ++row)
                     w->DriverList->item(row)->setCheckState(Qt::Checked);
                 w->Message->setText(QStringLiteral("Rain on the bridge"));
                 return Sender{w.get(), w->Send, "brelvinmobile", "broadcastmessage", w};
             }},
            {"the note", "Saving…", "the note may have been saved", true,
             [=] {
                 auto w = std::make_shared<TFNote>();
                 const int book = job->book;
                 const int day = ConvertDateTimeToLong(job->bday.startOfDay());
                 w->store = JobNoteStore(book, day);
                 TNote note;
                 note.code = QStringLiteral("GEN");
                 note.optr = QStringLiteral("despatch");
                 note.created = GetTimeNow();
                 w->FormShow(note, book, job->cname);
                 w->Note->setPlainText(QStringLiteral("Gate code 1234"));
                 return Sender{w.get(), w->Ok, "notes", "notes", w};
             }},
            {"New Manifest", "Saving…", "the new manifest may have been made", false,
             [=] {
                 auto w = std::make_shared<TFNewManifest>(false);
                 w->ManifestName->setText(QStringLiteral("Evening run"));
                 TFNewManifest *d = w.get();
                 w->send = [d] {
                     tman m;
                     bool dontBill = false;
                     d->results(m, dontBill);
                     return CommandAnswer(ManifestRequests::NewManifest(m, dontBill));
                 };
                 return Sender{w.get(), w->Button1, "despatch", "manifest", w};
             }},
            {"Set Time", "Saving…",
             "the change to job " + QString::number(done->book) + " may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFSetTime>();
                 w->loadBook = done->book;
                 w->loadbday = ConvertDateTimeToLong(done->bday.startOfDay());
                 w->hasListJob = true;
                 EXPECT_TRUE(w->LoadJob());
                 w->FormShow();
                 return Sender{w.get(), w->okButton(), "despatch", "pricepay", w};
             }},
            {"a firm's time form", "Saving…", "the change to job " + QString::number(done->book) + " may have gone through",
             false,
             [=] {
                 auto w = std::make_shared<TFSetTimeSollen>();
                 EXPECT_TRUE(w->LoadJob(done->book, ConvertDateTimeToLong(done->bday.startOfDay())));
                 w->show(); // the stops are laid out as it shows
                 QCoreApplication::processEvents();
                 EXPECT_FALSE(w->visibleStops.empty());
                 if (w->visibleStops.empty())
                     return Sender{};
                 w->visibleStops.back()->edit[0]->setText(QStringLiteral("New Name"));
                 return Sender{w.get(), w->Button3, "despatch", "job", w};
             }},
            {"Add Signature", "Uploading…", "the signature for job " + QString::number(job->book) + " may have gone through",
             false,
             [=] {
                 auto w = std::make_shared<TFAddSignature>();
                 w->show(); // it empties its boxes as it shows
                 QCoreApplication::processEvents();
                 w->JobDate->setDate(job->bday);
                 w->JobNumber->setText(QString::number(job->book));
                 w->SearchClick();
                 w->PrintedName->setText(QStringLiteral("J Smith"));
                 // A scanned page waits: no file dialog before the send. The
                 // window deletes it once it went, or as it goes.
                 w->tempfilename = platform::Shell::savedFileName(QStringLiteral("Scan.jpg"));
                 QFile scan(w->tempfilename);
                 EXPECT_TRUE(scan.open(QIODevice::WriteOnly) && scan.write("JPEGDATA") == 8);
                 return Sender{w.get(), w->UploadButton, "addsig", "sig", w};
             },
             false, {QStringLiteral("Signature uploaded successfully")}},
            {"Device Access' Save, to the device service", "Saving…",
             "the change to the device U-A106 may have gone through", true,
             [=] {
                 auto w = std::make_shared<TFDeviceAccess>();
                 w->FormShow();
                 EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
                 const std::vector<TDevice> &list = w->lists().devices;
                 const auto at = std::find_if(list.begin(), list.end(),
                                              [](const TDevice &d) { return d.id == QLatin1String("a106"); });
                 EXPECT_NE(at, list.end());
                 if (at == list.end())
                     return Sender{};
                 w->driversGrid->setCurrentIndex(w->driversGrid->model()->index(int(at - list.begin()), 0));
                 w->numberEdit->setText(QStringLiteral("131"));
                 w->nameEdit->setText(QStringLiteral("Night van"));
                 return Sender{w.get(), w->saveButton, "", "", w, "", "update.php"};
             }},
            {"Despatch Users' Add, a file saved on the server", "Saving…",
             "the list of despatch users may have been saved", true,
             [=] {
                 auto w = std::make_shared<TFDeviceAccess>();
                 w->FormShow();
                 w->tabs->setCurrentIndex(int(deviceaccess::Tab::Users));
                 w->userEdit->setText(QStringLiteral("night"));
                 w->passwordEdit->setText(QStringLiteral("owl2"));
                 QPushButton *add = nullptr;
                 for (QPushButton *b : w->findChildren<QPushButton *>())
                     if (b->text() == QLatin1String("Add"))
                         add = b;
                 return Sender{w.get(), add, "zelpsmallfiles", "xmlsave", w};
             }},
            {"Driver Details' Query PDA", "Sending…", "the query to driver " + driver + "'s PDA may have gone through",
             false,
             [=] {
                 ShowDriverDetails(drno);
                 QApplication::setActiveWindow(FDriverDetails);
                 return Sender{FDriverDetails, FDriverDetails->btnQueryPDA, "brelvinmobile", "sendmessage", nullptr};
             },
             false, {QStringLiteral("Query has been sent to driver %1's PDA").arg(drno)}},
            {"Driver Hours' Add", "Adding…", "the shift from 22:10 may have been added", true,
             [=] {
                 ShowDriverDetails(drno);
                 QApplication::setActiveWindow(FDriverDetails);
                 QTest::mouseClick(FDriverDetails->pageButtons[TFDriverDetails::PageHours], Qt::LeftButton);
                 EXPECT_TRUE(waitFor([] { return FDriverDetails->runOption == 0; }, 5000));
                 DriverHoursPage &page = *FDriverDetails->hoursPage;
                 QTest::keyClicks(page.DriverStart, QStringLiteral("22:10"));
                 QTest::keyClicks(page.DriverFinish, QStringLiteral("23:20"));
                 // The shift's add: a delete of the same start may go first.
                 return Sender{FDriverDetails, page.btnAdd, "despatch", "drhours", nullptr, "add"};
             }},
            {"Generate Permanents", "Generating…", "the generation of permanents for " + today + " may have gone through",
             false,
             [=] {
                 auto w = std::make_shared<TFGeneratePermanents>(false);
                 return Sender{w.get(), w->Button1, "despatch", "genpermanent", w};
             },
             true, {QStringLiteral("Permenants have been generated and will be appearing\rin despatch shortely.")}},
            // The heading bar's Tools menu, chosen by the hand.
            {"Tools' Generate Tomorrows Permanents", "", "the generation of tomorrow's permanents may have gone through", false,
             [=] {
                 const std::shared_ptr<TFrameHMenu> w(new TFrameHMenu, [](TFrameHMenu *p) {
                     p->detach();
                     delete p;
                 });
                 w->resize(900, 60);
                 w->show();
                 w->attach(nullptr);
                 QAction *item = w->GenerateTomorrowsPermanents1;
                 auto *menu = qobject_cast<QMenu *>(item->parent());
                 EXPECT_NE(menu, nullptr);
                 if (!menu)
                     return Sender{};
                 TFrameHMenu *bar = w.get();
                 return Sender{w.get(), nullptr, "despatch", "permanent", w, "", nullptr, [bar, menu, item] {
                                   // Reached through the Tools button, which takes no press
                                   // while the bar waits.
                                   if (!bar->Button2->isEnabled())
                                       return;
                                   menu->popup(bar->mapToGlobal(QPoint(10, 10)));
                                   QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                               }};
             },
             true, {QStringLiteral("Permenants have been generated and will be appearing\nin despatch shortely.")}},
            {"Set Advance Time", "Setting…",
             "the ready time " + readyAt + " for job " + QString::number(waiting->book) + " may have been set", false,
             [=] {
                 TFSetadvanceTime::settleMs = 0;
                 auto w = std::make_shared<TFSetadvanceTime>();
                 w->saBox->setCurrentIndex(w->saBox->findText(__global_servareas[std::size_t(waiting->sa)]));
                 w->updatelist();
                 for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
                     if (w->ListView1->topLevelItem(i)->text(0) == QString::number(waiting->book))
                         w->ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
                 return Sender{w.get(), w->Button2, "despatch", "job", w, "setreqtime"};
             },
             true, {QStringLiteral("Jobs updated, 1 successful, 0 failed.")}},
            {"Diary Entry", "Saving…", "the diary entry for " + today + " may have been saved", false,
             [=] {
                 auto w = std::make_shared<TFShowCalOptions>(LocalToday());
                 w->name->setText(QStringLiteral("Depot closed"));
                 w->finishHour->setCurrentText(QStringLiteral("5"));
                 w->finishAmPm->setCurrentIndex(1);
                 return Sender{w.get(), w->ok, "calendar", "add", w};
             }},
            {"Allocate Manifest", "Allocating…",
             "the allocation of manifest " + QString::number(toAllocate->second) + " to driver " + driver
                 + " may have gone through",
             false,
             [=] {
                 // The dialog holds the jobs it is given by reference.
                 auto jobs = std::make_shared<std::vector<TListJob>>();
                 auto *d = new TFManifestAllocate(*jobs, toAllocate->first, toAllocate->second,
                                                  ConvertDateTimeToLong(LocalToday().startOfDay()), QStringLiteral("Spare run"));
                 const std::shared_ptr<TFManifestAllocate> w(d, [jobs](TFManifestAllocate *gone) { delete gone; });
                 w->DriverNumber->setText(driver);
                 return Sender{w.get(), w->Button1, "despatch", "manifest", w, "allocateManifest"};
             }},
            {"Deallocate Manifest", "Deallocating…",
             "the deallocation of manifest " + QString::number(toDeallocate->second) + " from driver " + driver
                 + " may have gone through",
             false,
             [=] {
                 EXPECT_TRUE(ManifestRequests::AllocateManifest(toDeallocate->first, drno, JobDayFromDate(LocalToday()), {}));
                 auto w = std::make_shared<TFManifestBuilder>();
                 w->ShowBuilder();
                 // As Load lists it, with allocated work open on it.
                 CommandAnswerWith<std::vector<tman>> held = ManifestRequests::ListManifests({toDeallocate->first});
                 EXPECT_EQ(held.value.size(), 1u);
                 w->aManifests = std::move(held.value);
                 w->activeModel->showManifests(&w->aManifests);
                 w->activeManifestsSelect(0);
                 return Sender{w.get(), w->btnDeallocateManifest, "despatch", "manifest", w, "deallocateManifest"};
             },
             true},
            {"Despatcher Check List's Confirm", "Confirming…", "the check of job " + book + " off the check list may have gone through",
             false,
             [=] {
                 // The job as the lists push it, flagged for the check.
                 pugi::xml_document item;
                 item.load_string(QStringLiteral("<item><job book=\"%1\" bday=\"%2\" driver=\"%3\" bflags=\"D\" "
                                                 "timea=\"%4\"/></item>")
                                      .arg(listed->book)
                                      .arg(listed->bday)
                                      .arg(listed->drno)
                                      .arg(GetTimeNow().toString(QStringLiteral("ddMMyyyyHHmm")))
                                      .toUtf8()
                                      .constData());
                 jlHandler->JobListHandler(0, item.document_element(), 0);
                 auto w = std::make_shared<TFDespatcherCheckList>();
                 w->FormCreate();
                 w->show();
                 QCoreApplication::processEvents();
                 // The job chosen, its row's Confirm shown; chosen again when
                 // its check went and the job left the list and came back.
                 const auto choose = [w = w.get(), book = listed->book] {
                     for (int row = 0; row < w->model->rowCount(); ++row)
                         if (!w->model->rowAt(row)->group && w->model->rowAt(row)->key.book == book) {
                             RowChoice::of(w->JobList)->choose(row);
                             w->JobListClick();
                         }
                 };
                 choose();
                 EXPECT_FALSE(w->btnConfirm->isHidden());
                 Sender s{w.get(), w->btnConfirm, "despatch", "job", w, "mask"};
                 s.act = [w = w.get(), choose] {
                     if (w->btnConfirm->isHidden())
                         choose();
                     pressButton(w->btnConfirm);
                 };
                 return s;
             }},
            {"Completed Job Check's mark", "Marking…",
             "the marking of job " + QString::number(done->book) + " as checked may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFCheckCompleted>();
                 w->show();
                 QCoreApplication::processEvents();
                 for (int row = 0; row < int(w->rows().size()); ++row)
                     if (w->rows()[std::size_t(row)].book == done->book)
                         RowChoice::of(w->CompletedJobList)->choose(row);
                 // Modify and Job Times mark it after their forms; this one marks it at once.
                 w->MarkAsCosted->show();
                 return Sender{w.get(), w->MarkAsCosted, "despatch", "job", w, "mask"};
             }},
            {"Project Info's Apply", "Saving…",
             "the invoice description of job " + QString::number(job->book) + "'s project may have been saved", false,
             [=] {
                 CreateProject(job->book, job->bday); // a project already, or one now
                 auto w = std::make_shared<TFProjectInfo>(job->book, job->bday);
                 EXPECT_TRUE(w->LoadProject());
                 w->InvoiceDescription->setPlainText(QStringLiteral("Monthly run"));
                 return Sender{w.get(), w->btnApply, "despatch", "project", w, "savenote"};
             }},
            {"Project Info's Add Existing Job", "Adding…",
             "the addition of job " + QString::number(waiting->book) + " to job " + QString::number(job->book)
                 + "'s project may have gone through",
             true,
             [=] {
                 CreateProject(job->book, job->bday);
                 auto w = std::make_shared<TFProjectInfo>(job->book, job->bday);
                 EXPECT_TRUE(w->LoadProject());
                 w->Edit1->setText(QString::number(waiting->book));
                 return Sender{w.get(), w->Button2, "despatch", "project", w, "addjob"};
             },
             true},
            {"E-Mail Job Details", "Sending…", "the e-mail of job " + book + "'s details may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFFrmJobDetailsEMail>();
                 w->LoadAddresses(listed->book, DateFromJobDay(listed->bday), listed->drno);
                 w->email->setCurrentText(QStringLiteral("ops@example.com"));
                 return Sender{w.get(), w->Button1, "despatch", "email", w, "send"};
             }},
            {"Split Job's Assign Multi Driver", "Assigning…", "the drivers of job " + book + "'s services may have been assigned",
             false,
             [=] {
                 auto w = std::make_shared<TFDriverSplitJob>(*listed);
                 w->FormShow();
                 w->pages->setCurrentIndex(1);
                 return Sender{w.get(), w->Button3, "despatch", "multidriver", w};
             }},
            {"Split Job Details' Ok", "Saving…", "the split of job " + book + " may have been saved", false,
             [=] {
                 auto w = std::make_shared<TFDriverSplitJobAdvanced>();
                 EXPECT_TRUE(w->LoadJob(listed->book, listed->bday, other));
                 w->FormShow();
                 return Sender{w.get(), w->Button1, "despatch", "advancedsplit", w, "advancedsplit"};
             }},
            // His state shows whether a log-off went: pressed again, the
            // window reads it there.
            {"Driver Details' Log Off", "Logging off…", "the log-off of driver " + driver + " may have gone through", true,
             [=] {
                 const std::shared_ptr<TFDriverDetails> w = driverDetailsOf(drno);
                 return Sender{w.get(), w->btnLogOn, "despatch", "job", w, "logon"};
             }},
            {"Driver Details' Vehicle Type", "", "the vehicle type of driver " + driver + " may have been changed", false,
             [=] {
                 const std::shared_ptr<TFDriverDetails> w = driverDetailsOf(drno);
                 QComboBox *box = w->VehicleType;
                 return Sender{w.get(), nullptr, "despatch", "job", w, "drivervehicle", nullptr, [box] { chooseSecond(box); }};
             }},
            {"Driver Details' Map Colour", "", "the map colour of driver " + driver + " may have been changed", false,
             [=] {
                 const std::shared_ptr<TFDriverDetails> w = driverDetailsOf(drno);
                 QComboBox *box = w->MapColour;
                 return Sender{w.get(), nullptr, "despatch", "job", w, "mapcolour", nullptr, [box] { chooseSecond(box); }};
             }},
            // A window opened afresh reads the page anew: the job the server
            // took is no longer there to be returned.
            {"Driver Details' Return Paperwork", "Returning…",
             "the return of job " + QString::number(paperBook) + "'s paperwork may have gone through", false,
             [=] {
                 const std::shared_ptr<TFDriverDetails> w = driverDetailsOf(paperDriver);
                 w->ShowPage(TFDriverDetails::PagePaperwork);
                 DriverDetailsPaperworkPage &page = *w->paperworkPage;
                 const std::vector<driverdetails::TPODJob> &jobs = page.model->items();
                 const auto at = std::find_if(jobs.begin(), jobs.end(),
                                              [&](const driverdetails::TPODJob &j) { return j.jobno == paperBook; });
                 page.PaperworkList->setCurrentIndex(at == jobs.end() ? QModelIndex()
                                                                      : page.model->index(int(at - jobs.begin()), 0));
                 return Sender{w.get(), page.btnReturn, "despatch", "paperwork", w, "setpaperwork"};
             },
             true},
            {"Driver Details' Delete File", "Deleting…",
             "the deletion of the file \"" + file.filename + "\" of driver " + fileDriver + " may have gone through", false,
             [=] {
                 const std::shared_ptr<TFDriverDetails> w = driverDetailsOf(file.drno);
                 w->ShowPage(TFDriverDetails::PageFiles);
                 DriverFilesPage &page = *w->filesPage;
                 const std::vector<driverdetails::TDrFileList> &listed = page.model->items();
                 const auto at = std::find_if(listed.begin(), listed.end(),
                                              [&](const driverdetails::TDrFileList &f) { return f.id == file.id; });
                 page.FileList->setCurrentIndex(at == listed.end() ? QModelIndex()
                                                                   : page.model->index(int(at - listed.begin()), 0));
                 return Sender{w.get(), page.btnDeleteFile, "despatch", "job", w, "driverfiledelete"};
             }},
            {"Change Vehicle Info", "Saving…", "the registrations of driver " + driver + " may have been changed", false,
             [=] {
                 auto w = std::make_shared<TFVehicleInfo>(*GetDriverDetails(drno));
                 w->Rego->setText(trucks[0]);
                 w->TRego->setText(QStringLiteral("TR10"));
                 return Sender{w.get(), w->OkButton, "despatch", "setvehicle", w, "setvehicle"};
             }},
            {"Driver Modifications' Delete", "Deleting…", modWords + " may have gone through", false,
             [=] {
                 auto w = std::make_shared<TFDriverMods>();
                 w->show();
                 w->StartupTimer();
                 // Its line, while the server holds it: a window opened afresh
                 // after the deletion went has none to delete.
                 QTreeWidgetItem *line = nullptr;
                 for (int i = 0; i < w->List->topLevelItemCount() && !line; ++i) {
                     w->List->setCurrentItem(w->List->topLevelItem(i));
                     if (w->DetailsHeading->text() == QStringLiteral("Confirmation No %1").arg(mod.id))
                         line = w->List->topLevelItem(i);
                 }
                 w->List->setCurrentItem(line);
                 // Its job's page, which comes on its own connection.
                 if (line) {
                     EXPECT_TRUE(waitFor([&] { return w->FeeButton->isEnabled(); }));
                 }
                 return Sender{w.get(), w->Delete, "zelpisam", "drivmods", w, "delete"};
             }},
            // His zone lists show whether a move went: chosen again, the
            // panel reads it there.
            {"Driver List's Move", "", "the move of driver " + driver + " to zone \"" + zoneName + "\" may have gone through",
             true,
             [=] {
                 // Every driver the site lists, whatever zones he is in.
                 PrefDriversByChannel = false;
                 const std::shared_ptr<TFrameDriverList> w(new TFrameDriverList, [](TFrameDriverList *p) {
                     p->detach();
                     delete p;
                 });
                 w->resize(320, 500);
                 w->show();
                 w->attach(nullptr);
                 w->SelectDriver(drno);
                 EXPECT_TRUE(w->LMDButton1->isVisibleTo(w.get())) << "the driver is listed";
                 QToolButton *move = w->LMDButton1;
                 QMenu *menu = w->AvailableChannels;
                 return Sender{w.get(), nullptr, "despatch", "mydrvs", w, "insert", nullptr, [move, menu, zone] {
                                   QTest::mouseClick(move, Qt::LeftButton);
                                   if (menu->isVisible() && zone < menu->actions().size())
                                       QTest::mouseClick(menu, Qt::LeftButton, {},
                                                         menu->actionGeometry(menu->actions().at(zone)).center());
                               }};
             }},
            {"Driver Messages' Delete", "", "the deletion of the message from driver " + driver + " at 10:41 may have gone through",
             false,
             [=] {
                 PrefManagedDriverMessages = true;
                 const std::shared_ptr<TFrameMessageList> w(new TFrameMessageList, [](TFrameMessageList *p) {
                     p->detach();
                     delete p;
                 });
                 w->setObjectName(QStringLiteral("FrameMessageList"));
                 w->resize(640, 300);
                 w->show();
                 w->attach(nullptr);
                 pushDriverMessage(drno, QStringLiteral("1041"));
                 QTableView *grid = w->Grid;
                 return Sender{w.get(), nullptr, "despatch", "drmsg", w, "", nullptr, [grid] {
                                   QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                                     grid->visualRect(grid->model()->index(0, 0)).center());
                                   QTest::keyClick(grid, Qt::Key_Delete);
                               }};
             }},
        };
        const std::map<std::string, std::pair<std::function<void(const Sender &)>, QString>> retyped{
            {"Despatch Note",
             {[](const Sender &s) { static_cast<TFDespatchNote *>(s.window)->despatchNote->setText("Leave at the gate"); },
              "\"Leave at the gate\""}},
            {"Vehicle Type",
             {[](const Sender &s) { static_cast<TFVehicle *>(s.window)->vehicleCode->setText("UTE"); }, "\"UTE\""}},
            {"Modify stop times",
             {[](const Sender &s) { static_cast<TFModifyStopTimes *>(s.window)->modTimeGrid->item(0, 4)->setText("06:10"); },
              "06:10"}},
            {"New Manifest Stop",
             {[](const Sender &s) { static_cast<TFNewManifestStop *>(s.window)->StopName->setText("Front Dock"); },
              "\"Front Dock\""}},
            {"Query Job",
             {[](const Sender &s) { static_cast<TFQueryJob *>(s.window)->Memo->setTextAtEnd("Is he on his way?"); },
              "\"Is he on his way?\""}},
            {"Message Driver",
             {[](const Sender &s) { static_cast<TFMessageDriver *>(s.window)->Message->setText("Call base"); },
              "\"Call base\""}},
            {"Accept or Reject",
             {[](const Sender &s) { static_cast<TFAcceptReject *>(s.window)->Reply->setText("Yes, after the drop"); },
              "\"Yes, after the drop\""}},
            {"Direct Driver",
             {[](const Sender &s) { static_cast<TFDirectDriver *>(s.window)->Reply->setText("Go home"); }, "\"Go home\""}},
            {"Notify Extras",
             {[](const Sender &s) { static_cast<TFQueryHandleNotify *>(s.window)->extraWeight->setText("7"); }, "7"}},
            {"Message All Drivers",
             {[](const Sender &s) { static_cast<TFMessageAllDrivers *>(s.window)->Message->setText("Fog on the bridge"); },
              "\"Fog on the bridge\""}},
            {"New Manifest",
             {[](const Sender &s) { static_cast<TFNewManifest *>(s.window)->ManifestName->setText("Late run"); },
              "\"Late run\""}},
            {"Add Signature",
             {[](const Sender &s) { static_cast<TFAddSignature *>(s.window)->PrintedName->setText("J Smyth"); },
              "\"J Smyth\""}},
            {"Diary Entry",
             {[](const Sender &s) { static_cast<TFShowCalOptions *>(s.window)->name->setText("Depot open late"); },
              "\"Depot open late\""}},
            {"Change Vehicle Info",
             {[other = trucks[1]](const Sender &s) { static_cast<TFVehicleInfo *>(s.window)->Rego->setText(other); },
              '"' + trucks[1] + '"'}},
        };
        for (SenderRow &row : rows) {
            if (row.window == std::string("Set Advance Time"))
                row.go = platform::DialogAnswer::Ok;
            row.onFile = onFile.at(row.window);
            row.ownEntry = row.window == std::string("Driver Hours' Add");
            if (row.window == std::string("Driver Details' Log Off"))
                row.pressedAfter = QStringLiteral("Log On");
            row.leavesOnceTaken = row.window == std::string("Completed Job Check's mark");
            if (const auto it = retyped.find(row.window); it != retyped.end()) {
                row.retype = it->second.first;
                row.retyped = it->second.second;
            }
        }
        return rows;
    }

    // Driver Details for the driver, a window of its own (the console keeps
    // one, which the rows of Query PDA and the hours share).
    static std::shared_ptr<TFDriverDetails> driverDetailsOf(int drno)
    {
        auto w = std::make_shared<TFDriverDetails>();
        w->currentDriver = drno;
        w->show();
        return w;
    }
    // The drop-down's second item chosen by keys, from its first.
    static void chooseSecond(QComboBox *box)
    {
        box->setCurrentIndex(0);
        QTest::keyClick(box, Qt::Key_Down);
    }
    // A message from the driver at hhmm today, as the list "drmsg" pushes it.
    static void pushDriverMessage(int drno, const QString &hhmm)
    {
        pugi::xml_document item;
        item.load_string(QStringLiteral(R"(<item type="Insert" list="drmsg" id="770001" subid="0"><m driver="%1" )"
                                        R"(mtype="MESSAGE: running late" suburb="RYDE" time="%2%3"/></item>)")
                             .arg(drno)
                             .arg(GetTimeNow().date().toString(QStringLiteral("ddMMyyyy")), hhmm)
                             .toUtf8()
                             .constData());
        DriverMessageListEvent(lcInsert, item.document_element());
    }

    // The row's window opened, shown and ready for a press.
    static Sender openShown(const SenderRow &row)
    {
        const Sender s = row.open();
        if (!ready(s))
            return s;
        s.window->show();
        QApplication::setActiveWindow(s.window);
        // Set Time prices what it loaded before OK is pressed.
        if (auto *setTime = dynamic_cast<TFSetTime *>(s.window)) {
            EXPECT_TRUE(waitFor([setTime] { return !setTime->runningPrice; }));
        }
        return s;
    }
    // The request of the window, held back by the server (or the service)
    // until released.
    void hold(const Sender &s)
    {
        if (s.devicePath)
            site.devices()->holdPosts(QString::fromLatin1(s.devicePath));
        else
            site.server().holdRequests(QString::fromLatin1(s.module), QString::fromLatin1(s.element),
                                       QString::fromLatin1(s.command));
    }
    int heldCount(const Sender &s) { return s.devicePath ? site.devices()->heldCount() : site.server().heldCount(); }
    void release(const Sender &s)
    {
        if (s.devicePath)
            site.devices()->releaseHeld();
        else
            site.server().releaseHeld();
    }
    std::unique_ptr<HeldAnswer> heldAnswer(const Sender &s, std::function<void()> meanwhile)
    {
        if (s.devicePath)
            return std::make_unique<HeldAnswer>(*site.devices(), QString::fromLatin1(s.devicePath), std::move(meanwhile));
        return std::make_unique<HeldAnswer>(site.server(), QString::fromLatin1(s.module), QString::fromLatin1(s.element),
                                            QString::fromLatin1(s.command), std::move(meanwhile));
    }
    void clearReceived()
    {
        site.server().clearReceived();
        site.devices()->clearPosts();
    }
    // The command (the service's path) of the window's last request.
    QString lastCommand(const Sender &s)
    {
        if (s.devicePath)
            return site.devices()->posts().isEmpty() ? QString() : site.devices()->posts().constLast().path;
        return site.server().received().isEmpty() ? QString() : site.server().received().constLast().command;
    }
    // How many requests of the window's element and this command came (of
    // its path, for the device service).
    int sentOf(const Sender &s, const QString &command)
    {
        int sent = 0;
        if (s.devicePath) {
            for (const devserver::DevicePeer::Post &p : site.devices()->posts())
                sent += p.path == command;
            return sent;
        }
        for (const devserver::Received &r : site.server().received())
            sent += r.element.compare(QLatin1String(s.element), Qt::CaseInsensitive) == 0 && r.command == command;
        return sent;
    }

    // What is on file as waiting for an answer: each entry's words.
    static QStringList onFileNow()
    {
        QStringList words;
        const QDir folder(unanswered::Folder());
        for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                words << QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("what")).toString();
        }
        return words;
    }
    // A password as typed, and its digests as hex and base64 text.
    static std::vector<QByteArray> passwordAndItsDigests(const QString &password)
    {
        std::vector<QByteArray> out{password.toUtf8()};
        for (const auto algorithm : {QCryptographicHash::Sha1, QCryptographicHash::Sha256, QCryptographicHash::Md5}) {
            const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), algorithm);
            for (const QByteArray &text : {digest.toHex(), digest.toHex().toUpper(), digest.toBase64(),
                                           digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)})
                out.push_back(text);
        }
        return out;
    }
    static bool matchesWhole(const QString &pattern, const QString &text)
    {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
    }

    static int loggedOnDriver()
    {
        for (const auto &d : dlHandler->driverList())
            if (d->drloggedon != dsLoggedOff)
                return d->drNumber;
        return 0;
    }
};

}

TEST_F(WaitingWindowsTest, EveryWindowThatSendsWaitsForItsAnswerAndSendsOnce)
{
    const std::vector<SenderRow> rows = senderRows();
    ASSERT_FALSE(rows.empty());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.window);
        dialogs().clear();
        const Sender s = openShown(row);
        ASSERT_TRUE(ready(s));
        const QString pressedText = s.press ? s.press->text() : QString();
        clearReceived();
        WaitingLook seen;
        bool pressedAgain = false;
        QStringList onFileMeanwhile;
        // The second press is posted, to run within the held answer: a wait
        // that let it through sends a second request there and then.
        const std::unique_ptr<HeldAnswer> held = heldAnswer(s, [&] {
            seen = WaitingLook::of(s.window, s.press);
            onFileMeanwhile = onFileNow();
            QTimer::singleShot(0, s.window, [&] {
                pressOnce(s);
                if (s.press)
                    QTest::keyClick(s.press, Qt::Key_Return);
                QTest::keyClick(s.window, Qt::Key_Enter);
                pressedAgain = true;
            });
        });
        if (row.asksFirst)
            dialogs().queueAnswer(row.go);
        pressOnce(s);
        ASSERT_TRUE(waitFor([&] { return held->held() >= 1; })) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_TRUE(pressedAgain);
        EXPECT_EQ(held->held(), 1);
        EXPECT_EQ(sentOf(s, held->command()), 1) << "one press, one request";
        EXPECT_TRUE(seen.waiting);
        EXPECT_EQ(seen.pressedText, QString::fromUtf8(row.saying));
        EXPECT_TRUE(seen.buttonsOff);
        EXPECT_TRUE(seen.busyPointer);
        EXPECT_FALSE(platform::AnswerWait::waiting(s.window));
        if (s.press) {
            EXPECT_EQ(s.press->text(), row.pressedAfter.isEmpty() ? pressedText : row.pressedAfter);
        }
        QStringList said = dialogs().shownTexts();
        if (row.asksFirst && !said.isEmpty())
            said.removeFirst();
        EXPECT_EQ(said, row.saysWhenTaken) << said.join('|').toStdString();
        // On file from before the request went, in the despatcher's terms,
        // and settled by its answer.
        ASSERT_EQ(onFileMeanwhile.size(), 1) << onFileMeanwhile.join('|').toStdString();
        EXPECT_TRUE(matchesWhole(row.onFile, onFileMeanwhile.constFirst()))
            << onFileMeanwhile.constFirst().toStdString() << " against " << row.onFile.toStdString();
        EXPECT_TRUE(onFileNow().isEmpty()) << onFileNow().join('|').toStdString();
        if (s.window == FDriverDetails)
            FDriverDetails->close();
    }
}

// A send that cannot be put on file first does not go, from any window that
// sends: with the file's folder replaced by a plain file or a link, or the
// disk full, the press sends nothing, the window says why in words, as it
// says any refusal, and stays open with what was typed for another try;
// nothing is left on file to be said as maybe gone through.
TEST_F(WaitingWindowsTest, EveryWindowThatSendsRefusesASendThatCannotBePutOnFile)
{
    const std::vector<SenderRow> rows = senderRows();
    ASSERT_FALSE(rows.empty());
    const QString folder = unanswered::Folder();
    const QString elsewhere = folder + QStringLiteral("-elsewhere");
    const struct {
        const char *name;
        std::function<bool()> spoil;
    } failures[] = {
        {"its folder a plain file", [&] {
             QDir(folder).removeRecursively();
             QFile file(folder);
             return file.open(QIODevice::WriteOnly);
         }},
        {"its folder a link", [&] {
             QDir(folder).removeRecursively();
             return QDir().mkpath(elsewhere) && QFile::link(elsewhere, folder);
         }},
        {"a full disk", [] {
             corvane::test::fillDisk();
             return true;
         }},
    };
    size_t n = 0;
    for (const auto &row : rows) {
        const auto &failure = failures[n++ % std::size(failures)];
        SCOPED_TRACE(std::string(row.window) + ", " + failure.name);
        dialogs().clear();
        const Sender s = openShown(row);
        ASSERT_TRUE(ready(s));
        clearReceived();
        ASSERT_TRUE(failure.spoil());
        if (row.asksFirst)
            dialogs().queueAnswer(row.go);
        pressOnce(s);
        corvane::test::watchDisk(nullptr);
        QFile::remove(folder);
        QDir(elsewhere).removeRecursively();
        unanswered::ForgetThisRun();
        const QString said = dialogs().shownTexts().join('|');
        EXPECT_TRUE(said.contains(QLatin1String("It was not sent: whatever the console sends is first put on file")))
            << said.toStdString();
        const int went = s.devicePath ? int(site.devices()->posts().size())
                                      : (QString::fromLatin1(s.command).isEmpty() ? int(std::count_if(
                                             site.server().received().cbegin(), site.server().received().cend(),
                                             [&](const devserver::Received &r) {
                                                 return r.element.compare(QLatin1String(s.element), Qt::CaseInsensitive) == 0;
                                             }))
                                                                                  : sentOf(s, QString::fromLatin1(s.command)));
        EXPECT_EQ(went, 0) << "nothing on the wire";
        EXPECT_TRUE(s.window->isVisible()) << "kept open, with what was typed";
        EXPECT_FALSE(platform::AnswerWait::waiting(s.window));
        EXPECT_TRUE(onFileNow().isEmpty()) << onFileNow().join('|').toStdString();
        if (s.window == FDriverDetails)
            FDriverDetails->close();
    }
}

// A console killed while a window waits for its answer (a crash, a power
// cut: nothing of the console runs after it) leaves that send on file, as
// the window shows it and with everything typed, and the next start says
// it: what the server can be read for (a device, the despatch users, a
// job's stop times) is read, and said as there or not rather than as may
// have gone through; the rest may have gone through. Show Details lists
// every field as typed, with what the server holds now beside it where it
// was read. No password is on file, nor anything made from one, the
// despatch users' own included: a new one is named among the fields and
// said to be typed again. Each row runs as a console of its own (this test
// again), killed once its request is held.
TEST_F(WaitingWindowsTest, AConsoleKilledWhileAWindowWaitsSaysTheSendAtTheNextStart)
{
    const std::vector<SenderRow> rows = senderRows();
    ASSERT_FALSE(rows.empty());
    const auto rowOf = [&](const QString &name) {
        return std::find_if(rows.begin(), rows.end(), [&](const SenderRow &r) { return name == QLatin1String(r.window); });
    };
    const QString mayHave = QStringLiteral(", so it may have [a-z ]+\\.");
    // The killed console's site held what it was sent; the one started
    // again is another, which never had it.
    // The passwords of the site's despatch users, and the one typed.
    const QStringList passwords{QStringLiteral("owl2"), QStringLiteral("dep0t-Key"), QStringLiteral("n1ght"),
                                QStringLiteral("acme2024")};
    const struct {
        const char *window;
        QString said;         // after what was sent, as a pattern
        QStringList details;  // lines the details hold, as patterns
        bool byQuitToo = false; // ended by a logout's quit signal as well
        bool act = false;       // several requests: said request by request
    } killed[] = {
        {"Message Driver", mayHave, {"    Driver: \\d+", "    Message: Call the office"}, true},
        {"Device Access' Save, to the device service",
         QStringLiteral(", and the device does not hold it: save it again in Device Access if it is still wanted\\."),
         {"    Device: U-A106", "    Number: 131  \\(on the server now: .*\\)",
          "    Name: Night van  \\(on the server now: .*\\)"}},
        {"Despatch Users' Add, a file saved on the server",
         QStringLiteral(", and the list of despatch users is as it was: make the change again in Device Access if it is "
                        "still wanted\\. No password is kept on file: type the new password for night again\\."),
         {"    User \"night\": added  \\(on the server now: not listed\\)", "    Password: a new password for night"}},
        {"Despatch Note", mayHave, {"    Job Number: \\d+", "    Despatch Note: Ring before delivery"}},
        {"Vehicle Type", mayHave, {"    Vehicle Code: VAN"}},
        {"Modify stop times",
         QStringLiteral(", and the job holds none of the times: change them again if they are still wanted\\."),
         {"    Job: \\d+", "    Stop 1 (Arrive|Leave): 05:55 am .*  \\(on the server now: .*\\)"}},
        {"Query Job", mayHave, {"    Job: \\d+", "    Query: Where is the driver\\?"}},
        {"Message All Drivers", mayHave, {"    Drivers: \\d+(, \\d+)*", "    Message: Rain on the bridge"}},
        {"Direct Driver", mayHave, {"    Driver: \\d+", "    Message: Go to the depot"}},
        {"Accept or Reject", mayHave, {"    Answer: Accept", "    Reply: Yes, go now"}},
        {"Notify Extras", mayHave, {"    Extra Weight: 5"}},
        {"Generate Permanents", mayHave, {"    Generate for Day: .+"}},
        {"Tools' Generate Tomorrows Permanents", mayHave, {"    Generate for: the next business day"}},
        {"Set Advance Time", mayHave, {"    Jobs: \\d+", "    New time: \\d\\d/\\d\\d/\\d{4} 08:00"}},
        {"Diary Entry", mayHave, {"    Name: Depot closed", "    Group: .+"}},
        // The manifest is read back: the site started again has it as made, unallocated.
        {"Allocate Manifest",
         QStringLiteral(", and manifest \\d+ is not allocated to driver \\d+: allocate it again from the Manifest "
                        "Builder if it is still wanted\\."),
         {"    Driver Number: \\d+ .+", "    Manifest Number: \\d+"}},
        {"Deallocate Manifest",
         QStringLiteral(", but it went through: manifest \\d+ is no longer allocated to driver \\d+\\."),
         {"    Manifest: .+"}},
        {"Despatcher Check List's Confirm", mayHave, {"    Job: \\d+", "    Driver: \\d+"}},
        {"Completed Job Check's mark", mayHave, {"    Job: \\d+"}},
        {"Project Info's Apply", mayHave, {"    Invoice Description: Monthly run"}},
        {"Project Info's Add Existing Job", mayHave, {"    Job: \\d+", "    Job Date: .+"}},
        {"E-Mail Job Details", mayHave, {"    E-Mail Address: ops@example.com"}},
        {"Split Job's Assign Multi Driver", mayHave, {"    Job: \\d+"}},
        {"Split Job Details' Ok", mayHave, {"    Driver \\d+: .*"}},
        {"Driver Details' Log Off", mayHave, {"    Driver: \\d+", "    Log On or Off: Off"}},
        {"Driver Details' Vehicle Type", mayHave, {"    Driver: \\d+", "    Vehicle Type: .+"}},
        {"Driver Details' Map Colour", mayHave, {"    Override Map Clr: White"}},
        {"Driver Details' Return Paperwork", mayHave, {"    Booking: \\d+", "    Client: .*"}},
        {"Driver Details' Delete File", mayHave, {"    Filename: .+"}},
        {"Change Vehicle Info", mayHave, {"    Rego Number: .+", "    Trailer Rego: TR10"}},
        {"Driver Modifications' Delete", mayHave, {"    Confirmation No \\d+: .*driver \\d+, job \\d+"}},
        {"Driver List's Move", QStringLiteral(": .*driver \\d+ into .+ may have gone through\\."),
         {"    Driver: \\d+", "    Zone: zone \".+\""}, false, true},
        {"Driver Messages' Delete", mayHave, {"    Driver: \\d+", "    Message at 10:41: MESSAGE: running late RYDE"}},
    };
    if (qEnvironmentVariableIsSet(kKilledWhileWaiting)) {
        platform::PrivateFolder::setPlace(qEnvironmentVariable(kKilledWhileWaiting));
        const auto row = rowOf(qEnvironmentVariable(kChildConsoleRow));
        ASSERT_NE(row, rows.end());
        const Sender s = openShown(*row);
        ASSERT_TRUE(ready(s));
        // A quit signal ends it as closing the window does: nothing is said then.
        platform::EndOnQuitSignals([w = QPointer<QWidget>(s.window)]() -> QWidget * { return w; });
        hold(s);
        const auto waits = [] { SayTheChildConsoleWaits(); };
        if (s.devicePath)
            QObject::connect(site.devices(), &devserver::DevicePeer::postHeld, s.window, waits);
        else
            QObject::connect(&site.server(), &devserver::DevServer::requestHeld, s.window, waits);
        if (row->asksFirst)
            dialogs().queueAnswer(row->go);
        pressOnce(s);
        ADD_FAILURE() << "the console was to be killed while it waited";
        return;
    }
    for (const auto &k : killed) {
        for (const int signal : k.byQuitToo ? std::vector<int>{SIGKILL, SIGTERM} : std::vector<int>{SIGKILL}) {
            SCOPED_TRACE(std::string(k.window) + (signal == SIGKILL ? ", killed" : ", ended by a quit signal"));
            const auto row = rowOf(QString::fromLatin1(k.window));
            ASSERT_NE(row, rows.end());
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            const QString left =
                KillThisTestWhileItWaits(root.path(), kKilledWhileWaiting, QString::fromLatin1(k.window), signal);
            ASSERT_FALSE(left.isEmpty());
            QFile raw(left);
            ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
            const QByteArray bytes = raw.readAll();
            for (const QString &password : passwords)
                for (const QByteArray &secret : passwordAndItsDigests(password))
                    EXPECT_FALSE(bytes.contains(secret)) << secret.toStdString() << " of " << password.toStdString() << " in\n"
                                                         << bytes.toStdString();
            // The console starts again with its private folder as the kill left it.
            ASSERT_TRUE(TakeLeftEntry(left, unanswered::Folder(), unanswered::ThisServer()));
            dialogs().clear();
            unanswered::ForgetThisRun();
            unanswered::SayLeftFromBefore();
            ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
            const platform::DialogRecord &said = dialogs().shown().front();
            const QString lastEnded = k.act ? QStringLiteral("When the console last ended, it was sending ")
                                            : QStringLiteral("When the console last ended, no answer had come for ");
            EXPECT_TRUE(matchesWhole(lastEnded + row->onFile + k.said, said.text))
                << said.text.toStdString();
            // The details: what was sent, then every field on a line of its own.
            const QStringList lines = said.details.split(u'\n');
            EXPECT_GT(lines.size(), 1) << said.details.toStdString();
            for (const QString &wanted : k.details)
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return matchesWhole(wanted, l); }))
                    << wanted.toStdString() << " among\n" << said.details.toStdString();
            EXPECT_TRUE(onFileNow().isEmpty()) << "said once: " << onFileNow().join('|').toStdString();
        }
    }
}

// Two windows waiting at once: the second was pressed while the first
// waited, so its wait runs within the first's. The first comes back as soon
// as its own answer is in, while the second still waits for its own; both
// sent once.
TEST_F(WaitingWindowsTest, EachWindowsWaitEndsWithItsOwnAnswer)
{
    const std::vector<SenderRow> rows = senderRows();
    const auto rowOf = [&](const char *name) {
        return std::find_if(rows.begin(), rows.end(), [name](const SenderRow &r) { return qstrcmp(r.window, name) == 0; });
    };
    const auto firstRow = rowOf("Vehicle Type"), secondRow = rowOf("Despatch Note");
    ASSERT_TRUE(firstRow != rows.end() && secondRow != rows.end());
    const Sender first = openShown(*firstRow);
    const Sender second = openShown(*secondRow);
    ASSERT_TRUE(first.press && second.press);
    const QString firstText = first.press->text();
    clearReceived();
    hold(first);
    WaitingLook firstMeanwhile, secondMeanwhile;
    int heldSoFar = 0;
    const QMetaObject::Connection heard =
        QObject::connect(&site.server(), &devserver::DevServer::requestHeld, first.window, [&] {
            ++heldSoFar;
            if (heldSoFar == 1) {
                // The second window pressed within the first's wait; the
                // first's answer comes while the second's request is held.
                QTimer::singleShot(0, second.window, [&] { QTest::mouseClick(second.press, Qt::LeftButton); });
                QTimer::singleShot(0, first.window, [&] {
                    site.server().releaseHeld();
                    hold(second);
                });
                return;
            }
            QTimer::singleShot(0, second.window, [&] {
                firstMeanwhile = WaitingLook::of(first.window, first.press);
                secondMeanwhile = WaitingLook::of(second.window, second.press);
                site.server().releaseHeld();
            });
        });
    QTest::mouseClick(first.press, Qt::LeftButton);
    QObject::disconnect(heard);
    QStringList got;
    for (const devserver::Received &r : site.server().received())
        got << r.element + ' ' + r.command;
    ASSERT_EQ(heldSoFar, 2) << got.join('|').toStdString() << dialogs().shownTexts().join('|').toStdString();
    EXPECT_FALSE(firstMeanwhile.waiting) << "its answer was in";
    EXPECT_FALSE(firstMeanwhile.buttonsOff);
    EXPECT_FALSE(firstMeanwhile.busyPointer);
    EXPECT_EQ(firstMeanwhile.pressedText, firstText);
    EXPECT_TRUE(secondMeanwhile.waiting);
    EXPECT_TRUE(secondMeanwhile.busyPointer);
    EXPECT_FALSE(platform::AnswerWait::waiting(first.window));
    EXPECT_FALSE(platform::AnswerWait::waiting(second.window));
    EXPECT_EQ(sentOf(first, QString::fromLatin1(first.command)), 1);
    EXPECT_EQ(sentOf(second, QString::fromLatin1(second.command)), 1);
}

// A send whose answer does not come (the server stopped, then woke and
// carried it out): the window warns that it may have gone through and keeps
// what was typed. On the next press a window that can read back what it
// sent finds it there and sends nothing; the others ask, with No ready (the
// answer a Return or Space takes) sending nothing and Yes sending it again.
TEST_F(WaitingWindowsTest, AnUnansweredSendMayHaveGoneThroughAndGoesAgainOnlyWhenAsked)
{
    const std::vector<SenderRow> rows = senderRows();
    ASSERT_FALSE(rows.empty());
    // The request held times out as it is held; the rest have their time.
    const TimeOutWhenHeld timeOut(site.server(), *site.devices());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.window);
        dialogs().clear();
        const Sender s = openShown(row);
        ASSERT_TRUE(ready(s));
        clearReceived();
        hold(s);
        if (row.asksFirst)
            dialogs().queueAnswer(row.go);
        QStringList onFileWhileTold;
        dialogs().whileOpen = [&](const platform::DialogRecord &shown) {
            if (shown.text.startsWith(QStringLiteral("No answer came in time")))
                onFileWhileTold = onFileNow();
        };
        pressOnce(s);
        dialogs().whileOpen = nullptr;
        ASSERT_EQ(heldCount(s), 1);
        const QString command = lastCommand(s);
        const QString mayHave = QStringLiteral("No answer came in time, so ") + row.mayHave + '.';
        // Told, and the told answered, the despatcher knows: nothing stays on file.
        if (!row.ownEntry) {
            EXPECT_EQ(onFileWhileTold.size(), 1) << onFileWhileTold.join('|').toStdString();
        }
        EXPECT_TRUE(onFileNow().isEmpty()) << onFileNow().join('|').toStdString();
        dialogs().whileOpen = nullptr;
        QStringList said = dialogs().shownTexts();
        if (row.asksFirst && !said.isEmpty())
            said.removeFirst();
        ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
        EXPECT_TRUE(said.constFirst().startsWith(mayHave + '\r')) << said.constFirst().toStdString();
        EXPECT_EQ(dialogs().shown().back().icon, platform::DialogIcon::Warning) << "not a failure";
        EXPECT_TRUE(s.window->isVisible());
        release(s);
        ASSERT_EQ(sentOf(s, command), 1);
        // What the server pushed as it took the request up has come: a
        // window that reads back reads what the server now holds.
        ASSERT_TRUE(settled());

        dialogs().clear();
        if (row.leavesOnceTaken) {
            EXPECT_TRUE(s.window->isVisible());
        } else if (row.readsBack) {
            pressOnce(s);
            ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join(QLatin1Char(0x7c)).toStdString();
            const QString went = QStringLiteral(" all the same, so it was not sent again.");
            EXPECT_TRUE(dialogs().shownTexts().constFirst().endsWith(went))
                << dialogs().shownTexts().constFirst().toStdString();
            EXPECT_EQ(sentOf(s, command), 1) << "found there, it is not sent again";
        } else {
            const QString askedFirst = QStringLiteral("No answer came when ");
            // The same sent from a window opened afresh (this one closed,
            // say) asks too, with No ready: it may have reached the driver
            // or the customer already.
            {
                const Sender fresh = openShown(row);
                ASSERT_TRUE(ready(fresh));
                if (row.asksFirst)
                    dialogs().queueAnswer(row.go);
                pressOnce(fresh);
                QStringList asked = dialogs().shownTexts();
                if (row.asksFirst && !asked.isEmpty())
                    asked.removeFirst();
                // (What went meanwhile, a manifest deleted, is not offered afresh.)
                EXPECT_LE(asked.size(), 1) << asked.join('|').toStdString();
                if (!asked.isEmpty()) {
                    EXPECT_TRUE(asked.constFirst().startsWith(askedFirst)) << asked.constFirst().toStdString();
                    EXPECT_EQ(dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
                }
                EXPECT_EQ(sentOf(s, command), 1) << "nothing is sent unasked from a fresh window";
                if (fresh.window != s.window)
                    fresh.window->hide();
                dialogs().clear();
            }
            // Left to the answer it has ready.
            pressOnce(s);
            ASSERT_EQ(dialogs().shownTexts().size(), 1);
            EXPECT_TRUE(dialogs().shownTexts().constFirst().startsWith(askedFirst));
            EXPECT_FALSE(dialogs().shownTexts().constFirst().endsWith(QStringLiteral(" now?")))
                << "what goes again is what went: " << dialogs().shownTexts().constFirst().toStdString();
            EXPECT_EQ(dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
            EXPECT_EQ(dialogs().shown().front().icon, platform::DialogIcon::Warning);
            EXPECT_EQ(sentOf(s, command), 1) << "nothing is sent unasked";
            EXPECT_TRUE(s.window->isVisible());
            // Typed anew, the question names what may have gone through and what goes now.
            if (row.retype)
                row.retype(s);
            dialogs().clear();
            dialogs().queueAnswer(platform::DialogAnswer::Yes);
            pressOnce(s);
            ASSERT_FALSE(dialogs().shownTexts().isEmpty());
            EXPECT_TRUE(dialogs().shownTexts().constFirst().startsWith(askedFirst));
            if (row.retype) {
                EXPECT_TRUE(matchesWhole(askedFirst + row.onFile + QStringLiteral(" was sent, so it may have [a-z ]+ "
                                                                                  "already\\.\r[A-Z][a-z]+ .*")
                                             + QRegularExpression::escape(row.retyped) + QStringLiteral(".* now\\?"),
                                         dialogs().shownTexts().constFirst()))
                    << dialogs().shownTexts().constFirst().toStdString();
            }
            EXPECT_EQ(sentOf(s, command), 2) << "sent again when the despatcher says so";
        }
        if (s.window == FDriverDetails)
            FDriverDetails->close();
    }
}

// A window waits the same way for what it asked to load, though nothing it
// sends changes anything: Manifest History's Load Date. Its close from the
// frame waits with it; closed by the program meanwhile (as the console
// ends), the list that never came speaks for no window, as nothing was lost.
TEST_F(WaitingWindowsTest, AWindowThatLoadsWaitsTooAndClosedMeanwhileSaysNothing)
{
    TFManifestHistory w;
    w.show();
    QApplication::setActiveWindow(&w);
    site.server().holdRequests(QStringLiteral("despatch"), QStringLiteral("manifest"), QStringLiteral("listManifest"));
    WaitingLook seen;
    bool keptOpen = false;
    const QMetaObject::Connection heard =
        QObject::connect(&site.server(), &devserver::DevServer::requestHeld, &w, [&] {
            QTimer::singleShot(0, &w, [&] {
                seen = WaitingLook::of(&w, w.Button1);
                QCloseEvent frameClose; // from the title bar, delivered as a hand's events are
                QSpontaneKeyEvent::setSpontaneous(&frameClose);
                QApplication::instance()->notify(&w, &frameClose);
                keptOpen = w.isVisible();
                w.close();
                // Then the list's time passes.
                TFZELP::timeOutWaiting();
            });
        });
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QObject::disconnect(heard);
    site.server().releaseHeld();
    EXPECT_TRUE(seen.waiting);
    EXPECT_EQ(seen.pressedText, QStringLiteral("Loading…"));
    EXPECT_TRUE(seen.buttonsOff);
    EXPECT_TRUE(seen.busyPointer);
    EXPECT_TRUE(keptOpen) << "the despatcher's close waits for the answer";
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();

    // Open, the same answer that does not come is said.
    w.show();
    QApplication::setActiveWindow(&w);
    const TimeOutWhenHeld timeOut(site.server());
    site.server().holdRequests(QStringLiteral("despatch"), QStringLiteral("manifest"), QStringLiteral("listManifest"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    site.server().releaseHeld();
    EXPECT_EQ(timeOut.held(), 1);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to download Manifests")});
}

// A change that got no answer while the site was paused: once the site
// answers again, the window's list comes to what the server holds with no
// press (the device's new driver, the user it saved), the chosen row and what
// is typed stay, and what was remembered as unanswered is settled, so the
// next press neither asks nor reads back first.
TEST_F(WaitingWindowsTest, AfterAnUnansweredChangeTheListComesToWhatTheServerHoldsWithNoPress)
{
    // What the paused site holds times out as it is held, the window's
    // looks while paused included; the rest have their time.
    const TimeOutWhenHeld timeOut(site.server(), *site.devices());
    TFDeviceAccess::setRereadInterval(50);
    const std::shared_ptr<void> usualInterval(nullptr, [](void *) { TFDeviceAccess::setRereadInterval(4000); });
    struct Row {
        const char *change;
        UnansweredSend TFDeviceAccess::*record; // what the window remembers as unanswered
        std::function<void(TFDeviceAccess &)> type;
        std::function<QAbstractButton *(TFDeviceAccess &)> press;
        std::function<void()> pause;
        std::function<void()> wake;
        std::function<bool(const TFDeviceAccess &)> shownAsHeld;
        std::function<void(const TFDeviceAccess &)> kept;
    };
    const auto button = [](TFDeviceAccess &w, const char *text) {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QLatin1String(text) && b->isVisible())
                return static_cast<QAbstractButton *>(b);
        return static_cast<QAbstractButton *>(nullptr);
    };
    const auto a106 = [](const TFDeviceAccess &w) {
        const std::vector<TDevice> &list = w.lists().devices;
        const auto at = std::find_if(list.begin(), list.end(), [](const TDevice &d) { return d.id == QLatin1String("a106"); });
        return at == list.end() ? std::optional<TDevice>() : std::optional<TDevice>(*at);
    };
    const std::vector<Row> rows{
        {"Device Access' Save", &TFDeviceAccess::deviceChanges,
         [&](TFDeviceAccess &w) {
             const std::vector<TDevice> &list = w.lists().devices;
             const auto at = std::find_if(list.begin(), list.end(),
                                          [](const TDevice &d) { return d.id == QLatin1String("a106"); });
             ASSERT_NE(at, list.end());
             w.driversGrid->setCurrentIndex(w.driversGrid->model()->index(int(at - list.begin()), 0));
             w.numberEdit->setText(QStringLiteral("131"));
             w.nameEdit->setText(QStringLiteral("Night van"));
         },
         [&](TFDeviceAccess &w) { return static_cast<QAbstractButton *>(w.saveButton); },
         // Paused, the service answers nothing, the list included.
         [&] { site.devices()->holdPosts(QStringLiteral(".php")); }, [&] { site.devices()->releaseHeld(); },
         [&](const TFDeviceAccess &w) {
             const std::optional<TDevice> d = a106(w);
             return d && d->number == 131 && d->name == QLatin1String("Night van");
         },
         [&](const TFDeviceAccess &w) {
             EXPECT_EQ(w.nameEdit->text(), QStringLiteral("Night van"));
             EXPECT_EQ(w.numberEdit->text(), QStringLiteral("131"));
             const std::optional<TDevice> d = a106(w);
             const QModelIndex chosen = w.driversGrid->currentIndex();
             ASSERT_TRUE(chosen.isValid());
             EXPECT_EQ(w.lists().devices[size_t(chosen.row())].id, QStringLiteral("a106"));
         }},
        {"Despatch Users' Add", &TFDeviceAccess::usersChanges,
         [&](TFDeviceAccess &w) {
             w.tabs->setCurrentIndex(int(deviceaccess::Tab::Users));
             w.userEdit->setText(QStringLiteral("night"));
             w.passwordEdit->setText(QStringLiteral("owl2"));
         },
         [&](TFDeviceAccess &w) { return button(w, "Add"); },
         [&] {
             site.server().holdRequests(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"));
             site.server().holdRequests(QStringLiteral("zelpsmallfiles"), QStringLiteral("xml"));
         },
         [&] { site.server().releaseHeld(); },
         [&](const TFDeviceAccess &w) {
             return std::any_of(w.users().begin(), w.users().end(),
                                [](const TUser &u) { return u.user == QLatin1String("night"); })
                    && w.usersList->count() == int(w.users().size());
         },
         [&](const TFDeviceAccess &w) {
             EXPECT_EQ(w.userEdit->text(), QStringLiteral("night"));
             EXPECT_EQ(w.passwordEdit->text(), QStringLiteral("owl2"));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        dialogs().clear();
        auto w = std::make_unique<TFDeviceAccess>();
        w->show();
        w->FormShow();
        ASSERT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
        row.type(*w);
        QAbstractButton *press = row.press(*w);
        ASSERT_NE(press, nullptr);
        row.pause();
        QTest::mouseClick(press, Qt::LeftButton);
        ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_TRUE(dialogs().shownTexts().constFirst().startsWith(QStringLiteral("No answer came in time")));
        EXPECT_TRUE(w->rereading());
        // Still paused: looked for and not found, the list stays as it was.
        // A second look held means the first has ended.
        const int pressHeld = timeOut.held();
        EXPECT_TRUE(waitFor([&] { return timeOut.held() >= pressHeld + 2 || !w->rereading(); }))
            << "held since the press: " << timeOut.held() - pressHeld;
        EXPECT_TRUE(w->rereading());
        EXPECT_FALSE(row.shownAsHeld(*w));
        EXPECT_TRUE(((*w).*row.record).pending());

        row.wake();
        EXPECT_TRUE(waitFor([&] { return row.shownAsHeld(*w); }, 20000)) << "shown with no press";
        EXPECT_FALSE(w->rereading());
        EXPECT_FALSE(((*w).*row.record).pending());
        EXPECT_FALSE(platform::AnswerWait::waiting(w.get())) << "the read back holds no one up";
        row.kept(*w);
        EXPECT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
    }
}

// Despatch Users' other changes say what they do while the server keeps the
// file: Modify saves, Delete deletes.
TEST_F(WaitingWindowsTest, DespatchUsersChangesSayWhatTheyDoWhileTheyWait)
{
    struct Row {
        const char *button;
        const char *saying;
    };
    for (const Row &row : {Row{"Modify", "Saving…"}, Row{"Delete", "Deleting…"}}) {
        SCOPED_TRACE(row.button);
        dialogs().clear();
        TFDeviceAccess w;
        w.show();
        w.FormShow();
        w.tabs->setCurrentIndex(int(deviceaccess::Tab::Users));
        QPushButton *press = nullptr;
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QLatin1String(row.button))
                press = b;
        ASSERT_NE(press, nullptr);
        if (w.users().empty()) {
            w.userEdit->setText(QStringLiteral("spare"));
            w.passwordEdit->setText(QStringLiteral("sp4re"));
            w.AddUserClick();
        }
        ASSERT_FALSE(w.users().empty());
        w.usersList->setCurrentRow(0);
        w.UsersSelect(0);
        dialogs().queueAnswer(platform::DialogAnswer::Yes); // Delete asks first
        QString said;
        HeldAnswer held(site.server(), QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"), QString(),
                        [&] { said = press->text(); });
        QTest::mouseClick(press, Qt::LeftButton);
        EXPECT_EQ(held.held(), 1);
        EXPECT_EQ(said, QString::fromUtf8(row.saying));
        EXPECT_EQ(press->text(), QLatin1String(row.button));
    }
}
