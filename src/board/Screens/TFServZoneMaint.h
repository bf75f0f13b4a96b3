#pragma once

#include "board/Screens/ZoneSuburbs.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class SuburbListModel;

// "Zone Definitions": the site's zones, each a name, an advance notice and
// the suburbs of company 0 that belong to it, kept in "zonenames.xml".
class TFServZoneMaint : public QDialog {
    Q_OBJECT
public:
    explicit TFServZoneMaint(QWidget *parent = nullptr);

    // Company 0's suburbs and the server's zone file.
    void Load();
    void ZoneSelected();
    // Double-click or Enter on a grid: the current suburb changes sides.
    void AvailableChosen();
    void ZoneSuburbChosen();
    // A click on the available grid's heading: column 1 orders it by postcode, 0 by name.
    void AvailableHeadingClicked(int column);
    void AdvanceNoticeLeft();
    void AddClick();
    void ModifyClick();
    void DeleteClick();
    // Saves and closes; refused when the file was not read at opening.
    void SaveClick();

    ZoneSuburbs data;
    bool loaded = false;

    QListWidget *zoneList = nullptr;
    QTableView *zoneGrid = nullptr;
    QTableView *availableGrid = nullptr;
    QLineEdit *advNotice = nullptr;
    SuburbListModel *zoneModel = nullptr;
    SuburbListModel *availableModel = nullptr;
    QPushButton *btnSave = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int SelectedZone() const;
    void FillZones();
    void ShowZone(int zone);
    void RefreshAvailable(int selectRow);
};

// True when the window closed with Save.
bool RunServZoneMaint();
