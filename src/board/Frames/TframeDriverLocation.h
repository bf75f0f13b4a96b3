#pragma once

#include "board/Frames/TDriverShiftPanel.h"

// The drivers on shift with the time and text of each one's last position.
class TframeDriverLocation : public TDriverShiftPanel {
    Q_OBJECT
public:
    explicit TframeDriverLocation(QWidget *parent = nullptr);

    // Installs the panel kind under its layout element "location".
    static void Install();

    QString heading(int column) const override;
    QString text(const TdriverDetails &d, int column) const override;
    int columnWidth(int column) const override;
};
