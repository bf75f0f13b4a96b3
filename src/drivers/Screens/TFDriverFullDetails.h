#pragma once

#include "drivers/DriverDetailsRules.h"

#include <QDialog>

#include <memory>
#include <vector>

template <class Item>
class DetailCells;
template <class Item>
class DetailGridModel;
class QLabel;
class QTableView;
class TdriverDetails;

// "Drivers Full Details": everything the console knows of one driver, his
// personal, vehicle and business details and the site's additional
// information, with his picture, which a click on it replaces.
class TFDriverFullDetails : public QDialog {
    Q_OBJECT
public:
    explicit TFDriverFullDetails(int drno, QWidget *parent = nullptr);
    ~TFDriverFullDetails() override;

    // The fixed fields from the driver's record, then the additional information.
    void FormShow();
    // A click on the picture: a picture file sent to the server for the driver.
    void Image1Click();
    // Shows and sends the picture file; false when it is no picture or the
    // server did not take it (the despatcher is told why).
    bool SendPicture(const QString &path);

    int drno = 0;
    const TdriverDetails *dd = nullptr;
    std::vector<driverdetails::tlbl> ol;

    QLabel *DriverNumber = nullptr, *SystemNumber = nullptr, *DriverName = nullptr;
    QLabel *Address = nullptr, *Mobile = nullptr, *Phone = nullptr, *EMail = nullptr, *Licence = nullptr;
    QLabel *Started = nullptr, *Finished = nullptr, *LicenceExpires = nullptr, *DateOfBirth = nullptr;
    QLabel *VehicleType = nullptr, *Make = nullptr, *Model = nullptr, *Year = nullptr, *Rego = nullptr;
    QLabel *Equipment = nullptr, *Comments = nullptr;
    QLabel *BusinessName = nullptr, *BusinessPhone = nullptr, *Fax = nullptr, *BusinessAddress = nullptr;
    QLabel *TFN = nullptr, *ABN = nullptr, *ACN = nullptr;
    QLabel *Image1 = nullptr;
    QTableView *AddInfo = nullptr;
    DetailGridModel<driverdetails::tlbl> *model = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<DetailCells<driverdetails::tlbl>> m_cells;
    bool m_shown = false;
};

// Opens the window modally for the driver of the driver list.
void ShowDriversFullDetails(int drno);
