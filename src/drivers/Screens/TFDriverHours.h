#pragma once

#include "drivers/HoursBoardRules.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class HoursBoardCells;
class HoursBoardModel;
class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

// "Driver Hours": every driver of the despatcher's list who has started work
// today, with jobs, pay and breaks and a bar of the hours worked. Made once,
// kept when closed; it recounts every minute.
class TFDriverHours : public QWidget {
    Q_OBJECT
public:
    explicit TFDriverHours(QWidget *parent = nullptr);
    ~TFDriverHours() override;

    void FormShow();
    void RecalcDriverHours();
    // The vehicle menu as it is opened: one entry per type but the blank one.
    void RebuildVehicleMenu();
    // Choosing the menu's entry for vehicle index i.
    void ToggleVehicle(int i);
    void RowClicked(int row);
    void RowDoubleClicked(int row);

    hoursboard::SortOrder sortOrder() const;
    const std::vector<TDriverHours> &drivers() const;
    std::vector<bool> selectedVehicle;

    QSpinBox *MaxHours = nullptr;
    QSpinBox *WarnHours = nullptr;
    QComboBox *SortOrder = nullptr;
    QPushButton *VehicleFilter = nullptr;
    QMenu *VehicleMenu = nullptr;
    QTableView *grid = nullptr;
    HoursBoardModel *model = nullptr;
    QTimer *timer = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readVehicleFlags();

    std::unique_ptr<HoursBoardCells> m_cells;
    bool m_timerOn = false; // from the first showing on
};

// The one board while it exists.
extern QPointer<TFDriverHours> FDriverHours;

// Creates the board when it does not exist, then shows it and brings it forward.
void ShowDriverHoursGraph();
