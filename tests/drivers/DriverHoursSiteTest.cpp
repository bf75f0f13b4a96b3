// The Driver Hours page worked by hand against the development site: what
// Add and Delete send and the site keeps, what the page refuses or asks
// before anything goes, and the boxes and buttons after each.
#include "DriverSiteFixture.h"

#include "devserver/DriverDetailsServer.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/Screens/DriverHoursPage.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/FieldRules.h"
#include "link/Figures.h"
#include "link/RegionalDateTime.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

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
    const FigureReading notAFigure = ReadFigureAs(u"ten", DayMinutesRule(QStringLiteral("Break")));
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
        {"a break that is no figure", "22:05", "22:39", "ten", {}, {notAFigure.error}, &DriverHoursPage::BreakMins, {}},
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

}
