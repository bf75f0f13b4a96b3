/*
 * Paints grid cells from the model's roles and its GridCells. paint sends group headings to
 * paintGroup, offers tiles and open rows to the model's paintExpanded, and draws the rest as one
 * line of text: fill, text, extras and frame, where each step may cover the one before. Both paint
 * and paintGroup take their text from laidOut, whose cache lives in mutable members because
 * painting is const. paintFrame changes the pen and leaves it to paint to restore it.
 */
#include "board/grid/GridDelegate.h"

#include "board/grid/GridModel.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include <algorithm>

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static constexpr char kFilled[] = "corvaneGridEditorFilled";
    if (editor->property(kFilled).toBool())
        return;
    // The mark sits on the editor widget itself, so a newly created editor starts without it and
    // is filled once.
    editor->setProperty(kFilled, true);
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(GridModel::GroupRole).toBool()) {
        paintGroup(painter, option, index);
        return;
    }
    const QRect cell = option.rect;
    const auto *model = qobject_cast<const GridModel *>(index.model());
    const GridCells *cells = model ? model->gridCells() : nullptr;
    const int kind = index.data(GridModel::KindRole).toInt();
    // An open row is known by its height alone: the view must give it exactly expandedHeight, or
    // it is drawn as a plain line.
    const bool openRow = cells && cells->expandedHeight() > 0 && cell.height() == cells->expandedHeight();
    if (cells && (cells->wholeCells() || openRow)) {
        GridCells::ExpandedCell e;
        e.cell = cell;
        e.selected = option.state & QStyle::State_Selected;
        e.font = option.font;
        e.base = option.palette.color(QPalette::Base);
        if (const auto *view = qobject_cast<const QTableView *>(option.widget)) {
            // The cell's own height may be that of an open row, so the height of a text line comes
            // from the header's default.
            e.lineHeight = view->verticalHeader()->defaultSectionSize();
            e.active = view->hasFocus();
        }
        painter->save();
        // False means that nothing was drawn whole, and the cell goes on to be painted as a line
        // below.
        const bool drawn = model->paintExpanded(*painter, e, index.row(), kind);
        painter->restore();
        if (drawn)
            return;
    }
    CellStyle style;
    // One call brings colours, bold and italic together. When it gives no style, each is asked for
    // by its role instead.
    const bool styled = model && model->cellStyle(index.row(), kind, style);
    QColor bg = styled ? style.background : index.data(Qt::BackgroundRole).value<QColor>();
    if (!bg.isValid())
        bg = option.palette.color(QPalette::Base);
    QColor fg = styled ? style.foreground : index.data(Qt::ForegroundRole).value<QColor>();
    if (!fg.isValid())
        fg = option.palette.color(QPalette::Text);
    const bool selected = option.state & QStyle::State_Selected;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Outside an item view there is no focus to ask about, and the cells are told false.
    if (selected && (!cells || cells->highlightSelection(view && view->hasFocus()))) {
        const QColor sel = index.data(GridModel::SelectedBackgroundRole).value<QColor>();
        bg = sel.isValid() ? sel : option.palette.color(QPalette::Highlight);
        // The cells' selected text colour goes with their own selected fill. On the platform's
        // highlight the palette's matching text colour is used, so the two stay readable together.
        const QColor selText = sel.isValid() && cells ? cells->selectedForeground() : QColor();
        if (!sel.isValid())
            fg = option.palette.color(QPalette::HighlightedText);
        else if (selText.isValid())
            fg = selText;
    }
    painter->save();
    painter->fillRect(cell, bg);
    QFont font = option.font;
    if (styled) {
        font.setBold(style.bold);
        font.setItalic(style.italic);
    } else if (const QVariant f = index.data(Qt::FontRole); f.isValid()) {
        const QFont roleFont = f.value<QFont>();
        font.setBold(roleFont.bold());
        font.setItalic(roleFont.italic());
    }
    painter->setFont(font);
    painter->setPen(fg);
    const bool extrasUnder = cells && cells->extrasUnderText(kind);
    if (model && extrasUnder) {
        painter->save();
        model->paintExtras(*painter, cell, index.row(), kind);
        painter->restore();
    }
    QRect textRect = cell.adjusted(TextMargin + (cells ? cells->textIndent(kind) : 0), 0, -1, 0);
    // An open row drawn as one line (its job left while the rows were held)
    // keeps that line where the open row had it, at its top, clear of the
    // toolbar along its foot.
    if (openRow && !cells->wholeCells())
        if (const auto *table = qobject_cast<const QTableView *>(option.widget))
            textRect.setHeight(std::min(textRect.height(), table->verticalHeader()->defaultSectionSize()));
    // One line: the text's own line breaks show as spaces.
    QString text = index.data(Qt::DisplayRole).toString();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QVariant align = index.data(Qt::TextAlignmentRole);
    // The vertical part of the alignment is dropped, since the text is centred in height further
    // down.
    const Qt::Alignment horizontal =
        align.isValid() ? (Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask) : Qt::Alignment(Qt::AlignLeft);
    if (!text.isEmpty()) {
        const QStaticText &laid = laidOut(text, font, textRect.width());
        const QSizeF size = laid.size();
        // In a text rectangle starting at 104 and 95 wide, a text of 35 starts at 104 when left
        // aligned, at 164 when right aligned and at 134 when centred.
        qreal x = textRect.left();
        if (horizontal & Qt::AlignRight)
            x = textRect.left() + textRect.width() - size.width();
        else if (horizontal & Qt::AlignHCenter)
            x = textRect.left() + (textRect.width() - size.width()) / 2;
        const qreal y = textRect.top() + (textRect.height() - size.height()) / 2;
        // A text 20 high in a row of 18 starts 1 pixel above the row, so it is clipped to keep it
        // off the neighbouring rows. The clip is set just for such texts.
        const bool overflows = size.height() > textRect.height();
        if (overflows) {
            painter->save();
            painter->setClipRect(textRect, Qt::IntersectClip);
        }
        painter->drawStaticText(QPointF(x, y), laid);
        if (overflows)
            painter->restore();
    }
    if (model && !extrasUnder)
        model->paintExtras(*painter, cell, index.row(), kind);
    // Drawn last, so that neither the fill nor the extras cover the frame.
    if (selected && cells && cells->frameSelection())
        paintFrame(painter, option, index);
    painter->restore();
}

