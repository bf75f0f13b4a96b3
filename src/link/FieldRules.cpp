/*
 * Builds the rules that whole-number, quantity and minutes boxes are read by, and checks phone
 * numbers, blank texts and ranges. A rule built here judges nothing itself; it is handed to the
 * code that reads the box. The checks answer with a sentence of refusal, or an empty string when
 * nothing is wrong, and RefuseIn and RefuseAt take that string as it is, so a check's result can
 * be passed straight to them.
 */
#include "link/FieldRules.h"

#include "link/LayoutOptions.h"
#include "link/RegionalDateTime.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <limits>

namespace {

// A whole number of a kind, named in a refusal with an example of it.
FigureRule wholeKind(const QString &name, qint64 maximum, const char *noun, const QString &example)
{
    // Sets neither a minimum nor allowNegative, so a kind that goes below zero must change both
    // afterwards, as LatenessMinutesRule does.
    FigureRule rule(name);
    rule.wholeOnly = true;
    rule.maximum = Currency::fromUnits(maximum);
    rule.noun = QString::fromLatin1(noun);
    rule.example = example;
    return rule;
}

}

FigureRule WholeNumberRule(const QString &name, qint64 maximum)
{
    return wholeKind(name, maximum, "whole number", QString());
}

FigureRule DriverNumberRule(const QString &name)
{
    return wholeKind(name, LargestDriverNumber, "driver number", QStringLiteral("101"));
}

FigureRule JobNumberRule(const QString &name)
{
    return wholeKind(name, std::numeric_limits<qint32>::max(), "job number", QStringLiteral("100234"));
}

FigureRule PostcodeRule(const QString &name)
{
    // The site's setting is read at each call, so a rule already built keeps the limit it was
    // built with. The limit is on the value, not on how many digits were typed.
    return __global_usa ? wholeKind(name, 99999, "postcode", QStringLiteral("10001"))
                        : wholeKind(name, 9999, "postcode", QStringLiteral("2000"));
}

FigureRule CountRule(const QString &name)
{
    return wholeKind(name, LargestCount, "whole number", QString());
}

FigureRule WeightRule(const QString &name)
{
    return wholeKind(name, LargestWeight, "whole number", QString());
}

FigureRule QuantityRule(const QString &name)
{
    // Built without wholeKind, whose wholeOnly would refuse decimals.
    FigureRule rule(name);
    rule.maximum = Currency::fromUnits(LargestQuantity);
    return rule;
}

QString PostcodeText(int postcode)
{
    if (postcode <= 0)
        return QString();
    // Pads on the left and never cuts: 800 gives "0800" at width 4 and "00800" at width 5.
    return QStringLiteral("%1").arg(postcode, __global_usa ? 5 : 4, 10, QLatin1Char('0'));
}

FigureRule DayMinutesRule(const QString &name)
{
    return wholeKind(name, MinutesInADay, "number of minutes", QStringLiteral("15"));
}

FigureRule LatenessMinutesRule(const QString &name)
{
    FigureRule rule = DayMinutesRule(name);
    rule.allowNegative = true;
    rule.minimum = Currency::fromUnits(-MinutesInADay);
    return rule;
}

FigureRule WindowMinutesRule(const QString &name)
{
    return wholeKind(name, MinutesInADay - 1, "number of minutes", QStringLiteral("15"));
}

QString PhoneProblem(const QString &name, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return FilledInProblem(name, t);
    int digits = 0;
    bool fits = true;
    // Stops at the first character that does not fit. A '+' fits only at index 0 of the trimmed
    // text, so "+61 412 345 678" passes with 11 digits, while "(+61) 412 345 678" fails at index
    // 1.
    for (qsizetype i = 0; i < t.size() && fits; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('+'))
            fits = i == 0;
        else
            fits = c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('(')
                   || c == QLatin1Char(')');
    }
    if (fits && digits >= 6 && digits <= 15)
        return QString();
    // Both values go in by one arg call, so a "%1" typed into the box is shown as typed and not
    // replaced.
    return QStringLiteral("%1: \"%2\" is not a phone number. Please enter a phone number such as 0412 345 678.")
        .arg(name, t);
}

QString FilledInProblem(const QString &name, const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("%1 must be filled in.").arg(name) : QString();
}

QString RangeProblem(const QString &startName, const QDate &start, const QString &finishName, const QDate &finish)
{
    // A missing or invalid end is no problem here, so a caller that needs both dates must check
    // for them separately. Equal dates pass.
    if (!start.isValid() || !finish.isValid() || finish >= start)
        return QString();
    return QStringLiteral("%1 (%2) is before %3 (%4).")
        .arg(finishName, ZELDisplayDate(finish), startName, ZELDisplayDate(start));
}

QString RangeProblem(const QString &startName, const QDateTime &start, const QString &finishName,
                     const QDateTime &finish)
{
    if (!start.isValid() || !finish.isValid() || finish >= start)
        return QString();
    const auto shown = [](const QDateTime &d) {
        return ZELDisplayDate(d.date()) + QLatin1Char(' ') + TypedTimeText(d.time());
    };
    return QStringLiteral("%1 (%2) is before %3 (%4).").arg(finishName, shown(finish), startName, shown(start));
}

namespace {

bool Refuse(QWidget *box, const QString &problem, bool holds)
{
    if (problem.isEmpty())
        return false;
    // Only a line edit can hold a refusal; for any other widget, holds makes no difference.
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        if (holds)
            platform::Dialogs::errorIn(line, problem);
        else
            platform::Dialogs::errorAt(line, problem);
        return true;
    }
    // The box's window may close while the message is up.
    const QPointer<QWidget> held(box);
    platform::Dialogs::error(problem);
    if (held)
        held->setFocus();
    // Still true when the box was destroyed during the message, so true does not promise that box
    // exists.
    return true;
}

}

bool RefuseIn(QWidget *box, const QString &problem)
{
    return Refuse(box, problem, true);
}

bool RefuseAt(QWidget *box, const QString &problem)
{
    return Refuse(box, problem, false);
}
