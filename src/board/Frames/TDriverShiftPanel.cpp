/*
 * Lists the drivers on shift in a grid and keeps it in step with the driver cache. The panel holds
 * driver numbers only: fill() chooses them and hands them to the model, and the details are looked
 * up when a text or a click needs them. Changes are gathered by m_feed and reach the subclass and
 * the model together. Create sets the columns, fills the rows and subscribes to the feed; Destroy
 * ends the subscription and may save the size.
 */
#include "board/Frames/TDriverShiftPanel.h"

#include "board/BoardColours.h"
#include "board/Frames/DriverShiftRules.h"
#include "board/TFZELDespatch.h"
#include "board/grid/DriverGridModel.h"
#include "board/grid/GridView.h"
#include "board/map/TFMapMain.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The panel's rows: its texts and headings come from the panel each time
// they are drawn; a driver without jobs on hand stands out in blue.
class TDriverShiftPanel::Cells : public DriverGridCells {
public:
    explicit Cells(const TDriverShiftPanel *panel) : m_panel(panel) {}

    QString heading(int kind) const override { return m_panel->heading(kind); }
    QString text(const DriverRow &, const TdriverDetails &d, int kind) const override { return m_panel->text(d, kind); }
    CellStyle style(const DriverRow &, const TdriverDetails &d, int) const override
    {
        CellStyle s;
        s.background = d.drJobs != 0 ? boardcolour::Cream : boardcolour::NoJobs;
        return s;
    }

private:
    const TDriverShiftPanel *m_panel;
};

TDriverShiftPanel::TDriverShiftPanel(const QString &caption, const QString &regName, QWidget *parent)
    : TPanelBase(parent), m_regName(regName), m_cells(std::make_unique<Cells>(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);
    UnallocHeading = new QLabel(caption, this);
    UnallocHeading->setAutoFillBackground(true);
    QPalette hp = UnallocHeading->palette();
    hp.setColor(QPalette::Window, boardcolour::PanelHeading);
    hp.setColor(QPalette::WindowText, Qt::white);
    UnallocHeading->setPalette(hp);
    UnallocHeading->setFixedHeight(20);
    outer->addWidget(UnallocHeading);

    // The model is given a bare pointer; the panel keeps ownership of the cells.
    m_model = new DriverGridModel(m_cells.get(), this);
    drList = MakeGridView(this, m_model, boardcolour::Cream);
    drList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    drList->verticalHeader()->setDefaultSectionSize(18);
    drList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    drList->horizontalHeader()->setStretchLastSection(true);
    drList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette gp = drList->palette();
    gp.setColor(QPalette::Highlight, boardcolour::SelectedBlue);
    gp.setColor(QPalette::HighlightedText, Qt::yellow);
    drList->setPalette(gp);
    outer->addWidget(drList, 1);
    // Click counts rows from 1, the model from 0.
    connect(drList, &QTableView::clicked, this, [this](const QModelIndex &i) { Click(i.row() + 1); });
    // A burst of driver changes repaints once; only listed drivers matter.
    m_feed = new DriverListFeed(
        [this](const QSet<int> &changed) {
            // The pending set is emptied before anyone is told, so a driver marked during the
            // calls below waits for the next flush instead of being lost.
            QSet<int> drivers = std::exchange(m_figuresChanged, {});
            drivers.unite(changed);
            // The subclass brings its figures up to date before the model is told, so that redrawn
            // cells read the new ones.
            rowsChanged(drivers);
            m_model->itemsChanged(drivers);
        },
        this);
}

TDriverShiftPanel::~TDriverShiftPanel()
{
    // The cells ask the panel itself for their texts: the grid goes first,
    // while the panel is whole, not with the children after its members.
    delete drList;
    drList = nullptr;
}

QString TDriverShiftPanel::registryKey() const
{
    // The panel's name and its object name are joined without a separator, so panels that differ
    // in either save their sizes apart.
    return __global_regsetting + QStringLiteral("\\") + m_regName + objectName();
}

void TDriverShiftPanel::fill(const QDate &today)
{
    m_drivers.clear();
    // Noted at each fill so that DrivAvailableRefresh can tell a fresh read of the drivers from
    // the one already shown.
    m_recordsFilled = dlHandler ? dlHandler->recordsTaken() : 0;
    if (dlHandler)
        for (const auto &d : dlHandler->driverList())
            if (DriverOnShift(*d, today, dlHandler->IsOnMyChannel(d.get())))
                m_drivers.push_back(d->drNumber);
    m_model->setDrivers(m_drivers);
    // Comes last, as a subclass may read drivers() here and must find the new rows.
    rowsReplaced();
}

