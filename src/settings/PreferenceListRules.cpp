/*
 * Holds the list editing rules behind the preferences: highlight rules, plain text entries,
 * reminders and radio channels. Highlight rules are edited on a working list made by CopyRules and
 * turned back by ToPreference; the other functions change the list they are given in place. Codes
 * are compared without regard to case, and adding a rule whose key is already listed updates that
 * row instead of making a second one.
 */
#include "settings/PreferenceListRules.h"

#include "settings/PreferenceRules.h"

namespace listrules {

namespace {

constexpr int DefaultGrouping = 50;

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}

// Makes a new object for each rule, so edits to the result leave the source rules untouched.
// Fields that the kind does not use keep their defaults.
RuleList CopyRules(const THighlightList &rules, RuleKind kind)
{
    RuleList out;
    for (const auto &r : rules) {
        auto copy = std::make_shared<THighlightService>();
        copy->code = r->code;
        copy->color = r->color;
        switch (kind) {
        case RuleKind::Service:
            copy->grouping = r->grouping;
            copy->lineColour = r->lineColour;
            copy->puminutes = r->puminutes;
            // A service rule has the bold and italic flags as well as its own three fields.
            [[fallthrough]];
        case RuleKind::Vehicle:
        case RuleKind::Note:
            copy->Bold = r->Bold;
            copy->Italic = r->Italic;
            break;
        }
        out.push_back(std::move(copy));
    }
    return out;
}

THighlightList ToPreference(const RuleList &rules)
{
    return THighlightList(rules.begin(), rules.end());
}

// Gives the first match, or -1 when the code is not listed.
int IndexOfCode(const RuleList &rules, const QString &code)
{
    for (size_t i = 0; i < rules.size(); ++i)
        if (sameText(rules[i]->code, code))
            return int(i);
    return -1;
}

int GroupingOf(const QString &text)
{
    return prefrules::ReadInteger(text).value_or(DefaultGrouping);
}

// Returns the row of the saved rule, or -1 for a blank code. An existing rule keeps its spelling:
// saving "abc" over "ABC" changes the settings but leaves "ABC".
int SaveRule(RuleList &rules, RuleKind kind, const RuleFields &f)
{
    const QString code = f.code.trimmed();
    if (code.isEmpty())
        return -1;
    int i = IndexOfCode(rules, code);
    if (i < 0) {
        auto rule = std::make_shared<THighlightService>();
        rule->code = code;
        rules.push_back(std::move(rule));
        i = int(rules.size()) - 1;
    }
    THighlightService &r = *rules[size_t(i)];
    r.color = f.color;
    // A note takes only its colour from the fields; the bold and italic that CopyRules carried
    // over stay as they were.
    if (kind == RuleKind::Note)
        return i;
    r.Bold = f.bold;
    r.Italic = f.italic;
    if (kind == RuleKind::Service) {
        r.lineColour = f.lineColour;
        r.grouping = GroupingOf(f.grouping);
        r.puminutes = prefrules::ReadInteger(f.puminutes).value_or(0);
    }
    return i;
}

bool AddEntry(QStringList &list, const QString &text, bool trimmed)
{
    const QString t = text.trimmed();
    // Both forms are looked up because entries may be stored untrimmed: with " AB" listed, the
    // trimmed "AB" finds nothing but the raw " AB" does.
    if (t.isEmpty() || list.contains(t, Qt::CaseInsensitive) || list.contains(text, Qt::CaseInsensitive))
        return false;
    list.append(trimmed ? t : text);
    return true;
}

ModifyResult ModifyEntry(QStringList &list, int selected, const QString &text)
{
    if (selected < 0 || selected >= list.size())
        return ModifyResult::Nothing;
    // An entry may be rewritten as itself in another case, so "ab" can become "AB" without
    // counting as a duplicate.
    if (!sameText(text, list[selected])) {
        for (int i = 0; i < list.size(); ++i)
            if (i != selected && sameText(text, list[i]))
                return ModifyResult::AlreadyListed;
    }
    if (text.trimmed().isEmpty())
        return ModifyResult::Nothing;
    list[selected] = text;
    return ModifyResult::Replaced;
}

QString ReminderCell(const TReminderService &r, int column)
{
    // Minutes win over the percentage: 10 minutes with 80 percent shows "10 min", and the
    // percentage shows only when minutes are below 1.
    auto warning = [](int minutes, int percent) {
        if (minutes >= 1)
            return QStringLiteral("%1 min").arg(minutes);
        if (percent >= 1)
            return QStringLiteral("%1%").arg(percent);
        return QString();
    };
    switch (column) {
    case 0: return r.code;
    case 1: return r.table != 0 ? QString::number(r.table) : QString();
    case 2: return warning(r.min1, r.perc1);
    case 3: return warning(r.min2, r.perc2);
    default: return QString();
    }
}

int ReminderNumber(const QString &text)
{
    return prefrules::ReadInteger(text).value_or(0);
}

// Code and table together are the key, so one code can have a reminder for each table. A match
// keeps its place and takes only the four warning values.
int SaveReminder(QList<TReminderService> &rules, const TReminderService &rule)
{
    for (int i = 0; i < rules.size(); ++i) {
        TReminderService &r = rules[i];
        if (sameText(r.code, rule.code) && r.table == rule.table) {
            r.perc1 = rule.perc1;
            r.perc2 = rule.perc2;
            r.min1 = rule.min1;
            r.min2 = rule.min2;
            return i;
        }
    }
    rules.append(rule);
    return int(rules.size()) - 1;
}

bool DeleteReminder(QList<TReminderService> &rules, const QString &code, int table)
{
    for (int i = 0; i < rules.size(); ++i) {
        if (sameText(rules[i].code, code) && rules[i].table == table) {
            // Removing shifts the later rows down, so the loop ends here and only the first match
            // goes.
            rules.removeAt(i);
            return true;
        }
    }
    return false;
}

bool AddQueryService(QStringList &list, const QString &text)
{
    const QString code = text.trimmed();
    if (list.contains(code, Qt::CaseInsensitive))
        return false;
    list.append(code);
    return true;
}

TRadioChannel NewChannel(const QString &name, int areas, int zones, int hubs)
{
    TRadioChannel ch;
    ch.name = name;
    // One flag more than the count lets a number index its flag directly: 100 areas give indexes 0
    // to 100.
    ch.servarea = QList<bool>(areas + 1, false);
    ch.drzones = QList<bool>(zones + 1, false);
    ch.hubs = QList<bool>(hubs + 1, false);
    return ch;
}

bool ChannelNeedsPassword(const TRadioChannel &channel)
{
    // A password of blanks only counts as none.
    return !channel.passwd.trimmed().isEmpty();
}

bool ChannelPasswordMatches(const QString &typed, const QString &passwd)
{
    // Case matters here, unlike in the code comparisons; only surrounding blanks are ignored.
    return typed.trimmed() == passwd.trimmed();
}

}
