#pragma once

#include <QString>
#include <QStringList>

// Phone numbers with blanks: "02 9876 5432", "0412 345 678", "9876 5432",
// and "212 555 0100" with the US option. Blanks and "-" are dropped first.
QString FormatPhone(const QString &number, bool mobile);

// "hELLO wORLD" -> "Hello World"; only the letters a-z change case.
QString ZELGetPrettyString(const QString &text);

// Line n (from 0) of a line-feed separated address, cut to 30 characters;
// empty when there are fewer lines.
QString GetAddressFieldNo(const QString &text, int n);

// Field n (from 0) of a comma-separated text; false (and an empty field) when
// the text has fewer than n commas.
bool GetField(const QString &text, int n, QString &field);

// The comma-separated items in upper case with every blank removed; an empty
// text gives one empty item.
QStringList GetCommaSeparatedList(const QString &text);

// The unit of a rate basis, by its first letter: "km", "kgs", "min"...
QString ZELGetRateBasis(const QString &basis);

// The display name of a check-list kind ("arrivepu" -> "Arrive Stop").
QString GetChecklistKind(const QString &kind);

// The calendar group bit of an index: 1 << (index & 31).
int GetCalendarGroupNumber(int index);
