/*
 * Gives tests a local development server with reference data and points the two global connections
 * at it. SetUp clears the process-wide state, loads and installs the data, then starts listening
 * before the clients learn the port.
 */
#pragma once

#include "devserver/DevServer.h"
#include "devserver/RefDataServer.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

// The console's two connections against an in-process development server
// seeded with the reference data folder; every process-wide list reset.
class RefDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetLayoutOptions();
        ResetPreferences();
        ResetReferenceData();
        QString error;
        ASSERT_TRUE(data.load(&error)) << error.toStdString();
        data.install(server);
        ASSERT_TRUE(server.listen());
        for (TFZELP *c : {&main, &files})
            c->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &main;
        FDD2ZELP = &files;
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        FZELP = nullptr;
        FDD2ZELP = nullptr;
        ResetPreferences();
        ResetReferenceData();
        ResetLayoutOptions();
        ResetGlobals();
    }

    // Every request of the module answers with a failure status.
    void failModule(const QString &module, const QString &element)
    {
        // The handler captures the element name by value because it runs after this call has
        // returned.
        server.registerHandler(module, element, [element](const devserver::Request &) {
            return devserver::Reply::zel(QStringLiteral("<%1 STATUS=\"FAILED\" status=\"FAILED\" ERROR=\"down\"/>").arg(element));
        });
    }

    // Declared before the clients, so it is destroyed after them.
    devserver::DevServer server;
    devserver::RefDataServer data;
    TFZELP main;
    TFZELP files;
};
