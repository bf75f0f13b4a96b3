#pragma once

// What the driver list's tests share: drivers in the cache, jobs pushed
// into the job cache, a fixed clock, and the zones and channels of a site.

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <memory>

namespace corvane::test {

// The day every driver test runs on: 10:00 on a fixed date.
inline QDateTime Noon() { return QDateTime(QDate(2026, 3, 11), QTime(10, 0)); }
inline QDateTime At(int h, int m, int dayOffset = 0) { return QDateTime(Noon().date().addDays(dayOffset), QTime(h, m)); }
inline int Day(int dayOffset = 0) { return JobDayFromDate(Noon().date().addDays(dayOffset)); }

inline void FixClock(const QDateTime &now = Noon())
{
    SetClockSkew(0);
    SetLocalClockForTest(now);
}

// A driver in the cache, logged on, updated now and on the despatcher's lists.
inline TdriverDetails *AddDriver(int drno, const QString &despno = QString())
{
    auto d = std::make_unique<TdriverDetails>();
    d->drNumber = drno;
    d->drno = QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));
    d->despno = despno.isEmpty() ? QString::number(drno) : despno;
    d->despnono = DisplayNumberValue(d->despno);
    d->drname = QStringLiteral("Driver %1").arg(drno);
    d->drloggedon = dsLoggedon;
    d->drUpdated = GetTimeNow();
    d->visible = true;
    return dlHandler->AddDriver(std::move(d));
}

// A job pushed on "joblist" (attributes of the job element as the server sends them).
inline void PushJob(const QString &attrs, int func = 0)
{
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<item type=\"Insert\" list=\"joblist\"><job %1/></item>").arg(attrs).toUtf8().constData());
    jlHandler->JobListHandler(func, doc.document_element(), 0);
}
inline QString Stamp(const QDateTime &t) { return XMLGetStringDateTime(t); }

// Zones 0..count-1, all on one channel this despatcher works.
inline void WorkZones(int count)
{
    __global_sazones.clear();
    TRadioChannel channel;
    channel.name = QStringLiteral("Day");
    for (int z = 0; z < count; ++z) {
        TNamedZone zone;
        zone.name = QStringLiteral("Zone %1").arg(z);
        __global_sazones << zone;
        channel.drzones << true;
    }
    PrefChannels = {channel};
    __global_channels.fill(false);
    __global_channels[0] = true;
}

inline void PutInZone(int drno, int zone)
{
    dlHandler->ChannelAdd(zone, QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0')));
}

}
