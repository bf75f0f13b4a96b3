/*
 * Offers colours as combo box entries that carry their value as item data, so look-ups go by value
 * and not by text or row. Setting a value the list lacks adds an entry for it. m_last holds the
 * last chosen row, which the colour dialog starts from and a cancelled dialog returns to. A colour
 * set by setColour is silent; choose and the user's own pick emit colourChosen.
 */
#include "settings/Screens/ColourBox.h"

#include "board/grid/JobGridCells.h"
#include "link/XMLValues.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

struct NamedColour {
    const char *name;
    int value; // 0x00BBGGRR
};

constexpr NamedColour namedColours[] = {
    {"Black", 0x000000},   {"Maroon", 0x000080}, {"Green", 0x008000},      {"Olive", 0x008080},
    {"Navy", 0x800000},    {"Purple", 0x800080}, {"Teal", 0x808000},       {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},    {"Lime", 0x00FF00},       {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},      {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
};

// A 0x00BBGGRR value is never negative, so this cannot be mistaken for a colour.
constexpr int CustomEntry = -2; // the "Custom..." entry's data

// A value without a valid colour is drawn as an unfilled square with a diagonal line.
QIcon swatch(int value)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    const QColor c = ColourOf(value);
    p.setBrush(c.isValid() ? QBrush(c) : QBrush(Qt::NoBrush));
    p.drawRect(0, 0, 13, 13);
    if (!c.isValid())
        p.drawLine(0, 13, 13, 0);
    return QIcon(pm);
}

QString customName(int value)
{
    const QColor c = ColourOf(value);
    return c.isValid() ? c.name().toUpper() : QString::number(value);
}

}

ColourBox::ColourBox(QWidget *parent)
    : QComboBox(parent)
{
    addItem(swatch(ColourNone), QStringLiteral("None"), ColourNone);
    for (const NamedColour &c : namedColours)
        addItem(swatch(c.value), QString::fromLatin1(c.name), c.value);
    addItem(QStringLiteral("Custom..."), CustomEntry);
    setMaxVisibleItems(24);
    // The swatch says most; the box keeps to a small width in the forms.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(7);
    // activated fires for the user's choice only, so setCurrentIndex calls made in code do not
    // come back into onActivated.
    connect(this, &QComboBox::activated, this, &ColourBox::onActivated);
    setColour(ColourNone);
}

int ColourBox::colour() const
{
    const int i = currentIndex();
    if (i < 0)
        return ColourNone;
    const int v = itemData(i).toInt();
    return v == CustomEntry ? ColourNone : v;
}

int ColourBox::entryOf(int value)
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toInt() == value)
            return i;
    // Another colour: kept as a custom entry just before "Custom...".
    const int at = count() - 1;
    // This relies on "Custom..." being the last entry. Earlier rows do not move, so m_last stays
    // right, and choosing the same colour again finds this entry.
    insertItem(at, swatch(value), QStringLiteral("Custom"), value);
    setItemData(at, customName(value), Qt::ToolTipRole);
    return at;
}

void ColourBox::setColour(int value)
{
    setCurrentIndex(entryOf(value));
    m_last = currentIndex();
}

void ColourBox::choose(int value)
{
    setColour(value);
    emit colourChosen(colour());
}

void ColourBox::clearChoice()
{
    setCurrentIndex(-1);
    m_last = -1;
}

void ColourBox::onActivated(int index)
{
    if (itemData(index).toInt() == CustomEntry) {
        // After clearChoice m_last is -1, and the dialog then starts from white.
        const QColor start = ColourOf(m_last >= 0 ? itemData(m_last).toInt() : ColourNone);
        const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), this);
        if (!chosen.isValid()) {
            // Without this a cancelled dialog would leave the box standing on "Custom...".
            setCurrentIndex(m_last);
            return;
        }
        // Red goes in the lowest byte: red 61, green 149, blue 255 give 0xFF953D.
        setColour(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    }
    m_last = currentIndex();
    emit colourChosen(colour());
}