bool TDriverShiftPanel::Create(QWidget *)
{
    // The columns wait for Create because heading() and columnWidth() are virtual: called from the
    // constructor they would give this class's empty answers. A later Create keeps the columns and
    // only resets their widths.
    if (m_model->columns().empty()) {
        std::vector<TZELColumn> columns;
        for (int c = 0; c < 3; ++c)
            columns.push_back({heading(c), heading(c), c, true, columnWidth(c)});
        m_model->setColumns(std::move(columns));
    }
    for (int c = 0; c < 3; ++c)
        drList->setColumnWidth(c, columnWidth(c));
    fill(LocalToday());
    m_feed->subscribe();
    platform::Registry reg = DespatchUserKey(registryKey());
    // Each side is restored only if it was saved, and the other side is passed through unchanged.
    if (reg.valueExists(QStringLiteral("width")))
        resize(reg.readInteger(QStringLiteral("width")), height());
    if (reg.valueExists(QStringLiteral("height")))
        resize(width(), reg.readInteger(QStringLiteral("height")));
    return true;
}

bool TDriverShiftPanel::Destroy()
{
    m_feed->unsubscribe();
    // Only a panel on the main screen saves its size; otherwise the values saved earlier stay.
    if (FZELDespatch && FZELDespatch->IsOnMainScreen(this)) {
        platform::Registry reg = DespatchUserKey(registryKey());
        reg.writeInteger(QStringLiteral("width"), width());
        reg.writeInteger(QStringLiteral("height"), height());
    }
    return true;
}

void TDriverShiftPanel::ReloadDrivers()
{
    fill(GetTimeNow().date());
}

bool TDriverShiftPanel::DrivAvailableRefresh(int nvisible)
{
    // Drivers read afresh may list others under the same count: their
    // engagement dates are new.
    const bool reread = dlHandler && dlHandler->recordsTaken() != m_recordsFilled;
    // With 12 drivers before and after a fresh read the count is equal, yet reread is true and the
    // rows are rebuilt. The fill then notes the new recordsTaken(), so the next check with the
    // same figures does nothing.
    if (nvisible != oldDriverCount || reread) {
        oldDriverCount = nvisible;
        ReloadDrivers();
    }
    return true;
}

void TDriverShiftPanel::DrawRow()
{
    // Goes round the feed: the subclass and the model are told at once, not at the next flush.
    const QSet<int> all(m_drivers.begin(), m_drivers.end());
    rowsChanged(all);
    m_model->itemsChanged(all);
}

bool TDriverShiftPanel::SelectDriver(int drno)
{
    const auto it = std::find(m_drivers.begin(), m_drivers.end(), drno);
    // Selecting a row from code does not emit clicked, so this does not move the map.
    if (it != m_drivers.end())
        drList->selectRow(int(it - m_drivers.begin()));
    return false;
}

int TDriverShiftPanel::currentRow() const
{
    const QModelIndex i = drList->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString TDriverShiftPanel::cellText(int row, int column) const
{
    if (row < 0 || row >= int(m_drivers.size()) || !dlHandler)
        return {};
    // Looked up afresh on each call; a driver the cache does not return gives an empty text.
    const TdriverDetails *d = dlHandler->GetDriverDetails(m_drivers[size_t(row)]);
    return d ? text(*d, column) : QString();
}

void TDriverShiftPanel::Click(int row)
{
    if (row < 1 || row > int(m_drivers.size()) || !dlHandler)
        return;
    TFMapMain *map = FMapMain;
    const TdriverDetails *d = dlHandler->GetDriverDetails(m_drivers[size_t(row - 1)]);
    // A latitude of 0 is taken as no position, and the map stays where it is.
    if (map && d && d->drlat != 0)
        map->MoveTo(d->drlat, d->drlong, d, false);
}

void TDriverShiftPanel::driverFiguresChanged(int drno)
{
    // A set, so several changes to one driver before the flush cost a single redraw.
    m_figuresChanged.insert(drno);
    m_feed->changed();
}

void TDriverShiftPanel::resizeEvent(QResizeEvent *event)
{
    TPanelBase::resizeEvent(event);
    // A side under 10 is brought up to 12: 5 by 300 becomes 12 by 300. The resize raises another
    // resize event, which ends there because 12 passes the test.
    if (width() < 10 || height() < 10)
        resize(std::max(width(), 12), std::max(height(), 12));
}
