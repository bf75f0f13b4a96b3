// From the login window to the board, as the program runs them: the
// despatcher chooses the development server from the server list, logs in,
// and the main window that opens while the login still shows its progress
// is headed by that server. The board takes the first keys typed with no
// click, and again once a window over it has closed.
#include "BoardSiteFixture.h"

#include "board/Frames/TFrameHMenu.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/GridModel.h"
#include "devserver/RefDataServer.h"
#include "link/LoginGlobals.h"
#include "link/ProgramHooks.h"
#include "link/TFLogin.h"
#include "support/DisplayKeys.h"
#include "support/Hand.h"
#include "support/ShownWindows.h"
#include "support/TextsShownWhole.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using corvane::test::waitFor;

class LoginToBoardTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        installLibraries();
        devserver::DevSiteOptions options;
        options.plan = smallDay();
        options.plan.now = QDateTime(LocalToday(), corvane::test::WorkingHour());
        SetLocalClockForTest(options.plan.now);
        ASSERT_TRUE(site.start(options, &siteError)) << siteError.toStdString();
        InitJobListHandler();
        zelp = std::make_unique<TFZELP>();
        dd2 = std::make_unique<TFZELP>();
        FZELP = zelp.get();
        FDD2ZELP = dd2.get();
        // The version check asks nobody; every channel is worked, as
        // scripts/run's fresh settings have it.
        BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:1"));
        BrelvinKey().writeString(QStringLiteral("Channels"), QStringLiteral("111"));
    }
    void TearDown() override
    {
        window.reset();
        delete DListComms;
        delete DListComms2;
        DListComms = DListComms2 = nullptr;
        stopSite();
        ResetLoginGlobals();
    }

    // The server list the login offers: the one development site.
    QString writeServerList(const QString &name)
    {
        const QString path = dir.filePath(QStringLiteral("despatchsystems.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QStringLiteral("<despatchsystems><company name=\"%1\" ip=\"127.0.0.1\" zelp=\"%2\" kavr=\"%3\"/>"
                                  "</despatchsystems>")
                       .arg(name)
                       .arg(site.requestPort())
                       .arg(site.listPort())
                       .toUtf8());
        return path;
    }

    // The console as the program opens it: the board made hidden before the
    // login, shown as the login loads, the login window closed once it has.
    bool logInThroughTheWindow()
    {
        window = std::make_unique<TFZELDespatch>();
        TFLogin login;
        login.whenLoaded = [&] {
            OpenMainWindow(window.get());
            captionWhenShown = window->windowTitle();
        };
        login.prepare(writeServerList(QStringLiteral("Development server")));
        login.show();
        for (const char *typed : {"despatch", "despatch"}) {
            QTest::keyClicks(login.Edit, QString::fromLatin1(typed));
            QTest::keyClick(login.Edit, Qt::Key_Return);
        }
        return login.result() == QDialog::Accepted && login.finishLogin();
    }

    QTemporaryDir dir;
    QString captionWhenShown;
};

