#include "platform/Scanner.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// SANE takes its configuration folder from the environment when it first
// starts in a process, so every test here shares one folder and rewrites
// its files: "dll.conf" names the backends, "test.conf" sets SANE's own
// test scanner (two devices, a page of 80 x 100 mm).
class ScannerTest : public ::testing::Test {
protected:
    static QString configDir()
    {
        static QTemporaryDir dir;
        static const bool set = qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        (void)set;
        return dir.path();
    }

    static void configure(const QByteArray &backends, const QByteArray &testOptions = QByteArray())
    {
        write(QStringLiteral("dll.conf"), backends);
        write(QStringLiteral("test.conf"), "number_of_devices 2\n"
                                           "mode Gray\n"
                                           "depth 8\n"
                                           "resolution 50.0\n"
                                           "test-picture \"Solid black\"\n"
                                           "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n" +
                                               testOptions);
    }

private:
    static void write(const QString &name, const QByteArray &text)
    {
        QFile f(configDir() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

}

TEST_F(ScannerTest, ListsAndScansFromSanesTestScanner)
{
    configure("test\n");
    QList<ScannerDevice> found;
    QString error;
    ASSERT_TRUE(Scanner::devices(&found, &error)) << error.toStdString();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].name, QStringLiteral("test:0"));
    EXPECT_EQ(found[1].name, QStringLiteral("test:1"));
    EXPECT_FALSE(found[0].label().isEmpty());

    const struct {
        const char *name;
        QByteArray options;
        ScanSettings settings;
        QString device;
        QImage::Format format;
        int width, height; // 80 x 100 mm at the resolution
        QColor colour;
    } cases[] = {
        {"grey, the first scanner", "", {false, 50}, QString(), QImage::Format_Grayscale8, 157, 196, Qt::black},
        {"colour at 100 dpi", "", {true, 100}, QStringLiteral("test:1"), QImage::Format_RGB888, 315, 393, Qt::black},
        {"colour in three passes", "three-pass true\n", {true, 50}, QString(), QImage::Format_RGB888, 157, 196, Qt::black},
        {"one bit a pixel, black", "depth 1\n", {false, 50}, QString(), QImage::Format_Grayscale8, 157, 196, Qt::black},
        {"one bit a pixel, white", "depth 1\ntest-picture \"Solid white\"\n", {false, 50}, QString(),
         QImage::Format_Grayscale8, 157, 196, Qt::white},
        {"sixteen bits a sample", "depth 16\ntest-picture \"Solid white\"\n", {false, 50}, QString(),
         QImage::Format_Grayscale8, 157, 196, Qt::white},
    };
    for (const auto &c : cases) {
        configure("test\n", c.options);
        QImage image;
        ASSERT_TRUE(Scanner::scan(c.device, c.settings, &image, &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(image.format(), c.format) << c.name;
        EXPECT_NEAR(image.width(), c.width, 1) << c.name;
        EXPECT_NEAR(image.height(), c.height, 1) << c.name;
        EXPECT_EQ(image.pixelColor(0, 0), c.colour) << c.name;
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), c.colour) << c.name;
    }
}

TEST_F(ScannerTest, SaysWhyItCannotScan)
{
    const struct {
        const char *name;
        QByteArray backends;
        QByteArray options;
        QString device;
        QString message;
    } cases[] = {
        {"no scanner at all", "", "", QString(), Scanner::noScannerMessage()},
        {"a scanner that is not there", "test\n", "", QStringLiteral("nosuch:0"),
         QStringLiteral("The scanner \"nosuch:0\" could not be opened: Invalid argument")},
        {"a jam while reading", "test\n", "read-status-code \"SANE_STATUS_JAMMED\"\n", QString(),
         QStringLiteral("The scan failed: Document feeder jammed")},
    };
    for (const auto &c : cases) {
        configure(c.backends, c.options);
        QImage image(2, 2, QImage::Format_RGB32);
        QString error;
        EXPECT_FALSE(Scanner::scan(c.device, ScanSettings(), &image, &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_TRUE(image.isNull()) << c.name;
    }

    configure("");
    QList<ScannerDevice> found{{QStringLiteral("stale"), {}, {}, {}}};
    QString error;
    EXPECT_TRUE(Scanner::devices(&found, &error)) << "no scanner is no failure to list";
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(ScannerTest, KeepsTheEventLoopTurningWhileItScans)
{
    // Small reads with a pause before each make the scan take a while.
    configure("test\n", "read-limit true\nread-limit-size 8192\nread-delay true\nread-delay-duration 5000\n");
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QImage image;
    QString error;
    ASSERT_TRUE(Scanner::scan(QString(), ScanSettings{false, 50}, &image, &error)) << error.toStdString();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
}
