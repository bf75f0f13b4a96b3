/*
 * Measures the texts of a window against the room its widgets give them and returns one line of
 * words for each that does not fit. TextsCut walks the window's children and hands each to the
 * check for its kind, and the checks add their findings to the one list it passes along. They read
 * the geometry as it stands, so the window must be laid out at its final size first. Checking a
 * cell can send its list a tool tip event, so the walk runs widget code and is more than a reading
 * of sizes.
 */
#pragma once

// Whether a window shows its texts whole at the size it has: its title as a
// window manager draws it, its labels, buttons, group titles, tabs, the
// headings of its lists and the texts of their cells. A cell that holds long
// free text may be cut when its tip shows the whole of it.

#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QHelpEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace corvane::test {

// A widget as a finding names it: its class, its name and what it shows.
inline QString Named(const QWidget *w, const QString &text = QString())
{
    if (!w)
        return QStringLiteral("nothing");
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// What a button or label shows of its text: its mnemonic marks gone.
inline QString ShownText(QString text)
{
    // A doubled ampersand is parked as one control character, so that removing the single marks
    // leaves it alone: "Save && &Close" ends as "Save & Close". Removing the marks first would
    // lose both.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width the longest line of text takes, markup drawn as markup.
inline int TextWidth(const QString &text, const QFont &font, bool rich)
{
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        // QTextDocument keeps a margin of its own by default, which would count as width the text
        // does not need.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        return int(std::ceil(doc.idealWidth()));
    }
    const QFontMetrics fm(font);
    int widest = 0;
    // Only the widest line counts; measured in one go, the lines would add up as if they stood
    // side by side.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A label that wraps is judged by its height, any other by its width, and either may be one pixel
// short before it counts as cut.
inline void LabelCut(const QLabel *l, QStringList &cut)
{
    // The class is asked for by name, so this header needs no include of the board's label, which
    // shortens its own text.
    if (l->text().isEmpty() || !l->pixmap().isNull() || l->inherits("ElidedLabel"))
        return;
    // Under AutoText the label itself decides by the look of the text, so the same test is made
    // here to measure it as it is drawn.
    const bool rich = l->textFormat() == Qt::RichText
                      || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    // contentsRect leaves out the frame but not the label's margin: a frameless label 100 wide
    // with a margin of 4 has 92 for its text.
    const QRect room = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    if (l->wordWrap()) {
        if (l->heightForWidth(l->width()) > l->height() + 1)
            cut << Named(l, l->text()) + QStringLiteral(": %1 of %2 pixels high").arg(l->height()).arg(l->heightForWidth(l->width()));
        return;
    }
    // Rich text keeps its ampersands, as they begin entities: ShownText would turn "&amp;" into
    // the word "amp;" and measure that.
    const QString text = rich ? l->text() : ShownText(l->text());
    const int needs = TextWidth(text, l->font(), rich);
    if (needs > room.width() + 1)
        cut << Named(l, text) + QStringLiteral(": %1 of %2 pixels").arg(room.width()).arg(needs);
}

// Adds up the text, the icon and whatever the kind of button draws beside them. A push button is
// held against the contents rectangle its style gives, the other kinds against their whole width.
inline void ButtonCut(const QAbstractButton *b, QStringList &cut)
{
    const QString text = ShownText(b->text());
    if (text.isEmpty())
        return;
    const QStyle *style = b->style();
    const int textWidth = QFontMetrics(b->font()).horizontalAdvance(text);
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    int needs = textWidth + icon;
    if (qobject_cast<const QCheckBox *>(b)) {
        needs += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
                 + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    } else if (qobject_cast<const QRadioButton *>(b)) {
        needs += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                 + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    } else if (auto *tool = qobject_cast<const QToolButton *>(b)) {
        // A tool button showing only its icon draws no text to cut. Without an icon Qt draws the
        // text after all, so that one is still measured.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull())
            return;
        needs += 4;
        if (tool->menu() || tool->popupMode() == QToolButton::MenuButtonPopup)
            needs += style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
    } else if (auto *push = qobject_cast<const QPushButton *>(b)) {
        // The label is drawn in the button's contents, within its frame.
        QStyleOptionButton option;
        option.initFrom(push);
        option.rect = push->rect();
        // A style may set room aside for the frame of a default button, which narrows the contents
        // rectangle; without the flag the room could come out too wide.
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->menu()) {
            option.features |= QStyleOptionButton::HasMenu;
            needs += style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
        }
        const int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        if (needs > room)
            cut << Named(b, text) + QStringLiteral(": %1 of %2 pixels").arg(room).arg(needs);
        return;
    }
    if (needs > b->width())
        cut << Named(b, text) + QStringLiteral(": %1 of %2 pixels").arg(b->width()).arg(needs);
}

inline void HeadingsCut(const QHeaderView *h, QStringList &cut)
{
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    // The margin stands on both sides: with a header margin of 4, a heading of 50 pixels needs 58.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
            continue;
        const QString text = h->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // A model may give a heading a font of its own, bold for instance, and the header draws
        // with that one.
        QFont font = h->font();
        if (const QVariant f = h->model()->headerData(s, Qt::Horizontal, Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>();
        int needs = QFontMetrics(font).horizontalAdvance(text) + margin;
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
            needs += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
        // The finding names the list the header belongs to, as a header seldom has a telling name
        // of its own.
        if (needs > h->sectionSize(s))
            cut << Named(h->parentWidget() ? h->parentWidget() : h, text)
                       + QStringLiteral(" heading: %1 of %2 pixels").arg(h->sectionSize(s)).arg(needs);
    }
}

// Words a list may cut, its tip showing the whole (names, addresses, notes):
// two words of letters. A time, a figure, a code or a state must show whole.
inline bool IsFreeText(const QString &text)
{
    // "High Street" matches, and so does "Unit 12b", since the second word need only hold a
    // letter. "Bay 7", "12 kg" and "08:30" do not, so these must fit their cells.
    static const QRegularExpression words(QStringLiteral("\\p{L}{2,}\\s+\\S*\\p{L}"));
    return words.match(text).hasMatch();
}

// Whether the pointer resting on the cell shows its whole text.
inline bool TipShowsWhole(const QAbstractItemView *v, const QModelIndex &i, const QString &text)
{
    // A tip the model holds settles it without an event, and may say more than the cell does.
    // Failing that, the view is asked as a resting pointer would ask it, for tips made only on
    // demand.
    if (i.data(Qt::ToolTipRole).toString().contains(text.trimmed()))
        return true;
    const QRect cell = v->visualRect(i);
    if (!cell.isValid() || !v->viewport()->rect().intersects(cell))
        return false;
    const QPoint at = cell.center();
    QHelpEvent help(QEvent::ToolTip, at, v->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(v->viewport(), &help);
    // sendEvent returns once the event is handled, so the tip can be read at once. Its text is
    // compared as well, since a tip that is up may belong to another cell.
    const bool whole = QToolTip::isVisible() && QToolTip::text() == text;
    QToolTip::hideText();
    return whole;
}

// The cells of the rows a list shows as it opens.
inline void CellsCut(const QAbstractItemView *v, QStringList &cut)
{
    const QAbstractItemModel *m = v->model();
    if (!m || qobject_cast<const QHeaderView *>(v))
        return;
    // Rows are counted from the model's first, not from the first in view, so a list is to be
    // checked before it is scrolled.
    constexpr int Rows = 40;
    // The room either side of a cell's text: the board's grids' own, or the
    // style's for a plain list.
    const int Margin = v->itemDelegate() && v->itemDelegate()->inherits("GridDelegate")
                           ? 8
                           : 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    const auto *table = qobject_cast<const QTableView *>(v);
    const auto *tree = qobject_cast<const QTreeView *>(v);
    for (int r = 0; r < std::min(m->rowCount(), Rows); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c)))
                continue;
            // A cell spanning columns has more room than the width of its own column, which is all
            // that is measured below.
            if (table && table->columnSpan(r, c) > 1)
                continue;
            const QModelIndex i = m->index(r, c);
            // The rows it shows, as it opened.
            if (!v->viewport()->rect().intersects(v->visualRect(i)))
                continue;
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty())
                continue;
            QFont font = v->font();
            if (const QVariant f = i.data(Qt::FontRole); f.canConvert<QFont>())
                font = f.value<QFont>();
            // A text of 60 pixels needs 68 under a GridDelegate; in a plain list whose style has a
            // focus margin of 2 it needs 66, from 2 * (2 + 1).
            int needs = TextWidth(text, font, false) + Margin;
            if (!i.data(Qt::DecorationRole).isNull())
                needs += v->iconSize().isValid() ? v->iconSize().width() + 4 : 20;
            if (i.data(Qt::CheckStateRole).isValid())
                needs += 20;
            // A view that is neither table nor tree has no column widths to ask for, so its cells
            // have the whole viewport. In a tree with decorated roots the first column gives up
            // one indentation: 120 wide with a step of 20 leaves 100.
            int room = v->viewport()->width();
            if (table)
                room = table->columnWidth(c);
            else if (tree)
                room = tree->columnWidth(c) - (c == 0 && tree->rootIsDecorated() ? tree->indentation() : 0);
            // The order matters: the tip is asked for only when the text does not fit and reads as
            // free text, so cells that fit cause no events, and a cut code or figure is reported
            // even if a tip shows it.
            if (needs > room && !(IsFreeText(text) && TipShowsWhole(v, i, text)))
                cut << Named(v) + QStringLiteral(" row %1, column \"%2\": \"%3\" in %4 of %5 pixels")
                                      .arg(r)
                                      .arg(m->headerData(c, Qt::Horizontal).toString(), text)
                                      .arg(room)
                                      .arg(needs);
        }
}

