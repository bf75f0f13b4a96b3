// The despatch board installed as the program installs it fills every hook
// it provides, the despatch commands' calls into the main window among them.
#include "MainWindowFixture.h"

#include "app/InstallConsole.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/TListJob.h"
#include "support/WiringRecords.h"

using corvane::test::WiringCheck;

TEST(BoardWiring, EveryHookTheBoardAndTheLibrariesBeforeItProvideIsFilled)
{
    InstallUpTo<HookFiller::Board>();
    WiringCheck check(HookFiller::Board);
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
}

TEST_F(MainWindowTest, TheDespatchCommandsReachTheMainWindowThroughTheirHooks)
{
    InstallMainWindowHooks();
    showWindow(QStringLiteral(R"(<allocated align="client"/><driverlist align="right" width="150"/>
                                 <messagelist align="bottom" height="80"/>)"));
    const DespatchCommandHooks &commands = despatchCommandHooks();
    const auto receivers = [&](const QString &event) {
        QStringList out;
        for (const QString &l : std::as_const(log))
            if (l.endsWith(QLatin1Char(':') + event))
                out << l.left(l.size() - event.size() - 1);
        return out;
    };

    // A confirmed allocation tells the message panels of the driver.
    log.clear();
    commands.SendMessageToDriver(7);
    EXPECT_EQ(receivers(QStringLiteral("message")), QStringList{"FrameMessageList"});
    // The automatic driver selection after an allocation.
    log.clear();
    commands.SelectDriver(9);
    EXPECT_EQ(receivers(QStringLiteral("selectdriver")), (QStringList{"FrameAllocated", "FrameDriverList"}));
    EXPECT_EQ(window->selectedDriver, 9);

    // The job the window shows is the one a recommendation starts from.
    EXPECT_EQ(commands.selectedJob(), nullptr);
    TListJob job;
    job.book = 1500;
    job.bday = 1260311;
    window->ShowJob(&job, false, false);
    ASSERT_NE(commands.selectedJob(), nullptr);
    EXPECT_EQ(commands.selectedJob()->book, 1500);

    // Without the window they do nothing.
    window.reset();
    commands.SendMessageToDriver(7);
    commands.SelectDriver(7);
    EXPECT_EQ(commands.selectedJob(), nullptr);
}