TEST_F(LoginToBoardTest, TheBoardOpensHeadedByTheServerLoggedInTo)
{
    ASSERT_TRUE(logInThroughTheWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(captionWhenShown, QStringLiteral("Development server : Corvane"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Development server : Corvane"));
}

// A window over the board, as the despatcher meets it after the login: its
// title, and how it comes and goes.
struct OverTheBoard {
    const char *title;
    // Brings it up; none for the check list, which the job list opens.
    std::function<void(TFrameHMenu &)> open;
    // Closes it with a hand, not by the program.
    std::function<void(QWidget &)> close;
};

struct FirstKeys {
    const char *name;
    std::optional<OverTheBoard> over; // what is up and closed before the keys
    const char *keys;
    // Where the keys went: whether Unallocated Work's grid has the keyboard,
    // what its heading's entry reads, whether a job of it is chosen.
    bool inUnallocated;
    const char *entry;
    bool rowChosen;
};

void PrintTo(const FirstKeys &k, std::ostream *os)
{
    *os << k.name;
}

// Escape to the window that has the keyboard.
void Escape(QWidget &)
{
    corvane::test::TypeOnTheKeyboard(QStringLiteral("<Esc>"));
}

class FirstKeysTest : public LoginToBoardTest, public ::testing::WithParamInterface<FirstKeys> {};

// After the login, and after a window over the board has closed, the keys
// typed with no click go to the board: Left takes the keyboard to
// Unallocated Work, a driver's number shows in its heading, Down chooses a
// job (the first, below its heading).
TEST_P(FirstKeysTest, ReachTheBoardWithNoClick)
{
    const FirstKeys &k = GetParam();
    const bool checkList = k.over && !k.over->open;
    // The site opens its check list on the board as the lists come, if asked.
    site.refData()
        .file(QStringLiteral("despatchPreferences.xml"))
        .attribute("PrefDespatcherCheckList")
        .set_value(checkList ? "True" : "False");
    ASSERT_TRUE(logInThroughTheWindow());
    ASSERT_TRUE(listsCame()) << listsSoFar().toStdString();
    auto *unallocated = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(unallocated);
    ASSERT_TRUE(waitFor([&] { return unallocated->model()->rowCount() > 0; }));
    // Its rows grouped under headings, as the site lays them out: the first
    // row is a heading, which no key chooses.
    ASSERT_TRUE(unallocated->model()->index(0, 0).data(GridModel::GroupRole).toBool());

    if (k.over) {
        auto *heading = qobject_cast<TFrameHMenu *>(frameHMenu.data());
        ASSERT_TRUE(heading);
        const QString title = QString::fromLatin1(k.over->title);
        if (k.over->open)
            k.over->open(*heading);
        QWidget *over = nullptr;
        ASSERT_TRUE(waitFor([&] { return (over = corvane::test::ShownWindow(title)) != nullptr; }))
            << k.over->title << " did not come up";
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == over; })) << k.over->title << " was not in use";
        k.over->close(*over);
        corvane::test::turnsPass(); // as the event loop turns before the next key comes
        ASSERT_FALSE(corvane::test::ShownWindow(title)) << k.over->title << " did not close";
    }

    // The board has the keyboard (under a window manager, once the manager
    // has given it), as the despatcher sees before he types.
    ASSERT_EQ(corvane::test::WindowWithTheKeyboard(), window->windowHandle()) << "the board never got the keyboard";
    corvane::test::TypeOnTheKeyboard(QString::fromLatin1(k.keys));
    const auto where = [] {
        const QWidget *focus = QApplication::focusWidget();
        return focus ? corvane::test::Named(focus).toStdString() : std::string("no field");
    };
    EXPECT_EQ(unallocated->JobList->hasFocus(), k.inUnallocated) << "the keyboard is in " << where();
    EXPECT_EQ(unallocated->LMDPanelFill2->text(), QString::fromLatin1(k.entry));
    EXPECT_EQ(unallocated->chosenJob().has_value(), k.rowChosen) << "row " << unallocated->chosenRow() << " chosen";
}

const OverTheBoard CheckList{"Despatcher Check List", {}, Escape};
const OverTheBoard JobSearch{"Search for a Job In Despatch",
                             [](TFrameHMenu &heading) {
                                 corvane::test::Hand hand(heading.Button4);
                                 hand.click(heading.Button4, heading.Button4->rect().center());
                             },
                             Escape};
const OverTheBoard LateJobs{"Late Jobs",
                            [](TFrameHMenu &heading) {
                                QAction *late = corvane::test::FindAction(heading.ToolsPopupMenu, QStringLiteral("Late Jobs"));
                                ASSERT_TRUE(late);
                                late->trigger();
                            },
                            [](QWidget &w) { w.close(); }};

INSTANTIATE_TEST_SUITE_P(
    Keys, FirstKeysTest,
    ::testing::Values(FirstKeys{"Left", std::nullopt, "<Left>", true, "", false},
                      FirstKeys{"ADriversNumber", std::nullopt, "12", true, "12", false},
                      FirstKeys{"Down", std::nullopt, "<Down>", true, "", true},
                      FirstKeys{"LeftThenDown", std::nullopt, "<Left><Down>", true, "", true},
                      FirstKeys{"LeftAfterTheCheckList", CheckList, "<Left>12", true, "12", false},
                      FirstKeys{"LeftAfterJobSearch", JobSearch, "<Left>12", true, "12", false},
                      FirstKeys{"DownAfterLateJobs", LateJobs, "<Down>12", true, "12", true}),
    [](const ::testing::TestParamInfo<FirstKeys> &info) { return std::string(info.param.name); });

}
