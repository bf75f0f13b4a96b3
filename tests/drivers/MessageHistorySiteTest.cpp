// A driver's message history against the whole development site: what
// despatch sends him is there after a refresh, and the day reads in time order.
#include "DriverSiteFixture.h"

#include "devserver/TrailDayServer.h"

#include "drivers/DriverDetailsGrids.h"
#include "drivers/DriverMessageRequests.h"
#include "drivers/Screens/DriverDetailsMessagesPage.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "link/Clock.h"
#include "support/TestMain.h"

#include <QPushButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using MessageHistorySiteTest = DriverSiteFixture;

TEST_F(MessageHistorySiteTest, ASentMessageIsInTheHistoryAfterARefreshAndTheDayIsInTimeOrder)
{
    // A driver whose day the site has already filled with messages.
    int drno = 0;
    jlHandler->ForEachCompletedJob([&](const TListJob &j) {
        if (!drno && j.drno > 0 && j.time_c.date() == GetTimeNow().date())
            drno = j.drno;
    });
    ASSERT_GT(drno, 0) << "no driver completed work today";
    // Kept last, stamped first: the history still opens with it.
    const QDate today = GetTimeNow().date();
    site.driverDays().addMessage(drno, JobDayFromDate(today),
                                 {QDateTime(today, QTime(0, 0, 30)), 0, 1, QString(), QStringLiteral("Early start")});
    ShowDriverDetails(drno);
    ASSERT_TRUE(FDriverDetails);
    FDriverDetails->ShowPage(TFDriverDetails::PageMessages);
    DriverDetailsMessagesPage &page = *FDriverDetails->messagesPage;
    const size_t before = page.model->items().size();
    ASSERT_GE(before, 2u) << "the site's own messages of his day";

    EXPECT_EQ(page.model->items().front().text, QStringLiteral("Early start"));

    const QString text = QStringLiteral("Please ring base about your next pickup");
    {
        const corvane::test::WordlessSendsAllowed requestAlone;
        ASSERT_TRUE(SendDriverMessage(drno, text).accepted);
    }
    page.btnDisplay->click();

    const std::vector<driverdetails::MessageRow> &rows = page.model->items();
    ASSERT_EQ(rows.size(), before + 1);
    const auto sent = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.text == text; });
    ASSERT_NE(sent, rows.end());
    EXPECT_EQ(sent->fromdrno, 0);
    EXPECT_EQ(sent->optr, QStringLiteral("despatch"));
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].stamp, rows[i].stamp) << "row " << i;
}

}
