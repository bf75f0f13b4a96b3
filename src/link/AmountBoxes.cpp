#include "link/AmountBoxes.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

FigureRule AmountRule(const QString &name, bool negatives)
{
    FigureRule rule(name);
    rule.allowNegative = negatives;
    rule.maximum = LargestAmount;
    return rule;
}

namespace {

// The text as wide as the font draws any amount of its length: every digit
// the font's widest.
int widestAdvance(const QFontMetrics &metrics, QString text)
{
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(d);
    for (QChar &c : text)
        if (c.isDigit())
            c = widest;
    return metrics.horizontalAdvance(text);
}

}

int AmountBoxWidth(const QWidget *widget, bool negatives)
{
    const QFontMetrics metrics = widget->fontMetrics();
    int text = widestAdvance(metrics, ShowAmount(LargestAmount));
    if (negatives)
        text = std::max(text, widestAdvance(metrics, ShowAmount(-LargestAmount)));
    const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    QMargins margins;
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        margins = edit->textMargins();
    // A line edit keeps two pixels each side of its text inside the frame;
    // four more keep the text clear of the frame's edge.
    return text + 2 * frame + 2 * 2 + margins.left() + margins.right() + 4;
}

void FitAmountBox(QLineEdit *edit, int usualWidth, bool negatives)
{
    const int needed = AmountBoxWidth(edit, negatives);
    edit->setMinimumWidth(needed);
    edit->setMaximumWidth(std::max(usualWidth, needed));
}
