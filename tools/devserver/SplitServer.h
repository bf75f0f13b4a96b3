#pragma once

#include "devserver/DevServer.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace devserver {

// The server's side of splitting jobs between drivers (module "despatch"):
// the advanced split kept per job (`advancedsplit`, loaded with
// "loadadvancedsplit" and saved with "advancedsplit") and the drivers of a
// job's extra services (`multidriver`).
class SplitServer {
public:
    void install(DevServer &server);

    // The stored split of a job ("book/yyyymmdd"): the saved element's text.
    QHash<QString, QString> splits;
    // Every `multidriver` request as its element's text.
    QStringList multiDrivers;

private:
    Reply advancedSplit(const Request &request);
};

}
