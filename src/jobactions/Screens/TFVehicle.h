#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <memory>

class TListJob;

// "Vehicle Type": changes the job's vehicle type on the server.
class TFVehicle : public TActionDialog {
    Q_OBJECT
public:
    explicit TFVehicle(const TListJob &job, QWidget *parent = nullptr);
    ~TFVehicle() override;

    QLineEdit *vehicleCode = nullptr;
    void accept() override;

private:
    std::unique_ptr<TListJob> j;
};

// Open at p (raised to fit the screen); send on OK. True when sent and accepted.
bool ChangeVehicle(const QPoint &p, const TListJob &j);
