#include "link/Figures.h"

#include <QLocale>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace {

// What the default locale's figures are made of. Working it out asks the
// system locale for its currency form, too dear for every figure shown, so
// it is kept and worked out again only when the default locale changes.
struct FigureForm {
    QLocale locale;
    char32_t zero = U'0';         // the locale's digit zero; one to nine follow it
    QChar point = u'.';
    QChar group;                  // null: the locale does not group digits
    int firstGroup = 3;           // digits in the group before the point
    int otherGroups = 3;          // digits in each group above it (2 in India)
    int leastGrouped = 4;         // the fewest whole digits that are grouped
    QString minus;                // as the locale shows it, direction mark and all
    QString amountBefore, amountAfter;     // around a positive amount's digits
    QString negativeBefore, negativeAfter; // around a negative amount's digits
    QStringList currencyMarks;    // taken off either end when reading, longest first
};

bool figIsSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

QStringView figTrimmed(QStringView s)
{
    while (!s.isEmpty() && figIsSpace(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && figIsSpace(s.back()))
        s.chop(1);
    return s;
}

// Direction marks and zero-width characters show nothing; locales put them
// around signs and symbols, and a person's text may carry them or not.
bool figIsFormatMark(QChar c)
{
    return c.category() == QChar::Other_Format;
}

QString figWithoutFormatMarks(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!figIsFormatMark(c))
            out.append(c);
    return out;
}

bool figIsMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

// A group separator that prints as a space is typed as a plain one too.
bool figSameSeparator(QChar typed, QChar regional)
{
    return typed == regional || (figIsSpace(regional) && figIsSpace(typed))
           || (regional == QChar(0x2019) && typed == QLatin1Char('\''));
}

// A digit of any script: the locale's own or the ASCII ones a keyboard gives.
int figDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    return QChar::category(c) == QChar::Number_DecimalDigit ? QChar::digitValue(c) : -1;
}

qsizetype figDigitCount(QStringView s)
{
    return std::count_if(s.begin(), s.end(), [](QChar c) { return !c.isLowSurrogate(); });
}

struct Grouping {
    QChar point;
    QChar group;
    int firstGroup;
    int otherGroups;
};

// Digit runs between group separators, from the left, stand where the
// grouping puts them: the last as the first group, those above it as the
// other groups, the leading one no longer than they are.
bool figGroupedAs(const QVarLengthArray<int, 8> &runs, int firstGroup, int otherGroups)
{
    if (runs.back() != firstGroup || runs.front() > otherGroups)
        return false;
    return std::all_of(runs.begin() + 1, runs.end() - 1, [&](int run) { return run == otherGroups; });
}

// Digits with the given point and grouping into "1234.5"; empty when a group
// is misplaced (a group of other than the grouping's size, one after the
// point, or a grouped figure that starts with 0, which reads as no group).
std::optional<QString> figPlainDigits(QStringView s, const Grouping &g)
{
    QString plain;
    plain.reserve(s.size());
    bool seenPoint = false;
    QVarLengthArray<int, 8> runs{0};
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, s[++i]);
        if (const int digit = figDigitValue(code); digit >= 0) {
            plain.append(QLatin1Char(char('0' + digit)));
            if (!seenPoint)
                ++runs.back();
        } else if (c == g.point && !seenPoint) {
            seenPoint = true;
            plain.append(QLatin1Char('.'));
        } else if (!g.group.isNull() && figSameSeparator(c, g.group) && !seenPoint) {
            if (runs.back() == 0)
                return std::nullopt;
            runs.append(0);
        } else {
            return std::nullopt;
        }
    }
    if (plain.size() == (seenPoint ? 1 : 0))
        return std::nullopt;
    if (runs.size() > 1
        && (plain.startsWith(QLatin1Char('0'))
            || !(figGroupedAs(runs, g.firstGroup, g.otherGroups) || figGroupedAs(runs, 3, 3))))
        return std::nullopt;
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    return plain;
}

// "1234.567": three digits after the point of a figure of more than nought.
bool figLooksGrouped(const QString &plain)
{
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    return point >= 0 && plain.size() - point - 1 == 3 && plain.left(point).toLongLong() != 0;
}

