#pragma once

#include "board/Frames/TDriverShiftPanel.h"

#include <memory>

class EarningsFeed;
class QTimer;

// The drivers on shift with the driver pay of their work today and this
// week, from the live job lists. Every open panel shows the one shared
// tally, which follows the lists' pushes; the 15-second tick writes every
// driver's figures again.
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
    // No narrower than its columns: a splitter or a small window never cuts
    // a figure.
    QSize minimumSizeHint() const override;

    void Timer1Timer();
    QTimer *Timer1 = nullptr;

private:
    void listen();
    void stopListening();

    std::shared_ptr<EarningsFeed> m_feed;
    QMetaObject::Connection m_feedChanges;
};
