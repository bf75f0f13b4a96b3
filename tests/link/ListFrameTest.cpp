#include "link/ListFrame.h"

#include "platform/Ansi.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

TEST(ListFrame, FrameIsLittleEndianLengthThenBody)
{
    EXPECT_EQ(listframe::Frame(QByteArrayView("abc")), bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(listframe::Frame(QByteArrayView()), bytes({0, 0, 0, 0}));
    EXPECT_EQ(listframe::Frame(QByteArray(0x10203, 'x')).left(4), bytes({3, 2, 1, 0}));
}

// The list channel's text as the request path reads the same bytes, with
// the control characters below 0x20 but CR and LF, and those the code
// page's bytes that stand for no character give, as blanks (DEL stays).
QString AsTheRequestsRead(const QByteArray &bytes)
{
    QString text = platform::fromAnsi(bytes);
    for (QChar &c : text)
        if ((c < QChar(0x20) && c != QLatin1Char('\r') && c != QLatin1Char('\n')) || (c >= QChar(0x80) && c < QChar(0xA0)))
            c = QLatin1Char(' ');
    return text;
}

// Blanked, then decoded when bytes past ASCII are left.
QString ListText(QByteArray bytes)
{
    if (!listframe::BlankControls(bytes))
        return QString::fromLatin1(bytes);
    QByteArray utf8;
    listframe::DecodeText(bytes, utf8);
    return QString::fromUtf8(utf8);
}

TEST(ListFrame, ControlsAreBlankedAndTheRestReadInTheCodePage)
{
    QByteArray text = bytes({'a', '\t', 'b', '\r', '\n', 0x01, 0x7F, 0x80, 0xE9, 0xFF, 0x00, 0x81, ' ', '~'});
    EXPECT_TRUE(listframe::BlankControls(text));
    EXPECT_EQ(text, bytes({'a', ' ', 'b', '\r', '\n', ' ', 0x7F, 0x80, 0xE9, 0xFF, ' ', 0x81, ' ', '~'}));
    QByteArray utf8;
    listframe::DecodeText(text, utf8);
    EXPECT_EQ(QString::fromUtf8(utf8), QStringLiteral("a b\r\n \x7F\u20ac\u00e9\u00ff   ~"));
    QByteArray ascii("plain <a v=\"1\"/>");
    EXPECT_FALSE(listframe::BlankControls(ascii)) << "nothing to decode";
}

// Text is looked at sixteen bytes at a time (with SSE2), then a word at a
// time, then byte by byte: 27 bytes pass through each. Every byte value, at
// every place, comes out as the request path reads it.
TEST(ListFrame, EveryByteAtEveryPlaceReadsAsTheRequestsRead)
{
    constexpr int size = 16 + 8 + 3;
    for (int value = 0; value < 256; ++value) {
        for (int at = 0; at < size; ++at) {
            QByteArray text(size, 'x');
            text[at] = static_cast<char>(value);
            QByteArray blanked = text;
            ASSERT_EQ(listframe::BlankControls(blanked), value > 0x7F) << "byte " << value << " at " << at;
            ASSERT_EQ(ListText(text), AsTheRequestsRead(text)) << "byte " << value << " at " << at;
            // Beside a control byte in the same step.
            text[(at + 5) % size] = '\x02';
            ASSERT_EQ(ListText(text), AsTheRequestsRead(text)) << "byte " << value << " at " << at << " with a control";
        }
    }
}

// The same stream of three frames cut into pieces of every size must give the
// same frames.
TEST(ListFrame, ReaderTakesFramesWhateverThePieces)
{
    const QByteArray stream = listframe::Frame(QByteArrayView("<a/>")) + listframe::Frame(QByteArrayView())
        + listframe::Frame(QByteArray(300, 'z'));
    for (int piece : {1, 2, 3, 4, 5, 7, 64, 1000}) {
        SCOPED_TRACE(piece);
        listframe::Reader reader(1024);
        QList<QByteArray> frames;
        QByteArray body;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.append(QByteArrayView(stream).sliced(at, std::min<qsizetype>(piece, stream.size() - at)));
            while (reader.next(body) == listframe::Reader::Frame)
                frames << body;
        }
        ASSERT_EQ(frames.size(), 3);
        EXPECT_EQ(frames[0], "<a/>");
        EXPECT_TRUE(frames[1].isEmpty());
        EXPECT_EQ(frames[2], QByteArray(300, 'z'));
        EXPECT_EQ(reader.buffered(), 0);
    }
}

