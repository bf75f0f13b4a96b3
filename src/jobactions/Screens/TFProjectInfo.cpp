/*
 * Shows the jobs grouped in one job's project, edits the project's invoice description and adds
 * new or existing jobs to it. LoadProject reads everything from the server and refills both the
 * grid and the jobs vector, whose indexes match the grid rows; clicks and selections rely on that
 * match. It also sets projectID, which the save and add commands send. Each kind of command has
 * its own record of an unanswered send, so a repeated press can first find out whether the earlier
 * one went through. Questions and sends can outlast the window, hence the guarded pointers.
 */
#include "jobactions/Screens/TFProjectInfo.h"

#include "jobactions/ActionRequests.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

// One set of hooks for the whole program, made on first use and returned by reference so that
// callers can fill it in. Both hooks used here are tested before being called.
ProjectWindowHooks &projectWindowHooks()
{
    static ProjectWindowHooks hooks;
    return hooks;
}

namespace {

const QStringList kHeadings = {"Job", "Date", "Req Date", "From Sub", "To Sub", "Rate", "Driver", "Truck",
                               "Trailer", "Arr PU", "Leave PU", "Arr DEL", "Leave DEL", "Chg Time", "Charge"};

}

TFProjectInfo::TFProjectInfo(int jobno, const QDate &jobdate, QWidget *parent)
    : QDialog(parent), currentBook(jobno), currentBDay(jobdate)
{
    setWindowTitle(QStringLiteral("Project Info"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("<b>Project Info</b>"));
    layout->addWidget(heading);
    joblist = new QTableWidget(1, int(kHeadings.size()));
    joblist->setHorizontalHeaderLabels(kHeadings);
    joblist->setSelectionBehavior(QAbstractItemView::SelectRows);
    joblist->setSelectionMode(QAbstractItemView::SingleSelection);
    joblist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    joblist->verticalHeader()->hide();
    layout->addWidget(joblist, 1);
    layout->addWidget(new QLabel(QStringLiteral("Invoice Description")));
    InvoiceDescription = new QPlainTextEdit;
    InvoiceDescription->setMaximumHeight(80);
    layout->addWidget(InvoiceDescription);
    auto *buttons = new QHBoxLayout;
    btnApply = new QPushButton(QStringLiteral("Apply"));
    platform::NameFinishingButton(btnApply);
    Button1 = new QPushButton(QStringLiteral("Add New Job"));
    Button2 = new QPushButton(QStringLiteral("Add Existing Job"));
    Edit1 = new QLineEdit;
    buttons->addWidget(btnApply);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(new QLabel(QStringLiteral("Job No :")));
    buttons->addWidget(Edit1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    resize(1100, 420);

    btnApply->setEnabled(false);
    connect(InvoiceDescription, &QPlainTextEdit::textChanged, this, [this] {
        // Filling the box from the server also fires textChanged. The flag keeps that from
        // enabling Apply, which is meant for text the user has changed.
        if (!m_loading)
            btnApply->setEnabled(true);
    });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(joblist, &QTableWidget::cellClicked, this, [this](int row, int) {
        const auto &show = projectWindowHooks().ShowJob;
        // The grid keeps one blank row when there are no jobs, so the row is checked against jobs
        // and not against the grid.
        if (row >= 0 && std::size_t(row) < jobs.size() && show)
            show(jobs[std::size_t(row)].book, DateFromJobDay(jobs[std::size_t(row)].bday));
    });
}

// The old rows go before the request, so a failed read returns false with jobs empty and a single
// blank row. projectID and the description then keep their former values.
bool TFProjectInfo::LoadProject()
{
    jobs.clear();
    joblist->clearContents();
    joblist->setRowCount(1);
    const std::optional<ProjectDetails> project = ::LoadProject(currentBook, currentBDay);
    if (!project)
        return false;
    m_loading = true;
    // A reply without a description leaves the box and the Apply button as they are.
    if (project->invoice) {
        InvoiceDescription->setPlainText(*project->invoice);
        btnApply->setEnabled(false);
    }
    for (const ProjectRow &r : project->rows) {
        // The next free index in jobs is also the grid row, which keeps the two in step. The grid
        // already has one row, so it grows from the second job on.
        const int row = int(jobs.size());
        if (joblist->rowCount() <= row)
            joblist->setRowCount(row + 1);
        for (int col = 0; col < r.cells.size(); ++col)
            joblist->setItem(row, col, new QTableWidgetItem(r.cells[col]));
        jobs.push_back({r.book, r.bday});
        projectID = r.projectid;
    }
    m_loading = false;
    return true;
}

// Asks the server by reloading the project, so the grid is refreshed as a side effect. Number and
// day both have to match, since the same job number can occur on different days.
UnansweredSend::Found TFProjectInfo::projectHolds(int book, int jobDay)
{
    if (!LoadProject())
        return UnansweredSend::Found::CannotTell;
    const bool held = std::any_of(jobs.begin(), jobs.end(), [&](const TRef &r) { return r.book == book && r.bday == jobDay; });
    return held ? UnansweredSend::Found::Yes : UnansweredSend::Found::No;
}

void TFProjectInfo::btnApplyClick()
{
    const QPointer<TFProjectInfo> self(this);
    const QString text = InvoiceDescription->toPlainText();
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Invoice Description"), text}},
                                     .what = QStringLiteral("the invoice description of job %1's project").arg(currentBook),
                                     .happened = QStringLiteral("been saved"),
                                     .verb = QStringLiteral("Save")};
    const CommandAnswer saved = m_unansweredNote.send(words, [&] { return SaveProjectNote(projectID, text); });
    // Without an answer the description stays as typed, to be applied again.
    if (!self || m_unansweredNote.stopped())
        return;
    if (saved) {
        btnApply->setEnabled(false);
        return;
    }
    platform::Dialogs::error(WithReason(QStringLiteral("Problems updating the invoice details for this project"), saved.reason));
}

// Yes and No are the server's answer, and reason is filled for those two alone. NoAnswer means the
// job may have been added without word of it; Held covers the other stopped sends and a window
// that has gone.
TFProjectInfo::Added TFProjectInfo::sendAddJob(int book, int jobDay, const QString &customer, QString *reason)
{
    const QPointer<TFProjectInfo> self(this);
    const UnansweredSend::Send words{
        .fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Job Date"), DisplayZELDate(jobDay)}},
        .what = QStringLiteral("the addition of job %1 to job %2's project").arg(book).arg(currentBook),
        .happened = QStringLiteral("gone through"),
        .verb = QStringLiteral("Add")};
    const CommandAnswer answer = m_unansweredAdd.send(
        words, [&] { return AddProjectJob(projectID, book, jobDay, customer); },
        [&] { return self ? projectHolds(book, jobDay) : UnansweredSend::Found::CannotTell; });
    if (!self)
        return Added::Held;
    if (m_unansweredAdd.stopped())
        return m_unansweredAdd.gotNoAnswer() ? Added::NoAnswer : Added::Held;
    if (reason)
        *reason = answer.reason;
    return answer.accepted ? Added::Yes : Added::No;
}

// Turns the current job into a project and returns true once projectID can be used for adding
// jobs. The confirmation is skipped while an earlier attempt is still unanswered, as the user
// agreed to it then.
bool TFProjectInfo::makeProject()
{
    const QPointer<TFProjectInfo> self(this);
    if (!m_unansweredCreate.pending()
        && (!platform::Dialogs::question(
                QStringLiteral("This job is not currently a project\rAre you sure you want to make it a project job?"))
            || !self))
        return false;
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Job"), QString::number(currentBook)}},
                                     .what = QStringLiteral("the making of job %1 into a project job").arg(currentBook),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Make")};
    // Made all the same, the project lists the job.
    const CommandAnswerWith<int> made = m_unansweredCreate.send(
        words, [&] { return CreateProject(currentBook, currentBDay); },
        [&] {
            // The project is looked up by the current job, so any row at all in the reply shows
            // that it was made. Reading it also sets projectID.
            if (!self || !LoadProject())
                return UnansweredSend::Found::CannotTell;
            return jobs.empty() ? UnansweredSend::Found::No : UnansweredSend::Found::Yes;
        });
    if (!self || m_unansweredCreate.stopped())
        return false;
    if (!made) {
        platform::Dialogs::error(
            WithReason(QStringLiteral("Problems adding job %1 to this project").arg(currentBook), made.reason));
        return false;
    }
    // Found made all the same, the project read back named it.
    if (made.value > 0)
        projectID = made.value;
    return true;
}

// Creates a job modelled on another and adds it to the project. Without any jobs listed, the
// current job is the model and is made a project first; otherwise the selected row is the model,
// and without a selection nothing happens.
void TFProjectInfo::Button1Click()
{
    const QPointer<TFProjectInfo> self(this);
    int modelBook = currentBook;
    int modelDay = JobDayFromDate(currentBDay);
    if (jobs.empty()) {
        if (!makeProject())
            return;
    } else {
        const int row = joblist->currentRow();
        if (row < 0 || std::size_t(row) >= jobs.size())
            return;
        modelBook = jobs[std::size_t(row)].book;
        modelDay = jobs[std::size_t(row)].bday;
    }
    int newBook = 0;
    QDate newDay;
    const auto &addJob = projectWindowHooks().RunAddJob;
    // The hook fills in the new job's number and day. When it is missing or returns false the
    // window still reloads, which shows a project that makeProject may just have created.
    if (!addJob || !addJob(modelBook, DateFromJobDay(modelDay), newBook, newDay) || !self) {
        if (self)
            LoadProject();
        return;
    }
    const Added added = sendAddJob(newBook, JobDayFromDate(newDay), QString(), nullptr);
    if (!self)
        return;
    if (added == Added::No)
        platform::Dialogs::error(QStringLiteral("Problems adding job %1 to this project").arg(newBook));
    // Reloaded after a refusal too, so the grid shows what the server holds.
    LoadProject();
}

void TFProjectInfo::Button2Click()
{
    const QPointer<TFProjectInfo> self(this);
    const QString text = Edit1->text().trimmed();
    if (Edit1->text().isEmpty())
        return;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) {
        platform::Dialogs::error(QStringLiteral("Failed to understand job number ") + text);
        Edit1->clear();
        return;
    }
    // Matches are copied out of the active list, so they stay valid while the questions below are
    // open. One number can match several jobs of different days.
    std::vector<TListJob> matches;
    if (jlHandler)
        jlHandler->ForEachActiveJob([&](TListJob &j) {
            if (j.book == number)
                matches.push_back(j);
        });
    // A number the active list does not hold is not added.
    if (matches.empty()) {
        Edit1->clear();
        platform::Dialogs::error(QStringLiteral("Job %1 is not an active job").arg(number));
        return;
    }
    // Asks about each match in turn until one is confirmed. The last is taken without a question
    // here: with three matches, two refusals lead to index 2. The confirmation further down names
    // its date as well.
    std::size_t candidate = 0;
    for (std::size_t i = 1; i < matches.size(); ++i) {
        if (platform::Dialogs::question(QStringLiteral("Is it job %1 for the %2?")
                                            .arg(number)
                                            .arg(DisplayZELDate(matches[candidate].bday))))
            break;
        candidate = i;
    }
    if (!self)
        return;
    const TListJob &job = matches[candidate];
    // After an addition that got no answer, the question of sending it
    // again stands for this one.
    if (!m_unansweredAdd.pending()
        && (!platform::Dialogs::question(
                QStringLiteral("Confirm: Are you sure you want to add job %1 for %2 customer %3 to this project?")
                    .arg(number)
                    .arg(DisplayZELDate(job.bday), job.client))
            || !self))
        return;
    QString reason;
    const Added added = sendAddJob(job.book, job.bday, job.client.isNull() ? QStringLiteral("") : job.client.str(), &reason);
    // Without an answer the number stays, for the press that finds out.
    if (!self || added == Added::Held || added == Added::NoAnswer)
        return;
    // Cleared on both a yes and a no from the server; the grid is reloaded only after a yes.
    Edit1->clear();
    if (added == Added::No) {
        platform::Dialogs::error(QStringLiteral("Failed: ") + reason);
        return;
    }
    LoadProject();
}

void ShowProjectWindow(int jobno, const QDate &jobdate)
{
    TFProjectInfo form(jobno, jobdate);
    // The result is not looked at: after a failed read the window opens with an empty grid.
    form.LoadProject();
    form.exec();
}
