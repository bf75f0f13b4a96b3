#pragma once

#include "board/grid/ItemGridModel.h"
#include "drivers/DeviceAccessRules.h"

#include <vector>

// One row of a device grid, keyed by the device's place in the tab's list.
struct DeviceRow {
    QString caption;
    bool group = false;
    int key = 0;
};

extern template class ItemCells<DeviceRow, TDevice>;
extern template class ItemGridModel<DeviceRow, TDevice>;

// One device tab's grid: the rows are the tab's list as the window holds it,
// the texts those of the tab's columns (their kinds the column numbers).
// Shown again whole whenever the list changes.
class DeviceGridModel : public ItemGridModel<DeviceRow, TDevice> {
public:
    DeviceGridModel(deviceaccess::Tab tab, QObject *parent = nullptr);

    // Not owned; null shows nothing.
    void setRows(const std::vector<TDevice> *rows);
    void redisplay();
    deviceaccess::Tab tab() const { return m_tab; }

private:
    deviceaccess::Tab m_tab;
    const std::vector<TDevice> *m_devices = nullptr;
};
