// Every window that sends something new waits for its answer the same way:
// from the press that sends until the answer, a second press goes nowhere,
// the button pressed says what the window waits on, its buttons are off and
// the pointer is busy; the request goes once, and the window carries on as
// before once the answer is in.

#include "support/DevSiteFixture.h"
#include "support/HeldAnswer.h"
#include "support/TestMain.h"

#include "drivers/Screens/DriverHoursPage.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "drivers/Screens/TFMessageAllDrivers.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "jobactions/Screens/TFNote.h"
#include "jobedit/JobFormRequests.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRequests.h"
#include "manifests/Screens/TFNewManifest.h"
#include "timeprice/Screens/TFSetTime.h"
#include "worklists/Screens/TFQueryJob.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class WaitingWindowsTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void SetUp() override { ASSERT_TRUE(startSite()) << siteError.toStdString(); }
    void TearDown() override { stopSite(); }

    // A job of the board, as the job windows load it.
    static std::optional<TZELJob> boardJob(bool completed)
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
        return pick ? LoadJobByJobNo(pick->book, pick->bday) : std::nullopt;
    }
    static int loggedOnDriver()
    {
        for (const auto &d : dlHandler->driverList())
            if (d->drloggedon != dsLoggedOff)
                return d->drNumber;
        return 0;
    }
};

// A window made ready to send: the window, the button that sends and the
// request it sends (module, element; any command of the element).
struct Sender {
    QWidget *window = nullptr;
    QAbstractButton *press = nullptr;
    const char *module = "";
    const char *element = "";
    std::shared_ptr<QObject> owner; // keeps the window alive for the row
};

}

TEST_F(WaitingWindowsTest, EveryWindowThatSendsWaitsForItsAnswerAndSendsOnce)
{
    const std::optional<TZELJob> job = boardJob(false);
    const std::optional<TZELJob> done = boardJob(true);
    ASSERT_TRUE(job && done);
    const int drno = loggedOnDriver();
    ASSERT_GT(drno, 0);

    const struct {
        const char *window;
        const char *saying;
        std::function<Sender()> open;
    } rows[] = {
        {"Query Job", "Sending…",
         [&] {
             auto w = std::make_shared<TFQueryJob>(*job);
             w->Memo->setTextAtEnd(QStringLiteral("Where is the driver?"));
             return Sender{w.get(), w->btnSend, "despatch", "query", w};
         }},
        {"Message Driver", "Sending…",
         [&] {
             auto w = std::make_shared<TFMessageDriver>(drno, QString());
             w->Message->setText(QStringLiteral("Call the office"));
             return Sender{w.get(), w->Send, "brelvinmobile", "sendmessage", w};
         }},
        {"Message All Drivers", "Sending…",
         [&] {
             auto w = std::make_shared<TFMessageAllDrivers>(true);
             for (int row = 0; row < w->DriverList->count(); ++row)
                 w->DriverList->item(row)->setCheckState(Qt::Checked);
             w->Message->setText(QStringLiteral("Rain on the bridge"));
             return Sender{w.get(), w->Send, "brelvinmobile", "broadcastmessage", w};
         }},
        {"the note", "Saving…",
         [&] {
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
        {"New Manifest", "Saving…",
         [&] {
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
         [&] {
             auto w = std::make_shared<TFSetTime>();
             w->loadBook = done->book;
             w->loadbday = ConvertDateTimeToLong(done->bday.startOfDay());
             w->hasListJob = true;
             EXPECT_TRUE(w->LoadJob());
             w->FormShow();
             return Sender{w.get(), w->okButton(), "despatch", "pricepay", w};
         }},
        {"Driver Hours' Add", "Adding…",
         [&] {
             ShowDriverDetails(drno);
             QApplication::setActiveWindow(FDriverDetails);
             QTest::mouseClick(FDriverDetails->pageButtons[TFDriverDetails::PageHours], Qt::LeftButton);
             EXPECT_TRUE(waitFor([] { return FDriverDetails->runOption == 0; }, 5000));
             DriverHoursPage &page = *FDriverDetails->hoursPage;
             QTest::keyClicks(page.DriverStart, QStringLiteral("22:10"));
             QTest::keyClicks(page.DriverFinish, QStringLiteral("23:20"));
             return Sender{FDriverDetails, page.btnAdd, "despatch", "drhours", nullptr};
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.window);
        dialogs().clear();
        const Sender s = row.open();
        ASSERT_TRUE(s.window && s.press);
        s.window->show();
        QApplication::setActiveWindow(s.window);
        // Set Time prices what it loaded before OK is pressed.
        if (auto *setTime = dynamic_cast<TFSetTime *>(s.window)) {
            ASSERT_TRUE(waitFor([setTime] { return !setTime->runningPrice; }));
        }
        const QString pressedText = s.press->text();
        site.server().clearReceived();
        WaitingLook seen;
        HeldAnswer held(site.server(), QString::fromLatin1(s.module), QString::fromLatin1(s.element), QString(), [&] {
            seen = WaitingLook::of(s.window, s.press);
            QTest::mouseClick(s.press, Qt::LeftButton);
            QTest::keyClick(s.press, Qt::Key_Return);
            QTest::keyClick(s.window, Qt::Key_Enter);
        });
        QTest::mouseClick(s.press, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return held.held() == 1; }));
        int sent = 0;
        for (const devserver::Received &r : site.server().received())
            sent += r.element.compare(QLatin1String(s.element), Qt::CaseInsensitive) == 0 && r.command == held.command();
        EXPECT_EQ(sent, 1) << "one press, one request";
        EXPECT_TRUE(seen.waiting);
        EXPECT_EQ(seen.pressedText, QString::fromUtf8(row.saying));
        EXPECT_TRUE(seen.buttonsOff);
        EXPECT_TRUE(seen.busyPointer);
        EXPECT_FALSE(platform::AnswerWait::waiting(s.window));
        EXPECT_EQ(s.press->text(), pressedText);
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();
        if (s.window == FDriverDetails)
            FDriverDetails->close();
    }
}