// Takes a currency mark off either end.
QStringView figWithoutSymbol(QStringView s, const QStringList &marks)
{
    for (const QString &mark : marks) {
        if (s.startsWith(mark))
            return figTrimmed(s.mid(mark.size()));
        if (s.endsWith(mark))
            return figTrimmed(s.left(s.size() - mark.size()));
    }
    return s;
}

// The figure as a whole number; empty when it has a fraction (or is none).
std::optional<qint64> figWhole(const std::optional<Currency> &value)
{
    if (!value || value->raw() % Currency::Scale != 0)
        return std::nullopt;
    return value->raw() / Currency::Scale;
}

// How the locale groups: from its own 123,456,789 (12,34,56,789 in India),
// and from the least figure it groups (10,000 where 1234 stands alone).
void figLearnGrouping(FigureForm &form)
{
    if (form.locale.groupSeparator().isEmpty())
        return;
    form.group = form.locale.groupSeparator().at(0);
    QLocale grouping = form.locale;
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QStringList runs = figWithoutFormatMarks(grouping.toString(qint64(123456789))).split(form.group);
    if (runs.size() < 2) {
        form.group = QChar();
        return;
    }
    form.firstGroup = int(figDigitCount(runs.back()));
    form.otherGroups = runs.size() > 2 ? int(figDigitCount(runs.at(runs.size() - 2))) : form.firstGroup;
    form.leastGrouped = form.firstGroup + 1;
    qint64 least = 1;
    for (int digits = 1; digits < form.firstGroup; ++digits)
        least *= 10;
    for (int more = 1; more <= 3; ++more) {
        least *= 10;
        if (grouping.toString(least).contains(form.group)) {
            form.leastGrouped = form.firstGroup + more;
            break;
        }
    }
}

// The locale's own currency pattern (symbol or code, its place, a sign or
// brackets) around the digits of one.
void figLearnAmounts(FigureForm &form)
{
    const QString one = form.locale.toString(1.0, 'f', 2);
    const auto split = [&](double value, QString &before, QString &after) {
        const QString shown = form.locale.toCurrencyString(value, QString(), 2);
        const qsizetype at = shown.indexOf(one);
        if (at < 0)
            return false;
        before = shown.left(at);
        after = shown.mid(at + one.size());
        return true;
    };
    if (!split(1.0, form.amountBefore, form.amountAfter) || !split(-1.0, form.negativeBefore, form.negativeAfter)) {
        form.amountBefore = form.amountAfter = form.negativeAfter = QString();
        form.negativeBefore = form.minus;
    }
    for (const QString &mark : {form.amountBefore, form.amountAfter, form.locale.currencySymbol(),
                                form.locale.currencySymbol(QLocale::CurrencyIsoCode), QStringLiteral("$")}) {
        const QString bare = figTrimmed(figWithoutFormatMarks(mark)).toString();
        if (!bare.isEmpty() && !form.currencyMarks.contains(bare))
            form.currencyMarks << bare;
    }
    std::stable_sort(form.currencyMarks.begin(), form.currencyMarks.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

FigureForm figMakeForm(const QLocale &locale)
{
    FigureForm form;
    form.locale = locale;
    const QString zero = locale.zeroDigit();
    if (!zero.isEmpty())
        form.zero = zero.size() == 2 ? QChar::surrogateToUcs4(zero.at(0), zero.at(1)) : char32_t(zero.at(0).unicode());
    if (!locale.decimalPoint().isEmpty())
        form.point = locale.decimalPoint().at(0);
    form.minus = locale.negativeSign();
    figLearnGrouping(form);
    figLearnAmounts(form);
    return form;
}

const FigureForm &figCurrentForm()
{
    thread_local std::optional<FigureForm> form;
    const QLocale now;
    if (!form || form->locale != now)
        form = figMakeForm(now);
    return *form;
}

// Plain digits ("1234567", "89") in the locale's digits, grouping and point.
QString figLocalDigits(const FigureForm &form, QStringView whole, QStringView fraction)
{
    QString out;
    out.reserve(2 * (whole.size() + fraction.size()) + 4);
    const auto digit = [&](QChar c) {
        if (form.zero == U'0') {
            out.append(c);
            return;
        }
        const char32_t code = form.zero + char32_t(c.unicode() - u'0');
        if (QChar::requiresSurrogates(code))
            out.append(QChar(QChar::highSurrogate(code))).append(QChar(QChar::lowSurrogate(code)));
        else
            out.append(QChar(char16_t(code)));
    };
    const qsizetype n = whole.size();
    const bool grouped = !form.group.isNull() && n >= form.leastGrouped;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype left = n - i;
        if (grouped && i > 0
            && (left == form.firstGroup || (left > form.firstGroup && (left - form.firstGroup) % form.otherGroups == 0)))
            out.append(form.group);
        digit(whole[i]);
    }
    if (!fraction.isEmpty()) {
        out.append(form.point);
        for (QChar c : fraction)
            digit(c);
    }
    return out;
}

// A value of no sign in the locale's digits, to the given decimals.
QString figShown(const FigureForm &form, Currency magnitude, int decimals)
{
    const QString plain = magnitude.toString(decimals);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        return figLocalDigits(form, plain, {});
    return figLocalDigits(form, QStringView(plain).left(point), QStringView(plain).mid(point + 1));
}

// A sign, digits and the marks that group or point them, more digits than
// any figure holds: a figure too large, not one mistyped.
bool figTooManyDigits(QStringView text)
{
    QStringView s = figTrimmed(text);
    if (!s.isEmpty() && (figIsMinus(s.front()) || s.front() == QLatin1Char('+')))
        s = s.mid(1);
    int digits = 0;
    for (QChar c : s) {
        if (figDigitValue(c.unicode()) >= 0)
            ++digits;
        else if (!figIsSpace(c) && c != QLatin1Char(',') && c != QLatin1Char('.') && c != QLatin1Char('\'')
                 && c != QChar(0x2019))
            return false;
    }
    return digits >= 15;
}

}

