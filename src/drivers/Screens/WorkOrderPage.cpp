/*
 * Fills a page with one driver's completed and active jobs of today, read from the job lists in
 * memory. Both LoadWorkOrder and ReadAgain build the rows through WorkOrderOf; the first replaces
 * the model's rows outright, the second passes them on to ShowReadAgain. The model draws its
 * headings and texts through m_cells, so the cells have to exist as long as the model holds rows.
 */
#include "drivers/Screens/WorkOrderPage.h"

#include "board/map/RouteMapPane.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "jobs/TJobListHandler.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"

#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

WorkOrderPage::WorkOrderPage(TFDriverDetails *host)
    : QWidget(host->Pages), m_host(host), m_cells(std::make_unique<DetailCells<completedwork::TTmpTime>>())
{
    static const char *const headings[] = {"Time", "Suburb", "Description"};
    m_cells->headingOf = [](int c) { return c >= 0 && c < 3 ? QString::fromLatin1(headings[c]) : QString(); };
    m_cells->textOf = [](const completedwork::TTmpTime &t, int c) {
        switch (c) {
        case 0: return routemap::LongTime(t.t.time());
        case 1: return t.suburb;
        case 2: return t.description;
        default: return QString();
        }
    };
    model = new DetailGridModel<completedwork::TTmpTime>(m_cells.get(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WorkOrderList = MakeDetailGrid(this, model, DetailColumns(m_cells->headingOf, {100, 200, 300}));
    layout->addWidget(WorkOrderList);
}

WorkOrderPage::~WorkOrderPage()
{
    // m_cells is destroyed once this body ends, while the model, a child of the page, is deleted
    // later by the base class. Emptying it here leaves no rows that need the cells.
    model->setItems({});
}

namespace {

std::vector<completedwork::TTmpTime> WorkOrderOf(int drno)
{
    // These point at the handler's own jobs and are used within this call. Without a handler both
    // stay empty.
    std::vector<const TListJob *> completed, active;
    if (jlHandler) {
        const auto *jobs = static_cast<const TJobListHandler *>(jlHandler);
        jobs->ForEachCompletedJob([&](const TListJob &j) { completed.push_back(&j); });
        jobs->ForEachActiveJob([&](const TListJob &j) { active.push_back(&j); });
    }
    return completedwork::WorkOrder(completed, active, drno, GetTimeNow().date(), PrefShowOwnNo);
}

}

void WorkOrderPage::LoadWorkOrder()
{
    model->setItems(WorkOrderOf(m_host->currentDriver));
}

void WorkOrderPage::ReadAgain()
{
    // The job lists came back whole: the order is made again from them.
    const auto same = std::equal_to<completedwork::TTmpTime>();
    ShowReadAgain(*model, WorkOrderList, WorkOrderOf(m_host->currentDriver), same, same);
}
