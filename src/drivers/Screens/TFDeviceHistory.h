#pragma once

#include "drivers/DeviceAccessRules.h"

#include <QDialog>

#include <vector>

class QTreeWidget;

// "Device Modification History": one device's changes as the operator log
// lists them, in the log's order.
class TFDeviceHistory : public QDialog {
    Q_OBJECT
public:
    TFDeviceHistory(const std::vector<DeviceEvent> &events, QWidget *parent = nullptr);

    QTreeWidget *list = nullptr;
};

// Shown modally, centred on parent.
void ShowDeviceHistory(const std::vector<DeviceEvent> &events, QWidget *parent);
