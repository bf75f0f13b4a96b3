/*
 * Reads and shows the target area of a redirect, with 0 standing for no redirect, so a blank field
 * and a typed 0 mean the same.
 */
#include "settings/RedirectRules.h"

#include "settings/PreferenceRules.h"

namespace redirectrules {

std::optional<int> ReadTarget(const QString &text, int areaCount)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<int> v = prefrules::ReadInteger(text);
    // With 5 areas, "5" is accepted, "6" and "-1" are not.
    if (!v || *v < 0 || *v > areaCount)
        return std::nullopt;
    return v;
}

QString TargetText(int area, int target)
{
    return target == area || target == 0 ? QString() : QString::number(target);
}

QString AreaRowText(int area, const QString &name)
{
    return QStringLiteral("%1 - %2").arg(area).arg(name);
}

}
