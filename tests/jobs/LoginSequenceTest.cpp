#include "devserver/DevServer.h"
#include "devserver/LoginService.h"
#include "jobs/Distances.h"
#include "jobs/JobLoginHooks.h"
#include "jobs/Suburbs.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

#include <gtest/gtest.h>

static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using devserver::Reply;
using devserver::Request;

namespace {

// What the server received, as "module/element", with the file name of small-file loads.
QStringList requestNames(const devserver::DevServer &server)
{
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
        ResetGlobals();
        ResetLoginGlobals();
        ResetReferenceData();
        ResetPreferences();
        ResetLayoutOptions();
        ResetLoginHooks();
        distances::Reset();
        QDir::setCurrent(dir.path());

        ASSERT_TRUE(server.listen());
        login.install(server);
        login.setConfig(QStringLiteral("first"), QStringLiteral("bookno"), QStringLiteral("1500"));
        login.setConfig(QStringLiteral("booker"), QStringLiteral("countcompany"), QStringLiteral("MEL"));
        login.setDistanceGrid(devserver::LoginService::MakeDistanceGrid(1000, [](int a, int b) { return b - a; }));
        server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("company"), [](const Request &) {
            return Reply::zel(QStringLiteral("<company><company id='0' code='SYD' name='Sydney'/>"
                                             "<company id='1' code='MEL' name='Melbourne'/></company>"));
        });
        server.registerHandler(QStringLiteral("GetSuburbList"), QStringLiteral("suburb"), [](const Request &r) {
            const int company = r.attribute(QStringLiteral("company")).toInt();
            return Reply::xml(QStringLiteral("<suburbs><suburb code='%1' name='Town %2' postcode='2000'/>"
                                             "<suburb code='9' name='  '/></suburbs>")
                                  .arg(10 + company)
                                  .arg(company));
        });
        server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload"), [](const Request &r) {
            if (r.attribute(QStringLiteral("filename")) == QLatin1String("despatchPreferences.xml"))
                return Reply::zel(QStringLiteral("<xmlload STATUS='SUCCESS'><zel PrefUseDistanceGrids='true'/></xmlload>"));
            return DevServer::unhandled(r);
        });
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
        FZELP = zelp.get();
        FDD2ZELP = dd2.get();
        InstallJobLoginHooks();
    }
    void TearDown() override
    {
        zelp.reset();
        dd2.reset();
        distances::Reset();
        ResetSuburbs();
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
    std::unique_ptr<TFZELP> zelp, dd2;
};

TEST_F(LoginSequence, LogsInAndLoadsEverythingInOrder)
{
    QStringList atDrivers;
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
    EXPECT_EQ(atDrivers, before);

    // After the drivers: eight configuration values, then the distance grid.
    const QStringList after = requestNames(server).mid(atDrivers.size());
    QStringList expectedAfter(8, QStringLiteral("zelpconfig/getconfig"));
    expectedAfter << QStringLiteral("rawdistance/distance");
    EXPECT_EQ(after, expectedAfter);

    // Every request after the verification carries the console's session; the
    // remote-file login has its own.
    const auto &received = server.received();
    EXPECT_TRUE(received[0].sessionId.isEmpty());
    for (qsizetype i = 2; i < received.size(); ++i)
        EXPECT_EQ(received[i].sessionId, FZELP->authid) << i;

    // What the load left behind.
    EXPECT_EQ(__global_companycount, 2);
    EXPECT_EQ(__global_first_jobno, 2000);
    EXPECT_EQ(__global_countcompanies, QList<int>{1});
    EXPECT_EQ(__global_servs, QStringList{QString()});
    ASSERT_NE(GetSuburbByNumber(0, 10), nullptr);
    ASSERT_NE(GetSuburbByNumber(1, 11), nullptr);
    EXPECT_EQ(GetSuburbByNumber(1, 11)->name, QStringLiteral("Town 1"));
    EXPECT_EQ(GetSuburbByNumber(1, 10), nullptr);
    EXPECT_EQ(GetSuburbByNumber(0, 9), nullptr); // blank names are dropped
    EXPECT_EQ(distances::maxGrid(), 1000);
    EXPECT_EQ(GetDistance(0, 3, 10), 7);
    EXPECT_FALSE(FZELP->loginRunning);
    EXPECT_EQ(__global_mainheading, QStringLiteral("Dev"));
}

}
