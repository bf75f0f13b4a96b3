#pragma once

#include "devserver/DataDir.h"

#include <QList>
#include <QString>

namespace devserver {

class DevServer;
class ListServer;

// The assets on the day's jobs: the seeded jobs carry some of the site's
// trucks, trailers and equipment, and `despatch` `asset` "add" puts an asset
// on an active job (once) and pushes the changed job, as the server does.
class AssetServer {
public:
    explicit AssetServer(ListServer &lists);

    // Puts assets of the site's list (assets.xml in the data folder) on
    // some of the active jobs, the same ones every time.
    void seed(const QString &dataDir = DataDir());
    // The object must outlive the registration.
    void install(DevServer &server);

    // Adds the asset to the held job and pushes it; false when no active job has that key.
    bool addAsset(int book, int bday, int assetId);

private:
    struct SiteAsset {
        int id = 0;
        QString code;
        QString category;
    };
    ListServer &m_lists;
    QList<SiteAsset> m_assets;
};

}
