#pragma once

#include "platform/ClosedBoxes.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

namespace corvane::test {

// The colour a box is drawn on, as it shows: the colour most of its inside
// (its frame left out) is painted in, whatever text it holds.
inline QColor DrawnBackground(QWidget *box)
{
    const QImage image = box->grab().toImage();
    QHash<QRgb, int> count;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            ++count[image.pixel(x, y)];
    QRgb most = 0;
    int times = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > times) {
            most = it.key();
            times = it.value();
        }
    return QColor::fromRgb(most);
}

// Whether a box is drawn as closed: on the face of the window, as the
// window system draws a box that takes no typing.
inline bool DrawnClosed(QWidget *box)
{
    return DrawnBackground(box).rgb() == platform::ClosedBoxColour().rgb();
}

}
