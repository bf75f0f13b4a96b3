#include "manifests/Screens/ManifestGrid.h"

#include <QHeaderView>
#include <QPainter>

namespace {

constexpr int kFlagsRole = Qt::UserRole + 1;

class MarksDelegate : public QStyledItemDelegate {
public:
    MarksDelegate(int column, ManifestMarks::Places places, QObject *parent)
        : QStyledItemDelegate(parent), m_column(column), m_places(places)
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        o.textElideMode = Qt::ElideRight;
        QStyledItemDelegate::paint(p, o, index);
        if (index.column() == m_column)
            ManifestMarks::Paint(*p, option.rect, index.data(kFlagsRole).toString(), m_places);
    }

private:
    int m_column;
    ManifestMarks::Places m_places;
};

}

ManifestGrid::ManifestGrid(const QStringList &titles, const QList<int> &widths, QWidget *parent, int marksColumn,
                           ManifestMarks::Places places)
    : QTableWidget(parent)
{
    setColumnCount(int(titles.size()));
    setTitles(titles);
    for (int c = 0; c < widths.size() && c < columnCount(); ++c)
        setColumnWidth(c, widths[c]);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #A6CAF0; color: white; "
                                                     "border: 0; border-right: 1px solid #808080; padding-left: 4px; }"));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, QColor(61, 149, 255));
    pal.setColor(QPalette::HighlightedText, pal.color(QPalette::WindowText));
    setPalette(pal);
    setWordWrap(false);
    setItemDelegate(new MarksDelegate(marksColumn, places, this));
    setRows({});
}

void ManifestGrid::setTitles(const QStringList &titles)
{
    setHorizontalHeaderLabels(titles);
}

void ManifestGrid::setRows(const QList<QStringList> &rows, const QStringList &flags)
{
    const QSignalBlocker quiet(this);
    clearContents();
    setRowCount(int(std::max<qsizetype>(rows.size(), 1)));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            if (r < flags.size())
                item->setData(kFlagsRole, flags[r]);
            setItem(r, c, item);
        }
    }
}

void ManifestGrid::setRowBackground(int row, const QColor &colour)
{
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem *i = item(row, c))
            i->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
}

int ManifestGrid::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}
