/*
 * Drives the real login window with key presses and clicks against a development server running in
 * the same process. The fixture writes a server list or settings, opens the window, types a user
 * name and password, and then inspects the window, the globals and the requests the server
 * received. A successful login verifies the user, opens a session on each of two connections,
 * loads reference data and accepts the dialog, after which finishLogin reports success. Nearly all
 * of this state is global, so it is reset before and after each window test. The update tests add
 * a local HTTP server and replace the steps that would start or end a program.
 */
#include "devserver/DevServer.h"
#include "devserver/LoginService.h"
#include "devserver/UpdateHttpServer.h"
#include "devserver/UpdateSigning.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/ReferenceData.h"
#include "link/ServerList.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "platform/Registry.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using devserver::DevServer;
using devserver::LoginService;
using devserver::Reply;
using devserver::Request;

namespace {

// Replaces what the file held. The file is closed when f goes out of scope, so the content is on
// disk before the path is returned and can be used at once in the caller's expression.
QString writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// Element names of what the server received, "module/element".
QStringList requestNames(const DevServer &server)
{
    // Keeps the order of arrival and repeated requests, so a test can compare the whole exchange
    // and not just look for a name.
    QStringList names;
    for (const auto &r : server.received())
        names << r.module + QLatin1Char('/') + r.element;
    return names;
}

// Base for the window tests. It owns the two connections, while FZELP and FDD2ZELP merely point at
// them, so those globals are usable from SetUp until TearDown. The window itself is constructed
// with the fixture, before SetUp runs, and therefore takes in the test's server list and settings
// only when open() prepares it.
class LoginWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetLoginGlobals();
        ResetLoginHooks();
        // Listening comes before anything that asks for requestPort(), as the server list entries
        // and the settings do. If it fails, the assertion ends SetUp and the test body is not run.
        ASSERT_TRUE(server.listen());
        login.install(server);
        // Two companies are served on purpose: the progress test counts one suburb list for each
        // of them.
        server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("company"), [](const Request &) {
            return Reply::zel(QStringLiteral("<company><company id='0' code='SYD' name='Sydney'/>"
                                             "<company id='1' code='MEL' name='Melbourne'/></company>"));
        });
        zelp = std::make_unique<TFZELP>();
        dd2 = std::make_unique<TFZELP>();
        FZELP = zelp.get();
        FDD2ZELP = dd2.get();
        // Nothing answers there: the version check ends quietly.
        BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:1"));
        // The window looks for despatchsystems.xml in the current directory, so this is what makes
        // it find the list from writeServers(), or no list when a test writes none.
        QDir::setCurrent(dir.path());
    }
    void TearDown() override
    {
        zelp.reset();
        dd2.reset();
        ResetLoginHooks();
        ResetLoginGlobals();
        ResetGlobals();
    }

    // A server list entry for the test server.
    QByteArray entry(const char *name, const char *setting = "", const char *extra = "") const
    {
        // arg() fills the lowest numbered marker still left, so the calls must stay in the order
        // name, port, setting. The last call fills two markers at once and does not search the
        // inserted text for further markers. The extra text goes in as raw attributes.
        return QStringLiteral("<company name='%1' ip='127.0.0.1' zelp='%2' kavr='9010' setting='%3' %4/>")
            .arg(QLatin1String(name))
            .arg(server.requestPort())
            .arg(QLatin1String(setting), QLatin1String(extra))
            .toUtf8();
    }
    // Entries are XML fragments joined by the caller. Call this before open(), because prepare()
    // decides from the list whether to show a choice of servers.
    void writeServers(const QByteArray &entries)
    {
        writeFile(dir.filePath(QStringLiteral("despatchsystems.xml")), "<systems>" + entries + "</systems>");
    }
    // Whatever the test needs in the server list, settings and hooks is set up before this call.
    void open()
    {
        window.prepare();
        window.show();
    }
    // The key events are handled before these calls return, so a test can check the outcome on its
    // next line. An empty text presses Return alone.
    void type(const QString &text)
    {
        QTest::keyClicks(window.Edit, text);
        QTest::keyClick(window.Edit, Qt::Key_Return);
    }
    // Name and password go into the same field one after the other. This works only while the
    // window asks for the user name, which it does when opened and again after a failed attempt.
    void logIn(const QString &user, const QString &password)
    {
        type(user);
        type(password);
    }
    int countOf(const QString &name) const { return int(requestNames(server).count(name)); }

    // Members are destroyed in reverse order, so the window goes first and the server and the
    // directory outlive it.
    QTemporaryDir dir;
    DevServer server;
    LoginService login;
    std::unique_ptr<TFZELP> zelp, dd2;
    TFLogin window;
};

