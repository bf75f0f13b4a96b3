#pragma once

#include "support/CacheListChannels.h"
#include "support/TestMain.h"

#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "jobs/DriverListHandlers.h"
#include "jobs/TDriverListHandler.h"
#include "link/Globals.h"
#include "link/TFZELP.h"

#include <memory>

// The development server on loopback (request and list ports, the despatch
// lists installed), the console's connection pointed at it, and the
// console's two list channels on it. A fixture derives from it beside its
// gtest base and calls startServers() and stopServers() from its SetUp and
// TearDown.
class ListChannelFixture : public CacheListChannels {
protected:
    // False when a port would not open.
    bool startServers()
    {
        if (!server.listen() || !lists.listen())
            return false;
        store.install(server);
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        return true;
    }
    void stopServers()
    {
        closeChannels();
        FZELP = nullptr;
        zelp.reset();
        __global_server_address.clear();
        __global_kavr_port.clear();
    }

    // Drivers loaded and both channels started on the caches.
    bool openChannels()
    {
        if (!InitDrivers())
            return false;
        startChannels();
        return true;
    }
    // openChannels(), then list subscribed and every push acknowledged.
    bool connectChannels(const QString &list)
    {
        return openChannels()
               && corvane::test::waitFor([&] { return lists.subscriberCount(list) == 1; }) && Settled();
    }
    // Every pushed message has been acknowledged.
    bool Settled()
    {
        return corvane::test::waitFor(
            [&] { return lists.messagesSent() > 0 && lists.acknowledgements() == lists.messagesSent(); });
    }

    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchListStore store{lists};
    std::unique_ptr<TFZELP> zelp;
};
