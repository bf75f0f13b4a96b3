/*
 * Works out how a job's pay is shared between drivers: default percentages, reading and printing
 * of one share, and the table of shares a JobSplit holds. A JobSplit is built by fromJob, filled
 * by applyStored or setDefaults, changed by addDriver and removeColumn, checked by overPaid and
 * written by writeLegs. m_drivers holds one driver per slot for all stops, and the same slot
 * number indexes every share row, so both must move together. A driver number of 0 marks a free
 * slot.
 */
#include "jobactions/SplitRules.h"

#include "jobs/TZELJob.h"
#include "link/Currency.h"
#include "link/Figures.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"

#include <cmath>

// Percentage for the first of two drivers; defaultShares gives the second the rest, so setting 2
// means 30 and 70. An unlisted setting gives no value, and the first driver then keeps the share
// already there.
std::optional<int> DefaultFirstDriverShare(int defaultSplit)
{
    switch (defaultSplit) {
    case 0:
    case 1:
        return 50;
    case 2:
        return 30;
    case 3:
        return 70;
    case 4:
        return 20;
    case 5:
        return 80;
    default:
        return std::nullopt;
    }
}

// Setting 0 differs here: the simple split starts at 0, where DefaultFirstDriverShare would give
// 50.
std::optional<int> SimpleSplitDefaultPercentage(int defaultSplit)
{
    if (defaultSplit == 0)
        return 0;
    return DefaultFirstDriverShare(defaultSplit);
}

namespace {
// The position is the item number, so the order matters: 20 is item 2. A percentage not listed,
// such as 30, has no item and is looked up as -1.
constexpr int simpleItems[] = {0, 50, 20, 80};
}

int SimpleSplitItemOfPercentage(int percentage)
{
    for (int i = 0; i < 4; ++i)
        if (simpleItems[i] == percentage)
            return i;
    return -1;
}

int SimpleSplitPercentageOfItem(int item)
{
    return item >= 0 && item < 4 ? simpleItems[item] : -1;
}

// Both 500 and 515 count. With another __global_specific the answer is false for each number,
// which keeps defaultShares on its plain percentage branch.
bool IsFyrelBikeRider(int drno)
{
    return __global_specific.compare(QLatin1StringView("fyrel"), Qt::CaseInsensitive) == 0 && drno >= 500 &&
           drno <= 515;
}

namespace {

// A money part of a share as every typed figure is read: the regional
// grouping and point, so what PrintSplitShare wrote reads back.
float readMoney(const QString &text)
{
    const std::optional<Currency> c = ReadFigure(text);
    return c ? float(c->toDouble()) : 0.0f;
}

// Reads digits up to the first other character: "12.5%" gives 12. No digits, or a number too large
// for int, gives 0.
int leadingWhole(const QString &text)
{
    int n = 0;
    while (n < text.size() && text[n].isDigit())
        ++n;
    return n ? text.left(n).toInt() : 0;
}

// Two decimals, as a person reads them (regional) or as the server keeps them.
QString twoDecimals(float v, bool wire)
{
    const Currency c = Currency::fromDouble(double(v));
    // The sign is taken off before formatting and put in front by hand, so a negative figure
    // starts with a plain "-" whatever the regional format. shareText relies on that when it
    // appends a negative fixed part without adding a sign.
    const QString magnitude = wire ? (c < Currency() ? -c : c).toString(2) : ShowFigure(c < Currency() ? -c : c, 2);
    return c < Currency() ? QStringLiteral("-") + magnitude : magnitude;
}

// In wire form 50 percent with a fixed part of 5 becomes "50%+5.00", and with -5 "50%-5.00". A
// percentage is rounded down to a whole number, and a fixed part of 0 is not printed.
QString shareText(const SplitShare &share, bool wire)
{
    // Money keeps its "$" whatever the regional format, so the text reads back as money.
    QString text = share.kind == QLatin1Char('$') ? QLatin1Char('$') + twoDecimals(share.amount, wire)
                                                   : QStringLiteral("%1%").arg(qint64(std::floor(share.amount)));
    if (share.fixed > 0)
        text += QLatin1Char('+') + twoDecimals(share.fixed, wire);
    else if (share.fixed < 0)
        text += twoDecimals(share.fixed, wire);
    return text;
}

}

// Without a leading "$" the text is a percentage, whether or not it has a "%": "50" and "50%" both
// give 50. "50%-5" adds a fixed part of -5, and "-5" alone is 0% with -5.
SplitShare ParseSplitShare(const QString &typed)
{
    QString text = typed.trimmed();
    SplitShare s;
    if (text.isEmpty())
        return s;
    if (text.startsWith(QLatin1Char('$'))) {
        s.amount = readMoney(text.mid(1, 99));
        s.kind = QLatin1Char('$');
    } else {
        s.amount = float(leadingWhole(text));
        s.kind = QLatin1Char('%');
    }
    const qsizetype minus = text.indexOf(QLatin1Char('-'));
    if (minus >= 0) {
        text = text.mid(minus + 1);
        s.fixed = -readMoney(text);
    }
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        s.fixed += readMoney(text.mid(plus + 1));
    return s;
}

