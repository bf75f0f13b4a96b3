/*
 * Runs a whole console login against servers inside the test process, then checks the order of the
 * requests and what the load leaves in the globals. The fixture fills the login, reference data
 * and driver stores, writes a server file that points to the test server's port, and creates the
 * two TFZELP objects that the globals refer to. The test types both entries into the login window
 * and calls finishLogin(), while a wrapped InitDrivers hook marks where the driver load begins.
 * The results live in globals, so TearDown resets them group by group.
 */
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/LoginService.h"
#include "devserver/RefDataServer.h"
#include "jobs/Distances.h"
#include "jobs/JobsInstall.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

#include <gtest/gtest.h>

using devserver::Reply;
using devserver::Request;

namespace {

// What the server received, as "module/element", with the file name of small-file loads.
QStringList requestNames(const devserver::DevServer &server)
{
    // received() is not cleared here, so a later call gives the earlier names again followed by
    // the new ones. The test relies on this when it cuts off the first part with mid().
    QStringList names;
    for (const auto &r : server.received()) {
        QString name = r.module + QLatin1Char('/') + r.element;
        pugi::xml_document doc;
        const QByteArray utf8 = r.xmlText.toUtf8();
        doc.load_buffer(utf8.constData(), size_t(utf8.size()));
        if (const pugi::xml_node load = doc.document_element().child("xmlload"))
            name += QLatin1Char(':') + QString::fromUtf8(load.attribute("filename").value());
        names << name;
    }
    return names;
}

class LoginSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Relative file names now resolve in the temporary directory, where despatchsystems.xml is
        // written below.
        QDir::setCurrent(dir.path());

        // The server must listen before the server file is written, because requestPort() goes
        // into that file.
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(refData.load());
        refData.install(server);
        login.install(server);
        drivers.install(server, &refData);
        for (int n = 1; n <= 120; ++n)
            drivers.addDriver(devserver::ListRecord().set(QStringLiteral("dr_number"), n));
        login.setConfig(QStringLiteral("first"), QStringLiteral("bookno"), QStringLiteral("1500"));
        login.setConfig(QStringLiteral("booker"), QStringLiteral("countcompany"), QStringLiteral("BRM"));
        // Each distance is b - a, so the value shows which pair was read: from 3 to 10 the test
        // expects 7, and swapped arguments would not give that.
        login.setDistanceGrid(devserver::LoginService::MakeDistanceGrid(1000, [](int a, int b) { return b - a; }));
        ASSERT_TRUE(refData.setFile(QStringLiteral("despatchPreferences.xml"), QStringLiteral("<zel PrefUseDistanceGrids='true'/>")));
        server.setFallbackHandler(devserver::DevServer::unhandled);

        QFile servers(dir.filePath(QStringLiteral("despatchsystems.xml")));
        ASSERT_TRUE(servers.open(QIODevice::WriteOnly));
        servers.write(QStringLiteral("<s><company name='Dev' ip='127.0.0.1' zelp='%1' kavr='9010'/></s>")
                          .arg(server.requestPort())
                          .toUtf8());
        servers.close();

        BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:1"));
        zelp = std::make_unique<TFZELP>();
        dd2 = std::make_unique<TFZELP>();
        // The fixture owns both objects and the globals only borrow them, so they may be used only
        // until TearDown.
        FZELP = zelp.get();
        FDD2ZELP = dd2.get();
        InstallJobs();
    }
    void TearDown() override
    {
        // Both objects go first, while the handlers, preferences and globals reset below are still
        // in place.
        zelp.reset();
        dd2.reset();
        distances::Reset();
        InitSuburbs();
        ResetDriverListHandler();
        ResetLoginHooks();
        ResetPreferences();
        ResetReferenceData();
        ResetLoginGlobals();
        ResetLayoutOptions();
        ResetGlobals();
    }

    using DevServer = devserver::DevServer;
    QTemporaryDir dir;
    DevServer server;
    devserver::LoginService login;
    devserver::RefDataServer refData;
    devserver::ListServer lists;
    // Members are built in declaration order, so lists has to stand before drivers, which takes it
    // in its constructor.
    devserver::DespatchListStore drivers{lists};
    std::unique_ptr<TFZELP> zelp, dd2;
};

