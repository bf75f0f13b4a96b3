#pragma once

// Small helpers the site's servers share to read and write the elements of
// requests and stored records, and to draw texts for the generated day.

#include "DayRandom.h"
#include "link/Clock.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>

namespace devserver {

inline QString attr(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeString(n, QLatin1StringView(name));
}

inline int number(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeInteger(n, QLatin1StringView(name));
}

inline void set(pugi::xml_node n, const char *name, const QString &value)
{
    XMLSetAttribute(n, QLatin1StringView(name), value);
}

inline void set(pugi::xml_node n, const char *name, int value)
{
    set(n, name, QString::number(value));
}

inline void unset(pugi::xml_node n, const char *name)
{
    if (pugi::xml_attribute a = XMLFindAttribute(n, QLatin1StringView(name)))
        n.remove_attribute(a);
}

// The time of a reply, as the site writes it.
inline QString now()
{
    return XMLGetStringDateTime(LocalNow());
}

// Times as the site stores them: year first.
inline QString yearFirst(const QDateTime &t)
{
    return ConvertDateTimeToYYYYMMDDHHMMSS(t);
}

template <typename T, std::size_t N>
QString pickText(DayRandom &r, const T (&from)[N])
{
    return QString::fromLatin1(from[r.below(int(N))]);
}

}
