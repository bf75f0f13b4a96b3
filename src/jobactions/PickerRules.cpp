/*
 * Holds the pickers' decisions as plain functions: which row a typed text selects, how a text is
 * read as suburb or postcode, and where a drop-down is placed. The text rules share one ASCII
 * comparison, so the lists searched must be sorted in its order. Nothing here keeps state between
 * calls.
 */
#include "jobactions/PickerRules.h"

namespace {

char16_t fold(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

}

// When one text begins the other, the shorter comes first: "BON" sorts before "Bondi".
int CompareAsciiNoCase(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold(a[i].unicode()), y = fold(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TypeAheadRow(int selected, int count, const QString &text, const std::function<QString(int)> &key,
                 bool lastRowStops)
{
    if (text.trimmed().isEmpty())
        return selected;
    const int s = qMax(selected - 1, 0);
    // Also keeps key from being called on an empty list. With count 5, s = 4 ends the search when
    // lastRowStops is set, and only s = 5 when it is not.
    if (s >= (lastRowStops ? count - 1 : count))
        return selected;
    const auto cut = [&](int row) { return key(row).left(text.size()); };
    // Walks up to the last smaller key and takes the row after it. For ALBION, BALMAIN, BONDI,
    // COOGEE with selected 3 and "BA", s is 2, "BO" is greater, "AL" is smaller, and row 1 is
    // returned.
    if (CompareAsciiNoCase(text, cut(s)) < 0) {
        for (int i = s - 1; i >= 0; --i)
            if (CompareAsciiNoCase(cut(i), text) < 0)
                return i + 1;
        return 0;
    }
    for (int i = s; i < count; ++i)
        if (CompareAsciiNoCase(cut(i), text) >= 0)
            return i;
    return selected;
}

int PostcodeAheadRow(int selected, int count, int postcode, const std::function<int(int)> &postcodeAt)
{
    const int s = qMax(selected - 1, 0);
    if (s >= count)
        return selected;
    // With 2000, 2010, 2010, 2026, selected 4 and 2010 typed, the walk up from row 3 stops at 2000
    // and returns row 1, the first of the equal postcodes.
    if (postcode < postcodeAt(s)) {
        for (int i = s - 1; i >= 0; --i)
            if (postcodeAt(i) < postcode)
                return i + 1;
        return 0;
    }
    for (int i = s; i < count; ++i)
        if (postcodeAt(i) >= postcode)
            return i;
    return selected;
}

SuburbSearchText ReadSuburbSearchText(const QString &text)
{
    if (text.startsWith(QLatin1Char('+')))
        return {true, text.mid(1, 999)};
    return {false, text};
}

bool IsPostcodeSearchText(const QString &text)
{
    if (text.isEmpty())
        return false;
    // A lone "+" is not skipped, so it fails the digit test and is no postcode.
    const qsizetype from = text.size() > 1 && text[0] == QLatin1Char('+') ? 1 : 0;
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}

SuburbMatch MatchSuburbText(const QString &text, const QString &name, int postcode, bool postcodeOrder)
{
    // Trimmed again after the "+" is removed, so "+ bondi" matches as "bondi".
    const QString typed = ReadSuburbSearchText(text.trimmed()).match.trimmed();
    if (typed.isEmpty())
        return SuburbMatch::None;
    if (postcodeOrder) {
        bool ok = false;
        const int p = typed.toInt(&ok);
        return ok && p == postcode ? SuburbMatch::Start : SuburbMatch::None;
    }
    if (CompareAsciiNoCase(name.trimmed(), typed) == 0)
        return SuburbMatch::Exact;
    return CompareAsciiNoCase(name.left(typed.size()), typed) == 0 ? SuburbMatch::Start : SuburbMatch::None;
}

int AddressRowFor(const QStringList &names, const QString &text)
{
    if (names.isEmpty())
        return -1;
    if (text.isEmpty())
        return 0;
    // Stops at the first name past the prefix and steps back one. For ADAMS, BAKER, BARNES, COOPER
    // and "BA", COOPER at 3 ends the walk and row 2 is returned. A text matching no name still
    // selects a neighbouring row.
    for (int i = 0; i < names.size(); ++i)
        if (CompareAsciiNoCase(names[i].left(text.size()), text) > 0)
            return qMax(i - 1, 0);
    return int(names.size()) - 1;
}

QPoint DropDownPosition(QPoint p, int editHeight, QSize popup, QSize desktop)
{
    if (p.x() + popup.width() >= desktop.width())
        p.setX(desktop.width() - popup.width());
    // On a desktop 1080 high, a popup of 200 under a 20-high edit with its bottom at 1000 would
    // reach 1200. It moves to 1000 - 20 - 200 - 1 = 779 and is returned at 778, ending just above
    // the edit.
    if (p.y() + popup.height() >= desktop.height())
        p.setY(p.y() - editHeight - popup.height() - 1);
    return {p.x(), p.y() - 1};
}

QString CustomerSearchField(int key)
{
    switch (key) {
    case 116:
    case Qt::Key_F5:
        return QStringLiteral("code");
    case 117:
    case Qt::Key_F6:
        return QStringLiteral("name");
    case 118:
    case Qt::Key_F7:
        return QStringLiteral("phone");
    default:
        return {};
    }
}