TEST_F(LoginSequence, LogsInAndLoadsEverythingInOrder)
{
    QStringList atDrivers;
    // The hook is copied before it is replaced, so the wrapper calls the earlier one and not
    // itself. Passing its result on lets the real driver load run after the snapshot.
    auto installed = loginHooks().InitDrivers;
    loginHooks().InitDrivers = [&] {
        atDrivers = requestNames(server);
        return installed ? installed() : true;
    };

    TFLogin window;
    window.prepare();
    window.show();
    QTest::keyClicks(window.Edit, QStringLiteral("despatch"));
    QTest::keyClick(window.Edit, Qt::Key_Return);
    QTest::keyClicks(window.Edit, QStringLiteral("despatch"));
    QTest::keyClick(window.Edit, Qt::Key_Return);
    ASSERT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.finishLogin());

    const QStringList before{
        QStringLiteral("zelpsecurity/verify"),
        QStringLiteral("authenticate/authenticate"),
        QStringLiteral("despatch/logon"),
        QStringLiteral("zelpsmallfiles/company"),
        QStringLiteral("zelpsmallfiles/servarea"),
        QStringLiteral("GetSuburbList/suburb"),
        QStringLiteral("GetSuburbList/suburb"),
        QStringLiteral("GetSuburbList/suburb"),
        QStringLiteral("zelpsmallfiles/vehicle"),
        QStringLiteral("zelpsmallfiles/notecodes"),
        QStringLiteral("zelpsmallfiles/xmlload:ranks.xml"),
        QStringLiteral("zelpsmallfiles/xmlload:zonenames.xml"),
        QStringLiteral("zelpsmallfiles/xmlload:zonecolours.xml"),
        QStringLiteral("zelpsmallfiles/xmlload:areanames.xml"),
        QStringLiteral("despatch/printerlist"),
        QStringLiteral("zelpsmallfiles/xmlload:servarearedirect.xml"),
        QStringLiteral("zelpsmallfiles/xmlload:despatchPreferences.xml"),
        QStringLiteral("zelpsmallfiles/asset"),
        QStringLiteral("zelpsmallfiles/xmlload:wox.xml"),
    };
    // The whole list is compared, so a missing, extra or reordered request before the driver load
    // fails here.
    EXPECT_EQ(atDrivers, before);

    // The driver file, then eight configuration values, then the distance grid.
    const QStringList after = requestNames(server).mid(atDrivers.size());
    QStringList expectedAfter(8, QStringLiteral("zelpconfig/getconfig"));
    expectedAfter << QStringLiteral("rawdistance/distance");
    // Strictly greater, so at least one request is left in front of the nine, and the subtractions
    // below cannot go negative.
    ASSERT_GT(after.size(), expectedAfter.size());
    EXPECT_EQ(after.first(), QStringLiteral("zelpisam/driver"));
    // The number of driver requests is left open. With 12 requests in after, mid(3) gives the last
    // nine to compare, and the first three must hold no getconfig.
    EXPECT_EQ(after.mid(after.size() - expectedAfter.size()), expectedAfter);
    EXPECT_FALSE(after.mid(0, after.size() - expectedAfter.size()).contains(QStringLiteral("zelpconfig/getconfig")));
    ASSERT_NE(dlHandler, nullptr);
    EXPECT_EQ(dlHandler->driverList().size(), 120u);

    // Every request after the verification carries the console's session; the
    // remote-file login has its own.
    const auto &received = server.received();
    // Index 0 is zelpsecurity/verify, sent without a session. Index 1 is
    // authenticate/authenticate, which the loop skips by starting at 2.
    EXPECT_TRUE(received[0].sessionId.isEmpty());
    for (qsizetype i = 2; i < received.size(); ++i)
        EXPECT_EQ(received[i].sessionId, FZELP->authid) << i;

    // What the load left behind.
    EXPECT_EQ(__global_companycount, 3);
    // The configured bookno is 1500, yet the load is expected to leave 2000 here, so this is not
    // the raw setting.
    EXPECT_EQ(__global_first_jobno, 2000);
    EXPECT_EQ(__global_countcompanies, QList<int>{1});
    EXPECT_EQ(__global_servs, QStringList{QString()});
    ASSERT_NE(GetSuburbByNumber(0, 1), nullptr);
    EXPECT_EQ(GetSuburbByNumber(0, 1)->name, QStringLiteral("KENFORD"));
    EXPECT_EQ(suburbList(0).size(), 140);
    EXPECT_EQ(suburbList(2).size(), 80);
    EXPECT_FALSE(__global_vehicles.isEmpty());
    EXPECT_EQ(distances::maxGrid(), 1000);
    EXPECT_EQ(GetDistance(0, 3, 10), 7);
    EXPECT_FALSE(FZELP->loginRunning);
    EXPECT_EQ(__global_mainheading, QStringLiteral("Dev"));
}

}
