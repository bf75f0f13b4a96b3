/*
 * Starts each test from reset globals and layout options, with the server loaded, listening and
 * reached through three connections. Two of them are published as the globals FZELP and FDD2ZELP;
 * the third is handed out by tests that need a second console.
 */
#pragma once

// Two consoles' remote-file connections against an in-process development
// server holding the seeded geofence file.

#include "support/TestMain.h"

#include "devserver/DevServer.h"
#include "devserver/RefDataServer.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/TFZELP.h"

#include <gtest/gtest.h>

class GeofenceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetLayoutOptions();
        QString error;
        ASSERT_TRUE(data.load(&error)) << error.toStdString();
        data.install(server);
        ASSERT_TRUE(server.listen());
        // The port is read after listen() has succeeded.
        for (TFZELP *c : {&main, &files, &otherConsole})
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
        ResetLayoutOptions();
        ResetGlobals();
    }

    // The server's record of that number as "clno|name|lat|long|radius"; empty when none.
    QString serverRecord(int id)
    {
        // Reads the server's own table without a connection, so it shows what was really stored.
        // Two records with one number would come out joined together and fail a comparison.
        const devserver::IsamTable *t = data.isam(QStringLiteral("geofence"));
        QString out;
        for (const auto &rec : t->records) {
            QHash<QString, QString> v;
            for (const auto &[name, value] : rec)
                v.insert(name, value);
            if (v.value(QStringLiteral("g_id")) == QString::number(id))
                out += QStringList{v.value("g_clno"), v.value("g_name"), v.value("g_lat"), v.value("g_long"),
                                   v.value("g_radius")}
                           .join(u'|');
        }
        return out;
    }

    // Members are destroyed in reverse order, so the connections go before the data and the
    // server.
    devserver::DevServer server;
    devserver::RefDataServer data;
    TFZELP main;
    TFZELP files;
    TFZELP otherConsole;
};