QString ShowFigure(Currency value, int decimals)
{
    const FigureForm &form = figCurrentForm();
    const Currency shown = value.rounded(decimals);
    if (shown < Currency())
        return form.minus + figShown(form, -shown, decimals);
    return figShown(form, shown, decimals);
}

QString ShowFigure(qint64 whole)
{
    const FigureForm &form = figCurrentForm();
    const quint64 magnitude = whole < 0 ? quint64(0) - quint64(whole) : quint64(whole);
    const QString digits = figLocalDigits(form, QString::number(magnitude), {});
    return whole < 0 ? form.minus + digits : digits;
}

int FigureDecimals(Currency value, int maxDecimals)
{
    const QString fixed = value.rounded(maxDecimals).toString(maxDecimals);
    int decimals = maxDecimals;
    while (decimals > 0 && fixed.at(fixed.size() - 1 - (maxDecimals - decimals)) == QLatin1Char('0'))
        --decimals;
    return decimals;
}

QString ShowFigureTrimmed(Currency value, int maxDecimals)
{
    return ShowFigure(value, FigureDecimals(value, maxDecimals));
}

QString ShowAmount(Currency amount)
{
    const FigureForm &form = figCurrentForm();
    const Currency shown = amount.rounded(2);
    if (shown < Currency())
        return form.negativeBefore + figShown(form, -shown, 2) + form.negativeAfter;
    return form.amountBefore + figShown(form, shown, 2) + form.amountAfter;
}

