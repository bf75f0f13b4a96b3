#pragma once

#include "board/geofence/GeofenceReport.h"

#include <QDate>
#include <QDialog>
#include <QList>

class GeofenceReportModel;
class QDateEdit;
class QPushButton;
class QTableView;
class TFZELP;

// "Geofence Report": one day's visits of drivers to geofenced customer
// sites, as the server recorded them, with their export to a workbook.
class TFGeofenceReport : public QDialog {
    Q_OBJECT
public:
    explicit TFGeofenceReport(QWidget *parent = nullptr, TFZELP *connection = nullptr);

    // Today in the picker (no later day can be picked) and the headings.
    void FormShow();
    void Button1Click();
    void exportBtnClick();
    // Asks the server for the picker's day and fills the list; false on a failure (shown).
    bool RunReport();
    void RepaintList();

    QList<TGeo> items;
    // The day items belong to: the export titles the visits with it, not
    // with a day picked after the run.
    QDate itemsDay;

    QDateEdit *DateTimePicker1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *exportBtn = nullptr;
    QTableView *grid = nullptr;
    GeofenceReportModel *model = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFZELP *m_connection;
    bool m_shown = false;
};

// Creates the report, shows it modally and releases it.
void RunGeofenceReport();