QString PrintSplitShare(const SplitShare &share)
{
    return shareText(share, false);
}

QString WireSplitShare(const SplitShare &share)
{
    return shareText(share, true);
}

// Money amounts stay out of the percentage, but their fixed parts count. 60%+5 and 40%-5 total
// "100%", as the fixed parts cancel out. A share of kind ' ' adds nothing.
QString SplitRowTotal(const std::vector<SplitShare> &row)
{
    qint64 percent = 0;
    float fixed = 0;
    for (const SplitShare &s : row) {
        if (s.kind == QLatin1Char('%'))
            percent += qint64(std::floor(s.amount));
        if (s.kind != QLatin1Char(' '))
            fixed += s.fixed;
    }
    QString text = QStringLiteral("%1%").arg(percent);
    if (fixed > 0)
        text += QLatin1Char('+') + twoDecimals(fixed, false);
    else if (fixed < 0)
        text += twoDecimals(fixed, false);
    return text;
}

JobSplit JobSplit::fromJob(const TZELJob &job)
{
    JobSplit split;
    for (const TStop &stop : job.Stops) {
        Stop s;
        s.suburb = stop.SSuburb;
        s.address = stop.SAddress;
        s.done = stop.StopDone;
        // services keeps the stop's true count, which may exceed Rows, while codes holds Rows at
        // most; loops over the shares must test both limits.
        s.services = int(stop.SServices.size());
        for (int i = 0; i < s.services && i < Rows; ++i)
            s.codes << stop.SServices[size_t(i)].Code;
        for (auto &row : s.shares)
            row.fill(SplitShare::percent(0));
        split.m_stops.push_back(std::move(s));
    }
    return split;
}

bool JobSplit::applyStored(const pugi::xml_node &advancedsplit)
{
    bool applied = false;
    for (pugi::xml_node leg : advancedsplit.children("leg")) {
        const int legno = leg.attribute("legno").as_int(-1);
        if (legno < 0 || legno >= int(m_stops.size()))
            continue;
        Stop &stop = m_stops[size_t(legno)];
        // True means that some leg number fitted a stop, even a stop without services.
        applied = true;
        if (stop.services == 0)
            continue;
        for (pugi::xml_node e : leg.children()) {
            const int seq = e.attribute("seq").as_int(-1);
            // A slot the dialog cannot hold is bad input: skipped, not indexed.
            if (seq < 0 || seq >= Slots)
                continue;
            for (int i = 0; i <= 6; ++i) {
                const pugi::xml_attribute a = e.attribute(QStringLiteral("serv%1").arg(i).toLatin1().constData());
                if (!a)
                    continue;
                if (i >= stop.services || i >= Rows)
                    break;
                stop.shares[size_t(i)][size_t(seq)] = ParseSplitShare(QString::fromUtf8(a.value()));
                // The driver belongs to the slot, not to the stop, so the last leg read decides
                // it.
                m_drivers[size_t(seq)] = e.attribute("driver").as_int();
            }
        }
    }
    return applied;
}

// A driver already in slot 0 stays, but that slot's shares are set to 100% in each service row;
// the other slots are not touched.
void JobSplit::setDefaults(int mainDriver)
{
    if (m_drivers[0] == 0)
        m_drivers[0] = mainDriver;
    for (Stop &stop : m_stops)
        for (int q = 0; q < stop.services && q < Rows; ++q)
            stop.shares[size_t(q)][0] = SplitShare::percent(100);
}

// Takes the first free slot, or returns -1 with nothing changed when none is left. Only the first
// service of the first two stops is marked to pay a bike's fixed amount to the neighbour.
int JobSplit::addDriver(int drno, int defaultSplit)
{
    int slot = 0;
    while (slot < Slots && m_drivers[size_t(slot)] != 0)
        ++slot;
    if (slot == Slots)
        return -1;
    m_drivers[size_t(slot)] = drno;
    for (size_t p = 0; p < m_stops.size(); ++p) {
        Stop &stop = m_stops[p];
        for (int q = 0; q < stop.services && q < Rows; ++q)
            defaultShares(stop.shares[size_t(q)], slot, drno, stop.codes.value(q), q == 0 && p <= 1, defaultSplit);
    }
    return slot;
}

