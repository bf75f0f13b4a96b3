#pragma once

#include "drivers/HoursBoardRules.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class TdriverDetails;

// The hours board's rows for its grid. The driver of a row is looked up
// again whenever a cell is asked for, so a row never outlives its record.
class HoursBoardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The minutes the row's driver has worked, for the bar.
    static constexpr int MinutesRole = Qt::UserRole + 1;

    explicit HoursBoardModel(QObject *parent = nullptr);

    void setRows(std::vector<TDriverHours> rows);
    const std::vector<TDriverHours> &rows() const { return m_rows; }
    // The clock the texts are measured against; the workstation's unless set.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const;
    // Repaints every cell (the settings changed, or time passed).
    void repaint();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TDriverHours> m_rows;
    std::function<QDateTime()> m_now;
};
