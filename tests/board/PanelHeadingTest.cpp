// The heading bar every panel starts from: its options button ("...") reads
// on whatever colour the panel's heading has.
#include "support/TestMain.h"

#include "board/BoardColours.h"
#include "board/TPanelBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class HeadedPanel : public TPanelBase {
public:
    using TPanelBase::HeadingBar;
    using TPanelBase::makeHeadingBar;
};

double Luminance(QRgb c)
{
    const auto channel = [](int v8) {
        const double v = v8 / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

}

// The dots as drawn, on a flat button or a raised one, pressed or not,
// stand out from what is behind them at least as plain text must (a
// contrast of 4.5), whatever the heading's colour.
TEST(PanelHeading, TheOptionsDotsReadOnEveryHeadingColour)
{
    const QColor headings[] = {QColor(0, 70, 140),    boardcolour::WorkHeading, boardcolour::PanelHeading,
                               QColor(Qt::white),     QColor(Qt::yellow),       QColor(166, 202, 240),
                               QColor(0, 255, 0),     QColor(128, 128, 128),    QColor(Qt::black),
                               QColor(Qt::red)};
    for (const QColor &heading : headings) {
        for (const bool flat : {true, false}) {
            for (const bool pressed : {false, true}) {
                SCOPED_TRACE(heading.name().toStdString() + (flat ? " flat" : " raised") + (pressed ? " pressed" : ""));
                HeadedPanel panel;
                const HeadedPanel::HeadingBar bar = panel.makeHeadingBar(QStringLiteral("Queries"), heading, true);
                bar.options->setAutoRaise(flat);
                bar.options->setCheckable(true);
                bar.options->setChecked(pressed);
                panel.resize(300, 40);
                panel.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
                // The middle of the button, where the dots are, within its edges.
                const QImage drawn = bar.bar->grab(bar.options->geometry().adjusted(3, 3, -3, -3)).toImage();
                double darkest = 1, lightest = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x) {
                        const double l = Luminance(drawn.pixel(x, y));
                        darkest = std::min(darkest, l);
                        lightest = std::max(lightest, l);
                    }
                EXPECT_GE((lightest + 0.05) / (darkest + 0.05), 4.5);
            }
        }
    }
}
