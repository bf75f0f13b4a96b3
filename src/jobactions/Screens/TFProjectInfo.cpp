#include "jobactions/Screens/TFProjectInfo.h"

#include "jobactions/ActionRequest.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

std::function<bool(int, const QDate &, int &, QDate &)> TFProjectInfo::RunAddJob;
std::function<void(int, const QDate &)> TFProjectInfo::ShowJob;

namespace {

const QStringList kHeadings = {"Job", "Date", "Req Date", "From Sub", "To Sub", "Rate", "Driver", "Truck",
                               "Trailer", "Arr PU", "Leave PU", "Arr DEL", "Leave DEL", "Chg Time", "Charge"};

QStringList rowCells(const pugi::xml_node &e)
{
    const int bday = XMLGetNodeInteger(e, u"bday");
    const int reqday = XMLGetNodeInteger(e, u"reqday");
    QStringList cells = {XMLGetNodeString(e, u"book"), DisplayZELDate(bday), DisplayZELDate(reqday < 1 ? bday : reqday)};
    for (const char *a : {"frs", "tos", "rate", "alloc", "truck", "trailer"})
        cells.append(XMLGetNodeString(e, QLatin1StringView(a)));
    for (const char *a : {"arrivepu", "leavepu", "arrivedel", "leavedel"}) {
        const QDateTime t = XMLGetNodeDateTime(e, QLatin1StringView(a));
        cells.append(t.isValid() ? ZELPrintDateTime(t) : QString());
    }
    cells.append(ShowHours(XMLGetNodeInteger(e, u"mins")));
    cells.append(XMLHasAttribute(e, u"fee") ? PrintDollar(Currency::fromCents(XMLGetNodeInteger(e, u"fee"))) : QString());
    return cells;
}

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
        if (!m_loading)
            btnApply->setEnabled(true);
    });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(joblist, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && std::size_t(row) < jobs.size() && ShowJob)
            ShowJob(jobs[std::size_t(row)].book, DateFromJobDay(jobs[std::size_t(row)].bday));
    });
}

void TFProjectInfo::LoadProject()
{
    jobs.clear();
    joblist->clearContents();
    joblist->setRowCount(1);
    ActionRequest request;
    pugi::xml_node e = request.add("project");
    ActionRequest::attr(e, "command", QStringLiteral("load"));
    ActionRequest::attr(e, "book", currentBook);
    ActionRequest::attr(e, "bday", JobDayFromDate(currentBDay));
    if (!request.send())
        return;
    const pugi::xml_node reply = request.first();
    if (!ActionRequest::succeeded(reply))
        return;
    m_loading = true;
    for (pugi::xml_node n = reply.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            InvoiceDescription->setPlainText(XMLToQString(n.value()));
            btnApply->setEnabled(false);
            continue;
        }
        if (n.type() != pugi::node_element)
            continue;
        const int row = int(jobs.size());
        if (joblist->rowCount() <= row)
            joblist->setRowCount(row + 1);
        const QStringList cells = rowCells(n);
        for (int col = 0; col < cells.size(); ++col)
            joblist->setItem(row, col, new QTableWidgetItem(cells[col]));
        jobs.push_back({XMLGetNodeInteger(n, u"book"), XMLGetNodeInteger(n, u"bday")});
        projectID = XMLGetNodeInteger(n, u"projectid");
    }
    m_loading = false;
}

void TFProjectInfo::btnApplyClick()
{
    ActionRequest request;
    pugi::xml_node e = request.add("project");
    ActionRequest::attr(e, "command", QStringLiteral("savenote"));
    ActionRequest::attr(e, "projectid", projectID);
    e.text().set(XMLFromQString(InvoiceDescription->toPlainText()).constData());
    if (request.send() && ActionRequest::succeeded(request.first())) {
        btnApply->setEnabled(false);
        return;
    }
    platform::Dialogs::error(QStringLiteral("Problems updating the invoice details for this project"));
}

