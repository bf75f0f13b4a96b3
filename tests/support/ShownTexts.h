#pragma once

// Whether a label, a button or a drop-down list shows the whole of its text:
// the pixels its text needs as drawn against the pixels of it the window
// shows, cut by every parent.

#include "board/ElidedLabel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace corvane::test {

// The part of w the window shows: its rectangle cut by every parent's, in
// w's own coordinates.
inline QRect ShownRect(const QWidget *w)
{
    QRect r = w->rect();
    QPoint offset;
    for (const QWidget *p = w; p->parentWidget() && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        r &= p->parentWidget()->rect().translated(-offset);
    }
    return r;
}

// True when a widget between w and root is folded away on purpose (a
// closed options panel, a pane of no width): what is inside is not shown.
inline bool FoldedAway(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (p->width() <= 0 || p->height() <= 0 || !p->isVisible())
            return true;
    return false;
}

// The text w shows whole: a label's (of a line cut where it is longer, its
// least text), a button's, a drop-down list's current one.
inline QString ShownTextOf(const QWidget *w)
{
    if (const auto *line = qobject_cast<const ElidedLabel *>(w); line && !line->leastText().isEmpty())
        return line->leastText();
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    return QString();
}

// A drop-down list's field, where its text is drawn, in its own coordinates.
inline QRect ComboTextField(const QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.currentText = combo->currentText();
    opt.subControls = QStyle::SC_All;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
}

// The width the text needs as drawn: a label's own text (rich text by its
// layout), a button's with the style's margins and its menu arrow, a
// drop-down list's inside its field.
inline int NeededWidth(const QWidget *w, const QString &text)
{
    const QFontMetrics fm(w->font());
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (Qt::mightBeRichText(text)) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            return int(doc.idealWidth()) + (label->width() - label->contentsRect().width());
        }
        return fm.horizontalAdvance(text) + (label->width() - label->contentsRect().width());
    }
    if (qobject_cast<const QComboBox *>(w))
        return fm.horizontalAdvance(text) + 2; // a pixel of the field either side
    QString shown = text;
    shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // Two pixels of the button's face on either side; a split button's
    // arrow takes a part of its own.
    int width = fm.horizontalAdvance(shown) + 4;
    if (const auto *tool = qobject_cast<const QToolButton *>(w); tool && tool->popupMode() == QToolButton::MenuButtonPopup)
        width += w->style()->pixelMetric(QStyle::PM_MenuButtonIndicator);
    return width;
}

// The pixels of w's text room the window shows.
inline int ShownTextWidth(const QWidget *w)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return (ComboTextField(combo) & ShownRect(w)).width();
    return ShownRect(w).width();
}

// w shows the whole of its text; where names it in a failure.
inline void ExpectWholeText(const QWidget *w, const std::string &where)
{
    const QString text = ShownTextOf(w);
    EXPECT_GE(ShownTextWidth(w), NeededWidth(w, text))
        << where << ": \"" << text.trimmed().toStdString() << "\" shows " << ShownTextWidth(w) << " of "
        << NeededWidth(w, text) << " pixels";
}

// Every label, button and drop-down list shown in root shows its whole text.
inline void ExpectWholeTexts(const QWidget *root, const std::string &where)
{
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (ShownTextOf(w).trimmed().isEmpty() || !w->isVisible() || FoldedAway(w, root))
            continue;
        ExpectWholeText(w, where);
    }
}

}
