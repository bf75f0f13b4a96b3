#pragma once

// Whether the boxes that show amounts show them whole: the largest amount
// the server keeps, with its currency sign, in the room a box's style leaves
// for text.

#include "link/AmountBoxes.h"
#include "support/QtPrinters.h"
#include "support/RegionalFigures.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::test {

// The box's whole text fits in the room its style leaves for text.
inline bool BoxShowsWhole(const QLineEdit *box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect room =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
    // Two pixels each side stay clear of the text.
    return box->fontMetrics().horizontalAdvance(box->text()) <= room.width() - 4;
}

// The shown line edits of the window whose text is an amount as the region
// writes one ("$1,300.00", "1.234,50 €"), found by what they show. The firms'
// quantity boxes ("Qty0"…) show "1.00" too, which reads as an amount in a
// region without a currency sign: they are passed over by name.
inline QList<QLineEdit *> AmountBoxesOf(const QWidget *window)
{
    QList<QLineEdit *> boxes;
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        const std::optional<Currency> value = ReadFigure(e->text());
        if (e->isVisibleTo(window) && value && ShowAmount(*value) == e->text()
            && !e->objectName().startsWith(QLatin1String("Qty")))
            boxes << e;
    }
    return boxes;
}

// Shows the largest amount the server keeps (and its negative, with
// negatives) in each box; the names and texts of the boxes that cut it.
inline QStringList BoxesCuttingTheLargestAmount(const QList<QLineEdit *> &boxes, bool negatives = false)
{
    QStringList cut;
    for (QLineEdit *box : boxes) {
        const QString shown = box->text();
        for (const Currency amount : {LargestAmount, -LargestAmount}) {
            if (amount < Currency() && !negatives)
                continue;
            box->setText(ShowAmount(amount));
            if (!BoxShowsWhole(box))
                cut << QStringLiteral("%1 (showing %2): %3 in %4 pixels")
                           .arg(box->objectName(), shown, box->text())
                           .arg(box->width());
        }
    }
    return cut;
}

// The application's font at a point size for a scope; its own again after.
class FontScope {
public:
    explicit FontScope(int pointSize) : m_saved(QApplication::font())
    {
        QFont f = m_saved;
        f.setPointSize(pointSize);
        QApplication::setFont(f);
    }
    ~FontScope() { QApplication::setFont(m_saved); }
    FontScope(const FontScope &) = delete;
    FontScope &operator=(const FontScope &) = delete;

private:
    QFont m_saved;
};

// Runs check in every region the console runs in (the region's locale set),
// at the test platform's font and at a larger desktop font: the boxes are
// sized as their windows are made, so check makes its window itself.
template <class Check>
void InEveryRegionAndFont(Check check)
{
    for (const int points : {0, 11}) {
        std::optional<FontScope> font;
        if (points)
            font.emplace(points);
        for (const auto &region : FigureLocales) {
            SCOPED_TRACE(std::string(region.name) + (points ? " at 11 points" : ""));
            const RegionalScope scope(region.locale);
            check();
        }
    }
}

}
