#pragma once

// The development server's messaging on loopback: texts to mobiles, SMS and
// the acknowledgement of driver messages, with the list "drmsg" pushed to
// the console's list channel and handed to the driver messages panels'
// handler.

#include "support/TestMain.h"

#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/MessagingServer.h"
#include "drivers/Frames/DriverMessageList.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"

#include <QStringList>

#include <pugixml.hpp>

class MessagingFixture {
protected:
    // False when a port would not open or the list was not subscribed.
    bool startMessaging()
    {
        if (!server.listen() || !lists.listen())
            return false;
        messaging.install(server);
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_zelusername = QStringLiteral("kate");
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        comms.RegisterList(QStringLiteral("drmsg"), DriverMessageHandler(), false);
        comms.StartComms();
        DListComms = &comms;
        return corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("drmsg")) == 1; });
    }
    void stopMessaging()
    {
        DListComms = nullptr;
        comms.FinishComms();
        FZELP = nullptr;
    }

    // A driver message pushed as the server pushes it.
    void push(int id, int drno, const QString &mtype, const QString &data = QString(), int jobno = 0)
    {
        devserver::ListRecord m(QStringLiteral("drmsg"));
        m.set(QStringLiteral("driver"), drno).set(QStringLiteral("mtype"), mtype).set(QStringLiteral("suburb"), QStringLiteral("MASCOT"));
        if (!data.isEmpty())
            m.set(QStringLiteral("data"), data);
        if (jobno)
            m.set(QStringLiteral("jobno"), jobno);
        store.putDriverItem(QStringLiteral("drmsg"), id, 0, m.xml());
    }

    // Every element of that name the server received, as "attr=value ..." in order.
    QStringList sent(const char *element) const
    {
        QStringList out;
        for (const devserver::Received &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            for (pugi::xml_node e : doc.document_element().children(element)) {
                QStringList attrs;
                for (pugi::xml_attribute a : e.attributes())
                    attrs << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
                out << attrs.join(QLatin1Char(' '));
            }
        }
        return out;
    }
    // Requests that carried an element of that name.
    int requests(const QString &element) const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element.compare(element, Qt::CaseInsensitive) == 0;
        return n;
    }

    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchListStore store{lists};
    devserver::MessagingServer messaging{store};
    TFZELP zelp;
    TDListComms comms;
};
