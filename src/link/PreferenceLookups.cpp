/*
 * Finds highlight rules by code and derives pickup times and colours from them. The lookups share
 * findRule, which walks a list in order and takes the first match. A rule is handed out as a
 * shared pointer, so it outlives a reload that replaces the lists.
 */
#include "link/PreferenceLookups.h"

namespace {

std::shared_ptr<const THighlightService> findRule(const THighlightList &list, QAnyStringView code)
{
    for (const auto &rule : list)
        if (QAnyStringView::compare(rule->code, code, Qt::CaseInsensitive) == 0)
            return rule;
    return nullptr;
}

} // namespace

bool HighlightService(QAnyStringView code, std::shared_ptr<const THighlightService> &rule)
{
    rule = findRule(PrefHighlightServices, code);
    return bool(rule);
}

bool HighlightVehicle(QAnyStringView code, std::shared_ptr<const THighlightService> &rule)
{
    rule = findRule(PrefHighlightVehicles, code);
    return bool(rule);
}

std::chrono::minutes GetServicePickupTime(const QString &code)
{
    if (!PreferencesLoaded())
        return std::chrono::minutes(0);
    // A rule with 0 minutes leaves the default standing, and a negative default ends as zero.
    int m = PrefLatePUDefault;
    if (const auto rule = findRule(PrefHighlightServices, code); rule && rule->puminutes > 0)
        m = rule->puminutes;
    return std::chrono::minutes(m > 0 ? m : 0);
}

QString TColorToHex(int colour)
{
    // The lowest byte is red and is written first: 0x00112233 gives "332211". Bits above the third
    // byte are dropped.
    const auto c = quint32(colour);
    return QStringLiteral("%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString HighlightNoteColour(const QString &code)
{
    const auto rule = findRule(PrefHighlightNotes, code);
    if (!rule)
        return {};
    return QStringLiteral(" style=\"background-color:#%1\"").arg(TColorToHex(rule->color));
}
