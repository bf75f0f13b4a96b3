#include "manifests/PtvRules.h"

#include "link/JobDay.h"
#include "manifests/ManifestRecords.h"

namespace PtvRules {

std::optional<OrderId> ParseOrderId(const QString &id)
{
    const qsizetype first = id.indexOf(QLatin1Char('_'));
    const qsizetype second = first < 0 ? -1 : id.indexOf(QLatin1Char('_'), first + 1);
    if (second < 0)
        return std::nullopt;
    bool bookOk = false, dateOk = false;
    const int book = id.mid(first + 1, second - first - 1).toInt(&bookOk);
    const int date = id.mid(second + 1).toInt(&dateOk);
    if (!bookOk || !dateOk)
        return std::nullopt;
    return OrderId{book, date - 19000000};
}

Window DeliveryWindow(const QDateTime &planned, const WindowMode &m)
{
    const int t = HHMMOf(planned.time());
    Window w;
    if (m.mins > 0) {
        w.dws = t;
        w.dwf = HHMMOf(planned.addSecs(60 * m.mins).time());
        if (m.roundTo > 0) {
            w.dws = AddMinutes(GetMins(w.dws) / m.roundTo * m.roundTo);
            w.dwf = AddMinutes(GetMins(w.dwf) / m.roundTo * m.roundTo);
        }
        if (w.dws < m.opentime) {
            w.dws = m.opentime;
            w.dwf = AddMinutes(GetMins(m.opentime) + m.mins);
        }
        if (w.dwf > m.closetime) {
            w.dwf = m.closetime;
            w.dws = AddMinutes(GetMins(m.closetime) - m.mins);
        }
        w.set = true;
    } else if (m.st > 0 || m.ft > 0) {
        if (t < m.roundTo) {
            w.dws = m.st;
            w.dwf = m.ft;
        } else {
            w.dws = m.opentime;
            w.dwf = m.closetime;
        }
        w.set = true;
    }
    return w;
}

bool Ignored(const QString &service, const QStringList &ignoreList)
{
    for (const QString &code : ignoreList)
        if (code.compare(service.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ImportName(const QString &tourName, const QString &driver)
{
    return tourName + QLatin1Char(' ') + driver;
}

}
