// The driver list's vacant car panel: its grid, its day and its place.
#include "drivers/Frames/TFrameDriverList.h"

#include "board/BoardColours.h"
#include "board/TFZELDespatch.h"
#include "board/grid/GridView.h"
#include "drivers/Frames/VacantCarListCells.h"
#include "jobactions/Screens/TFRecommend.h"
#include "jobactions/Screens/TFSetSuburb.h"
#include "jobs/TDriverListHandler.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// Builds the vacant car panel inside the list's splitter, fills it for a day and turns its clicks
// into driver actions. VacantCarLoadDate loads the shared vacant lists first and then has
// updateVacantGrid redraw rows and heading from them. A clicked row is resolved through
// m_vacantModel to a driver number, with which the rest of the frame works. The panel's extent
// lives in vcHeight or vcWidth, one for each splitter orientation, and is captured before the
// panel is hidden or the splitter turned. m_vacantOpen decides whether placeVacantPanel does
// anything.
void TFrameDriverList::buildVacantPanel()
{
    VacantCarPanel = new QWidget(VacantSplitter);
    auto *v = new QVBoxLayout(VacantCarPanel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    LMDPanelFill3 = new QLabel(QStringLiteral(" Vacant Cars"), VacantCarPanel);
    LMDPanelFill3->setAutoFillBackground(true);
    QPalette hp = LMDPanelFill3->palette();
    hp.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
    hp.setColor(QPalette::WindowText, Qt::white);
    LMDPanelFill3->setPalette(hp);
    LMDPanelFill3->setFixedHeight(20);
    v->addWidget(LMDPanelFill3);

    m_vacantModel = new VacantCarModel(m_vacantCells.get(), this);
    std::vector<TZELColumn> columns;
    // Widths in pixels, 389 in all. Each column's kind equals its index, which lets the loop below
    // pass kind to setColumnWidth as the column number.
    const int widths[] = {55, 70, 48, 216};
    for (int c = 0; c < 4; ++c)
        columns.push_back({QString(), QString(), c, true, widths[c]});
    m_vacantModel->setColumns(std::move(columns));
    VacantCarList = MakeGridView(VacantCarPanel, m_vacantModel, boardcolour::Cream);
    VacantCarList->horizontalHeader()->hide();
    VacantCarList->verticalHeader()->setDefaultSectionSize(18);
    VacantCarList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VacantCarList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const TZELColumn &c : m_vacantModel->columns())
        VacantCarList->setColumnWidth(c.kind, c.width);
    v->addWidget(VacantCarList, 1);
    connect(VacantCarList, &QTableView::clicked, this, [this](const QModelIndex &i) { VacantCarClick(i.row()); });
    connect(VacantCarList, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { VacantCarDblClick(i.row()); });
    VacantCarPanel->hide();
}

QString TFrameDriverList::vacantHeading() const
{
    return QLatin1Char(' ') + VacantCarLists::Heading(vacant.vacantDate, __global_usa);
}

QString TFrameDriverList::vacantCellText(int row, int column) const
{
    return m_vacantModel->index(row, column).data().toString();
}

QString TFrameDriverList::vacantCarText(const TVacantCar &c, int column) const
{
    // A group row carries its location in the first column and stays blank in the other three.
    if (c.group)
        return column == 0 ? c.location : QString();
    switch (column) {
    case 0: return c.despno;
    case 1: {
        const QDateTime now = GetTimeNow();
        // No waiting time without a valid time, nor while the loaded day has yet to begin: with
        // tomorrow's midnight loaded, a car vacant since this morning shows blank.
        if (!c.time.isValid() || (vacant.vacantDate.isValid() && now < vacant.vacantDate))
            return {};
        // Whole minutes, the rest dropped: 125 seconds give 2.
        return VacantCarLists::FreeForText(c.time.secsTo(now) / 60);
    }
    case 2: return c.stat;
    case 3: return c.location;
    default: return {};
    }
}

void TFrameDriverList::updateVacantGrid()
{
    m_vacantModel->reload(vacant.shown());
    LMDPanelFill3->setText(vacantHeading());
}

