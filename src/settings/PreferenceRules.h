#pragma once

// How the Preferences window shows a value in its field, tidies the field
// when it is left and reads it back on OK. Plain functions, no widgets.

#include "link/Figures.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace prefrules {

// A whole number as typed: surrounding blanks allowed, the regional
// grouping too ("1,000"), nothing else.
std::optional<int> ReadInteger(const QString &text);

// Code lists ("Services to ignore", mixed-freight customers): split at
// commas, blanks removed, capitals, empty pieces dropped.
QStringList CodeListItems(const QString &text);
// The same joined again with "," and no blanks: " abc , ,d e" -> "ABC,DE".
QString NormaliseCodeList(const QString &text);

// Whole-number fields, by what the value means.
enum class NumberField {
    UnsetLate,   // -9999 means not set, shown empty
    UnsetDriver, // 9999 means not set, shown empty
    Positive,    // 0 means not set, shown empty; any other as it is stored
    Plain,       // shown as it is; 0 when not a number
    Tidy,        // as Plain, and rewritten as its number when left
    Notice,      // as Tidy, but 60 when not a number on OK
};
QString ShowNumber(NumberField kind, int value);
// What OK stores for the field's text.
int ReadNumber(NumberField kind, const QString &text);
// The text a field is rewritten to when left; empty optional leaves it alone.
std::optional<QString> TidyNumber(NumberField kind, const QString &text);

// "Default Minutes Till Late PU :": 0 shows "N/A".
QString ShowLatePickup(int minutes);
QString TidyLatePickup(const QString &text);
// Empty optional: the preference keeps its value (blank field).
std::optional<int> ReadLatePickup(const QString &text);

// GST values as money text: four decimals at most, no trailing zeros, in
// the console's number format.
QString ShowMoney(double value);
// "$1,100.50" -> 1100.5; letters -> 0.
double ReadMoney(const QString &text);
// Leaving a money field: its reading shown again, or empty for 0.
QString TidyMoney(const QString &text);

// What a setting's number can mean: the rule of its kind (minutes, a count,
// a weight: link/FieldRules.h), named by the field, and besides it the value
// that stands for "not set" (typed, it says what an empty field says).
struct SettingBound {
    FigureRule (*rule)(const QString &name) = nullptr;
    std::optional<int> unset;
};

// Why the text of a number or money field (caption as the window shows it)
// cannot be kept: a text that is not a figure, or a number its setting
// cannot mean. Empty when it reads, when it is empty, and for "N/A" where
// the field takes it.
QString FigureProblem(const QString &caption, const QString &text, bool money, bool notApplicable = false,
                      const std::optional<SettingBound> &bound = std::nullopt);
// The GST divisor divides amounts: only a number above 0 will do.
bool ValidGstDivisor(const QString &text);

// Times of day kept as hours x 100 + minutes ("8:30 am"; empty for 0).
QString ShowClockHHMM(int hhmm);
// 0 for an empty field or one that is not a time.
int ReadClockHHMM(const QString &text);

// The selected-job colour: "no colour" stands for the console's own blue.
int SelectedJobColourOrDefault(int colour);

// The SMS template as its lines (CR LF, CR or LF breaks; a final break adds
// no empty line) and back (every line followed by CR LF).
QStringList SmsLines(const QString &format);
QString SmsFormatFromText(const QString &text);

// Colour names of the map-colour and vacant-colour choosers.
const QStringList &MapColourNames();
const QStringList &VacantColourNames();
// The chooser's entry for a stored name: equal ignoring case; -1 for none.
int ColourNameIndex(const QStringList &names, const QString &stored);

// Entries of "Default Driver Split Value :", index 0 to 5.
const QStringList &DriverSplitNames();

}
