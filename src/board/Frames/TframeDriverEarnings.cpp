#include "board/Frames/TframeDriverEarnings.h"

#include "board/Frames/DriverShiftRules.h"
#include "board/Frames/EarningsTally.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"

#include <QTimer>

void TframeDriverEarnings::Install()
{
    TPanelFactory::install(QStringLiteral("earnings"), TPanelBase::Kind<TframeDriverEarnings>());
}

TframeDriverEarnings::TframeDriverEarnings(QWidget *parent)
    : TDriverShiftPanel(QStringLiteral("  Driver Earnings"), QStringLiteral("frmEarnings"), parent)
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(15000);
    connect(Timer1, &QTimer::timeout, this, &TframeDriverEarnings::Timer1Timer);
}

TframeDriverEarnings::~TframeDriverEarnings()
{
    stopListening();
}

bool TframeDriverEarnings::Create(QWidget *parentForm)
{
    TDriverShiftPanel::Create(parentForm);
    listen();
    Timer1->start();
    return true;
}

bool TframeDriverEarnings::Destroy()
{
    Timer1->stop();
    stopListening();
    return TDriverShiftPanel::Destroy();
}

void TframeDriverEarnings::listen()
{
    if (m_feed)
        return;
    m_feed = EarningsFeed::share();
    if (m_feed)
        m_feedChanges = connect(m_feed.get(), &EarningsFeed::driverChanged, this, &TframeDriverEarnings::driverFiguresChanged);
}

void TframeDriverEarnings::stopListening()
{
    disconnect(m_feedChanges);
    m_feed.reset();
}

void TframeDriverEarnings::Timer1Timer()
{
    if (!dlHandler || !jlHandler)
        return;
    listen();
    if (m_feed)
        m_feed->applyAll();
    DrawRow();
}

QString TframeDriverEarnings::heading(int column) const
{
    static const char *const kHeadings[] = {"Drno", "Today", "This Week"};
    return column >= 0 && column < 3 ? QString::fromLatin1(kHeadings[column]) : QString();
}

QString TframeDriverEarnings::text(const TdriverDetails &d, int column) const
{
    switch (column) {
    case 0: return DriverDisplayNo(d);
    // Today's work only: yesterday's pay is not today's after midnight.
    case 1: return EarningsText(d.drTodayEarn);
    case 2: return EarningsText(d.drAEarn + d.drPay);
    default: return {};
    }
}

int TframeDriverEarnings::columnWidth(int column) const
{
    static const int kWidths[] = {49, 70, 409};
    return column >= 0 && column < 3 ? kWidths[column] : 0;
}
