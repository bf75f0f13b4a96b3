#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

namespace devserver {

class DaySeeder;
class DespatchListStore;

// What the despatcher's driver commands change of a driver, pushed on the
// driver lists as his mobile's own reports are: a log-on or log-off on
// "drloc" and "driver", a clear on "drloc" and "drvac", a hold and a
// head-to on "drloc". The day's driver records keep the new state, so the
// live day goes on from it.
class DriverStateServer {
public:
    DriverStateServer(DaySeeder &day, DespatchListStore &store);

    // One driver command of the despatch module's `job` element ("logon",
    // "drclear", "drhold", "drheadto"); a driver the day lacks is left alone.
    void apply(const QString &command, const pugi::xml_node &request);

private:
    DaySeeder &m_day;
    DespatchListStore &m_store;
};

}