TEST(ServerList, EntriesTakeTheIpBeforeTheHostNameAndNeedOne)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("servers.xml")),
                                   "<x><company name='A' ip='10.0.0.1' hostname='a.example' kavr='1' zelp='2' setting='S'/>"
                                   "<other name='skip' ip='10.0.0.9'/>"
                                   "<company name='B' hostname='b.example'/>"
                                   "<company name='C'/></x>");
    // A has both addresses and keeps its ip, B falls back to its host name, and C is left out for
    // having neither. With the element of another name ignored, two of the four remain.
    const QList<tcompany> list = ReadServerList(file);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].ip, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(list[0].setting, QStringLiteral("S"));
    EXPECT_EQ(list[0].kavr, 1);
    EXPECT_EQ(list[0].zelp, 2);
    EXPECT_EQ(list[1].ip, QStringLiteral("b.example"));
    // A port that is not given reads as 0.
    EXPECT_EQ(list[1].kavr, 0);
    // A missing file is not an error here. It gives the same empty list as a file without usable
    // entries.
    EXPECT_TRUE(ReadServerList(dir.filePath(QStringLiteral("missing.xml"))).isEmpty());
}

TEST_F(LoginWindow, OneServerEntryHidesTheListAndIsUsed)
{
    writeServers(entry("Only", "7"));
    open();
    // A child widget also counts as invisible while its window is hidden, so these two checks mean
    // something only after open() has shown the window.
    EXPECT_FALSE(window.CompanyList->isVisible());
    EXPECT_FALSE(window.CompanyLabel->isVisible());
    logIn(QStringLiteral("despatch"), QStringLiteral("despatch"));

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(FZELP->serverPort(), server.requestPort());
    EXPECT_EQ(__global_kavr_port, QStringLiteral("9010"));
    // The entry's registry suffix applies even with the list hidden.
    EXPECT_EQ(__global_regsetting, QStringLiteral("7"));
    EXPECT_TRUE(window.finishLogin());
    EXPECT_EQ(__global_mainheading, QStringLiteral("Only"));
    EXPECT_EQ(platform::Dialogs::title(), QStringLiteral("Only ZEL: despatch"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString()) << "nothing is added to window titles";
}

TEST_F(LoginWindow, SeveralEntriesShowTheListWithTheFirstChosen)
{
    // The second entry has an unresolvable host name, so a login that succeeds shows that the
    // first one was used.
    writeServers(entry("First", "1") + "<company name='Second' hostname='nowhere.invalid' zelp='1'/>");
    open();
    EXPECT_TRUE(window.CompanyList->isVisible());
    ASSERT_EQ(window.CompanyList->count(), 2);
    EXPECT_EQ(window.selectedEntry()->name, QStringLiteral("First"));
    logIn(QStringLiteral("despatch"), QStringLiteral("despatch"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(__global_regsetting, QStringLiteral("1"));
}

TEST_F(LoginWindow, WithoutAServerListTheSettingsAreUsed)
{
    // Without a server list the address and port come from these settings, written before the
    // window is prepared.
    BrelvinKey().writeString(QStringLiteral("ServerAddress"), QStringLiteral("127.0.0.1"));
    BrelvinKey().writeString(QStringLiteral("ZELPPort"), QString::number(server.requestPort()));
    open();
    EXPECT_FALSE(window.CompanyList->isVisible());
    logIn(QStringLiteral("despatch"), QStringLiteral("despatch"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.finishLogin());
    EXPECT_EQ(__global_mainheading, QString());
    // With no list entry there is no heading, and the title takes another form: "ZEL : despatch"
    // with a blank before the colon, against "Only ZEL: despatch" for an entry named Only.
    EXPECT_EQ(platform::Dialogs::title(), QStringLiteral("ZEL : despatch"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString());
}

TEST_F(LoginWindow, NoAddressAnywhereSaysSo)
{
    open();
    logIn(QStringLiteral("despatch"), QStringLiteral("despatch"));
    EXPECT_TRUE(corvane::test::dialogs().wasShown(
        QStringLiteral("No address has been specified. Click setup to enter the address of the server")));
    // The attempt stops before any connection is made, yet it counts as a failure like a wrong
    // password.
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(window.failures, 1);
}

TEST_F(LoginWindow, UserNameThenMaskedPasswordInOneField)
{
    writeServers(entry("Only"));
    open();
    // A name of blanks alone is refused and the prompt stays. The next name is trimmed before it
    // is kept, so "  despatch " becomes "despatch".
    type(QStringLiteral("   "));
    EXPECT_EQ(window.PromptLabel->text(), QStringLiteral("Username"));
    type(QStringLiteral("  despatch "));
    EXPECT_EQ(window.uname, QStringLiteral("despatch"));
    EXPECT_EQ(window.PromptLabel->text(), QStringLiteral("Password"));
    EXPECT_EQ(window.Edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(window.Edit->text().isEmpty());
    // An empty password is not sent: the prompt stays, no request reaches the server, and no
    // attempt is used up.
    type(QString());
    EXPECT_EQ(window.PromptLabel->text(), QStringLiteral("Password"));
    EXPECT_TRUE(server.received().isEmpty());

    QTest::keyClick(window.Edit, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.finishLogin());
}

TEST_F(LoginWindow, TwoWrongPasswordsThenTheRightOneLogIn)
{
    writeServers(entry("Only"));
    open();
    // Each failure puts the field back to a plain user name prompt, which is what allows logIn()
    // to be called again on the same window. Two failures leave the window open; the next test
    // covers the third.
    for (int i = 1; i <= 2; ++i) {
        logIn(QStringLiteral("despatch"), QStringLiteral("wrong"));
        EXPECT_EQ(window.failures, i);
        EXPECT_EQ(window.StatusLabel->text(), QStringLiteral("Login Failed, try again"));
        EXPECT_EQ(window.PromptLabel->text(), QStringLiteral("Username"));
        EXPECT_EQ(window.Edit->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(window.isVisible());
    }
    // A failed verification neither opens the remote-file session nor announces anyone.
    EXPECT_EQ(countOf(QStringLiteral("authenticate/authenticate")), 0);
    EXPECT_TRUE(login.logons().isEmpty());

    logIn(QStringLiteral("despatch"), QStringLiteral("despatch"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(__global_zelusername, QStringLiteral("despatch"));
    EXPECT_EQ(__global_user_profile, QStringLiteral("despatch"));
    ASSERT_EQ(login.logons().size(), 1);
    EXPECT_EQ(login.logons()[0].user, QStringLiteral("despatch"));
    EXPECT_FALSE(login.logons()[0].ip.isEmpty());
    EXPECT_FALSE(FZELP->authid.isEmpty());
    EXPECT_FALSE(FDD2ZELP->authid.isEmpty());
    // The two connections log in separately and hold different sessions. Without a remote file
    // account in the settings, the second one belongs to the user dd2.
    EXPECT_NE(FZELP->authid, FDD2ZELP->authid);
    EXPECT_EQ(server.sessionUser(FDD2ZELP->authid), QStringLiteral("dd2"));
    // Every request after the verification carries the session.
    for (const auto &r : server.received()) {
        // The list of received requests also holds the verifications, which were sent before there
        // was a session, so only the data requests are compared.
        if (r.module == QLatin1String("zelpsmallfiles")) {
            EXPECT_EQ(r.sessionId, FZELP->authid);
        }
    }
}

TEST_F(LoginWindow, TheThirdWrongPasswordEndsTheProgram)
{
    writeServers(entry("Only"));
    open();
    // The window closes by itself on the third failure, without a further key press.
    for (int i = 0; i < 3; ++i)
        logIn(QStringLiteral("despatch"), QStringLiteral("wrong"));
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Too Many Login failures.\rTry again")));
    // The exact list matters: three verifications and nothing else, so no session was opened and
    // no data was loaded for the refused user.
    EXPECT_EQ(requestNames(server), QStringList(3, QStringLiteral("zelpsecurity/verify")));
    EXPECT_FALSE(window.finishLogin());
}

TEST_F(LoginWindow, VerificationsThatFailWithoutAnAnswer)
{
    writeServers(entry("Only"));
    // A dropped connection and an ERROR answer fail without a message box, while an answer that
    // cannot be parsed shows one. All three count as one failed attempt and give the same status
    // text.
    const struct {
        Reply reply;
        const char *box;
    } cases[] = {
        {Reply::hangUp(), nullptr},
        {Reply::raw(Reply::frame("this is not xml")), "Unknown message []"},
        {Reply::zel(QStringLiteral("<verify command='ERROR'/>")), nullptr},
    };
    for (const auto &c : cases) {
        corvane::test::dialogs().clear();
        server.clearReceived();
        // Registering the same module and element again replaces the handler, so each round gets
        // its own reply in place of the login service's.
        server.registerHandler(QStringLiteral("zelpsecurity"), QStringLiteral("verify"),
                               [&c](const Request &) { return c.reply; });
        // A new window per round starts its failure count at 0. With one shared window the third
        // case would end the login instead of asking again.
        TFLogin w;
        w.prepare();
        w.show();
        QTest::keyClicks(w.Edit, QStringLiteral("despatch"));
        QTest::keyClick(w.Edit, Qt::Key_Return);
        QTest::keyClicks(w.Edit, QStringLiteral("despatch"));
        QTest::keyClick(w.Edit, Qt::Key_Return);
        EXPECT_EQ(w.failures, 1);
        EXPECT_EQ(w.StatusLabel->text(), QStringLiteral("Login Failed, try again"));
        EXPECT_EQ(requestNames(server), QStringList{QStringLiteral("zelpsecurity/verify")});
        if (c.box) {
            EXPECT_TRUE(corvane::test::dialogs().wasShown(QString::fromLatin1(c.box)))
                << corvane::test::dialogs().shownTexts().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(corvane::test::dialogs().shown().empty());
        }
    }
}

TEST_F(LoginWindow, TheRemoteFileAccountComesFromTheSettingsAndIsNeverShownOrLogged)
{
    writeServers(entry("Only"));
    BrelvinKey().writeString(QStringLiteral("RemoteFileUser"), QStringLiteral("rfa"));
    BrelvinKey().writeString(QStringLiteral("RemoteFilePassword"), QStringLiteral("Xq7"));
    // The development server must know this account too, or the second connection could not open
    // its session with it.
    login.addUser(QStringLiteral("rfa"), QStringLiteral("Xq7"));
    EXPECT_EQ(ReadRemoteFileAccount().user, QStringLiteral("rfa"));

    // The message handler is a plain function pointer, and only a lambda without captures converts
    // to one, so the list it fills has to be static. It is cleared because a static keeps its
    // content if the test is repeated.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { logged << m; });
    // Debug messages are switched on for all logging categories, so that a password written only
    // to debug output would be caught too.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    open();
    // This attempt fails, because the server learns the password only on the next line. The search
    // below thus covers what is logged and shown on failure as well as on success.
    logIn(QStringLiteral("despatch"), QStringLiteral("s3cret-pw"));
    login.addUser(QStringLiteral("despatch"), QStringLiteral("s3cret-pw"));
    logIn(QStringLiteral("despatch"), QStringLiteral("s3cret-pw"));
    QLoggingCategory::setFilterRules(QString());
    // Logging is put back before the checks, so their own output does not go into the list being
    // searched.
    qInstallMessageHandler(previous);

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(server.sessionUser(FDD2ZELP->authid), QStringLiteral("rfa"));
    // Searches the log, the message boxes and the status line for both the remote file password
    // and the user's own.
    for (const QString &text : logged + corvane::test::dialogs().shownTexts() + QStringList{window.StatusLabel->text()}) {
        EXPECT_FALSE(text.contains(QStringLiteral("Xq7"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret-pw"))) << text.toStdString();
    }
}

TEST_F(LoginWindow, ADriverLoadFailureEndsTheLogin)
{
    writeServers(entry("Only"));
    int distanceCalls = 0;
    // The hook stands in for the driver load and reports failure. What follows in the login must
    // then not happen: the distance program is not started and no configuration value is
    // requested.
    loginHooks().InitDrivers = [] { return false; };
    loginHooks().LaunchDistanceApplication = [&] { ++distanceCalls; };
    open();
    logIn(QStringLiteral("despatch"), QStringLiteral("despatch"));
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Failed to load driver information from ZEL")));
    EXPECT_EQ(distanceCalls, 0);
    EXPECT_EQ(countOf(QStringLiteral("zelpconfig/getconfig")), 0);
}

TEST_F(LoginWindow, LoadingHidesTheFieldAndGrowsTheStatusLine)
{
    writeServers(entry("Only"));
    QStringList seen;
    // The hook doubles as a probe: it runs in the middle of loading, the moment at which the
    // status text can be read as the user would see it.
    loginHooks().InitDrivers = [&] {
        seen << window.StatusLabel->text();
        return true;
    };
    open();
    logIn(QStringLiteral("despatch"), QStringLiteral("despatch"));
    ASSERT_EQ(seen.size(), 1);
    // "Initialising ." and ".." for each of the 14 steps before the drivers
    // and for each of the 2 companies' suburb lists.
    EXPECT_EQ(seen[0], QStringLiteral("Initialising .") + QString(2 * 16, u'.'));
    EXPECT_FALSE(window.Edit->isVisible());
    EXPECT_FALSE(window.ConfigureButton->isVisible());
    EXPECT_FALSE(FZELP->loginRunning);
}

// The main window is opened while the login still shows its finished
// progress, once, and only when everything loaded; by then the user and the
// server's heading, which it shows, are known.
TEST_F(LoginWindow, TheMainWindowOpensBeforeTheLoginCloses)
{
    writeServers(entry("Development server"));
    const struct {
        bool driversLoad;
        int opened;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto &c : cases) {
        loginHooks().InitDrivers = [&c] { return c.driversLoad; };
        // Clears the user and heading of the round before, so that the values recorded below come
        // from this login. The window declared next hides the fixture's login service, which has
        // the same name.
        ResetLoginGlobals();
        TFLogin login;
        QStringList seen;
        QString heading, user;
        // Runs during the login, so the visibility and globals are recorded here and compared
        // afterwards. The length of seen also tells how often the callback ran: once when the
        // drivers load, not at all when they fail.
        login.whenLoaded = [&] {
            seen << (login.isVisible() ? login.StatusLabel->text() : QStringLiteral("closed"));
            heading = __global_mainheading;
            user = __global_zelusername;
        };
        login.prepare();
        login.show();
        QTest::keyClicks(login.Edit, QStringLiteral("despatch"));
        QTest::keyClick(login.Edit, Qt::Key_Return);
        QTest::keyClicks(login.Edit, QStringLiteral("despatch"));
        QTest::keyClick(login.Edit, Qt::Key_Return);
        ASSERT_EQ(seen.size(), c.opened) << c.driversLoad;
        EXPECT_EQ(login.result(), c.driversLoad ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(login.isVisible());
        if (c.opened) {
            EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Initialising ..."))) << seen[0].toStdString();
            EXPECT_EQ(heading, QStringLiteral("Development server"));
            EXPECT_EQ(user, QStringLiteral("despatch"));
        }
    }
}

TEST_F(LoginWindow, ConfigureHandsTheChosenEntryToSetup)
{
    writeServers(entry("First") + "<company name='Second' ip='10.1.1.1' zelp='5' kavr='6'/>");
    open();
    window.CompanyList->setCurrentRow(1);
    QString seenAddress, seenPorts;
    // Replaces the setup dialog. The globals are read inside the callback because they have to be
    // in place by the time setup runs, not just after the click.
    window.runSetup = [&] {
        seenAddress = __global_server_address;
        seenPorts = __global_kavr_port + QLatin1Char('/') + __global_zelp_port;
    };
    window.ConfigureButton->click();
    EXPECT_EQ(seenAddress, QStringLiteral("10.1.1.1"));
    // The order is kavr, then zelp, so the second entry's kavr='6' and zelp='5' read as "6/5".
    EXPECT_EQ(seenPorts, QStringLiteral("6/5"));
}

TEST_F(LoginWindow, ResetDeletesTheChosenServersWindowSizesAfterAsking)
{
    writeServers(entry("First", "X") + entry("Second"));
    // The key name ends in the entry's setting, so the first entry with setting X owns DespatchX.
    const QString key = QStringLiteral("\\Software\\BrelvinSystems\\DespatchX");
    platform::Registry(platform::RegistryScope::User, key).writeInteger(QStringLiteral("width"), 5);
    // A value in a subkey makes sure that the reset removes a key that has children.
    platform::Registry(platform::RegistryScope::User, key + QStringLiteral("\\unalloc")).writeInteger(QStringLiteral("w"), 1);
    open();

    // The queued No answers only the first click, which must leave the key alone. The second click
    // has no queued answer and goes ahead with the deletion.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::No);
    window.ResetButton->click();
    EXPECT_TRUE(platform::Registry(platform::RegistryScope::User, key).keyExists());

    window.ResetButton->click();
    EXPECT_FALSE(platform::Registry(platform::RegistryScope::User, key).keyExists());
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("All window size information has been reset to defaults")));
}

// ---- the configuration values and what follows from them

TEST(LoginRules, TheFirstBookingNumberIsAtLeast2000)
{
    // 2000 is a floor, not just a default: 1500 and -5 are raised to it, and empty or unreadable
    // text gives it too, while 123456 is kept.
    const struct { const char *text; int expected; } cases[] = {
        {"1500", 2000}, {"2000", 2000}, {"123456", 123456}, {"", 2000}, {"abc", 2000}, {"-5", 2000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstJobNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(LoginRules, ExcludedServicesAndCountedCompanies)
{
    // Services are split at commas without trimming, so "ECO, VIP" gives " VIP" with its blank,
    // and an empty setting still gives one empty item. Company codes match in any case. An unknown
    // code becomes company 0, so "SYD,nowhere,MEL" gives 0, 0, 1.
    const struct {
        const char *exclude;
        QStringList servs;
        const char *count;
        QList<int> companies;
    } cases[] = {
        {"", {QString()}, "", {}},
        {"ECO, VIP", {QStringLiteral("ECO"), QStringLiteral(" VIP")}, "mel", {1}},
        {"X", {QStringLiteral("X")}, "SYD,nowhere,MEL", {0, 0, 1}},
    };
    for (const auto &c : cases) {
        ResetLoginGlobals();
        __global_servs.clear();
        // The count says how many of the code slots are in use, so it is set together with the two
        // codes that the lookup is meant to find.
        __global_companycount = 2;
        __global_companyCodes[0] = QStringLiteral("SYD");
        __global_companyCodes[1] = QStringLiteral("MEL");
        __global_excludeservices = QString::fromLatin1(c.exclude);
        __global_onlycountcompany = QString::fromLatin1(c.count);
        ApplyCountSettings();
        EXPECT_EQ(__global_servs, c.servs) << c.exclude;
        EXPECT_EQ(__global_countcompanies, c.companies) << c.count;
        // The separate counter has to agree with the length of the list.
        EXPECT_EQ(__global_countcompany_count, c.companies.size()) << c.count;
    }
    ResetLoginGlobals();
    // This test has no fixture to clean up after it, so it puts the globals back itself.
    __global_companycount = 0;
}

TEST_F(LoginWindow, ConfigurationValuesFromTheServer)
{
    server.setFallbackHandler(DevServer::unhandled);
    // No login takes place here, so the connection is given its address directly.
    zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    // The true values are spelled in different cases on purpose, and all of them must read as
    // true.
    const struct { const char *major, *minor, *value; } values[] = {
        {"despatch", "advancedsplit", "TRUE"}, {"specific", "usa", "true"},
        {"booker", "dontcountservices", "A,B"}, {"booker", "countcompany", "MEL"},
        {"drivermaint", "datatermlabel", "Term"}, {"booking", "followons_generated", "false"},
        {"booking", "includelevy", "True"},   {"first", "bookno", "1500"},
    };
    for (const auto &v : values)
        login.setConfig(QString::fromLatin1(v.major), QString::fromLatin1(v.minor), QString::fromLatin1(v.value));
    ReadConfigurationValues();
    EXPECT_TRUE(__global_multisplit);
    EXPECT_TRUE(__global_usa);
    EXPECT_EQ(__global_excludeservices, QStringLiteral("A,B"));
    EXPECT_EQ(__global_onlycountcompany, QStringLiteral("MEL"));
    EXPECT_EQ(__global_datatermlabel, QStringLiteral("Term"));
    EXPECT_FALSE(__global_noreturnjobs);
    EXPECT_TRUE(__global_includefuellevy);
    // The stored 1500 passes through the same minimum as in FirstJobNumber and comes out as 2000.
    EXPECT_EQ(__global_first_jobno, 2000);
    // One request is sent for each value, eight in all. Reading a further value in
    // ReadConfigurationValues changes this number.
    EXPECT_EQ(countOf(QStringLiteral("zelpconfig/getconfig")), 8);
    // Put back at once because other code depends on it: haversine_km returns miles while it is
    // set.
    __global_usa = false;
}

TEST_F(LoginWindow, CompanyAndServiceAreaTablesKeepTheirIdsInRange)
{
    zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    // Replaces the company handler from SetUp. The ids come out of order and lie on both sides of
    // the highest one allowed, 15.
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("company"), [](const Request &) {
        return Reply::zel(QStringLiteral("<company><company id='15' code='LAST' name='Last'/>"
                                         "<company id='16' code='OUT' name='Outside'/>"
                                         "<company id='2' code='TWO' name='Two'/></company>"));
    });
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("servarea"), [](const Request &) {
        return Reply::zel(QStringLiteral("<servarea><servarea id='7' name='North'/><servarea id='100' name='Problem'/>"
                                         "<servarea id='101' name='Outside'/><servarea id='3' name='South'/></servarea>"));
    });
    ASSERT_TRUE(ReadCompanies());
    // The count is the highest accepted id plus one, not the number of companies: ids 15 and 2
    // give 16. The lower id arriving last does not reduce it, and id 16 is skipped.
    EXPECT_EQ(__global_companycount, 16);
    EXPECT_EQ(__global_companyCodes[15], QStringLiteral("LAST"));
    EXPECT_EQ(__global_companies[2], QStringLiteral("Two"));
    EXPECT_EQ(GetCompanyNumberFromCode(QStringLiteral("two")), 2);
    // A code that is not in the table gives 0, the same number as the company with id 0, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(GetCompanyNumberFromCode(QStringLiteral("OUT")), 0);
    ASSERT_TRUE(ReadServiceAreas());
    EXPECT_EQ(__global_servareas[100], QStringLiteral("Problem"));
    EXPECT_EQ(__global_servareas[3], QStringLiteral("South"));
    EXPECT_EQ(__global_problemjobs, 100);
    // Problems from both reads collect in one list, in the order in which they were met.
    EXPECT_EQ(ReferenceDataProblems(), (QStringList{QStringLiteral("Company id 16 outside 0..15 skipped"),
                                                    QStringLiteral("Service area id 101 outside 0..100 skipped")}));

    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("company"),
                           [](const Request &) { return Reply::hangUp(); });
    // A failed read reports false and also empties the table, so no company of the earlier read
    // stays behind.
    EXPECT_FALSE(ReadCompanies());
    EXPECT_EQ(__global_companycount, 0);
    EXPECT_TRUE(__global_companies[2].isEmpty());
    __global_companycount = 0;
}

// ---- the update offered in the login window

class LoginUpdate : public LoginWindow {
protected:
    // The base SetUp must run first: it points UpdateURL at a port where nothing answers, and
    // would otherwise overwrite the address set here.
    void SetUp() override
    {
        LoginWindow::SetUp();
        ASSERT_TRUE(updates.listen());
        BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:%1").arg(updates.port()));
        // The site's update key, and the service signing what it publishes with it.
        BrelvinKey().writeString(QStringLiteral("UpdatePublicKey"), devserver::DevUpdatePublicKeyFile());
        QFile signingKey(devserver::DevUpdateKeyFile());
        ASSERT_TRUE(signingKey.open(QIODevice::ReadOnly));
        updates.setSigningKey(signingKey.readAll());
        programDir = std::make_unique<QTemporaryDir>();
        // The window is told that the running program is a file in a temporary directory, so an
        // update replaces that file and not the test program.
        window.programPath = programDir->filePath(QStringLiteral("corvane"));
        // The literal is split because a hexadecimal escape takes in all the hex digits after it:
        // written as one, the E of ELF would become part of the number.
        writeFile(window.programPath, "\x7f" "ELF running");
        // Records the path instead of starting anything, and returns true so that the update
        // carries on as if the new program were running.
        window.startProgram = [this](const QString &p) {
            started << p;
            return true;
        };
        // Counts the request to quit; really quitting would end the whole test run.
        window.terminateApplication = [this] { ++terminated; };
    }
    // Publishes a version description and the program it names. The announced size is taken from
    // the program itself, so an undisturbed download matches it. Call this before checkVersion().
    void offer(const char *major, const QByteArray &program)
    {
        updates.publish(QStringLiteral("version.xml"),
                        "<version><application name='zel' major='" + QByteArray(major)
                            + "' minor='0' build='0' filename='corvane.next' filesize='"
                            + QByteArray::number(program.size()) + "' description='Better'/></version>");
        updates.publish(QStringLiteral("corvane.next"), program);
    }
    void checkVersion()
    {
        // Opening the window starts the check, and the timer going inactive marks its end. Before
        // that the version label and the update button are not yet settled.
        open();
        ASSERT_TRUE(corvane::test::waitFor([&] { return !window.VersionTimer->isActive(); }));
    }
    QByteArray program() const
    {
        // Gives an empty array when the file cannot be opened, so comparing with the expected
        // content also fails if the program has vanished.
        QFile f(window.programPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    devserver::UpdateHttpServer updates;
    std::unique_ptr<QTemporaryDir> programDir;
    QStringList started;
    int terminated = 0;
    const QByteArray next = QByteArray("\x7f" "ELF next");
};

TEST_F(LoginUpdate, ANewerBuildIsDownloadedSwappedAndStarted)
{
    offer("99", next);
    checkVersion();
    // The version is shown padded, so 99, 0 and 0 become 99.00.000.
    EXPECT_EQ(window.VersionLabel->text(), QStringLiteral("Version 99.00.000 available"));
    ASSERT_TRUE(window.UpdateButton->isVisible());

    // Download, swap, start and the request to quit have all happened when click() returns. The
    // dialog ends as rejected because nobody has logged in.
    window.UpdateButton->click();
    EXPECT_EQ(program(), next);
    EXPECT_EQ(started, QStringList{window.programPath});
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(window.result(), QDialog::Rejected);

    // The next start reports the update and looks for nothing else.
    const int requests = updates.requestCount();
    // A second window with the same program path plays the restarted program. It reports the
    // update, leaves no ZEL.old beside the program, and sends no request to the update server.
    TFLogin again;
    again.programPath = window.programPath;
    again.prepare();
    again.show();
    ASSERT_TRUE(corvane::test::waitFor([&] { return !again.VersionTimer->isActive(); }));
    EXPECT_EQ(again.VersionLabel->text(), QStringLiteral("UPDATE SUCCESSFUL"));
    EXPECT_FALSE(QFileInfo::exists(programDir->filePath(QStringLiteral("ZEL.old"))));
    EXPECT_EQ(updates.requestCount(), requests);
}

// Without the site's key the window says that a newer build exists, and the
// console neither fetches, replaces nor starts a program.
TEST_F(LoginUpdate, WithoutASiteKeyANewerBuildIsOnlyAnnounced)
{
    BrelvinKey().writeString(QStringLiteral("UpdatePublicKey"), QString());
    // The offered program is a harmless text, different from the running one, so a replacement
    // would show in the content check below.
    offer("99", QByteArray("#!/bin/sh\necho replaced\n"));
    const int before = updates.requestCount();
    checkVersion();
    EXPECT_EQ(window.VersionLabel->text(), QStringLiteral("Version 99.00.000 available"));
    EXPECT_FALSE(window.UpdateButton->isVisible());
    EXPECT_EQ(updates.requestCount(), before + 1) << "only version.xml";
    EXPECT_EQ(program(), QByteArray("\x7f" "ELF running"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(terminated, 0);
}

TEST_F(LoginUpdate, NothingNewerOffersNothing)
{
    offer("0", next);
    checkVersion();
    EXPECT_FALSE(window.UpdateButton->isVisible());
    // With nothing newer on offer, the label shows the running version, which starts with 1.
    EXPECT_TRUE(window.VersionLabel->text().startsWith(QStringLiteral("Version 1.")));
}

TEST_F(LoginUpdate, ABrokenDownloadKeepsTheRunningProgramAndStartsNothing)
{
    offer("99", next);
    // The description still announces the full 9 bytes, so a transfer that breaks off early must
    // not be taken for the new program.
    updates.setTruncateAt(3);
    checkVersion();
    window.UpdateButton->click();
    EXPECT_EQ(program(), QByteArray("\x7f" "ELF running"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(terminated, 0);
    EXPECT_FALSE(window.UpdateButton->isVisible());
    // A failed update does not close the window, so the user can still log in with the program
    // that is running.
    EXPECT_TRUE(window.isVisible());
}

TEST_F(LoginUpdate, AFailedSwapIsReportedAndStartsNothing)
{
    offer("99", next);
    checkVersion();
    // The program file is gone: it cannot be moved aside.
    QFile::remove(window.programPath);
    // The download itself works this time, and it is the step after it that fails, so the failure
    // must be reported and nothing started.
    window.UpdateButton->click();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Could not move the running program aside")));
    // The downloaded file must not be left in the current directory, which SetUp made this one.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("corvane.next"))));
}

}
