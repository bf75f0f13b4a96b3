/*
 * Shows each listed driver's earnings for today and this week, and keeps the panel from shrinking
 * below its widest week figure. Changes of the rows lead to measureWeek(), which keeps each
 * driver's amount and text width in m_week and counts the drivers at each width in m_weekWidths.
 * The two must change together, because widestWeek() reads only the counts. refigureLeast() turns
 * that width into the minimum that minimumSizeHint() reports. Figures arrive through a shared
 * EarningsFeed, held from Create() to Destroy(), and a timer applies and redraws them as well.
 */
#include "board/Frames/TframeDriverEarnings.h"

#include "board/Frames/DriverShiftRules.h"
#include "board/Frames/EarningsTally.h"
#include "board/grid/GridDelegate.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"

#include <QEvent>
#include <QFontMetrics>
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
    // In milliseconds, so every 15 seconds.
    Timer1->setInterval(15000);
    connect(Timer1, &QTimer::timeout, this, &TframeDriverEarnings::Timer1Timer);
    // What the panel needs follows its columns and the grid's font.
    connect(drList->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // The last column takes whatever width is left and refigureLeast() does not read its size,
        // so only the columns before it count: 0 and 1 of three.
        if (column + 1 < drList->horizontalHeader()->count())
            refigureLeast();
    });
    drList->installEventFilter(this);
}

namespace {
// Must stay the column for which text() gives the week's figure, since the width is measured from
// that text.
constexpr int kWeekColumn = 2;

// Used for both the measured amount and the text shown, so the two cannot drift apart.
Currency ThisWeek(const TdriverDetails &d)
{
    return d.drAEarn + d.drPay;
}
}

QSize TframeDriverEarnings::minimumSizeHint() const
{
    const QSize least = TDriverShiftPanel::minimumSizeHint();
    return QSize(std::max(least.width(), m_leastWidth), least.height());
}

// Brings one driver's entry and the width counts up to date. A driver without details counts as a
// zero amount of width 0.
void TframeDriverEarnings::measureWeek(int drno, const QFontMetrics &font)
{
    const TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr;
    const Currency amount = d ? ThisWeek(*d) : Currency();
    auto it = m_week.find(drno);
    if (it == m_week.end()) {
        it = m_week.insert(drno, WeekFigure{});
    } else {
        // The same amount in the same font has the same width, so nothing is measured. A font
        // change must therefore empty m_week first, as remeasureAll() does.
        if (it->amount == amount)
            return;
        // A width that no driver has any more is erased, so the last key is always one in use.
        // With two drivers at 40 and one at 55, moving the latter to 40 erases 55 and leaves three
        // at 40.
        if (--m_weekWidths[it->width] == 0)
            m_weekWidths.erase(it->width);
    }
    it->amount = amount;
    it->width = d ? font.horizontalAdvance(text(*d, kWeekColumn)) : 0;
    ++m_weekWidths[it->width];
}

int TframeDriverEarnings::widestWeek() const
{
    return m_weekWidths.empty() ? -1 : m_weekWidths.rbegin()->first;
}

void TframeDriverEarnings::rowsReplaced()
{
    const std::vector<int> &listed = drivers();
    const QSet<int> kept(listed.begin(), listed.end());
    // Drivers no longer listed give up their counts before the rest are measured; otherwise a
    // departed driver could hold the panel wide.
    for (auto it = m_week.begin(); it != m_week.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        if (--m_weekWidths[it->width] == 0)
            m_weekWidths.erase(it->width);
        it = m_week.erase(it);
    }
    const QFontMetrics font(drList->font());
    for (int drno : listed)
        measureWeek(drno, font);
    refigureLeast();
}

void TframeDriverEarnings::rowsChanged(const QSet<int> &drivers)
{
    // Taken before measuring, so the layout is worked out again only if the widest figure has
    // changed. Drivers without an entry in m_week are not listed and are skipped.
    const int widest = widestWeek();
    const QFontMetrics font(drList->font());
    for (int drno : drivers)
        if (m_week.contains(drno))
            measureWeek(drno, font);
    if (widestWeek() != widest)
        refigureLeast();
}

void TframeDriverEarnings::remeasureAll()
{
    m_week.clear();
    m_weekWidths.clear();
    rowsReplaced();
}

bool TframeDriverEarnings::eventFilter(QObject *watched, QEvent *event)
{
    // Every figure is as wide again as the grid's font makes it.
    if (watched == drList && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        remeasureAll();
    return TDriverShiftPanel::eventFilter(watched, event);
}

void TframeDriverEarnings::refigureLeast()
{
    // Every figure whole: the first columns as wide as they are set, the
    // last (which takes the rest) as its heading and its figures need.
    const QHeaderView *header = drList->horizontalHeader();
    const int count = header->count();
    int least = 0;
    if (count > 0) {
        // With the first two columns at 49 and 70 this comes to 119. The last column then adds the
        // larger of its heading's width and the widest figure with its margin.
        int columns = 0;
        for (int c = 0; c + 1 < count; ++c)
            if (!header->isSectionHidden(c))
                columns += header->sectionSize(c);
        int last = header->sectionSizeHint(count - 1);
        if (const int widest = widestWeek(); widest >= 0)
            last = std::max(last, widest + GridDelegate::TextMargin + 1);
        const QMargins outer = layout() ? layout()->contentsMargins() : QMargins();
        least = columns + last + 2 * drList->frameWidth()
                + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, drList) + outer.left() + outer.right();
    }
    // An unchanged minimum stops here, so the surrounding layout is not asked to work again.
    if (least == m_leastWidth)
        return;
    m_leastWidth = least;
    updateGeometry();
}

TframeDriverEarnings::~TframeDriverEarnings()
{
    // Destroy() may have done this already; a second call finds no connection and no feed, and
    // does nothing.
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

// Takes the shared feed once. If there is none yet, m_feed stays null and Timer1Timer() tries
// again.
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
    // Disconnected before the feed is let go, because other holders may keep it alive and sending.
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
    // The work in hand and what was completed since midnight.
    case 1: return EarningsText(d.drTodayEarn);
    case 2: return EarningsText(ThisWeek(d));
    default: return {};
    }
}

// Today is the wider of 70 and the text of 9999999 cents, which is 99,999.99, with the cell margin
// and one pixel added.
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
