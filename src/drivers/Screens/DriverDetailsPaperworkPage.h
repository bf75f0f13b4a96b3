#pragma once

#include "drivers/DriverDetailsRules.h"

#include <QWidget>

#include <memory>

template <class Item>
class DetailCells;
template <class Item>
class DetailGridModel;
class QPushButton;
class QTableView;
class TFDriverDetails;

// The driver details window's "Check Paperwork" page: the shown driver's
// jobs whose paperwork has not come back, marked received one by one.
class DriverDetailsPaperworkPage : public QWidget {
    Q_OBJECT
public:
    explicit DriverDetailsPaperworkPage(TFDriverDetails *host);
    ~DriverDetailsPaperworkPage() override;

    void Load();
    // The server is back after its lists were cut off: what the page shows
    // is read again and, where it differs, shown as the server holds it now.
    void ReadAgain();
    void RowClicked(int row);
    void ReturnPaperworkClick();
    void ExportClick();

    QTableView *PaperworkList = nullptr;
    DetailGridModel<driverdetails::TPODJob> *model = nullptr;
    QPushButton *btnReturn = nullptr;
    QPushButton *btnExport = nullptr;

private:
    TFDriverDetails *m_host;
    std::unique_ptr<DetailCells<driverdetails::TPODJob>> m_cells;
};
