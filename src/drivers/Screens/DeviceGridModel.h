#pragma once

#include "drivers/DeviceAccessRules.h"

#include <QAbstractTableModel>

#include <vector>

// One device tab's grid: the rows are the tab's list as the window holds it,
// the texts those of the tab's columns. Reset whenever the list changes.
class DeviceGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DeviceGridModel(deviceaccess::Tab tab, QObject *parent = nullptr);

    // Not owned; null shows nothing.
    void setRows(const std::vector<TDevice> *rows);
    void redisplay();
    deviceaccess::Tab tab() const { return m_tab; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    deviceaccess::Tab m_tab;
    QStringList m_titles;
    const std::vector<TDevice> *m_rows = nullptr;
};
