#pragma once

#include "drivers/CompletedWorkRules.h"

#include <QWidget>

#include <memory>

template <class Item>
class DetailCells;
template <class Item>
class DetailGridModel;
class QTableView;
class TFDriverDetails;

// The driver details window's "Work Order" page: the shown driver's
// pickups and deliveries of today in time order.
class WorkOrderPage : public QWidget {
    Q_OBJECT
public:
    explicit WorkOrderPage(TFDriverDetails *host);
    ~WorkOrderPage() override;

    void LoadWorkOrder();
    // The server is back after its lists were cut off: what the page shows
    // is read again and, where it differs, shown as the server holds it now.
    void ReadAgain();

    QTableView *WorkOrderList = nullptr;
    DetailGridModel<completedwork::TTmpTime> *model = nullptr;

private:
    TFDriverDetails *m_host;
    std::unique_ptr<DetailCells<completedwork::TTmpTime>> m_cells;
};
