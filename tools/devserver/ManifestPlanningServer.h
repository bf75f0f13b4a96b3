#pragma once

#include "devserver/DevServer.h"

#include <QList>
#include <QString>

namespace devserver {

class DespatchCommandServer;
class ManifestServer;

// The server's side of manifest planning (module "despatch"): the address
// check (`address` "check"), the driver pay estimate (`driverpay`) and the
// customers' SMS of a manifest (`sms` naming a job), which marks the job
// customer-contacted ("c") and pushes it. An `sms` without a job (a text to
// a driver) goes to the handler given at installing.
class ManifestPlanningServer {
public:
    explicit ManifestPlanningServer(DespatchCommandServer &despatch);
    void install(DevServer &server, Handler otherSms = {});

    // Gives the jobs of the seeded manifests SMS numbers (every few a pickup
    // only), so that the manifest SMS has customers to text.
    void seed(const ManifestServer &manifests);

    struct Sms {
        QString phone, text, replyTo, earliest;
        int book = 0, bday = 0;
    };
    QList<Sms> texted;
    // Stops the address check was asked about, as "book/stopno".
    QStringList checkedStops;

private:
    Reply address(const Request &r);
    Reply driverPay(const Request &r);
    Reply sms(const Request &r);

    DespatchCommandServer &m_despatch;
    Handler m_otherSms;
};

}
