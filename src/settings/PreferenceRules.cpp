/*
 * Converts preference values to field text and back, and says why a typed figure cannot be kept.
 * ReadInteger is the base of the whole-number and late-pickup fields, so showing, tidying and
 * storing agree on what a number is; money is read through GetDollar and shown through QLocale.
 * The readers report no error but fall back to a default, so FigureProblem is where bad text turns
 * into a message. The functions hold no state between calls except the fixed name lists.
 */
#include "settings/PreferenceRules.h"

#include "link/FieldRules.h"
#include "link/Figures.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace prefrules {

namespace {

constexpr int NotSetLate = -9999;
constexpr int NotSetDriver = 9999;
constexpr int DefaultNotice = 60;
// The console's own blue for the selected job: red 61, green 149, blue 255.
constexpr int DefaultSelectedJobColour = 0xFF953D;

}

// The figure is read with 64 bits first, so that 3000000000 comes out as no number instead of
// wrapping when it is narrowed to int.
std::optional<int> ReadInteger(const QString &text)
{
    const std::optional<qint64> v = ReadWholeFigure(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

// Order and duplicates stay as typed. Only the space character is removed, so a tab within a piece
// stays part of the code.
QStringList CodeListItems(const QString &text)
{
    QStringList items;
    for (const QString &piece : text.split(u',')) {
        QString code = piece;
        code.remove(u' ');
        if (!code.isEmpty())
            items << code.toUpper();
    }
    return items;
}

QString NormaliseCodeList(const QString &text)
{
    return CodeListItems(text).join(u',');
}

QString ShowNumber(NumberField kind, int value)
{
    switch (kind) {
    case NumberField::UnsetLate:
        return value == NotSetLate ? QString() : QString::number(value);
    case NumberField::UnsetDriver:
        return value == NotSetDriver ? QString() : QString::number(value);
    case NumberField::Positive:
        return value == 0 ? QString() : QString::number(value);
    case NumberField::Plain:
    case NumberField::Tidy:
    case NumberField::Notice:
        break;
    }
    return QString::number(value);
}

// The fallback also covers a number too large for int. For the two unset kinds it is the value
// ShowNumber shows as empty, so an empty field survives being shown and stored again.
int ReadNumber(NumberField kind, const QString &text)
{
    int fallback = 0;
    switch (kind) {
    case NumberField::UnsetLate: fallback = NotSetLate; break;
    case NumberField::UnsetDriver: fallback = NotSetDriver; break;
    case NumberField::Notice: fallback = DefaultNotice; break;
    case NumberField::Positive:
    case NumberField::Plain:
    case NumberField::Tidy: break;
    }
    return ReadInteger(text).value_or(fallback);
}

std::optional<QString> TidyNumber(NumberField kind, const QString &text)
{
    if (kind != NumberField::Tidy && kind != NumberField::Notice)
        return std::nullopt;
    // Notice falls back to 0 here, not to the 60 that ReadNumber uses: "abc" is rewritten as "0".
    return QString::number(ReadInteger(text).value_or(0));
}

QString ShowLatePickup(int minutes)
{
    return minutes == 0 ? QStringLiteral("N/A") : QString::number(minutes);
}

// "N/A" stays in the letter case it was typed in. Text without a number counts as 0 and so turns
// into "N/A".
QString TidyLatePickup(const QString &text)
{
    if (text.trimmed().compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0)
        return text;
    return ShowLatePickup(ReadInteger(text).value_or(0));
}

std::optional<int> ReadLatePickup(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0)
        return 0;
    // Text that is no number gives 0, the same as "N/A"; only a blank field gives the empty
    // optional.
    return ReadInteger(t).value_or(0);
}

QString ShowMoney(double value)
{
    QLocale locale;
    // Without this, 1100.5 would be shown with a thousands separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(std::round(value * 10000.0) / 10000.0, 'f', 4);
    const QString point = locale.decimalPoint();
    const QString zero = locale.zeroDigit();
    // Zeros are cut only behind a decimal point, since 1200 would otherwise shrink to 12. The
    // point and the zero come from the locale: 1100.5 goes from "1100.5000" to "1100.5", and 12
    // from "12.0000" through "12." to "12".
    if (text.contains(point)) {
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

double ReadMoney(const QString &text)
{
    return GetDollar(text).toDouble();
}

QString TidyMoney(const QString &text)
{
    if (text.trimmed().isEmpty())
        return text;
    const double v = ReadMoney(text);
    // A typed 0 and text that reads as 0 both clear the field.
    return v == 0 ? QString() : ShowMoney(v);
}

QString FigureProblem(const QString &caption, const QString &text, bool money, bool notApplicable,
                      const std::optional<SettingBound> &bound)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || (notApplicable && t.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0))
        return QString();
    QString name = caption.trimmed();
    // The loop takes colons and the blanks before them, so "Default Minutes Till Late PU :" is
    // named without its ending in the message.
    while (name.endsWith(u':'))
        name = name.chopped(1).trimmed();
    FigureRule rule(name);
    rule.allowNegative = true;
    rule.wholeOnly = !money;
    if (bound) {
        // The "not set" value has to pass before the rule is applied, because a rule for minutes
        // or counts may refuse a number such as -9999.
        if (bound->unset && ReadInteger(t) == bound->unset)
            return QString();
        // The bound's rule replaces the default one entirely, sign and whole-number settings
        // included. Its function pointer is called unchecked, so a SettingBound passed here must
        // have it set.
        rule = bound->rule(name);
    }
    const FigureReading reading = ReadFigureAs(t, rule);
    if (!reading.ok())
        return reading.error;
    // A whole figure can satisfy the rule and still not fit an int. Without this check ReadNumber
    // would quietly store its fallback for 3000000000.
    if (!money && !ReadInteger(t))
        return QStringLiteral("%1: \"%2\" is too large.").arg(name, t);
    return QString();
}

bool ValidGstDivisor(const QString &text)
{
    return ReadMoney(text) > 0;
}

QString ShowClockHHMM(int hhmm)
{
    return PrintTimeHHMM(hhmm);
}

int ReadClockHHMM(const QString &text)
{
    const QTime t = ValidTimeFromString(text);
    return t.isValid() ? ConvertTimeToZELTime(t) : 0;
}

int SelectedJobColourOrDefault(int colour)
{
    return colour == ColourNone ? DefaultSelectedJobColour : colour;
}

QStringList SmsLines(const QString &format)
{
    QString text = format;
    // CR LF must be folded before the single CR, or each CR LF would count as two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // "a", CR LF, "b", CR LF splits into "a", "b" and an empty piece, which is dropped. Just one
    // such piece goes, and an empty text keeps its single empty line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString SmsFormatFromText(const QString &text)
{
    QString out;
    for (const QString &line : SmsLines(text))
        out += line + QLatin1String("\r\n");
    return out;
}

const QStringList &MapColourNames()
{
    static const QStringList names{QStringLiteral("Green"),   QStringLiteral("Blue"), QStringLiteral("White"),
                                   QStringLiteral("Yellow"),  QStringLiteral("Magenta"), QStringLiteral("Cyan"),
                                   QStringLiteral("Orange"),  QStringLiteral("Pink")};
    return names;
}

// The same names as the map list but without Green, so positions differ: Blue is 0 here and 1
// there. An index is only good for the list it was looked up in.
const QStringList &VacantColourNames()
{
    static const QStringList names{QStringLiteral("Blue"),    QStringLiteral("White"), QStringLiteral("Yellow"),
                                   QStringLiteral("Magenta"), QStringLiteral("Cyan"),  QStringLiteral("Orange"),
                                   QStringLiteral("Pink")};
    return names;
}

int ColourNameIndex(const QStringList &names, const QString &stored)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(stored.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QStringList &DriverSplitNames()
{
    static const QStringList names{QStringLiteral("Manual Split"),
                                   QStringLiteral("Even Split (50/50)"),
                                   QStringLiteral("Local -> Remote (30/70)"),
                                   QStringLiteral("Remote -> Local (70/30)"),
                                   QStringLiteral("Local -> Remote (20/80)"),
                                   QStringLiteral("Remote -> Local (80/20)")};
    return names;
}

}
