/*
 * Fills a combo box with named colours and moves values in and out of it. Each entry keeps its
 * colour as item data, and both reading and choosing go by that data. The names matter only for
 * finding "Custom" again.
 */
#include "board/ColourBox.h"

#include "board/BoardColours.h"
#include "link/XMLValues.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

namespace {

// The standard colours, as Windows names them.
constexpr std::pair<const char *, int> kStandardColours[] = {
    {"Black", 0x000000},       {"Maroon", 0x000080},    {"Green", 0x008000},    {"Olive", 0x008080},
    {"Navy", 0x800000},        {"Purple", 0x800080},    {"Teal", 0x808000},     {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},      {"Red", 0x0000FF},       {"Lime", 0x00FF00},     {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},        {"Fuchsia", 0xFF00FF},   {"Aqua", 0xFFFF00},     {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", boardcolour::CreamValue},
    {"Medium Gray", 0xA4A0A0},
};

QIcon Swatch(int colour)
{
    QPixmap p(12, 12);
    p.fill(ColourOr(colour, Qt::transparent));
    return QIcon(p);
}

}

QComboBox *MakeColourBox(QWidget *parent, bool withNone)
{
    auto *box = new QComboBox(parent);
    if (withNone)
        box->addItem(Swatch(ColourNone), QStringLiteral("None"), ColourNone);
    for (const auto &[name, value] : kStandardColours)
        box->addItem(Swatch(value), QString::fromLatin1(name), value);
    return box;
}

int ColourBoxValue(const QComboBox *box)
{
    // With no current entry the data is invalid, and toInt() alone would give 0, which is Black.
    return box->currentData().isValid() ? box->currentData().toInt() : ColourNone;
}

void SetColourBoxValue(QComboBox *box, int value)
{
    int i = box->findData(value);
    // A box made without "None" gains it here at its end, so that ColourNone does not show as
    // "Custom".
    if (i < 0 && value == ColourNone) {
        box->addItem(Swatch(value), QStringLiteral("None"), value);
        i = box->count() - 1;
    } else if (i < 0) {
        // One "Custom" entry: it takes the new value.
        i = box->findText(QStringLiteral("Custom"));
        // In a fresh box 0x123456 adds "Custom" at the end; 0x654321 then matches no data, finds
        // "Custom" by its text and overwrites it, so the count stays the same.
        if (i < 0) {
            box->addItem(QIcon(), QStringLiteral("Custom"));
            i = box->count() - 1;
        }
        box->setItemData(i, value);
        box->setItemIcon(i, Swatch(value));
    }
    box->setCurrentIndex(i);
}
