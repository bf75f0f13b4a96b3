#pragma once

#include "board/Frames/EarningsTally.h"
#include "board/Frames/TDriverShiftPanel.h"

class QTimer;

// The drivers on shift with the driver pay of their work today and this
// week, shown afresh from the live job lists every 15 seconds. The sums
// follow the lists' pushes; a tick only hands them to the drivers.
class TframeDriverEarnings : public TDriverShiftPanel {
    Q_OBJECT
public:
    explicit TframeDriverEarnings(QWidget *parent = nullptr);
    ~TframeDriverEarnings() override;

    // Installs the panel kind under its layout element "earnings".
    static void Install();

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;

    QString heading(int column) const override;
    QString text(const TdriverDetails &d, int column) const override;
    int columnWidth(int column) const override;

    void Timer1Timer();
    QTimer *Timer1 = nullptr;

private:
    void listen();
    void stopListening();
    void showFigures();
    static bool hasJobs(EarningsTally::List list);

    EarningsTally m_tally;
    quint64 m_activeListener = 0;
    quint64 m_completedListener = 0;
    // The lists whose first refresh with jobs has been shown, a bit each.
    int m_firstFills = 0;
};
