// The work lists installed as the program installs them fill every hook they
// provide, and the Queries panel opens the drivers' windows through them.
#include "QueryFixture.h"
#include "support/ModalWatch.h"
#include "support/WiringRecords.h"

#include "app/InstallConsole.h"
#include "board/grid/RowChoice.h"
#include "drivers/Screens/TFAcceptReject.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/TFMobileInfo.h"
#include "jobs/TQuery.h"
#include "link/Clock.h"
#include "link/XMLValues.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueryFeed.h"
#include "worklists/WorkListsInstall.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(WorkListsWiring, EveryHookTheWorkListsAndTheLibrariesBeforeThemProvideIsFilled)
{
    InstallUpTo<HookFiller::WorkLists>();
    WiringCheck check(HookFiller::WorkLists, corvane::test::UnbuiltHooks());
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
    corvane::test::CheckDriversRecords(check);
    corvane::test::CheckWorkListsRecords(check);
    // These two names are the only ones allowed to wait at this stage; the list has to change when
    // either is filled earlier or another joins them.
    corvane::test::ExpectOnlyServicesWait(check, {"ManifestServices", "SettingsServices"});
}

namespace {

class QueryDriverWindows : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        InstallWorkLists();
        panel = std::make_unique<TFrameQueries>();
        panel->attach(nullptr);
    }
    void TearDown() override
    {
        // Destroys the panel while the base fixture is still up. Left to the unique_ptr, it would
        // go only with the fixture object, after QueryFixture::TearDown.
        panel.reset();
        QueryFixture::TearDown();
    }

    // A driver's query on the panel, double-clicked.
    void openDriverQuery(int id, const QString &sender, const QString &text)
    {
        // Sender and text go into the attributes as they are, so they must hold no quotes,
        // ampersands or angle brackets. One arg call fills all three places, so a percent sign in
        // the text is not taken for a place marker.
        const QString record = corvane::test::QueryRecordXml(
            id, Q_DRIVER, Q_RADIO,
            QStringLiteral("fromoptr=\"%1\" msg=\"%2\" time=\"%3\"")
                .arg(sender, text, XMLGetStringDateTime(LocalNow())));
        const corvane::test::QueryItem item(record);
        // The insert event has to come first: the row can be looked up by its id only once the
        // panel has taken the query in.
        QueriesListEvent(lcInsert, item.node());
        RowChoice::of(panel->MessageList)->choose(panel->rowOf(id)); // the despatcher's row
        panel->MessageListDblClick();
    }
    // Ids are cut from the received text: with id="2" the first section drops everything up to the
    // opening quote and the second stops at the closing one, leaving 2. The list covers the whole
    // test so far, not just the last window.
    QStringList deleted() const
    {
        QStringList out;
        for (const devserver::Received &r : server.received())
            if (r.command == QLatin1String("handlequery"))
                out << r.xmlText.section(QStringLiteral("id=\""), 1).section(QLatin1Char('"'), 0, 0);
        return out;
    }

    std::unique_ptr<TFrameQueries> panel;
};

TEST_F(QueryDriverWindows, ALogOffRequestAUnitStatusAndAMessageOpenTheDriversWindows)
{
    corvane::test::PutDriver(12, QStringLiteral("12"));
    corvane::test::PutDriver(14, QStringLiteral("14"));
    corvane::test::PutDriver(33, QStringLiteral("33"));

    // The request closed by the window's frame is not answered: it waits on.
    int asked = 0;
    QString request;
    {
        // The handler has to end the window itself. The braces limit each watch to one window, so
        // the next double-click meets only its own.
        ModalWatch<TFAcceptReject> watch([&](TFAcceptReject &d) {
            asked = d.currentDriver;
            request = d.Request->toPlainText();
            d.close();
        });
        openDriverQuery(1, QStringLiteral("Drv 12"), QStringLiteral("!REQLOGOFF!"));
    }
    EXPECT_EQ(asked, 12);
    // The marker !REQLOGOFF! is shown as a sentence, while the two later texts appear as sent.
    EXPECT_EQ(request, QStringLiteral("Driver Requests Log Off"));
    EXPECT_TRUE(deleted().isEmpty());

    QString report;
    {
        ModalWatch<TFMobileInfo> watch([&](TFMobileInfo &d) {
            report = d.DriverNumber->text() + QLatin1Char(' ') + d.Report->toPlainText();
            d.ClearInfo->click();
        });
        openDriverQuery(2, QStringLiteral("Drv 14"), QStringLiteral("Unit Status: GPS ok"));
    }
    EXPECT_EQ(report, QStringLiteral("14 Unit Status: GPS ok"));
    // Query 1 is still absent, so the list holds just the 2 that ClearInfo settled.
    EXPECT_EQ(deleted(), QStringList{"2"});

    int messaged = 0;
    QString answered;
    {
        ModalWatch<TFMessageDriver> watch([&](TFMessageDriver &d) {
            messaged = d.currentDriver;
            answered = d.Original->toPlainText();
            d.Delete->click();
        });
        openDriverQuery(3, QStringLiteral("Drv 33"), QStringLiteral("Running late"));
    }
    EXPECT_EQ(messaged, 33);
    EXPECT_EQ(answered, QStringLiteral("Running late"));
    EXPECT_EQ(deleted(), (QStringList{"2", "3"}));
}

}
