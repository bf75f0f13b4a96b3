/*
 * Lists the shown driver's outstanding paperwork, opens a job in the despatch window when its row
 * is selected, and records paperwork as returned. Load clears the grid and fills it afresh, while
 * ReadAgain leaves the rows standing until a new list has come. ReturnPaperworkClick works on a
 * copy of the selected job: it asks, sends, and takes the row out of the model once the server has
 * accepted. Questions and requests can run while the page is destroyed, so a QPointer is checked
 * after them.
 */
#include "drivers/Screens/DriverDetailsPaperworkPage.h"

#include "board/TFZELDespatch.h"
#include "drivers/DriverDetailsExport.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/DriverDetailsRequests.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "link/UnansweredSend.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

DriverDetailsPaperworkPage::DriverDetailsPaperworkPage(TFDriverDetails *host)
    : QWidget(host->Pages), m_host(host), m_cells(std::make_unique<DetailCells<driverdetails::TPODJob>>())
{
    m_cells->headingOf = driverdetails::PaperworkHeading;
    m_cells->textOf = [](const driverdetails::TPODJob &p, int c) { return driverdetails::PaperworkCell(p, c, __global_usa); };
    model = new DetailGridModel<driverdetails::TPODJob>(m_cells.get(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Check Paperwork"), this));
    top->addStretch(1);
    btnReturn = new QPushButton(QStringLiteral("Return Paperwork"), this);
    btnExport = new QPushButton(QStringLiteral("Export Excel"), this);
    top->addWidget(btnReturn);
    top->addWidget(btnExport);
    layout->addLayout(top);
    PaperworkList = MakeDetailGrid(this, model, DetailColumns(m_cells->headingOf, {70, 60, 90, 150, 150, 60, 60, 60}));
    layout->addWidget(PaperworkList, 1);
    connect(btnReturn, &QPushButton::clicked, this, &DriverDetailsPaperworkPage::ReturnPaperworkClick);
    connect(btnExport, &QPushButton::clicked, this, &DriverDetailsPaperworkPage::ExportClick);
    connect(PaperworkList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { RowClicked(i.row()); });
}

DriverDetailsPaperworkPage::~DriverDetailsPaperworkPage()
{
    // The model is a child object and goes later, in the base destructor, when m_cells no longer
    // exists; it must hold no rows by then.
    model->setItems({});
}

void DriverDetailsPaperworkPage::Load()
{
    // The old rows go first, so one driver's jobs are not left standing under another driver if
    // the read fails.
    model->setItems({});
    const QPointer<DriverDetailsPaperworkPage> alive = this;
    std::optional<std::vector<driverdetails::TPODJob>> jobs = driverdetails::ListPaperwork(m_host->currentDriver);
    if (!alive || !jobs)
        return;
    model->setItems(std::move(*jobs));
}

void DriverDetailsPaperworkPage::ReadAgain()
{
    const QPointer<DriverDetailsPaperworkPage> alive = this;
    std::optional<std::vector<driverdetails::TPODJob>> jobs = driverdetails::ListPaperwork(m_host->currentDriver);
    if (!alive || !jobs)
        return;
    // Full equality finds changed rows, while job number and docday identify a job. A job whose
    // other details changed therefore still counts as the same row.
    ShowReadAgain(*model, PaperworkList, std::move(*jobs), std::equal_to<driverdetails::TPODJob>(),
                  [](const driverdetails::TPODJob &a, const driverdetails::TPODJob &b) {
                      return a.jobno == b.jobno && a.docday == b.docday;
                  });
}

void DriverDetailsPaperworkPage::RowClicked(int row)
{
    const driverdetails::TPODJob *p = model->at(row);
    // FZELDespatch can be null, in which case selecting a row opens nothing.
    if (p && FZELDespatch)
        FZELDespatch->ShowJob(p->jobno, JobDayFromDate(p->jobdate), false, false);
}

void DriverDetailsPaperworkPage::ReturnPaperworkClick()
{
    const QModelIndex current = PaperworkList->currentIndex();
    const driverdetails::TPODJob *p = current.isValid() ? model->at(current.row()) : nullptr;
    if (!p)
        return;
    // Copied because p points into the model, whose rows can be replaced while the question or the
    // request is running. The driver number is fixed for the same reason.
    const driverdetails::TPODJob job = *p;
    const int drno = m_host->currentDriver;
    const UnansweredSend::Send words = driverdetails::PaperworkWords(drno, job);
    UnansweredSend unanswered(UnansweredSend::Scope::Record);
    const QPointer<DriverDetailsPaperworkPage> alive = this;
    // job is captured by reference; that holds because send is used within this method and job
    // lives to its end. The same call serves the doubt check and the real send.
    const auto send = [drno, &job] { return driverdetails::SetPaperwork(drno, job); };
    // After a return that got no answer, whether to send it again (No
    // ready) is asked, as it goes, in place of whether to mark it.
    if (!unanswered.inDoubt(send) && !platform::Dialogs::question(driverdetails::PaperworkQuestion(job)))
        return;
    // The question may have been open for a while, and the page is needed as the parent of the
    // wait below.
    if (!alive)
        return;
    const CommandAnswer answer = unanswered.send(
        words, [&] { return platform::WaitForAnswer(this, btnReturn, QStringLiteral("Returning…"), send); });
    if (!alive || unanswered.stopped())
        return;
    // A refusal has a reason to show. Any other failure ends at the next test without a message
    // from here, and the row stays listed.
    if (answer.refused()) {
        platform::Dialogs::error(answer.reason);
        return;
    }
    if (!answer)
        return;
    // The accepted job is filtered out locally instead of reading the list again. Both parts of
    // the key must match: returning job 12 of one docday leaves job 12 of another docday listed.
    std::vector<driverdetails::TPODJob> rest;
    for (const driverdetails::TPODJob &j : model->items())
        if (!(j.jobno == job.jobno && j.docday == job.docday))
            rest.push_back(j);
    model->setItems(std::move(rest));
}

void DriverDetailsPaperworkPage::ExportClick()
{
    btnExport->setEnabled(false);
    driverexport::Sheet sheet;
    // This list belongs to no single day, so the title carries today's date.
    sheet.title = driverexport::Title(driverexport::Kind::Paperwork, m_host->despatchNoText(), m_host->driverNameText(),
                                      LocalToday(), __global_usa);
    sheet.headings = driverexport::Headings(driverexport::Kind::Paperwork);
    for (const driverdetails::TPODJob &p : model->items()) {
        QStringList row;
        for (int c = 0; c < driverdetails::PaperworkColumnCount; ++c)
            row << driverdetails::PaperworkCell(p, c, __global_usa);
        sheet.rows.push_back(row);
    }
    driverexport::Export(driverexport::Kind::Paperwork, sheet, __global_usa);
    btnExport->setEnabled(true);
}
