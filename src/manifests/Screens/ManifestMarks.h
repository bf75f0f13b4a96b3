#pragma once

#include <QString>

class QPainter;
class QRect;

// The contact and pickup-only marks of the manifest grids: small pictures
// of the flag letters "c" (customer contacted), "d" (driver contacted), "a"
// (actioned) and "y" (pickup only), each at its own place in the cell.
namespace ManifestMarks {

struct Places {
    int c = 1, d = 16, a = 32, y = 48; // x from the cell's left; -1 = not drawn
};
void Paint(QPainter &p, const QRect &cell, const QString &flags, const Places &places);

}
