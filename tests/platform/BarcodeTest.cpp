/*
 * Checks barcodes at two levels: the list of element widths an encoder returns, and the pixels
 * drawn from it. Widths alternate bar and space, starting with a bar, and both the pattern checks
 * and the drawing check read them in that order. Input that cannot be encoded must give an invalid
 * code with an error, no widths and no ink.
 */
#include "platform/Barcode.h"

#include "support/QtPrinters.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using platform::Barcode;

namespace {

// Bars and spaces as narrow (n) and wide (w) elements.
QString narrowWide(const QList<int> &widths)
{
    QString out;
    // Any width above 1 counts as wide, so the Code 39 checks do not depend on the wide-to-narrow
    // ratio.
    for (int w : widths)
        out += w > 1 ? QLatin1Char('w') : QLatin1Char('n');
    return out;
}

}

TEST(Barcode, Code128EncodesTheStandardPattern)
{
    // "1234" in code set C: start C, 12, 34, check value 82, stop.
    const QList<int> expected = {2, 1, 1, 2, 3, 2,  // start C
                                 1, 1, 2, 2, 3, 2,  // 12
                                 1, 3, 1, 1, 2, 3,  // 34
                                 1, 2, 1, 2, 4, 1,  // check (105 + 12 + 2 * 34) % 103 = 82
                                 2, 3, 3, 1, 1, 1, 2}; // stop
    const Barcode code = Barcode::code128(QStringLiteral("1234"));
    ASSERT_TRUE(code.isValid()) << code.error().toStdString();
    EXPECT_EQ(code.moduleWidths(), expected);
    // Four symbols of 11 modules and a stop of 13: 4 * 11 + 13 = 57.
    EXPECT_EQ(code.moduleCount(), 57);
    EXPECT_EQ(code.humanText(), QStringLiteral("1234"));

    // A prefix and a connote number, as labels print them.
    const Barcode label = Barcode::code128(QStringLiteral("CVN07012021012345"));
    ASSERT_TRUE(label.isValid());
    const QList<int> widths = label.moduleWidths();
    ASSERT_GE(widths.size(), 13);
    EXPECT_EQ(widths.mid(widths.size() - 7), (QList<int>{2, 3, 3, 1, 1, 1, 2})) << "ends in the stop pattern";
    // Holds whichever code sets the encoder switches between, so the test does not pin that
    // choice.
    EXPECT_EQ((label.moduleCount() - 13) % 11, 0) << "every other symbol is 11 modules";
}

TEST(Barcode, Code39TakesItsGuardsOffAndAddsThem)
{
    const Barcode code = Barcode::code39(QStringLiteral("*a1*"));
    ASSERT_TRUE(code.isValid()) << code.error().toStdString();
    EXPECT_EQ(code.data(), QStringLiteral("a1"));
    EXPECT_EQ(code.humanText(), QStringLiteral("*A1*"));
    // Four characters of nine elements each, with a narrow gap between them.
    const QString elements = narrowWide(code.moduleWidths());
    // With its gap a character takes ten elements, so the characters start at 0, 10, 20 and 30 and
    // the gaps fall at 9, 19 and 29.
    ASSERT_EQ(elements.size(), 4 * 9 + 3);
    EXPECT_EQ(elements.mid(0, 9), QStringLiteral("nwnnwnwnn")) << "start";
    EXPECT_EQ(elements.mid(10, 9), QStringLiteral("wnnnnwnnw")) << "A";
    EXPECT_EQ(elements.mid(30, 9), QStringLiteral("nwnnwnwnn")) << "stop";
    for (int gap : {9, 19, 29})
        EXPECT_EQ(elements[gap], QLatin1Char('n')) << gap;
    EXPECT_EQ(elements.count(QLatin1Char('w')), 4 * 3) << "three wide elements a character";

    // Guards typed or left out must give the same bars, never doubled ones.
    EXPECT_EQ(Barcode::code39(QStringLiteral("A1")).moduleWidths(), code.moduleWidths());
}

TEST(Barcode, DataThatCannotBeEncodedDrawsNothing)
{
    const struct {
        Barcode code;
        const char *why;
    } cases[] = {
        {Barcode(), "default"},
        {Barcode::code128(QString()), "empty"},
        {Barcode::code39(QStringLiteral("AB~C")), "not in Code 39"},
        {Barcode::code128(QStringLiteral("车辆")), "not in Code 128"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.code.isValid()) << c.why;
        EXPECT_FALSE(c.code.error().isEmpty()) << c.why;
        EXPECT_TRUE(c.code.moduleWidths().isEmpty()) << c.why;
        QImage image(100, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        c.code.draw(p, QRectF(0, 0, 100, 40), QFont());
        p.end();
        EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::white)) << c.why;
    }
}

TEST(Barcode, BarsAreDrawnAcrossTheTarget)
{
    const Barcode code = Barcode::code128(QStringLiteral("1234"));
    const int module = 4;
    // The target is exactly 57 modules wide, 228 pixels, with 10 to spare on each side, so each
    // module covers four whole pixels.
    QImage image(57 * module + 20, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    code.draw(p, QRectF(10, 5, 57 * module, 50));
    p.end();

    int col = 0;
    bool bar = true;
    for (int width : code.moduleWidths()) {
        for (int m = 0; m < width; ++m, ++col) {
            // Samples the middle of a module, away from its edges: module 0 at x = 12, module 56
            // at x = 236, inside the target's end at 238.
            const int x = 10 + col * module + module / 2;
            EXPECT_EQ(image.pixelColor(x, 30) == QColor(Qt::black), bar) << "module " << col;
        }
        bar = !bar;
    }
    EXPECT_EQ(image.pixelColor(5, 30), QColor(Qt::white)) << "nothing left of the target";
    // x = 12 lies in the first bar, so a bar running past the target's top or bottom would show
    // here as black.
    EXPECT_EQ(image.pixelColor(12, 2), QColor(Qt::white)) << "nothing above it";
    EXPECT_EQ(image.pixelColor(12, 57), QColor(Qt::white)) << "nothing below it";
}