std::optional<Currency> ReadFigure(QStringView text)
{
    const FigureForm &form = figCurrentForm();
    QString bare;
    if (std::any_of(text.begin(), text.end(), figIsFormatMark))
        bare = figWithoutFormatMarks(text);
    QStringView s = figTrimmed(bare.isNull() ? text : QStringView(bare));
    bool negative = false;
    if (s.size() >= 2 && s.front() == QLatin1Char('(') && s.back() == QLatin1Char(')')) {
        negative = true;
        s = figTrimmed(s.mid(1, s.size() - 2));
    }
    // A sign may stand either side of the symbol, or after the digits.
    for (int pass = 0; pass < 2; ++pass) {
        if (!s.isEmpty() && (figIsMinus(s.front()) || s.front() == QLatin1Char('+'))) {
            if (negative && figIsMinus(s.front()))
                return std::nullopt;
            negative = negative || figIsMinus(s.front());
            s = figTrimmed(s.mid(1));
        } else if (!s.isEmpty() && figIsMinus(s.back())) {
            if (negative)
                return std::nullopt;
            negative = true;
            s = figTrimmed(s.left(s.size() - 1));
        }
        if (pass == 0)
            s = figWithoutSymbol(s, form.currencyMarks);
    }
    if (s.isEmpty())
        return std::nullopt;

    std::optional<QString> plain = figPlainDigits(s, {form.point, form.group, form.firstGroup, form.otherGroups});
    // Figures typed the C way ("1234.50") read under a comma locale too, where
    // the regional reading cannot make sense of them.
    if (!plain && form.point != QLatin1Char('.')) {
        plain = figPlainDigits(s, {QLatin1Char('.'), QLatin1Char(','), 3, 3});
        // Where the point groups thousands, "1234.567" is a group misplaced,
        // not a fraction: said rather than read a thousand times too small.
        if (plain && form.group == QLatin1Char('.') && figLooksGrouped(*plain))
            plain.reset();
    }
    if (!plain)
        return std::nullopt;
    const std::optional<Currency> value = Currency::parse(*plain);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<qint64> ReadWholeFigure(QStringView text)
{
    return figWhole(ReadFigure(text));
}

FigureReading ReadFigureAs(QStringView text, const FigureRule &rule)
{
    const QString name = rule.name.isEmpty() ? QStringLiteral("This field") : rule.name;
    if (figTrimmed(text).isEmpty()) {
        if (rule.emptyIsZero)
            return {Currency(), {}};
        return {std::nullopt, QStringLiteral("%1 must be filled in.").arg(name)};
    }
    const std::optional<Currency> value = ReadFigure(text);
    const QString example = !rule.example.isEmpty() ? rule.example
                            : rule.wholeOnly        ? ShowFigure(qint64(1500))
                                                    : ShowFigure(Currency::fromCents(123450), 2);
    if (!value && figTooManyDigits(text)) {
        // Digits beyond what any figure holds: told as the bound they pass.
        const bool negative = figTrimmed(text).startsWith(u'-') || figTrimmed(text).startsWith(QChar(0x2212));
        if (negative && !rule.allowNegative)
            return {std::nullopt, QStringLiteral("%1 cannot be negative.").arg(name)};
        const std::optional<Currency> bound = negative ? rule.minimum : rule.maximum;
        if (bound)
            return {std::nullopt, QStringLiteral("%1 cannot be %2 than %3.")
                                      .arg(name, negative ? QStringLiteral("less") : QStringLiteral("more"),
                                           ShowFigureTrimmed(*bound, 4))};
        return {std::nullopt, QStringLiteral("%1: \"%2\" is too large.").arg(name, text.toString().trimmed())};
    }
    if (!value) {
        const QString noun = rule.noun.isEmpty() ? QStringLiteral("figure") : rule.noun;
        return {std::nullopt, QStringLiteral("%1: \"%2\" is not a %3. Please enter a %3 such as %4.")
                                  .arg(name, text.toString().trimmed(), noun, example)};
    }
    if (rule.wholeOnly && value->raw() % Currency::Scale != 0)
        return {std::nullopt, QStringLiteral("%1: please enter a valid whole number, such as %2.").arg(name, example)};
    if (!rule.allowNegative && *value < Currency())
        return {std::nullopt, QStringLiteral("%1 cannot be negative.").arg(name)};
    if (rule.maximum && *value > *rule.maximum)
        return {std::nullopt, QStringLiteral("%1 cannot be more than %2.")
                                  .arg(name, ShowFigureTrimmed(*rule.maximum, 4))};
    if (rule.minimum && *value < *rule.minimum)
        return {std::nullopt, QStringLiteral("%1 cannot be less than %2.")
                                  .arg(name, ShowFigureTrimmed(*rule.minimum, 4))};
    return {value, {}};
}

std::optional<qint64> WholeOf(const FigureReading &reading)
{
    return figWhole(reading.value);
}

bool ReadsAsHeld(const std::optional<Currency> &typed, Currency held, const std::optional<Currency> &shown)
{
    return typed && (*typed == held || (shown && *typed == *shown));
}
