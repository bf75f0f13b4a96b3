#pragma once

#include <QList>
#include <QString>

// Number list text: small non-negative integers as items separated by ","
// (or "."), an item being a number or a range "a-b", the whole ended by ".":
// "1-5,7,9-10." An empty list is an empty text.

// The most numbers a list yields; the server's lists are suburb numbers.
inline constexpr int NumListMax = 9999;

// The list's numbers in order (the old end mark -1 is not included). The last
// character of the text is the end mark and never part of an item, so "12"
// reads as 1. "-1." is the empty list. Items that are not numbers are skipped,
// and no more than maxCount numbers are produced however wide a range is.
QList<int> BuildNumList(const QString &text, int maxCount = NumListMax);

// The number list text of the values up to the first terminator (or the end),
// consecutive ascending values written as ranges.
QString BuildStrFromList(const QList<int> &numbers, int terminator = -1);
