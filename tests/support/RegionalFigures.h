#pragma once

// Figures as a despatcher in each of the console's usual regions reads and
// types them, for the tables that check a box shows and reads back alike.

#include <QList>
#include <QLocale>
#include <QString>

namespace corvane::test {

struct FigureLocale {
    const char *name;
    QLocale locale;
};

// The workstations the console runs on: C.UTF-8, en_AU.UTF-8, de_DE.UTF-8.
inline const FigureLocale FigureLocales[] = {
    {"C.UTF-8", QLocale(QLocale::C)},
    {"en_AU.UTF-8", QLocale(QLocale::English, QLocale::Australia)},
    {"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany)},
};

// Every locale Qt knows, for the tables that must hold wherever the console runs.
inline QList<QLocale> EveryLocale()
{
    return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
}

// Sets the default locale for a scope; the system's again after it.
class RegionalScope {
public:
    explicit RegionalScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~RegionalScope() { QLocale::setDefault(QLocale::system()); }
    RegionalScope(const RegionalScope &) = delete;
    RegionalScope &operator=(const RegionalScope &) = delete;
};

// A figure as the locale writes it, from its plain C form ("1234567.89"),
// with or without the locale's digit grouping.
inline QString RegionalFigure(const QLocale &locale, const char *plain, bool grouped)
{
    QString s = QString::fromLatin1(plain);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    QString whole = s.left(point < 0 ? s.size() : point);
    const QString frac = point < 0 ? QString() : s.mid(point + 1);
    const bool negative = whole.startsWith(QLatin1Char('-'));
    if (negative)
        whole.remove(0, 1);
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());
    return (negative ? QStringLiteral("-") : QString()) + whole + (frac.isEmpty() ? QString() : locale.decimalPoint() + frac);
}

}
