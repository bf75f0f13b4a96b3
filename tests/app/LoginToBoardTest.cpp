// From the login window to the board, as the program runs them: the
// despatcher chooses the development server from the server list, logs in,
// and the main window that opens while the login still shows its progress
// is headed by that server.
#include "BoardSiteFixture.h"

#include "link/LoginGlobals.h"
#include "link/ProgramHooks.h"
#include "link/TFLogin.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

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
        // The version check asks nobody.
        BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:1"));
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

    QTemporaryDir dir;
};

TEST_F(LoginToBoardTest, TheBoardOpensHeadedByTheServerLoggedInTo)
{
    // Created hidden before the login, as the program does.
    window = std::make_unique<TFZELDespatch>();
    TFLogin login;
    QString captionWhenShown;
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
    ASSERT_EQ(login.result(), QDialog::Accepted);
    ASSERT_TRUE(login.finishLogin());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(captionWhenShown, QStringLiteral("Development server : Corvane"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Development server : Corvane"));
}

}