bool TFProjectInfo::sendAddJob(int book, int jobDay, const QString &customer, QString *reason)
{
    ActionRequest request;
    pugi::xml_node e = request.add("project");
    ActionRequest::attr(e, "command", QStringLiteral("addjob"));
    if (customer.isNull()) {
        ActionRequest::attr(e, "book", book);
        ActionRequest::attr(e, "projectid", projectID);
        ActionRequest::attr(e, "bday", jobDay);
    } else {
        ActionRequest::attr(e, "projectid", projectID);
        ActionRequest::attr(e, "book", book);
        ActionRequest::attr(e, "bday", jobDay);
        ActionRequest::attr(e, "clno", customer);
    }
    if (!request.send())
        return false;
    const pugi::xml_node reply = request.first();
    if (reason)
        *reason = XMLGetNodeString(reply, u"REASON");
    return ActionRequest::succeeded(reply);
}

void TFProjectInfo::Button1Click()
{
    int modelBook = currentBook;
    int modelDay = JobDayFromDate(currentBDay);
    if (jobs.empty()) {
        if (!platform::Dialogs::question(
                QStringLiteral("This job is not currently a project\rAre you sure you want to make it a project job?")))
            return;
        ActionRequest request;
        pugi::xml_node e = request.add("project");
        ActionRequest::attr(e, "command", QStringLiteral("createproject"));
        ActionRequest::attr(e, "book", currentBook);
        ActionRequest::attr(e, "bday", JobDayFromDate(currentBDay));
        const bool made = request.send() && ActionRequest::succeeded(request.first())
                          && XMLGetNodeInteger(request.first(), u"projectid") != 0;
        if (!made) {
            platform::Dialogs::error(QStringLiteral("Problems adding job %1 to this project").arg(currentBook));
            return;
        }
        projectID = XMLGetNodeInteger(request.first(), u"projectid");
    } else {
        const int row = joblist->currentRow();
        if (row < 0 || std::size_t(row) >= jobs.size())
            return;
        modelBook = jobs[std::size_t(row)].book;
        modelDay = jobs[std::size_t(row)].bday;
    }
    int newBook = 0;
    QDate newDay;
    if (!RunAddJob || !RunAddJob(modelBook, DateFromJobDay(modelDay), newBook, newDay)) {
        LoadProject();
        return;
    }
    if (!sendAddJob(newBook, JobDayFromDate(newDay), QString(), nullptr))
        platform::Dialogs::error(QStringLiteral("Problems adding job %1 to this project").arg(newBook));
    LoadProject();
}

void TFProjectInfo::Button2Click()
{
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
    std::vector<TListJob> matches;
    if (jlHandler)
        jlHandler->ForEachActiveJob([&](TListJob &j) {
            if (j.book == number)
                matches.push_back(j);
        });
    Edit1->clear();
    // A number the active list does not hold is not added.
    if (matches.empty()) {
        platform::Dialogs::error(QStringLiteral("Job %1 is not an active job").arg(number));
        return;
    }
    std::size_t candidate = 0;
    for (std::size_t i = 1; i < matches.size(); ++i) {
        if (platform::Dialogs::question(QStringLiteral("Is it job %1 for the %2?")
                                            .arg(number)
                                            .arg(DisplayZELDate(matches[candidate].bday))))
            break;
        candidate = i;
    }
    const TListJob &job = matches[candidate];
    if (!platform::Dialogs::question(QStringLiteral("Confirm: Are you sure you want to add job %1 for %2 customer %3 to this project?")
                                         .arg(number)
                                         .arg(DisplayZELDate(job.bday), job.client)))
        return;
    QString reason;
    if (!sendAddJob(job.book, job.bday, job.client.isNull() ? QStringLiteral("") : job.client.str(), &reason)) {
        platform::Dialogs::error(QStringLiteral("Failed: ") + reason);
        return;
    }
    LoadProject();
}

void ShowProjectWindow(int jobno, const QDate &jobdate)
{
    TFProjectInfo form(jobno, jobdate);
    form.LoadProject();
    form.exec();
}
