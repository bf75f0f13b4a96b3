/*
 * Lists the files kept for the shown driver and lets the user add or delete one. AddFileClick
 * picks a file and leaves the checking and sending to UploadFile, then reloads the list through
 * Load. DeleteFileClick sends the selected file's id and reloads too, unless it was refused.
 * ReadAgain compares a fresh list with the shown one without clearing it first. Dialogs and
 * requests can outlive the page, so a QPointer guards the steps after them.
 */
#include "drivers/Screens/DriverFilesPage.h"

#include "drivers/DriverDetailsGrids.h"
#include "drivers/DriverDetailsRequests.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "link/UnansweredSend.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

DriverFilesPage::DriverFilesPage(TFDriverDetails *host)
    : QWidget(host->Pages), m_host(host), m_cells(std::make_unique<DetailCells<driverdetails::TDrFileList>>())
{
    // The grid has two columns, 0 and 1; a column beyond them gives empty text instead of failing.
    m_cells->headingOf = [](int c) {
        return c == 0 ? QStringLiteral("Filename") : c == 1 ? QStringLiteral("Description") : QString();
    };
    m_cells->textOf = [](const driverdetails::TDrFileList &f, int c) {
        return c == 0 ? f.filename : c == 1 ? f.description : QString();
    };
    // The model keeps using m_cells through this pointer, so both lambdas are set before it is
    // made.
    model = new DetailGridModel<driverdetails::TDrFileList>(m_cells.get(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Driver Files"), this));
    top->addStretch(1);
    btnAdd = new QPushButton(QStringLiteral("Add File"), this);
    btnDeleteFile = new QPushButton(QStringLiteral("Delete File"), this);
    top->addWidget(btnAdd);
    top->addWidget(btnDeleteFile);
    layout->addLayout(top);
    FileList = MakeDetailGrid(this, model, DetailColumns(m_cells->headingOf, {250, 400}));
    layout->addWidget(FileList, 1);
    connect(btnAdd, &QPushButton::clicked, this, &DriverFilesPage::AddFileClick);
    connect(btnDeleteFile, &QPushButton::clicked, this, &DriverFilesPage::DeleteFileClick);
}

DriverFilesPage::~DriverFilesPage()
{
    // Emptied while m_cells still exists, since the child model is deleted later than the page's
    // own members.
    model->setItems({});
}

void DriverFilesPage::enableButtons(bool on)
{
    btnAdd->setEnabled(on);
    btnDeleteFile->setEnabled(on);
}

void DriverFilesPage::Load()
{
    // Cleared before the request, so a failed read cannot leave another driver's files on the
    // page.
    model->setItems({});
    const QPointer<DriverFilesPage> alive = this;
    std::optional<std::vector<driverdetails::TDrFileList>> files = driverdetails::ListDriverFiles(m_host->currentDriver);
    if (!alive || !files)
        return;
    model->setItems(std::move(*files));
}

void DriverFilesPage::ReadAgain()
{
    const QPointer<DriverFilesPage> alive = this;
    std::optional<std::vector<driverdetails::TDrFileList>> files = driverdetails::ListDriverFiles(m_host->currentDriver);
    if (!alive || !files)
        return;
    // The id says which file a row is, so a file whose name or description changed is still taken
    // as the same row.
    ShowReadAgain(*model, FileList, std::move(*files), std::equal_to<driverdetails::TDrFileList>(),
                  [](const driverdetails::TDrFileList &a, const driverdetails::TDrFileList &b) { return a.id == b.id; });
}

void DriverFilesPage::AddFileClick()
{
    // Both buttons stay off from the file dialog to the end of the upload, so no second add or
    // delete starts meanwhile. Each way out below with the page still alive must turn them on
    // again.
    enableButtons(false);
    const QString file = platform::Dialogs::openFileName(QStringLiteral("Open"), QString(), driverdetails::DriverFilesFilter());
    if (file.isEmpty()) {
        enableButtons(true);
        return;
    }
    const QPointer<DriverFilesPage> alive = this;
    const bool taken = UploadFile(file);
    if (!alive)
        return;
    // Turned on before the result is looked at, so success and failure both leave the buttons
    // usable.
    enableButtons(true);
    if (!taken)
        return;
    // The page may be closed while this message is open, hence the second look at the QPointer
    // before Load.
    platform::Dialogs::information(QStringLiteral("File uploaded successfully"));
    if (alive)
        Load();
}

bool DriverFilesPage::UploadFile(const QString &path)
{
    // The file is checked locally before anything is sent, and the result of the check is handed
    // on to the upload.
    const signatureupload::FileCheck check = signatureupload::CheckFile(path);
    if (!check.error.isEmpty()) {
        platform::Dialogs::error(check.error);
        enableButtons(true);
        return false;
    }
    // Fixed here so that the words and the upload name the same driver, even if the window moves
    // to another one while waiting.
    const int drno = m_host->currentDriver;
    const UnansweredSend::Send upload = driverdetails::DriverFileWords(drno, path);
    UnansweredSend unanswered;
    const QPointer<DriverFilesPage> alive = this;
    const CommandAnswer answer = unanswered.send(upload, [&] { return platform::WaitForAnswer(
        this, btnAdd, QStringLiteral("Uploading…"), [&] { return driverdetails::UploadDriverFile(drno, path, check); }); });
    // A stopped send counts as not taken, and no further message is shown from here.
    if (!alive || unanswered.stopped())
        return false;
    // Only what the server took is said to be uploaded.
    if (!answer.accepted)
        platform::Dialogs::error(QStringLiteral("The file was not uploaded\r") + answer.reason);
    return answer.accepted;
}

void DriverFilesPage::DeleteFileClick()
{
    const QModelIndex current = FileList->currentIndex();
    const driverdetails::TDrFileList *f = current.isValid() ? model->at(current.row()) : nullptr;
    if (!f)
        return;
    // A copy, because the row f points to may be replaced while the request runs; the lambda below
    // refers to this copy.
    const driverdetails::TDrFileList file = *f;
    const int drno = m_host->currentDriver;
    const UnansweredSend::Send words = driverdetails::DeleteFileWords(drno, file);
    UnansweredSend unanswered(UnansweredSend::Scope::Record);
    const QPointer<DriverFilesPage> alive = this;
    const CommandAnswer answer = unanswered.send(words, [&] { return platform::WaitForAnswer(
        this, btnDeleteFile, QStringLiteral("Deleting…"), [drno, &file] { return driverdetails::DeleteDriverFile(drno, file.id); }); });
    if (!alive || unanswered.stopped())
        return;
    // The server's answer is not read: a refusal is the console's own, a
    // deletion that could not be put on file.
    if (answer.refused())
        platform::Dialogs::error(answer.reason);
    else
        Load();
}
