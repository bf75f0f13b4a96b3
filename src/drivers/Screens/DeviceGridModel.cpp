/*
 * Feeds a tab's device list to the shared item grid as rows that carry only a place number. The
 * cells are built once per tab and shared by its models, while the look-up turns a place into a
 * pointer into the list. That list is borrowed: it must stay alive while shown, and redisplay must
 * follow a change in its length.
 */
#include "drivers/Screens/DeviceGridModel.h"

#include "board/grid/ItemGridModelImpl.h"

// Matches the extern template declarations in the header, so the code is generated here once.
template class ItemCells<DeviceRow, TDevice>;
template class ItemGridModel<DeviceRow, TDevice>;

namespace {

class DeviceTabCells : public ItemCells<DeviceRow, TDevice> {
public:
    explicit DeviceTabCells(deviceaccess::Tab tab) : m_tab(tab), m_titles(deviceaccess::ColumnTitles(tab)) {}
    QString heading(int kind) const override { return m_titles.value(kind); }
    QString text(const DeviceRow &, const TDevice &d, int kind) const override
    {
        return deviceaccess::CellText(m_tab, d, kind);
    }
    bool headingsInGridFont() const override { return true; }

    std::vector<TZELColumn> columns() const
    {
        std::vector<TZELColumn> out;
        for (int c = 0; c < m_titles.size(); ++c)
            out.push_back({QString(), m_titles.at(c), c, true, 0});
        return out;
    }

private:
    deviceaccess::Tab m_tab;
    QStringList m_titles;
};

// A tab's columns never change: one set of cells per tab.
const DeviceTabCells &DeviceCellsOf(deviceaccess::Tab tab)
{
    using deviceaccess::Tab;
    static const DeviceTabCells cells[] = {DeviceTabCells(Tab::Drivers), DeviceTabCells(Tab::SalesReps),
                                           DeviceTabCells(Tab::Despatch), DeviceTabCells(Tab::Users)};
    // The array follows the numbering of Tab; a number outside 0 to 3 is clamped, so 7 gives the
    // Users cells.
    return cells[qBound(0, int(tab), 3)];
}

}

DeviceGridModel::DeviceGridModel(deviceaccess::Tab tab, QObject *parent)
    : ItemGridModel(&DeviceCellsOf(tab), nullptr, parent), m_tab(tab)
{
    setLookup([this](const int &place) {
        // A place past the end gives null, as when the list has shrunk before redisplay runs.
        return m_devices && place >= 0 && place < int(m_devices->size()) ? &(*m_devices)[size_t(place)] : nullptr;
    });
    setColumns(DeviceCellsOf(tab).columns());
}

void DeviceGridModel::setRows(const std::vector<TDevice> *rows)
{
    m_devices = rows;
    redisplay();
}

void DeviceGridModel::redisplay()
{
    std::vector<DeviceRow> rows(m_devices ? m_devices->size() : 0);
    for (int r = 0; r < int(rows.size()); ++r)
        rows[size_t(r)].key = r;
    resetRows(std::move(rows));
}
