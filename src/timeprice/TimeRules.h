#pragma once

#include "link/Currency.h"

#include <QChar>
#include <QString>
#include <QDateTime>
#include <QTime>

#include <optional>

// The quantity, time and price arithmetic of the Set Time lines. Quantities
// are Currency-style fixed point (value x 10000): minutes on a time-based
// line, units on any other.

// A time-based line counts its quantity in minutes: basis H, M or T.
bool IsTimeBasedBasis(QChar basis);
// A line whose from, to and break times can be entered: the time-based bases
// and the flat and extra charges (F, E), which record the times they cover.
bool IsTimedLine(QChar basis);

// Minutes worked from from to to less the break; a to of 00:00 is the end of
// the day and a to before from is the next day. Nothing when either time is unset.
std::optional<int> WorkedMinutes(QTime from, QTime to, int breakMinutes);
// A line's quantity in minutes: the worked minutes plus the return trips
// that count into it.
std::optional<int> LineMinutes(QTime from, QTime to, int breakMinutes, int returnMinutes);
// The quantity a line's times give: its minutes on a time-based line.
// Nothing on any other: a flat or extra charge records the times it covers,
// and its quantity stays the count it was.
std::optional<int> QuantityFromTimes(QChar basis, QTime from, QTime to, int breakMinutes, int returnMinutes);

// A stop's on-site text: "09:05 to 09:40 (35 mins)", "Arrive 09:05", or
// "Leave 09:40" ("Leave " alone when neither time is set).
QString OnSiteText(const QDateTime &arrive, const QDateTime &leave);

// A rate's cost in cents as money text, "$12.50"; empty below one cent.
QString RateCostText(int cents);
// A rate's description followed by its cost, "Waiting ($12.50)", when it has one.
QString DescriptionWithCost(const QString &description, int cents);

// The text of a quantity field: hours and minutes on a time-based line
// ("", "45", "1:01"), otherwise the number of units in the regional form
// ("", "3", "2.5", "1,500").
QString QuantityText(Currency qty, bool timeBased);
// Reads a quantity field back: a duration on a time-based line, a figure
// otherwise. Empty is 0; nothing when the text is not a quantity. Unbounded,
// to compare a text with the quantity a line holds.
std::optional<Currency> ReadQuantity(const QString &text, bool timeBased);
// Why a typed quantity (the box "Qty") cannot be a line's: not a duration or
// a figure, negative, or past what a line can mean (a week of minutes, the
// largest quantity of units). Empty when it can.
QString QuantityRefusal(const QString &text, bool timeBased);

// Wire forms of the pricing requests.
qint64 WireCents(Currency amount);          // whole cents, rounded down
QString WireQuantity(Currency qty);         // shortest decimal text: "150", "1.5"
int WireTime(QTime t);                      // hhmm, 0 when unset
