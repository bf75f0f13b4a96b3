#include "board/Frames/TframeDriverEarnings.h"

#include "board/Frames/DriverShiftRules.h"
#include "board/Frames/EarningsTally.h"
#include "board/grid/GridDelegate.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"

#include <QHeaderView>
#include <QLayout>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>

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
    // What the panel needs follows its columns.
    connect(drList->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column + 1 < drList->horizontalHeader()->count())
            updateGeometry();
    });
}

QSize TframeDriverEarnings::minimumSizeHint() const
{
    // Every figure whole: the first columns as wide as they are set, the
    // last (which takes the rest) as its heading and its figures need.
    const QSize least = TDriverShiftPanel::minimumSizeHint();
    const QHeaderView *header = drList ? drList->horizontalHeader() : nullptr;
    const int count = header ? header->count() : 0;
    if (count == 0)
        return least;
    int columns = 0;
    for (int c = 0; c + 1 < count; ++c)
        if (!header->isSectionHidden(c))
            columns += header->sectionSize(c);
    int last = header->sectionSizeHint(count - 1);
    const QFontMetrics figures(drList->font());
    const QAbstractItemModel *model = drList->model();
    for (int r = 0; r < model->rowCount(); ++r)
        last = std::max(last, figures.horizontalAdvance(model->index(r, count - 1).data().toString())
                                  + GridDelegate::TextMargin + 1);
    const QMargins outer = layout() ? layout()->contentsMargins() : QMargins();
    const int grid = columns + last + 2 * drList->frameWidth()
                     + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, drList);
    return QSize(std::max(least.width(), grid + outer.left() + outer.right()), least.height());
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
    // Today holds a big day whole in the region's own form, which may be far
    // wider than "$99,999.99" ("۹۹٬۹۹۹٫۹۹ ریال").
    if (column == 1)
        return std::max(kWidths[1], drList->fontMetrics().horizontalAdvance(EarningsText(Currency::fromCents(9999999)))
                                        + GridDelegate::TextMargin + 1);
    return column >= 0 && column < 3 ? kWidths[column] : 0;
}
