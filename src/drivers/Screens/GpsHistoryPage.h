#pragma once

#include "drivers/GpsHistoryRules.h"

#include <QWidget>

#include <memory>
#include <vector>

template <class Item>
class DetailCells;
template <class Item>
class DetailGridModel;
class DriverDetailsDayPicker;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class TFDriverDetails;

// The driver details window's "GPS History" page: the positions the shown
// driver's mobile reported on one day, the distance, the stops, and the
// selected positions on the trail map, given street addresses or exported.
class GpsHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit GpsHistoryPage(TFDriverDetails *host);
    ~GpsHistoryPage() override;

    // The page's button: the picker reset, the rows as they were.
    void Open();
    // "Check For GPS History for this date".
    void GPSDateChange();
    // The server is back after its lists were cut off: what the page shows
    // is read again (not while addresses are looked up for its rows) and, where it differs, shown as the server holds it now.
    void ReadAgain();
    // The minimum stop length changed.
    void GPSMinsChange();
    void SelectAll();
    void ShowOnMapClick();
    void QueryLocationDetailsClick();
    void ExportClick();
    std::vector<bool> selectedRows() const;

    DriverDetailsDayPicker *DatePicker = nullptr;
    QPushButton *btnCheck = nullptr;
    QSpinBox *MinStop = nullptr;
    QLabel *Distance = nullptr;
    QLabel *LookupStatus = nullptr;
    QTableView *PositionList = nullptr;
    DetailGridModel<gpshistory::TGPS> *model = nullptr;
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnShowOnMap = nullptr;
    QPushButton *btnLookup = nullptr;
    QPushButton *btnExport = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFDriverDetails *m_host;
    std::unique_ptr<DetailCells<gpshistory::TGPS>> m_cells;
    QDate m_shownDay; // of the positions listed; none before a date was checked
};
