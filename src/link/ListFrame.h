#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// List-channel framing, shared by the console and the development server: a
// 32-bit little-endian length, then that many bytes of text. A length of 0 (or
// less) is an empty frame, the acknowledgement.
namespace listframe {

// The length prefix and the body, ready to write.
QByteArray Frame(QByteArrayView body);

// The body's text is in the server's code page, as its replies are. Every
// byte below 0x20 except CR and LF becomes a blank; true when bytes above
// 0x7F are left, which only DecodeText makes text of.
bool BlankControls(QByteArray &text);
bool BlankControls(char *text, qsizetype size);
// The text as UTF-8 into utf8, each byte above 0x7F read in the code page of
// the requests; one that stands for a control character becomes a blank.
void DecodeText(QByteArrayView text, QByteArray &utf8);

// Takes whole frames off a stream of bytes that arrives in arbitrary pieces.
//
// Bytes are copied once, from the device into the buffer, and a frame can be
// read where it lies. A buffer grown far
// beyond the usual size for one big frame is given back once that frame has
// been taken, so one burst does not hold its memory for the rest of the run.
class Reader {
public:
    enum Result { NeedMore, Frame, TooLarge };

    // Capacity the reader keeps between frames; above it the buffer is freed.
    static constexpr qsizetype kKeptCapacity = 1024 * 1024;

    explicit Reader(qint32 maxLength) : m_max(maxLength) {}

    void append(QByteArrayView bytes);
    // Appends what the device has ready, at most what completes the frame
    // being received or atMost bytes, whichever is more; the bytes read.
    qint64 readFrom(QIODevice &device, qint64 atMost = 64 * 1024);
    // Appends at most atMost bytes of what the device has ready, so that a
    // big frame is taken in steps; room for the whole frame is still made
    // at once.
    qint64 readSome(QIODevice &device, qint64 atMost);
    // Frame: body holds a copy of the next frame's bytes (empty for an empty
    // frame). TooLarge: the announced length is above the limit; the stream
    // cannot be read any further and should be dropped.
    Result next(QByteArray &body);
    // As next, but the frame stays where it is: data and size are its bytes
    // inside the reader, the caller's to change and read until the reader is
    // next appended to, read into or cleared.
    Result nextInPlace(char *&data, qsizetype &size);
    void clear();
    qsizetype buffered() const { return m_buf.size() - m_pos; }
    // Bytes the reader holds allocated.
    qsizetype capacity() const { return m_buf.capacity(); }

private:
    // Room for n more bytes, at least the whole of the frame being received
    // so a big frame is not grown by doubling.
    void makeRoom(qsizetype n);
    qint64 append(QIODevice &device, qint64 want);
    void compact();
    // The length of the frame at the read position, or the result that stops there.
    Result frameAt(qsizetype &n) const;
    void taken(qsizetype n);

    QByteArray m_buf;
    QByteArray m_spent;  // a big buffer kept only while its last frame is in use
    qsizetype m_pos = 0; // start of the unread bytes in m_buf
    qint32 m_max;
};

}