QDateTime TFrameDriverList::chosenVacantDate() const
{
    // An unticked box gives an invalid date, meaning no day was chosen; otherwise the result is
    // midnight of the allocated day, or of today when there is none.
    if (!VacantIgnoreAdvanced->isChecked())
        return {};
    const QDateTime allocated = FZELDespatch ? FZELDespatch->currentAllocatedDate : QDateTime();
    const QDate day = allocated.isValid() ? allocated.date() : GetTimeNow().date();
    return QDateTime(day, QTime(0, 0));
}

void TFrameDriverList::VacantCarLoadDate(const QDateTime &date)
{
    vacant.VacantCarLoadDate(date, GetTimeNow());
    updateVacantGrid();
}

bool TFrameDriverList::AllocateDateChange(const QDateTime &d)
{
    // A later day is loaded as its midnight. Today, an earlier day or an invalid date falls back
    // to today's midnight when the box is ticked, or else drops a day loaded before. With no such
    // day the lists are left alone.
    const QDate today = GetTimeNow().date();
    if (d.isValid() && d.date() > today)
        VacantCarLoadDate(QDateTime(d.date(), QTime(0, 0)));
    else if (VacantIgnoreAdvanced->isChecked())
        VacantCarLoadDate(QDateTime(today, QTime(0, 0)));
    else if (vacant.vacantDate.isValid())
        VacantCarLoadDate(QDateTime());
    RefreshDriverStatusInfo();
    return true;
}

void TFrameDriverList::VacantCarClick(int row)
{
    const TVacantCar *car = row < m_vacantModel->fixedRows() ? nullptr : m_vacantModel->carAt(row);
    if (!car)
        return;
    // The number is copied out first, so nothing after this depends on the row or its car still
    // being there.
    const int drno = car->drno;
    if (!GetDriverDetails(drno))
        return;
    const int i = indexOfDriver(drno);
    if (i >= 0)
        selected = i;
    if (FZELDespatch)
        FZELDespatch->SelectDriver(drno);
    else
        SelectDriver(drno);
    RecommendDriver(drno);
}

void TFrameDriverList::VacantCarDblClick(int row)
{
    const TVacantCar *car = row < m_vacantModel->fixedRows() ? nullptr : m_vacantModel->carAt(row);
    if (!car)
        return;
    const int drno = car->drno;
    const QPoint at = VacantCarList->mapToGlobal(QPoint(0, 0));
    SetDriverClearSuburb(drno, at.x(), at.y());
}

void TFrameDriverList::ShowVacantCars(bool on)
{
    const bool bottom = VacantSplitter->orientation() == Qt::Vertical;
    if (!on) {
        // Measured only while open: a second call to hide must not overwrite the remembered size
        // with that of a hidden panel.
        if (m_vacantOpen) {
            if (bottom)
                vcHeight = VacantCarPanel->height();
            else
                vcWidth = VacantCarPanel->width();
        }
        m_vacantOpen = false;
        VacantCarPanel->hide();
        return;
    }
    m_vacantOpen = true;
    VacantCarPanel->show();
    placeVacantPanel();
}

void TFrameDriverList::placeVacantPanel()
{
    if (!m_vacantOpen)
        return;
    const bool bottom = VacantSplitter->orientation() == Qt::Vertical;
    const int room = bottom ? VacantSplitter->height() : VacantSplitter->width();
    const int want = bottom ? vcHeight : vcWidth;
    // Leaves the other side at least 20 pixels: 400 wanted out of 300 gives 280 and 20. With 20 or
    // less to share, the wanted size stands and the other side gets 0.
    const int size = room > 20 ? std::min(want, room - 20) : want;
    VacantSplitter->setSizes({std::max(0, room - size), size});
}

void TFrameDriverList::VacantCarsAtBottom(bool on)
{
    const Qt::Orientation o = on ? Qt::Vertical : Qt::Horizontal;
    if (VacantSplitter->orientation() == o)
        return;
    // The size belongs to the old orientation, so it is stored before the splitter turns;
    // placeVacantPanel then reads the other field.
    if (m_vacantOpen) {
        if (VacantSplitter->orientation() == Qt::Vertical)
            vcHeight = VacantCarPanel->height();
        else
            vcWidth = VacantCarPanel->width();
    }
    VacantSplitter->setOrientation(o);
    placeVacantPanel();
}
