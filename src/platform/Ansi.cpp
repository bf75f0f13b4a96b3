/*
 * Each UTF-16 unit becomes one byte and each byte one unit, so lengths match both ways; the table
 * is searched to encode and indexed to decode.
 */
#include "platform/Ansi.h"

#include <array>

namespace platform {
namespace {

// Unicode code points of bytes 0x80..0x9F; 0 marks the five undefined bytes,
// which Windows passes through as the matching C1 control.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        // The euro sign, 0x20AC, sits at index 0 and gives 0x80; U+0081 matches the 0 at index 1
        // and gives 0x81.
        if (kHigh[i] == c || (kHigh[i] == 0 && c == 0x80 + i))
            return static_cast<char>(0x80 + i);
    }
    // A character stored as a surrogate pair comes here twice and gives two question marks.
    return '?';
}

}

QByteArray toAnsi(QStringView text)
{
    QByteArray out;
    out.resize(text.size());
    char *p = out.data();
    for (QChar ch : text)
        *p++ = encodeOne(ch.unicode());
    return out;
}

char16_t ansiChar(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0)
        return kHigh[byte - 0x80];
    return byte;
}

QString fromAnsi(QByteArrayView bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *p = out.data();
    for (char b : bytes)
        *p++ = QChar(ansiChar(static_cast<unsigned char>(b)));
    return out;
}

}
