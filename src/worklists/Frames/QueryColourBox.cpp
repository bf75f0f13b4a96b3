/*
 * Fills a combo box with colour swatches and keeps each colour's number as the entry's data. value
 * and setValue work on that data, and the labels are for reading alone. A change of the current
 * entry, by hand or through setValue, is passed on as colourChanged.
 */
#include "worklists/Frames/QueryColourBox.h"

#include "link/XMLValues.h"
#include "worklists/QueryGridModel.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct QueryNamedColour {
    const char *name;
    int value; // 0x00BBGGRR
};

constexpr QueryNamedColour QueryStandardColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},     {"Green", 0x008000},   {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},     {"Teal", 0x808000},    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},        {"Lime", 0x00FF00},    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF},    {"Aqua", 0xFFFF00},    {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
};

QIcon QuerySwatch(int colour)
{
    QPixmap pm(14, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // With no brush set, the swatch for ColourNone is an empty frame.
    if (colour != ColourNone)
        p.setBrush(QueryColour(colour));
    p.drawRect(0, 0, 13, 11);
    return QIcon(pm);
}

}

QueryColourBox::QueryColourBox(bool offersNone, QWidget *parent) : QComboBox(parent)
{
    if (offersNone)
        addColour(QStringLiteral("None"), ColourNone);
    for (const QueryNamedColour &c : QueryStandardColours)
        addColour(QString::fromLatin1(c.name), c.value);
    // Connected after the filling, because the first entry added to an empty box becomes current
    // and would fire the signal.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit colourChanged(value()); });
}

void QueryColourBox::addColour(const QString &name, int colour)
{
    addItem(QuerySwatch(colour), name, colour);
}

int QueryColourBox::value() const
{
    return currentIndex() < 0 ? ColourNone : currentData().toInt();
}

void QueryColourBox::setValue(int colour)
{
    int i = findData(colour);
    // A colour not in the list is added under its hex name and stays there, so setting it again
    // finds that entry.
    if (i < 0) {
        addColour(QueryColour(colour).name().toUpper(), colour);
        i = count() - 1;
    }
    setCurrentIndex(i);
}
