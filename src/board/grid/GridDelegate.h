#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// The owner drawing of every grid of the board. Item cells: the fill, the
// text in one line (vertically centred, cut with an ellipsis, 4 pixels in)
// in the cell's colour and font, then the grid's extras (under the text
// where the cells say), and a selected row framed where they say; a selected
// row is filled as selected only while the cells want it highlighted. Group heading rows: one caption across
// the whole row, bold with a rule under it unless the cells want them plain.
// Colours and fonts come from the model's roles, which the grid's cells
// decide; a grid whose cells have a detail row draws a row of that height
// whole, and one of tiles every item cell.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int TextMargin = 4;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell's editor is filled as it opens, and never again: the row's job
    // changing while the cell is typed into (a list's push) leaves what is
    // typed, to be taken as typed.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

private:
    // A cell's text cut to its width and laid out, kept while the text, the
    // width and the font stay: shaping and eliding every visible cell on
    // every repaint is most of a grid's drawing.
    const QStaticText &laidOut(const QString &text, const QFont &font, int width) const;
    void paintGroup(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintFrame(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    struct TextKey {
        QString text;
        int width = 0;
        bool bold = false;
        bool italic = false;
        bool operator==(const TextKey &) const = default;
        friend size_t qHash(const TextKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.width, k.bold, k.italic);
        }
    };
    mutable QHash<TextKey, QStaticText> m_texts;
    mutable QFont m_textsFont; // the font the kept texts were laid out in, bold and italic aside
};
