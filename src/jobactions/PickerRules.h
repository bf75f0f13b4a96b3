#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The type-ahead rules shared by the rate, suburb and address pickers and the
// customer search, kept apart from their widgets.

// Ordinal comparison folding only the ASCII letters: below 0, 0 or above 0.
int CompareAsciiNoCase(const QString &a, const QString &b);

// The row a typed text selects in a list sorted by key, starting one row
// above the current selection. key(i) is row i's key; each is cut to the
// text's length before comparing. lastRowStops: the rate picker makes no
// search from the last row, the suburb picker only from beyond the list.
// Returns the selection unchanged when there is nothing to search.
int TypeAheadRow(int selected, int count, const QString &text, const std::function<QString(int)> &key,
                 bool lastRowStops);

// The same walk over postcodes, for a list in postcode order.
int PostcodeAheadRow(int selected, int count, int postcode, const std::function<int(int)> &postcodeAt);

// A suburb text: "+" first asks for every suburb and matches the rest.
struct SuburbSearchText {
    bool allSuburbs = false;
    QString match;
};
SuburbSearchText ReadSuburbSearchText(const QString &text);

// "Set Suburb" searches by postcode for digits, or "+" and digits.
bool IsPostcodeSearchText(const QString &text);

// How a typed suburb text stands to a suburb: it is the suburb's name, it
// begins the name (or, in postcode order, it is the suburb's postcode, which
// other suburbs may share), or it names something else. A leading "+" is not
// part of the text.
enum class SuburbMatch { Exact, Start, None };
SuburbMatch MatchSuburbText(const QString &text, const QString &name, int postcode, bool postcodeOrder);

// The frequent address a typed name selects among names sorted without
// regard to case: the last with the typed prefix; -1 for an empty list.
int AddressRowFor(const QStringList &names, const QString &text);

// Where a drop-down goes under an edit whose bottom-left corner is at
// editBottomLeft: pulled left at the desktop's right edge, above the edit at
// its bottom edge.
QPoint DropDownPosition(QPoint editBottomLeft, int editHeight, QSize popup, QSize desktop);

// The customer-search field an opening key picks (F5 code, F6 name,
// F7 phone, as Qt keys or the Windows key numbers 116..118): "code", "name",
// "phone";
// empty for any other key.
QString CustomerSearchField(int key);
