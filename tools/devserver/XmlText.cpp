/*
 * Cleans and escapes text for XML. One shared filter drops the characters XML cannot carry, and
 * the escaping, the node printing and the length cut all pass their text through it.
 */
#include "devserver/XmlText.h"

#include <pugixml.hpp>

#include <cctype>
#include <sstream>

namespace devserver {

namespace {

// Whether XML 1.0 can carry the character, lone surrogates aside.
bool XmlCarries(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// The text without what XML cannot carry; lone surrogates go too.
QString XmlCarried(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate is kept only as a high one directly followed by a low one, and both are
        // copied together; the index skips the second so it is not judged alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (!c.isSurrogate() && XmlCarries(c.unicode())) {
            kept += c;
        }
    }
    return kept;
}

}

QString XmlEscaped(const QString &text)
{
    const QString carried = XmlCarried(text);
    QString out;
    out.reserve(carried.size() + carried.size() / 8);
    for (const QChar c : carried) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\t': out += QLatin1String("&#9;"); break;
        case u'\n': out += QLatin1String("&#10;"); break;
        case u'\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

QString XmlOf(const pugi::xml_node &node)
{
    std::ostringstream printed;
    node.print(printed, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string s = printed.str();
    // pugixml writes every control character as "&#" and two digits; a
    // "&" of the text itself is written "&amp;", so none of these is text.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 4 < s.size() && s[i + 1] == '#' && std::isdigit(static_cast<unsigned char>(s[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 3])) && s[i + 4] == ';') {
            // "&#01;" is dropped whole, while "&#10;" stays because XML allows a line feed.
            const int code = (s[i + 2] - '0') * 10 + (s[i + 3] - '0');
            if (code < 32 && code != '\t' && code != '\n' && code != '\r') {
                i += 4;
                continue;
            }
        }
        out += s[i];
    }
    // Characters such as U+FFFE are printed as plain UTF-8, not as references, so they are only
    // caught here, after decoding.
    return XmlCarried(QString::fromStdString(out));
}

QString KeptText(const QString &text, int maxChars)
{
    QString kept = XmlCarried(text);
    if (maxChars <= 0)
        return QString();
    // Filtering comes first, so dropped characters do not use up the limit, which counts UTF-16
    // units. The cut moves back by one rather than split a pair: "ab" and an emoji cut to 3 leaves
    // "ab".
    if (kept.size() > maxChars)
        kept.truncate(kept.at(maxChars - 1).isHighSurrogate() ? maxChars - 1 : maxChars);
    return kept;
}

}
