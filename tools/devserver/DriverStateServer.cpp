/*
 * Applies a despatcher's command to the day's own record of the driver, then puts the changed
 * record in the store. A log-on or log-off finishes early; the other commands are turned into a
 * status and may also move the driver to a suburb. Only a clear in a known suburb goes on to write
 * a "drvac" item.
 */
#include "devserver/DriverStateServer.h"

#include "devserver/DaySeeder.h"
#include "devserver/DespatchListStore.h"
#include "link/Clock.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace devserver {

DriverStateServer::DriverStateServer(DaySeeder &day, DespatchListStore &store) : m_day(day), m_store(store) {}

void DriverStateServer::apply(const QString &command, const pugi::xml_node &request)
{
    const int drno = XMLGetNodeInteger(request, "driver");
    const auto it = m_day.drivers().find(drno);
    if (it == m_day.drivers().end())
        return;
    // A reference, not a copy: what is set here stays in the day's record for the next command.
    ListRecord &loc = it->second.location;
    const QString now = XMLGetStringDateTime(LocalNow());
    if (command == QLatin1String("logon")) {
        // Anything but "on", in whatever case, logs the driver off.
        const bool on = XMLGetNodeString(request, "onoff").compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        loc.set(QStringLiteral("status"), on ? DaySeeder::LoggedOn : DaySeeder::LoggedOff).set(QStringLiteral("updated"), now);
        m_store.putLocation(loc);
        m_store.setLoggedOn(drno, on);
        return;
    }
    // The commands are matched in lower case as written here; another one gives 0 and changes
    // nothing.
    const int status = command == QLatin1String("drclear")  ? DaySeeder::Clear
                       : command == QLatin1String("drhold") ? DaySeeder::Holding
                       : command == QLatin1String("drheadto") ? DaySeeder::HeadingTo
                                                              : 0;
    if (!status)
        return;
    // Null when the day has no such suburb: the status is still set and sent, but the driver keeps
    // his place and no "drvac" item follows.
    const DaySeeder::Suburb *at =
        m_day.suburbAt(XMLGetNodeInteger(request, "company"), XMLGetNodeInteger(request, "suburb"));
    // A clear or a hold puts him in the suburb; heading to one leaves him where he is.
    if (at && status != DaySeeder::HeadingTo) {
        DaySeeder::PlaceIn(loc, *at, at->lat, at->lng);
        loc.set(QStringLiteral("company"), at->company);
    }
    loc.set(QStringLiteral("status"), status).set(QStringLiteral("updated"), now);
    m_store.putLocation(loc);
    if (status != DaySeeder::Clear || !at)
        return;
    // The clear time the despatcher gave (hhmm, today), else now.
    QDateTime cleared = LocalNow();
    // "0930" gives today at 09:30, since only the time of day is replaced; text that does not
    // parse leaves the current time.
    const QTime given = QTime::fromString(XMLGetNodeString(request, "time"), QStringLiteral("HHmm"));
    if (given.isValid())
        cleared.setTime(given);
    ListRecord vac(QStringLiteral("drvac"));
    vac.set(QStringLiteral("drno"), drno).set(QStringLiteral("suburb"), at->name).set(QStringLiteral("subno"), at->code)
        .set(QStringLiteral("comp"), at->company).set(QStringLiteral("updated"), XMLGetStringDateTime(cleared));
    m_store.putDriverItem(QStringLiteral("drvac"), drno, 0, vac.xml());
}

}
