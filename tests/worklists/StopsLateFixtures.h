#pragma once

// What the stops panel's and the late jobs' tests share: the driver tests'
// fixed day and caches, jobs with stops pushed into the job cache, and a
// site whose services wait 20 minutes for their pickup.

#include "drivers/DriverFixtures.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include "jobs/TJobListHandler.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "worklists/StopsLateInstall.h"

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

namespace corvane::test {

// A site whose services wait pickupMinutes for a pickup.
inline void LatePickupSite(int pickupMinutes = 20)
{
    pugi::xml_document prefs;
    prefs.load_string(QStringLiteral("<zel PrefLatePUDefault=\"%1\"/>").arg(pickupMinutes).toUtf8().constData());
    ReadPreferences(prefs.document_element());
}

// One stop element of a pushed job.
inline QString StopXml(int stopid, const QString &sub, int subno = 0, const QString &more = QString())
{
    return QStringLiteral("<stop stopid=\"%1\" sub=\"%2\" subno=\"%3\" name=\"%2 Pty\" addr=\"%1 High St\" %4/>")
        .arg(stopid)
        .arg(sub)
        .arg(subno)
        .arg(more);
}

// A job with its stops pushed on "joblist" (func 0 insert).
inline void PushJobWithStops(const QString &attrs, const QStringList &stops, int func = 0)
{
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<item type=\"Insert\" list=\"joblist\"><job %1>%2</job></item>")
                        .arg(attrs, stops.join(QString()))
                        .toUtf8()
                        .constData());
    jlHandler->JobListHandler(func, doc.document_element(), 0);
}

// A job of the test day allocated to drno at 09:00 (plus minutes), ready at 09:00.
inline QString AllocatedJob(int book, int drno, int allocatedPlusMinutes = 0, const QString &more = QString())
{
    return QStringLiteral("book=\"%1\" bday=\"%2\" driver=\"%3\" ready=\"%4\" timea=\"%5\" serv=\"ST\" %6")
        .arg(book)
        .arg(Day())
        .arg(drno)
        .arg(Stamp(At(9, 0)), Stamp(At(9, allocatedPlusMinutes)), more);
}

inline void RemoveJob(int book, int bday = Day())
{
    pugi::xml_document doc;
    doc.load_string(
        QStringLiteral("<item type=\"Delete\" list=\"joblist\" id=\"%1\" subid=\"%2\"><job book=\"%1\" bday=\"%2\"/></item>")
            .arg(book)
            .arg(bday)
            .toUtf8()
            .constData());
    jlHandler->JobListHandler(1, doc.document_element(), 0);
}

}
