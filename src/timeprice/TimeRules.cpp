/*
 * Works out the minutes, texts and wire values that a priced line is shown, read and sent with.
 * Minutes build up in steps: WorkedMinutes takes the break off the span, LineMinutes adds the
 * returns, and QuantityFromTimes lets the result through for time-based lines. An unset time
 * travels up that chain as an empty optional, so a caller can tell it from a quantity of zero. The
 * functions share no state.
 */
#include "timeprice/TimeRules.h"

#include "link/FieldRules.h"
#include "link/Figures.h"
#include "link/ZELTools.h"

#include <cmath>
#include <cstdlib>
#include <limits>

bool IsTimeBasedBasis(QChar basis)
{
    const QChar b = basis.toUpper();
    return b == QLatin1Char('H') || b == QLatin1Char('M') || b == QLatin1Char('T');
}

bool IsTimedLine(QChar basis)
{
    const QChar b = basis.toUpper();
    return IsTimeBasedBasis(b) || b == QLatin1Char('F') || b == QLatin1Char('E');
}

std::optional<int> WorkedMinutes(QTime from, QTime to, int breakMinutes)
{
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    // Not held at zero: a break longer than the span gives a negative count. 09:00 to 17:30 with a
    // 30 minute break gives 510 - 30 = 480.
    return MyMinutesBetween(from, to) - breakMinutes;
}

std::optional<int> LineMinutes(QTime from, QTime to, int breakMinutes, int returnMinutes)
{
    const std::optional<int> worked = WorkedMinutes(from, to, breakMinutes);
    if (!worked)
        return std::nullopt;
    return *worked + returnMinutes;
}

std::optional<int> QuantityFromTimes(QChar basis, QTime from, QTime to, int breakMinutes, int returnMinutes)
{
    if (!IsTimeBasedBasis(basis))
        return std::nullopt;
    return LineMinutes(from, to, breakMinutes, returnMinutes);
}

QString OnSiteText(const QDateTime &arrive, const QDateTime &leave)
{
    if (arrive.isValid() && leave.isValid())
        return ZELPrintTime(arrive) + QStringLiteral(" to ") + ZELPrintTime(leave) +
               QStringLiteral(" (%1 mins)").arg(arrive.secsTo(leave) / 60);
    if (arrive.isValid())
        return QStringLiteral("Arrive ") + ZELPrintTime(arrive);
    return QStringLiteral("Leave ") + ZELPrintTime(leave);
}

QString QuantityText(Currency qty, bool timeBased)
{
    if (timeBased) {
        // Rounds down on both sides of zero, where plain division would round a negative toward
        // zero: 45.5 minutes gives 45 and -45.5 gives -46.
        const qint64 minutes = qty.raw() >= 0 ? qty.raw() / Currency::Scale : -((-qty.raw() + Currency::Scale - 1) / Currency::Scale);
        return ShowHoursAndMinutes(int(minutes));
    }
    if (qty.isZero())
        return QString();
    return ShowFigureTrimmed(qty, 4);
}

std::optional<Currency> ReadQuantity(const QString &text, bool timeBased)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Currency();
    if (timeBased) {
        const std::optional<qint64> minutes = ReadMinutes(t);
        // Checked before the minutes are scaled to fixed point, so a huge duration is refused
        // rather than overflowing 64 bits.
        if (!minutes || std::abs(*minutes) > std::numeric_limits<qint64>::max() / Currency::Scale)
            return std::nullopt;
        return Currency::fromUnits(*minutes);
    }
    return ReadFigure(t);
}

QString QuantityRefusal(const QString &text, bool timeBased)
{
    if (timeBased)
        return ReadMinutesAs(text, QStringLiteral("Qty"), DurationBound::LineTime).error;
    return ReadFigureAs(text, QuantityRule(QStringLiteral("Qty"))).error;
}

qint64 WireCents(Currency amount)
{
    return amount.floorCents();
}

QString WireQuantity(Currency qty)
{
    QString text = qty.toString(4);
    // Zeros are cut only behind a decimal point, or a whole "150" would shrink to "15"; "150.0000"
    // loses its zeros and then the point.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

int WireTime(QTime t)
{
    return t.isValid() ? ConvertTimeToZELTime(t) : 0;
}

QString RateCostText(int cents)
{
    // The cents are padded to two digits, so 1205 gives "$12.05".
    return cents >= 1 ? QString::asprintf("$%d.%.02d", cents / 100, cents % 100) : QString();
}

QString DescriptionWithCost(const QString &description, int cents)
{
    return cents > 0 ? description + QStringLiteral(" (") + RateCostText(cents) + u')' : description;
}
