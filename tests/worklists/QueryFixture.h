#pragma once

// The development server's query side on loopback: requests on FZELP, the
// list "query" on the console's first list channel (DListComms), and the
// day's store for job particulars.

#include "QueryTestData.h"
#include "support/TestMain.h"

#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/QueryServer.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "worklists/QueriesInstall.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class QueryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(lists.listen());
        queries.install(server);
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_zelusername = QStringLiteral("anna");
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        channel = std::make_unique<TDListComms>();
        DListComms = channel.get();
        InstallQueries();
    }
    void TearDown() override
    {
        if (channel)
            channel->FinishComms();
        DListComms = nullptr;
        channel.reset();
        FZELP = nullptr;
    }

    // Connects the list channel and waits until the list is subscribed.
    bool connectQueries()
    {
        channel->StartComms();
        return corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("query")) == 1; });
    }
    // Every push so far has been taken in.
    bool settled()
    {
        return corvane::test::waitFor([&] { return lists.acknowledgements() == lists.messagesSent(); });
    }

    // The element of the last request that had one, as "name=value" in the order sent.
    QStringList lastAttributes(const QString &element = QStringLiteral("query"))
    {
        QStringList out;
        pugi::xml_document doc;
        pugi::xml_node e;
        for (qsizetype i = server.received().size() - 1; i >= 0 && !e; --i) {
            doc.load_string(server.received().at(i).xmlText.toUtf8().constData());
            e = doc.document_element().child(element.toUtf8().constData());
        }
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            out << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
        return out;
    }
    // The requests of that module received so far.
    QList<devserver::Received> receivedFrom(const QString &module) const
    {
        QList<devserver::Received> out;
        for (const devserver::Received &r : server.received())
            if (r.module.compare(module, Qt::CaseInsensitive) == 0)
                out << r;
        return out;
    }

    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchListStore store{lists};
    devserver::QueryServer queries{lists, &store};
    TFZELP zelp;
    std::unique_ptr<TDListComms> channel;
};