inline void TabsCut(const QTabBar *bar, QStringList &cut)
{
    for (int t = 0; t < bar->count(); ++t) {
        const QString text = ShownText(bar->tabText(t));
        if (!bar->isTabVisible(t) || text.isEmpty())
            continue;
        const int needs = QFontMetrics(bar->font()).horizontalAdvance(text)
                          + bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        // Two pixels are let pass: in a tab 80 wide, a need of 82 is fine and 83 is reported.
        if (needs > bar->tabRect(t).width() + 2)
            cut << Named(bar, text) + QStringLiteral(": %1 of %2 pixels").arg(bar->tabRect(t).width()).arg(needs);
    }
}

// What the window cuts, each named; empty when it shows every text whole.
inline QStringList TextsCut(const QWidget *window)
{
    QStringList cut;
    if (window->windowType() == Qt::Dialog && !window->windowTitle().isEmpty()) {
        int needs = platform::Dialogs::TitleWidth(window->windowTitle(), window->font());
        // No window is asked to be wider than its screen allows: on one with 800 pixels available,
        // a title needing 900 passes once the window is 760 wide.
        if (const QScreen *s = window->screen())
            needs = std::min(needs, s->availableGeometry().width() - 40);
        if (window->width() < needs)
            cut << QStringLiteral("the title \"%1\": %2 of %3 pixels").arg(window->windowTitle()).arg(window->width()).arg(needs);
    }
    // Every child is put under a QPointer before the first check runs, so one deleted along the
    // way reads as null in the loop instead of dangling.
    QList<QPointer<QWidget>> children;
    for (QWidget *w : window->findChildren<QWidget *>())
        children << w;
    for (const QPointer<QWidget> &child : children) {
        // A tip shown may take a widget away.
        const QWidget *w = child.data();
        // findChildren also reaches into dialogs owned by this window; those are windows of their
        // own and are passed over here. isVisibleTo leaves out what is hidden inside the window,
        // such as the pages behind the current tab.
        if (!w || w->window() != window || !w->isVisibleTo(window) || w->width() <= 0)
            continue;
        // QHeaderView must be tried before QAbstractItemView, which it derives from: the other way
        // round a header would go to CellsCut, which turns it away, and its headings would never
        // be measured.
        if (auto *l = qobject_cast<const QLabel *>(w))
            LabelCut(l, cut);
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            ButtonCut(b, cut);
        else if (auto *g = qobject_cast<const QGroupBox *>(w); g && !g->title().isEmpty()) {
            // A title of 100 pixels needs 116, and a checkable group with an indicator of 13 needs
            // 133.
            const int needs = QFontMetrics(g->font()).horizontalAdvance(ShownText(g->title())) + 16
                              + (g->isCheckable() ? g->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4 : 0);
            if (needs > g->width())
                cut << Named(g, g->title()) + QStringLiteral(": %1 of %2 pixels").arg(g->width()).arg(needs);
        } else if (auto *h = qobject_cast<const QHeaderView *>(w))
            HeadingsCut(h, cut);
        else if (auto *v = qobject_cast<const QAbstractItemView *>(w))
            CellsCut(v, cut);
        else if (auto *t = qobject_cast<const QTabBar *>(w))
            TabsCut(t, cut);
    }
    return cut;
}

}
