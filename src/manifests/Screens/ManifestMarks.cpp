/*
 * Draws a rounded badge in a grid cell for each known flag letter the flags hold, saving the
 * painter's state first and restoring it last.
 */
#include "manifests/Screens/ManifestMarks.h"

#include <QPainter>
#include <QRect>

namespace ManifestMarks {

void Paint(QPainter &p, const QRect &cell, const QString &flags, const Places &places)
{
    const struct {
        QChar letter;
        int x;
        QColor colour;
    } marks[] = {{u'c', places.c, QColor(0, 128, 0)},
                 {u'd', places.d, QColor(0, 0, 160)},
                 {u'a', places.a, QColor(128, 0, 128)},
                 {u'y', places.y, QColor(200, 110, 0)}};
    p.save();
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    for (const auto &m : marks) {
        // A negative x hides a mark even when its flag is set.
        if (m.x < 0 || !flags.contains(m.letter))
            continue;
        // With d at 16 in a cell starting at 100, the badge covers 116 to 129, clear of a at 132.
        const QRect r(cell.left() + m.x, cell.top() + 3, 14, 12);
        p.setPen(m.colour.darker(140));
        p.setBrush(m.colour);
        p.drawRoundedRect(r, 2, 2);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, m.letter == u'y' ? QStringLiteral("P") : QString(m.letter));
    }
    p.restore();
}

}
