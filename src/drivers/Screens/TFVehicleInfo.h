#pragma once

#include <QDialog>

class AssetLookup;
class QLabel;
class QLineEdit;
class QPushButton;
class TdriverDetails;

// "Change Vehicle Info": a driver's details with his truck and trailer
// registrations, typed against the asset list. Ok stores them with the
// server, announces them on the list channel and keeps them in the driver's
// record; a refused or unanswered change keeps the dialog open.
class TFVehicleInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFVehicleInfo(const TdriverDetails &driver, QWidget *parent = nullptr);

    // Ok: true when the change was stored (the dialog then closes).
    bool Save();

    int drNumber = 0;
    QLabel *DespatchNoLabel = nullptr;
    QLabel *DespatchNo = nullptr;
    QLabel *DriverNumber = nullptr;
    QLabel *DriverName = nullptr;
    QLabel *Mobile = nullptr;
    QLabel *Phone = nullptr;
    QLabel *EMail = nullptr;
    QLabel *Address = nullptr;
    QLineEdit *Rego = nullptr;
    QLineEdit *TRego = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    AssetLookup *RegoLookup = nullptr;
    AssetLookup *TRegoLookup = nullptr;

private:
    void FormShow(const TdriverDetails &driver);
};

// The dialog for the driver near the screen point; true when it closed with Ok.
bool AlterDriverVehicle(TdriverDetails &driver, QPoint p);
