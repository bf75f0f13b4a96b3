/*
 * Runs job tests against a seeded server whose day is fixed at 7 January 2021, the same day load()
 * asks for. Tests override single replies with script() or hangUp(), which both register through
 * answer(), and must do so before making the request concerned.
 */
#pragma once

#include "jobs/TZELJob.h"
#include "link/Preferences.h"
#include "support/SeededServer.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <memory>

using corvane::test::money;

// The seeded development server on loopback with FZELP pointed at it.
class JobServerTest : public ::testing::Test, protected SeededServer {
protected:
    static QDate day() { return QDate(2021, 1, 7); }

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_TRUE(startSeededServer(day()));
        PrefGSTValue = 10;
    }
    void TearDown() override { stopSeededServer(); }

    TZELJob load(int book)
    {
        const std::optional<TZELJob> job = LoadZELJob(book, day());
        // Not fatal: a job that fails to load is reported with the last XML, and the test goes on
        // with a default one.
        EXPECT_TRUE(job.has_value()) << book << ": " << zelp->xmlText().toStdString();
        return job.value_or(TZELJob());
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
};
