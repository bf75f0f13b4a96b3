#pragma once

// The list pages of the Preferences window as plain rules: highlight rules,
// the ignore and administrator lists, driver reminders, the auto-query
// services and the radio channels. Codes and names compare without regard
// to case throughout.

#include "link/Preferences.h"
#include "link/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace listrules {

// The window's own copies of a highlight list.
using RuleList = std::vector<std::shared_ptr<THighlightService>>;
enum class RuleKind { Service, Vehicle, Note };

// Copies of a preference's rules, with the fields that list uses.
RuleList CopyRules(const THighlightList &rules, RuleKind kind);
THighlightList ToPreference(const RuleList &rules);

int IndexOfCode(const RuleList &rules, const QString &code);

// What "&Save" of a highlight page reads from its fields.
struct RuleFields {
    QString code;       // trimmed before use
    int color = 0;
    int lineColour = ColourNone;
    bool bold = false;
    bool italic = false;
    QString grouping;   // services only: empty or not a number gives 50
    QString puminutes;  // services only: empty or not a number gives 0
};
// Finds the rule of the code or appends one; -1 (nothing done) for an empty code.
int SaveRule(RuleList &rules, RuleKind kind, const RuleFields &fields);
int GroupingOf(const QString &text);

// Plain string lists. Add: a non-blank text not yet listed goes at the end
// (trimmed when trimmed is set); false when nothing was added.
bool AddEntry(QStringList &list, const QString &text, bool trimmed);
enum class ModifyResult { Nothing, Replaced, AlreadyListed };
// Replaces the selected entry by the text as typed. A text that names
// another entry leaves the list as it is.
ModifyResult ModifyEntry(QStringList &list, int selected, const QString &text);

// Driver reminders.
// The rules grid's cell: 0 code, 1 table, 2 first warning, 3 second.
QString ReminderCell(const TReminderService &rule, int column);
// A field as the reminder's number: trimmed integer, 0 when empty or not a number.
int ReminderNumber(const QString &text);
// Updates the first rule of that code and table, or appends the rule; its index.
int SaveReminder(QList<TReminderService> &rules, const TReminderService &rule);
// Removes the first rule of that code and table; false when there is none.
bool DeleteReminder(QList<TReminderService> &rules, const QString &code, int table);

// Auto-query services: the trimmed code appended when not yet listed.
bool AddQueryService(QStringList &list, const QString &text);

// Radio channels.
// A new channel: no password, no vehicles, every flag off; one flag more
// than there are areas, zones and hubs.
TRadioChannel NewChannel(const QString &name, int areas, int zones, int hubs);
bool ChannelNeedsPassword(const TRadioChannel &channel);
// A typed password against the channel's: blanks round either ignored,
// letter case counted.
bool ChannelPasswordMatches(const QString &typed, const QString &passwd);

}
