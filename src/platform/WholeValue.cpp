/*
 * Widens a span of characters to the whole run between two separators, once for text held here and
 * once as script for a web page. Both forms take their separators from kValueEnds, with blanks
 * added, so a change there reaches both; the steps themselves are written out twice and have to be
 * kept alike.
 */
#include "platform/WholeValue.h"

#include <algorithm>

namespace platform {
namespace {

// Besides blanks.
const QString kValueEnds = QStringLiteral("()[]{}<>,;\"'");

}

bool EndsValue(QChar c)
{
    return c.isSpace() || kValueEnds.contains(c);
}

std::pair<int, int> WholeValueAt(const QString &text, int start, int end)
{
    start = std::clamp(start, 0, int(text.size()));
    end = std::clamp(end, start, int(text.size()));
    int a = start, b = end;
    // Trimming comes first: in "PO 7" a chosen "PO " shrinks to "PO", while widening it with its
    // blank would run on into the 7.
    while (b > a && EndsValue(text[b - 1]))
        --b;
    while (a < b && EndsValue(text[a]))
        ++a;
    if (a == b)
        return {start, end};
    while (a > 0 && !EndsValue(text[a - 1]))
        --a;
    while (b < text.size() && !EndsValue(text[b]))
        ++b;
    return {a, b};
}

QString WholeValuePageScript()
{
    QString ends = QStringLiteral("\\s");
    // The backslash keeps a separator such as ] from closing the script's character class.
    for (const QChar c : kValueEnds)
        ends += QLatin1Char('\\') + c;
    // The chosen word's text node widened, after the browser chose the word.
    return QStringLiteral(
               "document.addEventListener('dblclick', function () {"
               " var s = window.getSelection(); if (!s || s.rangeCount !== 1) return;"
               " var r = s.getRangeAt(0), n = r.startContainer;"
               " if (n.nodeType !== 3 || n !== r.endContainer) return;"
               " var t = n.data, a = r.startOffset, b = r.endOffset, e = /[%1]/;"
               " while (b > a && e.test(t[b - 1])) b--; while (a < b && e.test(t[a])) a++;"
               " if (a === b) return;"
               " while (a > 0 && !e.test(t[a - 1])) a--; while (b < t.length && !e.test(t[b])) b++;"
               " r.setStart(n, a); r.setEnd(n, b); s.removeAllRanges(); s.addRange(r);"
               "});")
        .arg(ends);
}

}
