// The Driver Hours page worked by hand against the development site: what
// Add and Delete send and the site keeps, what the page refuses or asks
// before anything goes, and the boxes and buttons after each.
#include "DriverSiteFixture.h"

#include "devserver/DevServer.h"
#include "devserver/DriverDetailsServer.h"
#include "devserver/ListServer.h"
#include "devserver/TrailDayServer.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/Screens/DriverDetailsMessagesPage.h"
#include "drivers/Screens/DriverFilesPage.h"
#include "drivers/Screens/DriverHoursPage.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LinkWatch.h"
#include "link/RegionalDateTime.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <list>

namespace {

using corvane::test::waitFor;
using platform::DialogAnswer;

class DriverHoursSiteTest : public DriverSiteFixture {
protected:
    devserver::DriverDetailsServer &drivers() { return site.driverDetails(); }

    DriverHoursPage &openHours()
    {
        drno = dlHandler->driverList().front()->drNumber;
        ShowDriverDetails(drno);
        QApplication::setActiveWindow(FDriverDetails);
        QTest::mouseClick(FDriverDetails->pageButtons[TFDriverDetails::PageHours], Qt::LeftButton);
        EXPECT_TRUE(waitFor([] { return FDriverDetails->runOption == 0; }, 5000));
        return *FDriverDetails->hoursPage;
    }
    // The driver's hours the site keeps, "start-finish rego break", times
    // with the day when it is not today.
    QStringList kept()
    {
        const QDate today = LocalNow().date();
        const auto when = [&](const QDateTime &t) {
            return !t.isValid() ? QStringLiteral("open")
                   : t.date() == today ? t.toString(QStringLiteral("HH:mm"))
                                       : t.toString(QStringLiteral("d HH:mm"));
        };
        QStringList out;
        for (const devserver::DriverDetailsServer::Hours &h : site.driverDetails().hours)
            if (h.drno == drno && h.start.date() == today && h.start.time() >= QTime(20, 0))
                out << when(h.start) + '-' + when(h.finish) + ' ' + h.rego + ' ' + QString::number(h.breakMinutes);
        return out;
    }
    // The page's entries as its list shows them.
    static QStringList listed(const DriverHoursPage &page)
    {
        QStringList out;
        for (int r = 0; r < page.hoursModel->rowCount(); ++r)
            out << page.hoursModel->index(r, driverhours::HColStart).data().toString() + '-'
                       + page.hoursModel->index(r, driverhours::HColEnd).data().toString();
        return out;
    }
    static void fill(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    static QStringList boxes(const DriverHoursPage &page)
    {
        QStringList out;
        for (const QLineEdit *e : {page.DriverStart, page.DriverFinish, page.Rego, page.BreakStart, page.BreakFinish,
                                   page.BreakMins})
            out << e->text();
        return out;
    }
    static QStringList empty() { return QStringList(6, QString()); }
    static QStringList said() { return dialogs().shownTexts(); }

    int drno = 0;
};

TEST_F(DriverHoursSiteTest, AddAndDeleteWithTheButtons)
{
    DriverHoursPage &page = openHours();
    ASSERT_TRUE(kept().isEmpty()) << "the site's own hours of the evening: " << kept().join(u',').toStdString();
    EXPECT_FALSE(page.btnAdd->isEnabled()) << "nothing typed";

    // A shift with a break: two entries, the boxes emptied and nothing left to add.
    fill(page.DriverStart, QStringLiteral("21:00"));
    fill(page.DriverFinish, QStringLiteral("23:30"));
    fill(page.BreakStart, QStringLiteral("22:00"));
    fill(page.BreakFinish, QStringLiteral("22:20"));
    fill(page.Rego, QStringLiteral("TRK21"));
    QTest::mouseClick(page.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
    EXPECT_EQ(kept(), (QStringList{"21:00-22:00 TRK21 0", "22:20-23:30 TRK21 0"}));
    EXPECT_TRUE(listed(page).contains(QStringLiteral("22:20-23:30")));
    EXPECT_EQ(boxes(page), empty());
    EXPECT_FALSE(page.btnAdd->isEnabled());
    EXPECT_FALSE(page.btnDelete->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), page.DriverStart) << "ready for the next entry";

    // Add again with every box empty: the button does nothing.
    QTest::mouseClick(page.btnAdd, Qt::LeftButton);
    EXPECT_EQ(kept(), (QStringList{"21:00-22:00 TRK21 0", "22:20-23:30 TRK21 0"}));
    EXPECT_TRUE(said().isEmpty());

    // A registration is kept to what the site keeps.
    fill(page.DriverStart, QStringLiteral("23:45"));
    fill(page.Rego, QString(300, u'X'));
    EXPECT_EQ(page.Rego->text(), QString(driverhours::HoursRegoLength, u'X'));
    QTest::mouseClick(page.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(kept().contains(QStringLiteral("23:45-open XXXXXXXXXX 0"))) << kept().join(u',').toStdString();

    // Delete the entry chosen: gone from the site and the page, its boxes
    // emptied, and Delete off with nothing chosen.
    const int row = int(listed(page).indexOf(QStringLiteral("21:00-22:00")));
    ASSERT_GE(row, 0);
    const QRect cell = page.HoursList->visualRect(page.hoursModel->index(row, driverhours::HColStart));
    QTest::mouseClick(page.HoursList->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(page.DriverStart->text(), QStringLiteral("9:00 pm"));
    ASSERT_TRUE(page.btnDelete->isEnabled());
    QTest::mouseClick(page.btnDelete, Qt::LeftButton);
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
    EXPECT_EQ(kept(), (QStringList{"22:20-23:30 TRK21 0", "23:45-open XXXXXXXXXX 0"}));
    EXPECT_FALSE(listed(page).contains(QStringLiteral("21:00-22:00")));
    EXPECT_EQ(boxes(page), empty());
    EXPECT_FALSE(page.btnDelete->isEnabled());
    EXPECT_FALSE(page.btnAdd->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), page.DriverStart);
}

// A finish before the start is asked about; a break that does not fit and a
// break that is no figure are refused in words; nothing goes meanwhile.
TEST_F(DriverHoursSiteTest, WhatThePageAsksOrRefusesBeforeAnAdd)
{
    DriverHoursPage &page = openHours();
    const MinutesReading notADuration = ReadMinutesAs(QStringLiteral("ten"), QStringLiteral("Break"), DurationBound::Day);
    // The times as the boxes show them once typed.
    const QString nextDay = QStringLiteral("The finish (%1) is before the start (%2).\rDoes this shift finish the next day?")
                                .arg(TypedTimeText(QTime(3, 13)), TypedTimeText(QTime(21, 47)));
    const struct {
        const char *what;
        const char *start, *finish, *breakMinutes;
        std::vector<DialogAnswer> answers;
        QStringList said;
        QLineEdit *DriverHoursPage::*backTo;
        QStringList kept;
    } cases[] = {
        {"a finish before the start, not the next day", "21:47", "03:13", "", {DialogAnswer::No},
         {nextDay},
         &DriverHoursPage::DriverFinish, {}},
        {"a break longer than the shift", "22:05", "22:39", "999", {},
         {"The break of 999 minutes is longer than the shift of 34 minutes."}, &DriverHoursPage::BreakMins, {}},
        {"a break that is no duration", "22:05", "22:39", "ten", {}, {notADuration.error}, &DriverHoursPage::BreakMins, {}},
        {"a finish the next day", "21:47", "03:13", "20", {DialogAnswer::Yes},
         {nextDay}, nullptr,
         {QStringLiteral("21:47-%1 03:13  20").arg(LocalNow().date().addDays(1).day())}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().clear();
        for (DialogAnswer a : c.answers)
            dialogs().queueAnswer(a);
        fill(page.DriverStart, QString::fromLatin1(c.start));
        fill(page.DriverFinish, QString::fromLatin1(c.finish));
        fill(page.BreakMins, QString::fromLatin1(c.breakMinutes));
        QTest::mouseClick(page.btnAdd, Qt::LeftButton);
        EXPECT_EQ(said(), c.said);
        EXPECT_EQ(kept(), c.kept);
        if (c.backTo) {
            EXPECT_EQ(QApplication::focusWidget(), page.*c.backTo);
        }
    }
}

// The break typed as every duration box takes one ("1:30" is 90 minutes,
// the form the list shows a break above an hour in), up to a day; the break
// of a chosen entry comes back into the box in the list's form and goes
// again unchanged.
TEST_F(DriverHoursSiteTest, TheBreakReadsAsADuration)
{
    DriverHoursPage &page = openHours();
    const auto typeAt = [](QLineEdit *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    const struct {
        const char *typed;
        const char *kept; // the shift the site keeps after Add; nullptr: refused
        const char *said;
    } cases[] = {
        {"1:30", "20:00-23:00  90", ""},
        {"45", "20:00-23:00  45", ""},
        {"2.5 hrs", "20:00-23:00  150", ""},
        {"24:01", nullptr, "Break cannot be more than 24:00 (a day)."},
        {"1:75", nullptr,
         "Break: \"1:75\" is not a time: the minutes after the hours go up to 59. Please enter hours and minutes such as 2:15."},
        {"4:00", nullptr, "The break of 240 minutes is longer than the shift of 180 minutes."},
    };
    QStringList before;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().clear();
        typeAt(page.DriverStart, QStringLiteral("20:00"));
        typeAt(page.DriverFinish, QStringLiteral("23:00"));
        typeAt(page.BreakMins, QString::fromLatin1(c.typed));
        QTest::mouseClick(page.btnAdd, Qt::LeftButton);
        EXPECT_EQ(said().join(u'|'), QString::fromLatin1(c.said));
        if (c.kept)
            before = QStringList{QString::fromLatin1(c.kept)};
        EXPECT_EQ(kept(), before);
        if (!c.kept) {
            EXPECT_EQ(QApplication::focusWidget(), page.BreakMins);
        }
    }

    // The list shows the break as it reads back; chosen, it comes back so.
    typeAt(page.DriverStart, QStringLiteral("20:00"));
    typeAt(page.DriverFinish, QStringLiteral("23:00"));
    typeAt(page.BreakMins, QStringLiteral("1:30"));
    QTest::mouseClick(page.btnAdd, Qt::LeftButton);
    ASSERT_EQ(kept(), QStringList{QStringLiteral("20:00-23:00  90")});
    const int row = int(listed(page).indexOf(QStringLiteral("20:00-23:00")));
    ASSERT_GE(row, 0);
    EXPECT_EQ(page.hoursModel->index(row, driverhours::HColBreak).data().toString(), QStringLiteral("1:30"));
    const QRect cell = page.HoursList->visualRect(page.hoursModel->index(row, driverhours::HColStart));
    QTest::mouseClick(page.HoursList->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(page.BreakMins->text(), QStringLiteral("1:30"));
    dialogs().clear();
    QTest::mouseClick(page.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
    EXPECT_EQ(kept(), QStringList{QStringLiteral("20:00-23:00  90")});
}

// Driver Details open while the site is killed and a fresh one, holding
// otherwise, is started on its ports: once the lists are back, the page
// showing reads the server again and shows what the new one holds, as the
// board's lists do, once for both list channels. On the hours page the
// entry chosen stays chosen and what was typed stays.
TEST_F(DriverHoursSiteTest, ThePageShowingReadsTheServerAgainWhenItComesBack)
{
    const quint16 requestPort = site.requestPort(), listPort = site.listPort();
    std::list<devserver::DevSite> sites; // each started after the one before was killed
    devserver::DevSite *current = &site;
    const QDate today = LocalNow().date();
    // A driver with hours on file today.
    for (const devserver::DriverDetailsServer::Hours &h : drivers().hours)
        if (!drno && h.start.date() == today && GetDriverDetails(h.drno))
            drno = h.drno;
    ASSERT_GT(drno, 0);
    const auto clock = [](const QDateTime &t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); };
    struct Row {
        const char *page;
        int index;
        // The request with which the page reads its records.
        const char *module, *element, *command;
        std::function<QStringList(TFDriverDetails &)> shown;
        // What the new site holds otherwise: what the page is to show then.
        std::function<QString(devserver::DevSite &)> change;
        // The hand on the page before the site goes, and what it left after.
        std::function<void(TFDriverDetails &)> before = {};
        std::function<void(TFDriverDetails &)> after = {};
    };
    const Row rows[] = {
        {"hours", TFDriverDetails::PageHours, "zelpisam", "drhours", "search",
         [](TFDriverDetails &w) { return listed(*w.hoursPage); },
         [&](devserver::DevSite &s) {
             for (devserver::DriverDetailsServer::Hours &h : s.driverDetails().hours)
                 if (h.drno == drno && h.start.date() == today) {
                     h.finish = h.start.addSecs(4 * 3600 + 30 * 60);
                     return clock(h.start) + '-' + clock(h.finish);
                 }
             return QString();
         },
         [](TFDriverDetails &w) {
             DriverHoursPage &page = *w.hoursPage;
             const QRect cell = page.HoursList->visualRect(page.hoursModel->index(0, driverhours::HColStart));
             QTest::mouseClick(page.HoursList->viewport(), Qt::LeftButton, {}, cell.center());
             fill(page.DriverFinish, QStringLiteral("23:59"));
         },
         [](TFDriverDetails &w) {
             DriverHoursPage &page = *w.hoursPage;
             EXPECT_EQ(page.DriverFinish->text(), QStringLiteral("23:59")) << "what was typed stays";
             EXPECT_EQ(page.HoursList->currentIndex().row(), 0) << "the entry chosen stays chosen";
             EXPECT_FALSE(page.DriverStart->text().isEmpty());
         }},
        {"messages", TFDriverDetails::PageMessages, "despatch", "mobmess", "list",
         [](TFDriverDetails &w) {
             QStringList out;
             for (const driverdetails::MessageRow &m : w.messagesPage->model->items())
                 out << m.text;
             return out;
         },
         [&](devserver::DevSite &s) {
             const QString text = QStringLiteral("Running late, traffic on the bridge");
             s.driverDays().addMessage(drno, JobDayFromDate(today), {LocalNow(), 0, 1, QString(), text});
             return text;
         }},
        {"files", TFDriverDetails::PageFiles, "despatch", "job", "driverfilelist",
         [](TFDriverDetails &w) {
             QStringList out;
             for (const driverdetails::TDrFileList &f : w.filesPage->model->items())
                 out << f.filename;
             return out;
         },
         [&](devserver::DevSite &s) {
             s.driverDetails().addFile({drno, 9901, QStringLiteral("medical-certificate.pdf"), QStringLiteral("Medical"),
                                        LocalNow(), QByteArrayLiteral("%PDF-1.4\n%%EOF\n")});
             return QStringLiteral("medical-certificate.pdf");
         }},
    };
    int back = 0;
    QObject listening;
    QObject::connect(&LinkWatch::instance(), &LinkWatch::listsBack, &listening, [&] { ++back; });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.page);
        ResetDriverDetails();
        ShowDriverDetails(drno);
        TFDriverDetails &w = *FDriverDetails;
        w.ShowPage(row.index);
        ASSERT_TRUE(waitFor([&] { return w.runOption == 0; }));
        const QStringList before = row.shown(w);
        if (row.before)
            row.before(w);

        // Killed: both ports closed, every connection dropped.
        current->server().close();
        current->lists().close();
        ASSERT_TRUE(waitFor([&] { return !first->IsConnected() && !second->IsConnected(); }));
        devserver::DevSiteOptions options;
        options.plan = smallDay();
        options.plan.now = site.day().now();
        options.requestPort = requestPort;
        options.listPort = listPort;
        devserver::DevSite &next = sites.emplace_back();
        QString error;
        ASSERT_TRUE(next.start(options, &error)) << error.toStdString();
        current = &next;
        const QString now = row.change(next);
        ASSERT_FALSE(now.isEmpty());
        ASSERT_FALSE(before.contains(now)) << "the new site holds otherwise";

        const int backBefore = back;
        ASSERT_TRUE(waitFor([&] { return back > backBefore; }, 15000)) << "the lists came back";
        EXPECT_TRUE(waitFor([&] { return row.shown(w).contains(now); })) << row.shown(w).join(u',').toStdString();
        EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
        if (row.after)
            row.after(w);
        // Both channels back whole, and whatever either said of it heard:
        // the page read the new site once, not once per channel.
        ASSERT_TRUE(waitFor([&] {
            return first->IsConnected() && second->IsConnected() && !first->AwaitingLists() && !second->AwaitingLists();
        }, 15000)) << "both channels back";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(back, backBefore + 1) << "the lists said to be back once";
        int reads = 0;
        for (const devserver::Received &r : next.server().received())
            reads += r.module == QLatin1String(row.module) && r.element == QLatin1String(row.element)
                     && r.command == QLatin1String(row.command);
        EXPECT_EQ(reads, 1) << "the page's reads of the new site";
    }
}

}