TEST(ListFrame, ReaderRefusesLengthsAboveItsLimitAndTakesNegativeAsEmpty)
{
    listframe::Reader reader(100);
    QByteArray body = "stale";
    reader.append(bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(reader.next(body), listframe::Reader::Frame);
    EXPECT_TRUE(body.isEmpty());

    reader.append(bytes({101, 0, 0, 0}));
    EXPECT_EQ(reader.next(body), listframe::Reader::TooLarge);

    listframe::Reader exact(100);
    exact.append(listframe::Frame(QByteArray(100, 'q')));
    EXPECT_EQ(exact.next(body), listframe::Reader::Frame);
    EXPECT_EQ(body.size(), 100);
}

}

namespace {

// One big frame must not hold its memory once taken: the next small frame
// finds the reader back at its usual size, whether frames are copied out or
// read where they lie.
TEST(ListFrame, ReaderGivesBackTheRoomOfABigFrame)
{
    const qsizetype big = 8 * listframe::Reader::kKeptCapacity;
    for (bool inPlace : {false, true}) {
        for (bool framesFollow : {false, true}) {
            SCOPED_TRACE(testing::Message() << "in place " << inPlace << ", frames follow " << framesFollow);
            listframe::Reader reader(64 * 1024 * 1024);
            const auto take = [&] {
                if (!inPlace) {
                    QByteArray body;
                    return reader.next(body) == listframe::Reader::Frame ? body : QByteArray("none");
                }
                char *data = nullptr;
                qsizetype size = 0;
                return reader.nextInPlace(data, size) == listframe::Reader::Frame ? QByteArray(data, size)
                                                                                   : QByteArray("none");
            };
            QByteArray stream = listframe::Frame(QByteArray(big, 'b'));
            if (framesFollow)
                stream += listframe::Frame(QByteArrayView("<a/>"));
            for (qsizetype at = 0; at < stream.size(); at += 65536)
                reader.append(QByteArrayView(stream).sliced(at, std::min<qsizetype>(65536, stream.size() - at)));
            EXPECT_LT(reader.capacity(), 2 * big); // grown to the frame, not doubled past it
            EXPECT_EQ(take(), QByteArray(big, 'b'));
            if (framesFollow) {
                EXPECT_EQ(take(), "<a/>");
            }
            reader.append(listframe::Frame(QByteArrayView("<small/>")));
            EXPECT_EQ(take(), "<small/>");
            EXPECT_LE(reader.capacity(), listframe::Reader::kKeptCapacity);
            EXPECT_EQ(reader.buffered(), 0);
        }
    }
}

// Reading straight from a device gives the same frames as appending what it
// held, and a frame handed out is the caller's own to change.
TEST(ListFrame, ReaderTakesFramesFromADevice)
{
    QByteArray stream;
    for (int i = 0; i < 50; ++i)
        stream += listframe::Frame(QByteArray(i * 37, char('a' + i % 26)));
    QBuffer device(&stream);
    device.open(QIODevice::ReadOnly);
    listframe::Reader reader(1 << 20);
    QList<QByteArray> frames;
    char *data = nullptr;
    qsizetype size = 0;
    while (reader.readFrom(device, 100) > 0) {
        while (reader.nextInPlace(data, size) == listframe::Reader::Frame) {
            frames << QByteArray(data, size);
            std::fill(data, data + size, '#');
        }
    }
    ASSERT_EQ(frames.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(frames[i], QByteArray(i * 37, char('a' + i % 26))) << i;
}

}
