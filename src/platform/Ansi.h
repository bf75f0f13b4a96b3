#pragma once

#include <QByteArray>
#include <QString>

// The server speaks Windows-1252 (its "ANSI code page"). Qt has no codec for
// it without ICU, so the 0x80-0x9F block is mapped here; the rest is Latin-1.
namespace platform {

// Characters with no Windows-1252 byte become '?', as the Windows conversion does.
QByteArray toAnsi(QStringView text);
QString fromAnsi(QByteArrayView bytes);
// The character of one byte: what fromAnsi makes of it.
char16_t ansiChar(unsigned char byte);

}
