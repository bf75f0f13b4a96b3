#include "platform/TimeZone.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace platform {

bool ReadTimeZoneOnce(const char *zoneFile)
{
    // An empty TZ means UTC to the C library: only an unset one is ours to fill.
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLocal8Bit(zoneFile)))
        return false;
    qputenv("TZ", QByteArray(":") + zoneFile);
    tzset();
    return true;
}

}
