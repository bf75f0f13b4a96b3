// A driver's day against the whole development site: the note a despatcher
// keeps on him, and when his day started as the allocation's hours question,
// his Driver Hours page and the hours board each tell it.
#include "DriverSiteFixture.h"

#include "support/ModalWatch.h"

#include "devserver/DriverDetailsServer.h"
#include "drivers/DriverAllocation.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/Screens/DriverHoursPage.h"
#include "drivers/Screens/TFDriverHours.h"
#include "jobactions/Screens/TFNote.h"
#include "jobs/TDriverListHandler.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::DialogAnswer;

class DriverDaySiteTest : public DriverSiteFixture {
protected:
    devserver::DriverDetailsServer &drivers() { return site.driverDetails(); }
};

TEST_F(DriverDaySiteTest, ADriverNoteIsKeptForTheDriverAndRefusedForOneTheSiteDoesNotList)
{
    PrefDriverNotes = true;
    const int listed = dlHandler->driverList().front()->drNumber;
    const struct {
        int drno;
        bool kept;
    } cases[] = {{listed, true}, {9876, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drno);
        dialogs().clear();
        const qsizetype before = drivers().notes.size();
        ShowDriverDetails(c.drno);
        ASSERT_TRUE(FDriverDetails);
        const QString text = QStringLiteral("Asked to start at six on Fridays (%1)").arg(c.drno);
        bool stayedOpen = false;
        ModalWatch<TFNote> note([&](TFNote &form) {
            form.Note->setPlainText(text);
            form.accept();
            // A note not stored keeps its window and its words.
            stayedOpen = form.isVisible() && form.Note->toPlainText() == text;
            if (form.isVisible())
                form.reject();
        });
        QTest::mouseClick(FDriverDetails->btnDriverNote, Qt::LeftButton);
        EXPECT_EQ(stayedOpen, !c.kept);

        if (!c.kept) {
            EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to create note")});
            EXPECT_EQ(drivers().notes.size(), before);
            continue;
        }
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
        ASSERT_EQ(drivers().notes.size(), before + 1);
        const devserver::DriverDetailsServer::Note &kept = drivers().notes.back();
        EXPECT_EQ(kept.drno, c.drno);
        EXPECT_EQ(kept.text, text);
        EXPECT_EQ(kept.optr, QStringLiteral("despatch"));
        // A driver's note belongs to no job day, and is stamped when written.
        EXPECT_EQ(kept.jobDay, 0);
        EXPECT_LE(qAbs(kept.created.secsTo(GetTimeNow())), 120);
    }
}

// The question reads the driver's start from the site's hours file, as his
// hours page does, and the board reads the start the driver list gives,
// which the site keeps with that file: all three tell one time, on the
// seeded day and after the page adds an earlier shift.
TEST_F(DriverDaySiteTest, TheHoursQuestionThePageAndTheBoardStartTheDayAtOneTime)
{
    PrefCheckMinutesOnAllocation = 1;
    const QDateTime now = LocalNow();
    // A driver on the hours file since one o'clock at least, and a job of today for him.
    int drno = 0;
    for (const auto &d : dlHandler->driverList()) {
        const QDateTime start = drivers().startOfDay(d->drNumber, now.date());
        if (start.isValid() && start.time() >= QTime(1, 0) && start.secsTo(now) > 3600) {
            drno = d->drNumber;
            break;
        }
    }
    ASSERT_GT(drno, 0) << "no driver started today";
    std::optional<TListJob> job;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (!job && j.drno <= 0 && j.time.isValid() && j.time < now.addSecs(6 * 3600) && j.time.date() == now.date())
            job = j;
    });
    ASSERT_TRUE(job) << "no unallocated job for today";

    const auto questionStart = [&]() -> QString {
        dialogs().clear();
        // Yes to whatever else allocation asks; No to the hours, so nothing is given away.
        dialogs().whileOpen = [](const platform::DialogRecord &shown) {
            dialogs().queueAnswer(shown.text.contains(QLatin1String("Started work @")) ? DialogAnswer::No : DialogAnswer::Yes);
        };
        const std::optional<TListJob> now = jlHandler->CopyJob(job->book, job->bday);
        if (!now)
            return QStringLiteral("job gone");
        driverdrop::DropUnallocatedJob(drno, *now);
        dialogs().whileOpen = nullptr;
        for (const QString &text : dialogs().shownTexts())
            if (const qsizetype at = text.indexOf(QLatin1String("Started work @")); at >= 0)
                return text.mid(at + 14, 5);
        return QStringLiteral("not asked");
    };
    ShowDriverDetails(drno);
    ASSERT_TRUE(FDriverDetails);
    DriverHoursPage &page = *FDriverDetails->hoursPage;
    const auto pageStart = [&] {
        FDriverDetails->ShowPage(TFDriverDetails::PageHours);
        page.ResetDriverHours();
        return page.hoursModel->index(0, 0).data().toString();
    };
    TFDriverHours board;
    board.show();
    const auto boardStart = [&]() -> QString {
        board.RecalcDriverHours();
        for (const TDriverHours &row : board.drivers())
            if (row.drno == drno)
                return ZELPrintTime(row.start);
        return QStringLiteral("not on the board");
    };

    const QString seeded = ZELPrintTime(drivers().startOfDay(drno, now.date()));
    EXPECT_EQ(pageStart(), seeded);
    EXPECT_EQ(questionStart(), seeded);
    EXPECT_EQ(boardStart(), seeded);

    // An earlier shift put on the page starts the day for all three.
    const QDateTime earlier = drivers().startOfDay(drno, now.date()).addSecs(-40 * 60);
    pageStart();
    dialogs().clear();
    QTest::keyClicks(page.DriverStart, earlier.toString(QStringLiteral("HH:mm")));
    QTest::keyClicks(page.DriverFinish, earlier.addSecs(20 * 60).toString(QStringLiteral("HH:mm")));
    QTest::mouseClick(page.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
    const QString added = ZELPrintTime(earlier);
    EXPECT_EQ(page.hoursModel->index(0, 0).data().toString(), added);
    EXPECT_EQ(questionStart(), added);
    ASSERT_TRUE(settled());
    EXPECT_EQ(boardStart(), added);
}

}
