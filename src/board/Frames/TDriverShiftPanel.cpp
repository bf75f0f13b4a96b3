#include "board/Frames/TDriverShiftPanel.h"

#include "board/Frames/DriverShiftRules.h"
#include "board/TFZELDespatch.h"
#include "board/map/TFMapMain.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"

#include <QAbstractTableModel>
#include <QResizeEvent>

#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QColor kCream(255, 251, 240);
const QColor kNoJobs(159, 208, 255);
const QColor kSkyBlue(166, 202, 240);
}

// Rows of driver numbers; the texts come from the panel each time they are drawn.
class DriverRowsModel : public QAbstractTableModel {
public:
    explicit DriverRowsModel(TDriverShiftPanel *panel) : QAbstractTableModel(panel), m_panel(panel) {}

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_panel->drivers().size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return m_panel->cellText(index.row(), index.column());
        if (role == Qt::BackgroundRole) {
            const TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(m_panel->drivers()[size_t(index.row())]) : nullptr;
            return d && d->drJobs != 0 ? kCream : kNoJobs;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return m_panel->heading(section);
        return {};
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void repaint()
    {
        if (rowCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, 2));
    }

private:
    TDriverShiftPanel *m_panel;
};

TDriverShiftPanel::TDriverShiftPanel(const QString &caption, const QString &regName, QWidget *parent)
    : TPanelBase(parent), m_regName(regName)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);
    UnallocHeading = new QLabel(caption, this);
    UnallocHeading->setAutoFillBackground(true);
    QPalette hp = UnallocHeading->palette();
    hp.setColor(QPalette::Window, QColor(0, 70, 140));
    hp.setColor(QPalette::WindowText, Qt::white);
    UnallocHeading->setPalette(hp);
    UnallocHeading->setFixedHeight(20);
    outer->addWidget(UnallocHeading);

    drList = new QTableView(this);
    // The model asks the subclass for its texts, so it is set once the panel is whole.
    m_model = new DriverRowsModel(this);
    drList->setSelectionBehavior(QAbstractItemView::SelectRows);
    drList->setSelectionMode(QAbstractItemView::SingleSelection);
    drList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    drList->verticalHeader()->hide();
    drList->verticalHeader()->setDefaultSectionSize(18);
    drList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    drList->horizontalHeader()->setStretchLastSection(true);
    drList->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(166,202,240); color: white; }"));
    drList->setShowGrid(false);
    QPalette gp = drList->palette();
    gp.setColor(QPalette::Base, kCream);
    gp.setColor(QPalette::Highlight, QColor(61, 150, 255));
    gp.setColor(QPalette::HighlightedText, Qt::yellow);
    drList->setPalette(gp);
    outer->addWidget(drList, 1);
    connect(drList, &QTableView::clicked, this, [this](const QModelIndex &i) { Click(i.row() + 1); });
}

TDriverShiftPanel::~TDriverShiftPanel()
{
    if (m_listening && dlHandler)
        dlHandler->RemoveDriverListHandler(m_listener);
}

QString TDriverShiftPanel::registryKey() const
{
    return __global_regsetting + QStringLiteral("\\") + m_regName + objectName();
}

void TDriverShiftPanel::fill(const QDate &today)
{
    m_drivers.clear();
    if (dlHandler)
        for (const auto &d : dlHandler->driverList())
            if (DriverOnShift(*d, today, dlHandler->IsOnMyChannel(d.get())))
                m_drivers.push_back(d->drNumber);
    m_model->reset();
}

bool TDriverShiftPanel::Create(QWidget *)
{
    if (drList->model() != m_model)
        drList->setModel(m_model);
    for (int c = 0; c < 3; ++c)
        drList->setColumnWidth(c, columnWidth(c));
    fill(LocalToday());
    if (dlHandler && !m_listening) {
        QPointer<TDriverShiftPanel> self(this);
        m_listener = dlHandler->AddDriverListHandler([self](TdriverDetails *d) {
            if (self)
                self->onDriverChanged(d);
        });
        m_listening = true;
    }
    platform::Registry reg = DespatchUserKey(registryKey());
    if (reg.valueExists(QStringLiteral("width")))
        resize(reg.readInteger(QStringLiteral("width")), height());
    if (reg.valueExists(QStringLiteral("height")))
        resize(width(), reg.readInteger(QStringLiteral("height")));
    return true;
}

bool TDriverShiftPanel::Destroy()
{
    if (m_listening && dlHandler)
        dlHandler->RemoveDriverListHandler(m_listener);
    m_listening = false;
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
    if (nvisible != oldDriverCount) {
        oldDriverCount = nvisible;
        ReloadDrivers();
    }
    return true;
}

void TDriverShiftPanel::onDriverChanged(TdriverDetails *driver)
{
    if (driver && std::find(m_drivers.begin(), m_drivers.end(), driver->drNumber) != m_drivers.end())
        DrawRow();
}

void TDriverShiftPanel::DrawRow()
{
    m_model->repaint();
}

bool TDriverShiftPanel::SelectDriver(int drno)
{
    const auto it = std::find(m_drivers.begin(), m_drivers.end(), drno);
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
    const TdriverDetails *d = dlHandler->GetDriverDetails(m_drivers[size_t(row)]);
    return d ? text(*d, column) : QString();
}

void TDriverShiftPanel::Click(int row)
{
    if (row < 1 || row > int(m_drivers.size()) || !dlHandler)
        return;
    TFMapMain *map = FMapMain;
    const TdriverDetails *d = dlHandler->GetDriverDetails(m_drivers[size_t(row - 1)]);
    if (map && d && d->drlat != 0)
        map->MoveTo(d->drlat, d->drlong, d, false);
}

void TDriverShiftPanel::resizeEvent(QResizeEvent *event)
{
    TPanelBase::resizeEvent(event);
    if (width() < 10 || height() < 10)
        resize(std::max(width(), 12), std::max(height(), 12));
}
