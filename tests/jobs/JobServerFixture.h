#pragma once

#include "devserver/DevServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "jobs/TZELJob.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <memory>

using corvane::test::money;

// The seeded development server on loopback with FZELP pointed at it.
class JobServerTest : public ::testing::Test {
protected:
    static QDate day() { return QDate(2021, 1, 7); }

    void SetUp() override
    {
        store.seed(day());
        devserver::installJobHandlers(server, store);
        ASSERT_TRUE(server.listen());
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
        __global_zelusername = QStringLiteral("anna");
        PrefGSTValue = 10;
    }
    void TearDown() override
    {
        zelp.reset();
        ResetLoginGlobals();
        ResetPreferences();
    }

    TZELJob load(int book)
    {
        const std::optional<TZELJob> job = LoadZELJob(book, day());
        EXPECT_TRUE(job.has_value()) << book << ": " << zelp->xmlText().toStdString();
        return job.value_or(TZELJob());
    }

    // The last request's command element as the server parsed it.
    pugi::xml_node lastRequest()
    {
        m_last = std::make_shared<pugi::xml_document>();
        const QByteArray text = server.received().last().xmlText.toUtf8();
        m_last->load_buffer(text.constData(), std::size_t(text.size()));
        return m_last->document_element();
    }

    // Requests of module, element and command answer with exactly this XML.
    void script(const char *module, const char *element, const char *command, const QString &replyXml)
    {
        answer(module, element, command, [replyXml](const devserver::Request &) { return devserver::Reply::xml(replyXml); });
    }
    // ... or are dropped without an answer.
    void hangUp(const char *module, const char *element, const char *command)
    {
        answer(module, element, command, [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    }
    void answer(const char *module, const char *element, const char *command, devserver::Handler handler)
    {
        server.registerHandler(QString::fromLatin1(module), QString::fromLatin1(element), QString::fromLatin1(command),
                               std::move(handler));
    }

    devserver::DevServer server;
    devserver::JobStore store;
    std::unique_ptr<TFZELP> zelp;

private:
    std::shared_ptr<pugi::xml_document> m_last;
};
