#include "link/ListFrame.h"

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

TEST(ListFrame, BlankingKeepsPrintableAsciiCrAndLf)
{
    QByteArray text = bytes({'a', '\t', 'b', '\r', '\n', 0x01, 0x7F, 0x80, 0xE9, 0xFF, 0x00, ' ', '~'});
    listframe::BlankControls(text);
    EXPECT_EQ(text, bytes({'a', ' ', 'b', '\r', '\n', ' ', 0x7F, ' ', ' ', ' ', ' ', ' ', '~'}));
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
