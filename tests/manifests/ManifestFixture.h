#pragma once

// What the manifest tests share: the development server's despatch module
// with its manifests on loopback, FZELP and the job list pointed at it, so
// that every command goes to the server and its changed jobs come back
// through the job cache.

#include "support/QtPrinters.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/ManifestServer.h"
#include "link/DespatchCommand.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace manifesttest {

// "element a=1 b=2 [child c=3] | element ..." of a request, in wire order.
inline QString Describe(const QString &xmlText)
{
    pugi::xml_document doc;
    doc.load_string(xmlText.toUtf8().constData());
    const std::function<QString(const pugi::xml_node &)> one = [&](const pugi::xml_node &e) {
        QString text = QString::fromUtf8(e.name());
        for (const pugi::xml_attribute a : e.attributes())
            text += QLatin1Char(' ') + QString::fromUtf8(a.name()) + QLatin1Char('=') + QString::fromUtf8(a.value());
        for (const pugi::xml_node c : e.children()) {
            if (c.type() == pugi::node_element)
                text += QStringLiteral(" [") + one(c) + QLatin1Char(']');
            else if (c.type() == pugi::node_pcdata)
                text += QStringLiteral(" \"") + QString::fromUtf8(c.value()) + QLatin1Char('"');
        }
        return text;
    };
    QStringList elements;
    for (const pugi::xml_node e : doc.document_element().children())
        elements << one(e);
    return elements.join(QStringLiteral(" | "));
}

// A list job attribute text for DespatchCommandServer::addJob: a job of
// area 1 from Alpha (10) to Beta (20), unless more gives other values.
inline QString JobAttributes(int book, int day, const QString &more = QString())
{
    const std::pair<const char *, const char *> defaults[] = {{"sa", "1"},     {"company", "0"}, {"client", "ACME"},
                                                              {"serv", "STD"}, {"froms", "Alpha"}, {"tos", "Beta"},
                                                              {"pu", "10"},    {"dp", "20"},     {"pcs", "2"},
                                                              {"wgt", "30"}};
    QString text = QStringLiteral("book=\"%1\" bday=\"%2\" %3").arg(book).arg(day).arg(more);
    for (const auto &[name, value] : defaults)
        if (!more.contains(QLatin1String(name) + QLatin1String("=\"")))
            text += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), QLatin1String(value));
    return text;
}

}

class ManifestServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        corvane::test::FixClockAt(); // the planning tests' jobs are today's, ready in the morning
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        InitJobListHandler();
        __global_zelusername = QStringLiteral("anna");
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(lists.listen());
        despatch.install(server);
        manifests.install(server);
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        comms.RegisterList(QStringLiteral("joblist"), &active, true);
        comms.StartComms();
        ASSERT_TRUE(corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("joblist")) == 1; }));
    }
    void TearDown() override
    {
        comms.FinishComms();
        FZELP = nullptr;
        ResetDespatchCommands();
        ResetGlobals();
        ResetLoginGlobals();
        ResetPreferences();
        ResetLayoutOptions();
        ResetReferenceData();
        InitJobListHandler();
        QLocale::setDefault(QLocale::system());
    }

    // A job on the server's active list, and in the cache once pushed.
    void addJob(int book, int day, const QString &more = QString())
    {
        despatch.addJob(manifesttest::JobAttributes(book, day, more));
        ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->GetJob(book, day) != nullptr; }));
    }
    // Waits until the cached job satisfies pred.
    bool cachedJob(int book, int day, const std::function<bool(const TListJob &)> &pred)
    {
        return corvane::test::waitFor([&] {
            const TListJob *j = jlHandler->GetJob(book, day);
            return j && pred(*j);
        });
    }
    // The last request to despatch, described.
    QString lastRequest(const QString &module = QStringLiteral("despatch")) const
    {
        for (auto r = server.received().rbegin(); r != server.received().rend(); ++r)
            if (r->module == module)
                return manifesttest::Describe(r->xmlText);
        return {};
    }
    // The last request to despatch of that command, described.
    QString lastCommand(const QString &command) const
    {
        const QString mark = QStringLiteral(" command=") + command;
        for (auto r = server.received().rbegin(); r != server.received().rend(); ++r) {
            const QString text = manifesttest::Describe(r->xmlText);
            if (r->module == QLatin1String("despatch") && (text.contains(mark + QLatin1Char(' ')) || text.endsWith(mark)))
                return text;
        }
        return {};
    }
    // The scripted answer of one manifest command.
    void answer(const QString &command, const QString &replyInner)
    {
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("manifest"), command,
                               [=](const devserver::Request &) { return devserver::Reply::zel(replyInner); });
    }

    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchCommandServer despatch{lists};
    devserver::ManifestServer manifests{lists, despatch};
    TFZELP zelp;
    TDListComms comms;
    TListCommsFunction active{[](int f, const pugi::xml_node &item, int id) { jlHandler->JobListHandler(f, item, id); }};
};
