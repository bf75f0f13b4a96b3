/*
 * Converts number list text to a list of ints and back. BuildNumList drops the end mark, cuts the
 * rest at commas and points and passes each piece to addItem, which reads its numbers with
 * readNumber and appends the range. A piece that does not parse adds nothing and the reading goes
 * on. BuildStrFromList goes the other way and folds runs into ranges.
 */
#include "link/NumberList.h"

namespace {

// A plain run of decimal digits, surrounded blanks allowed; nothing else.
bool readNumber(QStringView text, qint64 *value)
{
    text = text.trimmed();
    // Nine digits give at most 999999999, so addItem can narrow the value to int without overflow.
    if (text.isEmpty() || text.size() > 9)
        return false;
    qint64 v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *value = v;
    return true;
}

void addItem(QStringView item, QList<int> &out, int maxCount)
{
    const qsizetype dash = item.indexOf(QLatin1Char('-'));
    qint64 first = 0;
    qint64 last = 0;
    if (dash < 0) {
        if (!readNumber(item, &first))
            return;
        last = first;
    } else if (!readNumber(item.left(dash), &first) || !readNumber(item.mid(dash + 1, 6), &last)) {
        return;
    }
    for (qint64 n = first; n <= last && out.size() < maxCount; ++n)
        out.append(int(n));
}

}

QList<int> BuildNumList(const QString &text, int maxCount)
{
    QList<int> out;
    if (text.compare(QLatin1String("-1."), Qt::CaseInsensitive) == 0 || text.isEmpty())
        return out;
    const QStringView body = QStringView(text).left(text.size() - 1);
    qsizetype start = 0;
    // The loop runs one step past the text so that the last item is added too; the size test
    // stands first so that body[i] is not read there.
    for (qsizetype i = 0; i <= body.size() && out.size() < maxCount; ++i) {
        if (i == body.size() || body[i] == QLatin1Char(',') || body[i] == QLatin1Char('.')) {
            addItem(body.mid(start, i - start), out, maxCount);
            start = i + 1;
        }
    }
    return out;
}

QString BuildStrFromList(const QList<int> &numbers, int terminator)
{
    QString out;
    qsizetype end = numbers.indexOf(terminator);
    if (end < 0)
        end = numbers.size();
    for (qsizetype i = 0; i < end;) {
        qsizetype j = i;
        // Widened so that adding 1 to the largest int cannot overflow. 1,2,3,7 becomes "1-3,7.".
        while (j + 1 < end && qint64(numbers[j + 1]) == qint64(numbers[j]) + 1)
            ++j;
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += QString::number(numbers[i]);
        if (j > i)
            out += QLatin1Char('-') + QString::number(numbers[j]);
        i = j + 1;
    }
    if (!out.isEmpty())
        out += QLatin1Char('.');
    return out;
}
