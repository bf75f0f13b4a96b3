/*
 * Serves as a base for tests that need the whole round trip of a zone change: a command goes to
 * the server, the store changes, and the list channel brings the new list back to the driver
 * cache. Call startZoneLists() before sending anything and stopZoneLists() at the end;
 * serverDriver() fills the server's file and sent() reads back what arrived.
 */
#pragma once

// The development server's zone lists on loopback: the despatch module with
// the `mydrvs` commands and the list channel pushing the changed lists, which
// reach the driver cache through its "mydrvs" handler.

#include "support/TestMain.h"

#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/DriverListServer.h"
#include "devserver/ListServer.h"
#include "jobs/DriverListHandlers.h"
#include "jobs/TDriverListHandler.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"

#include <QStringList>

#include <pugixml.hpp>

class ZoneListServer {
protected:
    bool startZoneLists()
    {
        if (!server.listen() || !lists.listen())
            return false;
        zones.install(server);
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_zelusername = QStringLiteral("kate");
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        // Registered before the channel starts. Start-up counts as done only once the server sees
        // the subscriber, since a list pushed earlier would reach nobody.
        comms.RegisterList(QStringLiteral("mydrvs"), &mydrvs, true);
        comms.StartComms();
        DListComms = &comms;
        return corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("mydrvs")) == 1; });
    }
    void stopZoneLists()
    {
        // Cleared first, so that nothing sends through a channel that is being finished.
        DListComms = nullptr;
        comms.FinishComms();
        FZELP = nullptr;
    }
    // A driver on the server's file.
    void serverDriver(int drno)
    {
        devserver::ListRecord r(QStringLiteral("record"));
        // Driver numbers are kept as at least four digits: 12 becomes "0012".
        r.set(QStringLiteral("dr_number"), QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0')));
        store.addDriver(r);
    }
    // "command driver list details optr" of every mydrvs request, in order.
    QStringList sent() const
    {
        QStringList out;
        for (const devserver::Received &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            for (pugi::xml_node e : doc.document_element().children("mydrvs")) {
                QStringList attrs;
                for (pugi::xml_attribute a : e.attributes())
                    attrs << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
                out << attrs.join(QLatin1Char(' '));
            }
        }
        return out;
    }

    // The order matters: `store` and `zones` are built from the members above them, and
    // destruction runs the other way.
    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchListStore store{lists};
    devserver::DriverListServer zones{store, lists};
    TFZELP zelp;
    TDListComms comms;
    TListCommsFunction mydrvs{[](int f, const pugi::xml_node &item, int id) { driverMyDrvsHandler(f, item, id); }};
};