// Works from the slot before s, so that one must be settled first. A bike rider gets 0% less the
// pay for the code, and a neighbour gains that pay only where paysFirst is set: with pay 8 and
// slot 0 at 100%, a bike in slot 1 gives 100%+8 and 0%-8.
void JobSplit::defaultShares(std::array<SplitShare, Slots> &row, int s, int drno, const QString &code, bool paysFirst,
                             int defaultSplit) const
{
    if (s == 0) {
        row[0] = SplitShare::percent(100);
        return;
    }
    SplitShare &prev = row[size_t(s - 1)];
    SplitShare &mine = row[size_t(s)];
    const bool newBike = IsFyrelBikeRider(drno);
    const bool prevBike = IsFyrelBikeRider(m_drivers[size_t(s - 1)]);
    const float pay = float(GetFyrelBikePay(code).toDouble());
    const auto part = [s](float v) { return std::floor(s == 1 ? v : v / 2); };
    if (newBike) {
        mine = SplitShare::percent(0, -pay);
        if (prev.kind == QLatin1Char('%') && !prevBike) {
            prev.amount = part(prev.amount);
            if (paysFirst)
                prev.fixed = pay;
        }
    } else if (prevBike) {
        // The rider in front hands the percentage on: from slot 0 at 100%, the newcomer gets 100%.
        // mine has to be set first, since the next line overwrites prev.
        mine = SplitShare::percent(part(prev.amount), paysFirst ? pay : 0);
        prev = SplitShare::percent(0, -pay);
    } else {
        if (s == 1) {
            if (const std::optional<int> first = DefaultFirstDriverShare(defaultSplit))
                prev.amount = float(*first);
            mine.amount = 100 - prev.amount;
        } else {
            // From the third driver on, the last share is halved and rounded down: 30 and 70
            // become 30, 35 and 35. A further driver turns the last 35 into 17 and 17, so rounding
            // can leave the total just short of 100.
            prev.amount = std::floor(prev.amount / 2);
            mine.amount = prev.amount;
        }
        mine.kind = QLatin1Char('%');
        mine.fixed = 0;
    }
}

// A free slot ends the count: drivers 7, 0, 9 count as one column.
int JobSplit::storedColumns() const
{
    int n = 0;
    while (n < MaxColumns && m_drivers[size_t(n)] != 0)
        ++n;
    return n;
}

void JobSplit::setDriver(int column, int drno)
{
    if (column >= 0 && column < Slots)
        m_drivers[size_t(column)] = drno;
}

// Drivers and shares shift left by the same step, so each driver keeps the right shares: drivers
// 7, 8, 9 without column 1 become 7, 9, 0.
void JobSplit::removeColumn(int column)
{
    if (column < 0 || column >= Slots)
        return;
    std::copy(m_drivers.begin() + column + 1, m_drivers.end(), m_drivers.begin() + column);
    m_drivers[Slots - 1] = 0;
    for (Stop &stop : m_stops)
        for (auto &row : stop.shares) {
            std::copy(row.begin() + column + 1, row.end(), row.begin() + column);
            row[Slots - 1] = SplitShare::percent(0);
        }
}

// Looks at percentages only, not at money or fixed parts. Exactly 100 passes; 60 and 50 return
// 110. The break ends only the current stop, so a later stop above 100 replaces the sum.
std::optional<float> JobSplit::overPaid(int columns, int skip) const
{
    std::optional<float> kept;
    for (const Stop &stop : m_stops) {
        for (int q = 0; q < stop.services && q < Rows; ++q) {
            float sum = 0;
            for (int c = 0; c < columns && c < Slots; ++c)
                if (c != skip && stop.shares[size_t(q)][size_t(c)].kind != QLatin1Char('$'))
                    sum += stop.shares[size_t(q)][size_t(c)].amount;
            if (sum > 100) {
                kept = sum;
                break;
            }
        }
    }
    return kept;
}

void JobSplit::writeLegs(pugi::xml_node advancedsplit, int columns, int skip) const
{
    for (size_t p = 0; p < m_stops.size(); ++p) {
        const Stop &stop = m_stops[p];
        if (stop.services == 0)
            continue;
        pugi::xml_node leg = advancedsplit.append_child("leg");
        // The stop's own index is written, even after stops without services were skipped, because
        // applyStored finds the stop by it.
        leg.append_attribute("legno").set_value(int(p));
        int seq = 0;
        for (int c = 0; c < columns && c < Slots; ++c) {
            if (c == skip)
                continue;
            pugi::xml_node d = leg.append_child("driver");
            d.append_attribute("driver").set_value(m_drivers[size_t(c)]);
            // seq counts the drivers written, not the columns: leaving out column 1 of three gives
            // 0 and 1, with no gap for applyStored to read back as an empty slot.
            d.append_attribute("seq").set_value(seq++);
            // Only the services the dialog shows have entries of their own.
            for (int q = 0; q < stop.services && q < Rows; ++q)
                d.append_attribute(QStringLiteral("serv%1").arg(q).toLatin1().constData())
                    .set_value(WireSplitShare(stop.shares[size_t(q)][size_t(c)]).toUtf8().constData());
        }
    }
}
