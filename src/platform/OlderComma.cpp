/*
 * Turns a lone comma into a point: ",5" gives ".5", while "1,234,5" stays.
 */
#include "platform/OlderComma.h"

namespace platform {

QString PointForOlderComma(QStringView text)
{
    QString t = text.toString();
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

}
