#pragma once

#include <QByteArray>
#include <QByteArrayView>

// List-channel framing, shared by the console and the development server: a
// 32-bit little-endian length, then that many bytes of text. A length of 0 (or
// less) is an empty frame, the acknowledgement.
namespace listframe {

// The length prefix and the body, ready to write.
QByteArray Frame(QByteArrayView body);

// Every byte below 0x20 or above 0x7F except CR and LF becomes a blank, so
// the text parses as plain ASCII whatever the server put into it.
void BlankControls(QByteArray &text);

// Takes whole frames off a stream of bytes that arrives in arbitrary pieces.
class Reader {
public:
    enum Result { NeedMore, Frame, TooLarge };

    explicit Reader(qint32 maxLength) : m_max(maxLength) {}

    void append(QByteArrayView bytes);
    // Frame: body holds the next frame's bytes (empty for an empty frame).
    // TooLarge: the announced length is above the limit; the stream cannot be
    // read any further and should be dropped.
    Result next(QByteArray &body);
    void clear();
    qsizetype buffered() const { return m_buf.size() - m_pos; }

private:
    QByteArray m_buf;
    qsizetype m_pos = 0; // start of the unread bytes in m_buf
    qint32 m_max;
};

}