// The reference points into m_texts, which a later call may clear or rearrange, so the caller
// draws with it before asking for another text.
const QStaticText &GridDelegate::laidOut(const QString &text, const QFont &font, int width) const
{
    QFont plain = font;
    plain.setBold(false);
    plain.setItalic(false);
    // Bounded: a long day scrolls through many texts.
    if (!(plain == m_textsFont) || m_texts.size() > 20000) {
        m_texts.clear();
        m_textsFont = plain;
    }
    // The key holds the uncut text and the width, so a resized column gets a new entry instead of
    // an ellipsis cut for the old width. Bold and italic are in the key because m_textsFont leaves
    // them out, which lets bold and plain cells share the cache without emptying it in turn.
    const TextKey key{text, width, font.bold(), font.italic()};
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        QStaticText laid(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        // Otherwise a text that looks like markup would be taken as rich text instead of being
        // shown as typed.
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        it = m_texts.insert(key, laid);
    }
    return *it;
}

void GridDelegate::paintFrame(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // One frame around the row: each cell draws its top and bottom, the
    // outer cells their outer side.
    const QRect cell = option.rect;
    // A QRect's right and bottom edges are its last pixels inside, so the lines stay within the
    // cell, and cells side by side join into one frame.
    painter->setPen(option.palette.color(QPalette::Dark));
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (index.column() == 0)
        painter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (index.column() == index.model()->columnCount() - 1)
        painter->drawLine(cell.topRight(), cell.bottomRight());
}

void GridDelegate::paintGroup(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    // The caption runs across the row: each cell draws its own slice of it.
    int rowLeft = cell.left();
    int rowWidth = cell.width();
    if (const auto *view = qobject_cast<const QTableView *>(option.widget)) {
        // Both values are viewport positions, so the difference is the viewport's left edge: a
        // cell at 120 gives 120 - 120 = 0, and after scrolling by 50 it gives 70 - 70 = 0. The
        // caption therefore stays in place while the columns scroll.
        rowLeft = cell.left() - view->horizontalHeader()->sectionViewportPosition(index.column());
        // The same width for each cell of the row, so they cut the caption alike and share one
        // cached layout.
        rowWidth = std::max(view->viewport()->width(), view->horizontalHeader()->length());
    }
    QColor bg = index.data(Qt::BackgroundRole).value<QColor>();
    if (!bg.isValid())
        bg = option.palette.color(QPalette::Base);
    QColor fg = index.data(Qt::ForegroundRole).value<QColor>();
    if (!fg.isValid())
        fg = option.palette.color(QPalette::Text);
    const auto *model = qobject_cast<const GridModel *>(index.model());
    const bool plain = model && model->gridCells() && model->gridCells()->plainGroups();
    painter->save();
    // The caption is drawn from the row's left edge in each cell, and the clip leaves just this
    // cell's slice.
    painter->setClipRect(cell);
    painter->fillRect(cell, bg);
    QFont font = option.font;
    font.setBold(!plain);
    painter->setFont(font);
    painter->setPen(fg);
    const QRect textRect(rowLeft + TextMargin, cell.top(), rowWidth - TextMargin, cell.height());
    // Every cell of the row draws the same caption: laid out once, kept.
    QString caption = index.data(Qt::DisplayRole).toString();
    caption.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!caption.isEmpty()) {
        const QStaticText &laid = laidOut(caption, font, textRect.width());
        painter->drawStaticText(QPointF(textRect.left(), textRect.top() + (textRect.height() - laid.size().height()) / 2),
                                laid);
    }
    if (!plain) {
        painter->setPen(Qt::black);
        const int y = cell.bottom() - 3;
        // The rule starts level with the caption's margin. Cells further right begin it at their
        // own left edge, so the pieces join.
        painter->drawLine(std::max(cell.left(), rowLeft + TextMargin), y, cell.right(), y);
    }
    painter->restore();
}
