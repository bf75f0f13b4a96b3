/*
 * Paints the hazard diamonds in code and keeps them for the life of the program. A request by
 * index is checked against the rules' count, then answered from a static array; an entry that is
 * still null is painted first, from the class name the rules give for that index. The colours come
 * from one lookup by class, and a class without a case there comes out plain white with black
 * text.
 */
#include "manifests/Reports/DGPictograms.h"

#include "manifests/DGManifestRules.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

constexpr int kPictogramSize = 240;

struct LabelLook {
    QColor top, bottom;
    bool stripes = false; // vertical stripes over the upper half
    QColor text = Qt::black;
};

LabelLook LookOf(const QString &cls)
{
    const QColor orange(0xF0, 0x7D, 0x00), red(0xD7, 0x1A, 0x21), green(0x00, 0x8C, 0x45), blue(0x00, 0x5B, 0xAA),
        yellow(0xFF, 0xD9, 0x00);
    // Matches on the first character, so "1", "1.1" and "1.4" all come out orange; the classes
    // below are compared whole.
    if (cls.startsWith(QLatin1Char('1')))
        return {orange, orange};
    if (cls == QLatin1String("2.1") || cls == QLatin1String("3"))
        return {red, red};
    if (cls == QLatin1String("2.2"))
        return {green, green};
    if (cls == QLatin1String("4.1"))
        return {Qt::white, Qt::white, true};
    if (cls == QLatin1String("4.2"))
        return {Qt::white, red};
    if (cls == QLatin1String("4.3"))
        return {blue, blue};
    if (cls == QLatin1String("5.1"))
        return {yellow, yellow};
    if (cls == QLatin1String("5.2"))
        return {red, yellow};
    if (cls == QLatin1String("7"))
        return {yellow, Qt::white};
    // The number sits in the lower half, which is black here, so this class needs white text.
    if (cls == QLatin1String("8"))
        return {Qt::white, Qt::black, false, Qt::white};
    if (cls == QLatin1String("9"))
        return {Qt::white, Qt::white, true};
    return {Qt::white, Qt::white};
}

QImage DrawPictogram(const QString &cls)
{
    QImage image(kPictogramSize, kPictogramSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = kPictogramSize, m = s / 2;
    QPainterPath diamond;
    diamond.moveTo(m, 2);
    diamond.lineTo(s - 2, m);
    diamond.lineTo(m, s - 2);
    diamond.lineTo(2, m);
    diamond.closeSubpath();
    const LabelLook look = LookOf(cls);
    p.setClipPath(diamond);
    p.fillRect(QRectF(0, 0, s, m), look.top);
    p.fillRect(QRectF(0, m, s, m), look.bottom);
    if (look.stripes) {
        // Class 4.1 gets red stripes down all 240 px, class 9 black ones that stop at 120. They
        // are about 17 px wide, one every 34.
        const QColor stripe = cls == QLatin1String("4.1") ? QColor(0xD7, 0x1A, 0x21) : QColor(Qt::black);
        const double height = cls == QLatin1String("4.1") ? s : m;
        for (double x = 0; x < s; x += s / 7)
            p.fillRect(QRectF(x, 0, s / 14, height), stripe);
    }
    // The clip keeps the square fills inside the diamond. Left on, it would also cut off the outer
    // half of the 4 px outline, for which the corners leave 2 px of room.
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(diamond);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(int(s / 7));
    f.setBold(true);
    p.setFont(f);
    p.setPen(look.text);
    p.drawText(QRectF(0, s * 0.72, s, s / 6), Qt::AlignCenter, cls);
    return image;
}

}

QImage DGPictogram(int index)
{
    if (index < 0 || index >= DGManifestRules::PictogramCount)
        return {};
    static std::array<QImage, DGManifestRules::PictogramCount> drawn;
    if (drawn[size_t(index)].isNull())
        drawn[size_t(index)] = DrawPictogram(DGManifestRules::PictogramClass(index));
    return drawn[size_t(index)];
}
