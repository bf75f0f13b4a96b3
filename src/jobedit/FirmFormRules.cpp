#include "jobedit/FirmFormRules.h"

#include <cmath>
#include <cstdlib>

namespace {

int setMinutes(const TimeSet &s)
{
    if (!s.start.isValid() || !s.finish.isValid())
        return 0;
    return int(std::llabs(s.start.secsTo(s.finish)) / 60) - s.breakMinutes;
}

// Cut toward zero to whole cents.
Currency cutToCents(const Currency &c)
{
    return Currency::fromRaw(c.raw() / 100 * 100);
}

}

int WorkedMinutes(const TimeSet &first, const TimeSet &second)
{
    return setMinutes(first) + setMinutes(second);
}

QDateTime ComposeJobTime(const QDate &day, const QString &hhnn, int second)
{
    const QString t = hhnn.trimmed();
    if (t.isEmpty() || !day.isValid())
        return QDateTime();
    QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:m"));
    if (!time.isValid())
        return QDateTime();
    return QDateTime(day, QTime(time.hour(), time.minute(), second));
}

QString BroxTimeText(const QDateTime &t)
{
    if (!t.isValid())
        return QStringLiteral("301218990000");
    return t.toString(QStringLiteral("ddMMyyyyHHmm"));
}

GstSplit SplitInclusiveToCents(const Currency &inclusive, double gstValue, double gstDivisor)
{
    GstSplit s;
    if (gstDivisor == 0)
        return {cutToCents(inclusive), Currency()};
    const Currency gst = Currency::fromDouble(inclusive.toDouble() / gstDivisor);
    s.charge = cutToCents(inclusive - gst);
    if (inclusive > s.charge + s.charge.times(gstValue / 100.0))
        s.charge += Currency::fromCents(1);
    s.gst = cutToCents(gst);
    return s;
}

Currency WithGst(const Currency &charge, double gstValue)
{
    return charge + charge.times(gstValue / 100.0);
}

QString MarginText(const Currency &totalCharge, const Currency &totalPay)
{
    if (totalPay.isZero() || totalCharge.isZero())
        return QString();
    const double margin = (totalCharge - totalPay).toDouble() / totalCharge.toDouble() * 100.0;
    return QString::asprintf("%.2f%%", margin);
}
