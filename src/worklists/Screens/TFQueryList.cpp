#include "worklists/Screens/TFQueryList.h"

#include "link/LayoutOptions.h"
#include "link/ZELTools.h"
#include "worklists/QueryGridModel.h"
#include "worklists/QueryRequests.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int QueryThreadRowHeight = 18;
constexpr int QueryThreadGridColour = 0xF0FBFF;   // cream
constexpr int QueryThreadOpenedColour = 0xDFF7FF; // red 255, green 247, blue 223

class QueryThreadRows : public QueryRowSource {
public:
    explicit QueryThreadRows(const std::vector<QueryList::TQuery> &rows) : m_rows(rows) {}
    int queryRowCount() const override { return int(m_rows.size()); }
    int queryColumnCount() const override { return qtCount; }
    QString queryHeading(int column) const override { return QueryThreadHeading(column); }
    QString queryCellText(int row, int column) const override
    {
        return GetQueryText(column, m_rows[size_t(row)], GetTimeNow(), __global_usa);
    }

private:
    const std::vector<QueryList::TQuery> &m_rows;
};

// Headings across the row in bold over a rule, lines on one line, an opened
// line word-wrapped over its whole height.
class QueryThreadDelegate : public QStyledItemDelegate {
public:
    QueryThreadDelegate(const TFQueryList &window, QObject *parent) : QStyledItemDelegate(parent), m_window(window) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= int(m_window.QueryList.size()))
            return;
        const QueryList::TQuery &r = m_window.QueryList[size_t(row)];
        const QRect cell = option.rect;
        const QColor grid = QueryColour(QueryThreadGridColour);
        p->save();
        if (r.heading) {
            p->fillRect(cell, grid);
            QFont bold = option.font;
            bold.setBold(true);
            PaintQueryCellText(*p, cell, index.data().toString(), bold, Qt::black);
            p->setPen(Qt::black);
            const int y = cell.bottom() - 3;
            p->drawLine(cell.left() + 4, y, cell.right(), y);
        } else if (cell.height() == m_window.JobExpandedHeight) {
            const bool selected = option.state & QStyle::State_Selected;
            p->fillRect(cell, selected ? QueryColour(QueryThreadOpenedColour) : grid);
            p->setFont(option.font);
            p->setPen(Qt::black);
            const QRect text = cell.adjusted(4, 1, -2, -1);
            const QString wrapped = index.data().toString().replace(QLatin1Char('\r'), QLatin1Char('\n'));
            p->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                        QFontMetrics(option.font).elidedText(wrapped, Qt::ElideRight, text.width() * (text.height() / 14)));
        } else {
            p->fillRect(cell, grid);
            PaintQueryCellText(*p, QRect(cell.left(), cell.top(), cell.width(), QueryThreadRowHeight),
                               index.data().toString(), option.font, Qt::black);
        }
        p->restore();
    }

private:
    const TFQueryList &m_window;
};

}

TFQueryList::TFQueryList(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Queries For Job"));
    setWindowFlag(Qt::Tool);
    setObjectName(QStringLiteral("QueryListWindow"));
    setStyleSheet(QStringLiteral("#QueryListWindow { background: #D3E3FE; }"));

    Grid = new QTableView(this);
    SetUpQueryGrid(Grid, QueryThreadRowHeight);
    m_rows = std::make_unique<QueryThreadRows>(QueryList);
    m_model = new QueryGridModel(*m_rows, this);
    Grid->setModel(m_model);
    Grid->setItemDelegate(new QueryThreadDelegate(*this, Grid));
    QPalette gp = Grid->palette();
    gp.setColor(QPalette::Base, QueryColour(QueryThreadGridColour));
    Grid->setPalette(gp);
    const int widths[] = {64, 64, 64, 61, 309};
    for (int c = 0; c < qtCount; ++c)
        Grid->setColumnWidth(c, widths[c]);

    btnDone = new QPushButton(QStringLiteral("Done"), this);
    btnDone->setAutoDefault(false);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btnDone);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(Grid, 1);
    layout->addLayout(bar);
    resize(581, 405);

    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex &i) { GridClick(i.row()); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { fitColumns(); });
}

TFQueryList::~TFQueryList() = default;

void TFQueryList::LoadQueries(int book_, const QDate &bday_)
{
    book = book_;
    bday = bday_;
    oldRow = -1;
    QueryList.clear();
    if (const std::optional<std::vector<query::TQuery>> lines = RequestQueryHistory(book, bday, -1))
        QueryList = BuildQueryThreads(*lines, GetTimeNow(), __global_usa);
    m_model->reload();
    Grid->clearSpans();
    for (int r = 0; r < int(QueryList.size()); ++r)
        if (QueryList[size_t(r)].heading)
            Grid->setSpan(r, 0, 1, qtCount);
}

void TFQueryList::GridClick(int row)
{
    if (row < 0 || row >= int(QueryList.size()))
        return;
    QHeaderView *rows = Grid->verticalHeader();
    const bool heading = QueryList[size_t(row)].heading;
    if (row == oldRow) {
        if (!heading && rows->sectionSize(row) != JobExpandedHeight)
            rows->resizeSection(row, JobExpandedHeight);
        return;
    }
    if (oldRow >= 0 && oldRow < int(QueryList.size()))
        rows->resizeSection(oldRow, QueryThreadRowHeight);
    oldRow = -1;
    if (heading)
        return;
    rows->resizeSection(row, JobExpandedHeight);
    oldRow = row;
    const int bottom = rows->sectionViewportPosition(row) + JobExpandedHeight;
    if (bottom > Grid->viewport()->height())
        Grid->verticalScrollBar()->setValue(Grid->verticalScrollBar()->value() + 2);
}

void TFQueryList::fitColumns()
{
    QHeaderView *h = Grid->horizontalHeader();
    const int available = Grid->viewport()->width();
    int used = 0;
    for (int c = 0; c < qtCount; ++c)
        used += h->sectionSize(c);
    if (used == available)
        return;
    const int last = qtCount - 1;
    const int width = std::max(20, h->sectionSize(last) + available - used);
    const QSignalBlocker block(h);
    h->resizeSection(last, width);
    Grid->viewport()->update();
}

void TFQueryList::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void TFQueryList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitColumns();
}

void ShowAllJobQueries(int x, int y, int book, const QDate &bday)
{
    TFQueryList window;
    window.LoadQueries(book, bday);
    QPoint at(x, y);
    if (const QScreen *s = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at) : QGuiApplication::primaryScreen()) {
        const QRect work = s->availableGeometry();
        if (at.y() + window.height() > work.bottom() + 1)
            at.setY(work.bottom() + 1 - window.height());
    }
    window.move(at);
    window.exec();
}
