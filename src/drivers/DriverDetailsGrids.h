#pragma once

#include "board/grid/ItemGridModel.h"
#include "board/grid/TZELColumn.h"
#include "drivers/CompletedWorkRules.h"
#include "drivers/DriverDetailsRules.h"
#include "drivers/DriverHoursRules.h"
#include "drivers/GpsHistoryRules.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class QColor;
class QTableView;
class QWidget;

// The row of the driver details window's lists that are not job grids: each
// row is one item of the list the page owns, its key the item's place.
struct DetailRow {
    QString caption;
    bool group = false;
    int key = 0;
};

// What one such list shows, by column: headings and texts (and looks and
// drawing where the list has them) from the page's rules.
template <class Item>
class DetailCells : public ItemCells<DetailRow, Item> {
public:
    std::function<QString(int column)> headingOf;
    std::function<QString(const Item &item, int column)> textOf;
    std::function<CellStyle(const Item &item, int column)> styleOf;
    std::function<void(QPainter &p, const QRect &cell, const Item &item, int column)> extrasOf;

    QString heading(int kind) const override { return headingOf ? headingOf(kind) : QString(); }
    QString text(const DetailRow &, const Item &item, int kind) const override
    {
        return textOf ? textOf(item, kind) : QString();
    }
    CellStyle style(const DetailRow &, const Item &item, int kind) const override
    {
        return styleOf ? styleOf(item, kind) : CellStyle();
    }
    void paintExtras(QPainter &p, const QRect &cell, const DetailRow &, const Item &item, int kind) const override
    {
        if (extrasOf)
            extrasOf(p, cell, item, kind);
    }
};

// A grid model over a list the page owns: one row per item, in order.
template <class Item>
class DetailGridModel : public ItemGridModel<DetailRow, Item> {
public:
    explicit DetailGridModel(const DetailCells<Item> *cells, QObject *parent = nullptr);

    // The list's new items (rows follow them).
    void setItems(std::vector<Item> items);
    const std::vector<Item> &items() const { return m_items; }
    // The items changed in place (every row is drawn again).
    void changeItems(const std::function<void(std::vector<Item> &items)> &change);
    const Item *at(int row) const;

private:
    std::vector<Item> m_items;
};

#define CORVANE_DETAIL_GRID(Item)                                                                                      \
    extern template class ItemCells<DetailRow, Item>;                                                                  \
    extern template class ItemGridModel<DetailRow, Item>;                                                              \
    extern template class DetailGridModel<Item>;
CORVANE_DETAIL_GRID(driverdetails::MessageRow)
CORVANE_DETAIL_GRID(driverdetails::TPODJob)
CORVANE_DETAIL_GRID(driverdetails::TDrFileList)
CORVANE_DETAIL_GRID(driverdetails::tlbl)
CORVANE_DETAIL_GRID(driverhours::TDrHours)
CORVANE_DETAIL_GRID(driverhours::ChartItem)
CORVANE_DETAIL_GRID(gpshistory::TGPS)
CORVANE_DETAIL_GRID(completedwork::TTmpTime)
#undef CORVANE_DETAIL_GRID

// The row chosen in a page's list; -1 for none.
int ChosenRow(const QTableView *view);
// While it lives, the list's choice changes without being acted on, as it
// would be on a click: rows replaced and one chosen again, not by the
// despatcher. The view draws the choice anew at its end.
class QuietChoice {
public:
    explicit QuietChoice(QTableView *view);
    ~QuietChoice();
    QuietChoice(const QuietChoice &) = delete;
    QuietChoice &operator=(const QuietChoice &) = delete;

    // Chooses the row; none for -1.
    void choose(int row);

private:
    QTableView *m_view;
    bool m_wasBlocked;
};

// A list read again after the server came back: shown when it differs from
// the list shown (alike: the same in all that is shown or used), the row
// chosen chosen again where its record (same: the same record) is still
// listed, the choice not acted on again. What it did.
struct ShownAgain {
    bool changed = false;
    bool choiceGone = false; // a row was chosen and its record is no longer listed
};
template <class Item, class Alike, class Same>
ShownAgain ShowReadAgain(DetailGridModel<Item> &model, QTableView *view, std::vector<Item> fresh, Alike alike, Same same)
{
    ShownAgain out;
    const std::vector<Item> &shown = model.items();
    if (std::equal(fresh.begin(), fresh.end(), shown.begin(), shown.end(), alike))
        return out;
    out.changed = true;
    const Item *chosen = model.at(ChosenRow(view));
    const std::optional<Item> was = chosen ? std::optional<Item>(*chosen) : std::nullopt;
    QuietChoice quiet(view);
    model.setItems(std::move(fresh));
    int again = -1;
    for (size_t i = 0; was && again < 0 && i < model.items().size(); ++i)
        if (same(model.items()[i], *was))
            again = int(i);
    quiet.choose(again);
    out.choiceGone = was && again < 0;
    return out;
}

// Columns 0..count-1 of the given widths, each captioned by heading.
std::vector<TZELColumn> DetailColumns(const std::function<QString(int)> &heading, const std::vector<int> &widths);
// The grid view of a page's list, its columns set and sized.
QTableView *MakeDetailGrid(QWidget *parent, GridModel *model, const std::vector<TZELColumn> &columns);
