/*
 * Shortens long message text at a character or line limit and marks the cut with an ellipsis; the
 * shown text and the yes-or-no test share one search, so they agree.
 */
#include "platform/BoxText.h"

namespace platform {

namespace {

// Where the text passes its bounds; -1 when it does not.
qsizetype BoxTextCutAt(const QString &text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i >= BoxTextChars)
            return i;
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            // The break that would open one line too many is left out; for "\r\n", counted at its
            // '\n', the cut steps back before the '\r'.
            if (++lines > BoxTextLines)
                return c == u'\n' && i > 0 && text[i - 1] == u'\r' ? i - 1 : i;
        }
    }
    return -1;
}

}

QString BoxShownText(const QString &text)
{
    const qsizetype at = BoxTextCutAt(text);
    return at < 0 ? text : text.left(at) + QStringLiteral("…");
}

bool BoxTextCut(const QString &text)
{
    return BoxTextCutAt(text) >= 0;
}

QString BoxDetailsText(const QString &text)
{
    if (text.size() <= BoxDetailsChars)
        return text;
    qsizetype at = BoxDetailsChars;
    // Not between the halves of a character.
    if (text[at - 1].isHighSurrogate())
        --at;
    return text.left(at) + QStringLiteral("…\n(%1 more characters are not shown)").arg(text.size() - at);
}

}
