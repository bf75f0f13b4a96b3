/*
 * Draws the small state pictures of a driver with QPainter and hands them out by index.
 * DriverStatePicture picks the plain or the wide set, draws a picture the first time it is asked
 * for and keeps it in a static array, so later calls return the stored pixmap. QPixmap needs the
 * GUI application to exist, so the first call has to come after it is made.
 */
#include "drivers/Frames/DriverStatePictures.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

constexpr int Pictures = 8;

QPixmap Plain(int index)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(2.5, 2.5, 11, 11);
    switch (index) {
    case 0: // no state yet
        g.setPen(QPen(QColor(140, 140, 140), 1.5));
        g.drawEllipse(dot);
        break;
    case 1: // holding
        g.setPen(QPen(QColor(150, 95, 0), 1));
        g.setBrush(QColor(255, 180, 30));
        g.drawEllipse(dot);
        g.fillRect(QRectF(5.5, 5, 1.8, 6), QColor(90, 55, 0));
        g.fillRect(QRectF(8.7, 5, 1.8, 6), QColor(90, 55, 0));
        break;
    case 3: // working
        g.setPen(QPen(QColor(20, 50, 140), 1));
        g.setBrush(QColor(60, 110, 230));
        g.drawEllipse(dot);
        break;
    case 4: // logged off
        g.setPen(QPen(QColor(110, 110, 110), 1));
        g.setBrush(QColor(200, 200, 200));
        g.drawEllipse(dot);
        g.setPen(QPen(QColor(200, 30, 30), 2));
        g.drawLine(QPointF(5, 5), QPointF(11, 11));
        g.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case 5: // free
        g.setPen(QPen(QColor(0, 110, 0), 1));
        g.setBrush(QColor(40, 190, 60));
        g.drawEllipse(dot);
        break;
    // Indexes 2, 6 and 7 are in range but have no case above, so they come out as the hollow grey
    // square.
    default:
        g.setPen(QPen(QColor(140, 140, 140), 1));
        g.drawRect(QRectF(3.5, 3.5, 9, 9));
        break;
    }
    return p;
}

// Left box allocated work, right box preallocated; grey behind a logged-off driver.
QPixmap Wide(int index)
{
    QPixmap p(32, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    const bool off = index < 4;
    // Index 6 gives off = false and kind = 2, a green ground with both boxes filled; index 1 gives
    // a grey ground with only the left box filled.
    const int kind = index % 4; // 0 none, 1 allocated, 2 both, 3 preallocated
    g.fillRect(QRect(0, 1, 32, 14), off ? QColor(190, 190, 190) : QColor(200, 235, 200));
    const auto box = [&](int x, bool filled, const QColor &c) {
        g.setPen(QColor(80, 80, 80));
        g.setBrush(filled ? c : QColor(255, 255, 255));
        g.drawRect(x, 3, 11, 9);
    };
    box(3, kind == 1 || kind == 2, QColor(60, 110, 230));
    box(18, kind == 2 || kind == 3, QColor(255, 150, 30));
    return p;
}

}

const QPixmap &DriverStatePicture(bool withPrealloc, int index)
{
    static std::array<QPixmap, Pictures> plain;
    static std::array<QPixmap, Pictures> wide;
    // An index outside 0 to 7 is shown as picture 0, which keeps the array access in bounds.
    const size_t i = size_t(index >= 0 && index < Pictures ? index : 0);
    QPixmap &slot = withPrealloc ? wide[i] : plain[i];
    if (slot.isNull())
        slot = withPrealloc ? Wide(int(i)) : Plain(int(i));
    return slot;
}
