#include "board/Frames/TframeDriverEarnings.h"

#include "board/Frames/DriverShiftRules.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/TDListComms.h"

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
    if (!jlHandler || m_activeListener)
        return;
    const auto follow = [this](EarningsTally::List list) {
        return [this, list](int action, int book, int bday, TListJob *job) {
            switch (action) {
            case lcInsert:
            case lcModify: m_tally.jobChanged(list, JobKey{book, bday}, job); break;
            case lcDelete: m_tally.jobChanged(list, JobKey{book, bday}, nullptr); break;
            case lcClear: m_tally.clear(list); break;
            case lcFinish:
                // A list's first refresh with jobs in it shows its figures
                // at once, rather than at the next tick.
                if (const int bit = 1 << int(list); !(m_firstFills & bit) && hasJobs(list)) {
                    m_firstFills |= bit;
                    showFigures();
                }
                break;
            default: break;
            }
        };
    };
    m_activeListener = jlHandler->AddJobListHandler(follow(EarningsTally::List::Active), true);
    m_completedListener = jlHandler->AddCompletedJobListHandler(follow(EarningsTally::List::Completed), true);
}

void TframeDriverEarnings::stopListening()
{
    if (jlHandler && m_activeListener) {
        jlHandler->RemoveJobListHandler(m_activeListener);
        jlHandler->RemoveCompletedJobListHandler(m_completedListener);
    }
    m_activeListener = m_completedListener = 0;
    m_tally = EarningsTally();
    m_firstFills = 0;
}

void TframeDriverEarnings::Timer1Timer()
{
    if (!dlHandler || !jlHandler)
        return;
    listen();
    showFigures();
}

void TframeDriverEarnings::showFigures()
{
    if (!dlHandler)
        return;
    m_tally.apply(*dlHandler);
    DrawRow();
}

bool TframeDriverEarnings::hasJobs(EarningsTally::List list)
{
    return jlHandler && (list == EarningsTally::List::Active ? jlHandler->ActiveCount() : jlHandler->CompletedCount()) > 0;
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
    case 1: return EarningsText(d.drEarn + d.drAEarn);
    case 2: return EarningsText(d.drAEarn + d.drPay);
    default: return {};
    }
}

int TframeDriverEarnings::columnWidth(int column) const
{
    static const int kWidths[] = {49, 70, 409};
    return column >= 0 && column < 3 ? kWidths[column] : 0;
}
