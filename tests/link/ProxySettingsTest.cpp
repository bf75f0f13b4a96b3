/*
 * Checks how the http_proxy environment variable becomes a proxy and that the update client uses
 * it. One test runs a table of settings through SystemHttpProxy; the other lets a local HTTP
 * server play the proxy and counts the requests reaching it. The variable belongs to the whole
 * process, so the fixture saves and restores it.
 */
#include "devserver/UpdateHttpServer.h"
#include "link/Globals.h"
#include "link/ProxySettings.h"
#include "link/VerInfo/UpdateService.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>

namespace {
struct ProxySettings : ::testing::Test {
    // qgetenv gives an empty array for both an empty and an unset variable, so presence is
    // recorded separately.
    void SetUp() override { m_saved = qgetenv("http_proxy"); m_had = qEnvironmentVariableIsSet("http_proxy"); }
    void TearDown() override
    {
        if (m_had)
            qputenv("http_proxy", m_saved);
        else
            qunsetenv("http_proxy");
    }
    QByteArray m_saved;
    bool m_had = false;
};
}

TEST_F(ProxySettings, ReadsTheHttpProxyOfTheEnvironment)
{
    // A null host means no proxy is expected. Blanks are trimmed, the host is lower-cased, and a
    // port is required: 99999 exceeds the limit of 65535.
    const struct { const char *setting; const char *host; int port; } cases[] = {
        {"http://proxy.example:3128", "proxy.example", 3128},
        {"http://proxy.example:3128/", "proxy.example", 3128},
        {"proxy.example:8080", "proxy.example", 8080},
        {" 10.0.0.1:80 ", "10.0.0.1", 80},
        {"HTTP://Proxy.Example:3128", "proxy.example", 3128},
        {"", nullptr, 0},
        {"proxy.example", nullptr, 0},          // no port
        {"proxy.example:abc", nullptr, 0},
        {"proxy.example:99999", nullptr, 0},
        {"socks5://proxy.example:1080", nullptr, 0},
        {"http://:3128", nullptr, 0},
    };
    for (const auto &c : cases) {
        qputenv("http_proxy", c.setting);
        const QNetworkProxy proxy = SystemHttpProxy();
        if (!c.host) {
            EXPECT_EQ(proxy.type(), QNetworkProxy::NoProxy) << c.setting;
            continue;
        }
        EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy) << c.setting;
        EXPECT_EQ(proxy.hostName(), QString::fromLatin1(c.host)) << c.setting;
        EXPECT_EQ(proxy.port(), c.port) << c.setting;
    }
    qunsetenv("http_proxy");
    EXPECT_EQ(SystemHttpProxy().type(), QNetworkProxy::NoProxy);
}

// The update service goes through the workstation's proxy: the request for
// an address nothing listens on reaches the proxy, which answers for it.
TEST_F(ProxySettings, TheUpdateServiceGoesThroughTheProxy)
{
    devserver::UpdateHttpServer proxy;
    ASSERT_TRUE(proxy.listen());
    proxy.publish(QStringLiteral("version.xml"), "<version/>");
    BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:1"));

    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toLatin1());
    EXPECT_EQ(UpdateClient(ReadUpdateServiceSettings()).fetchVersionFile(), QByteArray("<version/>"));
    EXPECT_EQ(proxy.requestCount(), 1);

    qunsetenv("http_proxy");
    EXPECT_TRUE(UpdateClient(ReadUpdateServiceSettings()).fetchVersionFile().isEmpty()) << "straight to the address";
    // The count staying at 1 shows that the second fetch did not pass through the proxy.
    EXPECT_EQ(proxy.requestCount(), 1);
}
