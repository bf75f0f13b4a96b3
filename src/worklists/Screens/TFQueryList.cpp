/*
 * Shows one job's query threads in a modal dialog and lets the reader open one line at a time.
 * ShowAllJobQueries builds the dialog, has it load the threads, places it and then runs it.
 * Loading fills QueryList, hands the threads to the model and spans each heading across the row;
 * the cells class supplies texts, colours and the drawing of an opened line. Clicks change only
 * row heights and oldRow, which remembers the opened line, while both the clicks and the cells
 * take the opened height from JobExpandedHeight.
 */
#include "worklists/Screens/TFQueryList.h"

#include "board/WindowPlacement.h"
#include "board/grid/ColumnFit.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"
#include "platform/DefaultButton.h"
#include "worklists/QueryGridModel.h"
#include "worklists/QueryRequests.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int QueryThreadRowHeight = 18;
// The lowest byte is red and the highest blue, so 0xF0FBFF is red 255, green 251, blue 240.
constexpr int QueryThreadGridColour = 0xF0FBFF;   // cream
constexpr int QueryThreadOpenedColour = 0xDFF7FF; // red 255, green 247, blue 223

}

// Headings across the row in bold over a rule, lines on one line on cream,
// an opened line word-wrapped over its whole height on its own colour.
class QueryThreadCells : public ItemCells<QueryThreadRow, QueryList::TQuery> {
public:
    explicit QueryThreadCells(const TFQueryList &window) : m_window(window) {}
    QString heading(int kind) const override { return QueryThreadHeading(kind); }
    bool headingsInGridFont() const override { return true; }
    CellStyle groupStyle() const override { return {QueryColour(QueryThreadGridColour), Qt::black}; }
    // A click opens a line rather than choosing it.
    bool highlightSelection(bool) const override { return false; }
    QString text(const QueryThreadRow &, const QueryList::TQuery &r, int kind) const override
    {
        return GetQueryText(kind, r, GetTimeNow(), __global_usa);
    }
    // Read from the window at each call, so the cells and GridClick work with the same height.
    int expandedHeight() const override { return m_window.JobExpandedHeight; }
    void paintExpanded(QPainter &p, const ExpandedCell &e, const QueryThreadRow &row, const QueryList::TQuery &r,
                       int kind) const override
    {
        p.fillRect(e.cell, QueryColour(e.selected ? QueryThreadOpenedColour : QueryThreadGridColour));
        p.setFont(e.font);
        p.setPen(Qt::black);
        const QRect text = e.cell.adjusted(4, 1, -2, -1);
        // Carriage returns become line feeds so that the drawn text breaks there.
        const QString wrapped = this->text(row, r, kind).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The elision width is the text width times the number of 14-pixel lines that fit. A cell
        // 309 wide and 70 high leaves 303 by 68, so four lines and 1212 pixels of text before the
        // ellipsis.
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QFontMetrics(e.font).elidedText(wrapped, Qt::ElideRight, text.width() * (text.height() / 14)));
    }

private:
    const TFQueryList &m_window;
};

TFQueryList::TFQueryList(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Queries For Job"));
    setWindowFlag(Qt::Tool);
    setObjectName(QStringLiteral("QueryListWindow"));
    setStyleSheet(QStringLiteral("#QueryListWindow { background: #D3E3FE; }"));

    Grid = new QTableView(this);
    m_cells = std::make_unique<QueryThreadCells>(*this);
    m_model = new QueryThreadModel(
        m_cells.get(),
        [this](const int &place) { return place >= 0 && place < int(QueryList.size()) ? &QueryList[size_t(place)] : nullptr; },
        this);
    SetUpQueryGrid(Grid, m_model, QueryThreadRowHeight);
    QPalette gp = Grid->palette();
    gp.setColor(QPalette::Base, QueryColour(QueryThreadGridColour));
    Grid->setPalette(gp);
    // Indexed by column kind, so a new column needs a width here too: the loop below reads qtCount
    // of them.
    int widths[] = {64, 64, 64, 61, 309};
    // Another day's query shows its date beside its time.
    widths[qtTime] = ColumnDesignWidth(widths[qtTime], QueryThreadHeading(qtTime), ColumnSample::DateTime,
                                       Grid->horizontalHeader()->fontMetrics(), Grid->fontMetrics());
    for (int c = 0; c < qtCount; ++c)
        Grid->setColumnWidth(c, widths[c]);

    btnDone = new QPushButton(QStringLiteral("Done"), this);
    platform::NameFinishingButton(btnDone);
    // Qt makes a dialog's push buttons auto-default; without this, Enter could press Done.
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
    // Dragging any column edge makes the last column take up the difference.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { fitColumns(); });
}

TFQueryList::~TFQueryList()
{
    // The grid still asks the cells while it closes, and the cells go first.
    Grid->setModel(nullptr);
}

// Replaces whatever was loaded before. When the request brings no history the list stays empty,
// and the model is still told, so no earlier job's threads remain on show. Old spans are cleared
// first because the headings of the new list stand on other rows.
void TFQueryList::LoadQueries(int book_, const QDate &bday_)
{
    book = book_;
    bday = bday_;
    oldRow = -1;
    QueryList.clear();
    if (const std::optional<std::vector<query::TQuery>> lines = RequestQueryHistory(book, bday, -1))
        QueryList = BuildQueryThreads(*lines, GetTimeNow(), __global_usa);
    m_model->setThreads(QueryList);
    Grid->clearSpans();
    for (int r = 0; r < int(QueryList.size()); ++r)
        if (QueryList[size_t(r)].heading)
            Grid->setSpan(r, 0, 1, qtCount);
}

// Keeps at most one line open through oldRow. A click on another line shrinks the old one and
// opens the new; a click on a heading only shrinks the old one. A second click on the open line
// does not close it, but restores its height if that has changed.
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
    // Measured after the old line has shrunk: if that line was above, this row has just moved up
    // by 70 - 18 = 52 pixels.
    const int bottom = rows->sectionViewportPosition(row) + JobExpandedHeight;
    if (bottom > Grid->viewport()->height())
        Grid->verticalScrollBar()->setValue(Grid->verticalScrollBar()->value() + 2);
}

// Gives the last column the width the others leave, but at least 20. With sections adding up to
// 562 in a viewport 600 wide, a last column of 309 becomes 309 + 600 - 562 = 347.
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
    // Resizing the section would emit sectionResized, which is connected to this very method. With
    // the header's signals blocked the grid does not hear of the new width either, hence the
    // explicit repaint.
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
    // A point on no screen falls back to the primary one. QRect::bottom() is the last row inside
    // the area, so the edge is one more: with an edge of 1040, a window 405 high asked for at y
    // 700 moves up to 635.
    if (const QScreen *s = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at) : QGuiApplication::primaryScreen()) {
        const QRect work = s->availableGeometry();
        if (at.y() + window.height() > work.bottom() + 1)
            at.setY(work.bottom() + 1 - window.height());
    }
    PlaceWholeAt(&window, at);
    window.exec();
}
