#pragma once

#include "link/Currency.h"
#include "link/XMLValues.h"

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

// Values as tests write them.
namespace corvane::test {

// An amount of money from its text, such as "12.50".
inline Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// A local date-time.
inline QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

// An attribute's text as the console reads it.
inline QString attr(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeString(n, name);
}

}
