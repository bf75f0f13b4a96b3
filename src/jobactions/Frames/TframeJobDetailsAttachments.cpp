// Signatures, photos, attached files and assets of the shown job.
#include "jobactions/Frames/TframeJobDetails.h"

#include "board/DriverServices.h"
#include "jobactions/AttachmentFiles.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobs/SignatureRequests.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/UnansweredSend.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

// Lets a TAttachDetail travel inside a QVariant, which is how the list rows below carry it.
Q_DECLARE_METATYPE(TAttachDetail)

namespace {

// The role under which both lists keep their data: a whole TAttachDetail in ListView1, and in
// ListView2 the asset's id in column 0 and its code in column 1.
constexpr int DetailRole = Qt::UserRole + 1;

}

// Removes the local copies LoadSignatures fetched. The file names are worked out from the ids, so
// the id lists are cleared only after the files are removed; an id whose file was never fetched
// does no harm, as QFile::remove just returns false.
void TframeJobDetails::DeleteSigFiles()
{
    for (const QString &id : sigfiles)
        QFile::remove(AttachmentFiles::GetSignatureFilename(id.toInt()));
    for (const QString &id : photofiles)
        QFile::remove(AttachmentFiles::GetPhotoFilename(id.toInt()));
    sigfiles.clear();
    photofiles.clear();
}

// Fetches signatures, then photos, one after another into the names DeleteSigFiles later removes.
// The first failure ends the whole run, photos included. pendingJobno is looked at after each
// fetch, so a value set while one was under way stops the rest.
void TframeJobDetails::LoadSignatures()
{
    for (const QString &id : sigfiles)
        if (!zelp || !FetchSignature(id.toInt(), AttachmentFiles::GetSignatureFilename(id.toInt()), zelp)
            || pendingJobno > 0)
            return;
    for (const QString &id : photofiles)
        if (!FetchPhoto(zelp, id, OptionPhotoSize->value(), AttachmentFiles::GetPhotoFilename(id.toInt()))
            || pendingJobno > 0)
            return;
}

void TframeJobDetails::AddAttachedFile(const TAttachDetail &detail)
{
    // Giving the list as parent both adds the row and makes the list its owner. The row carries
    // the full detail, so no second list has to be kept in step with it.
    auto *item = new QTreeWidgetItem(ListView1);
    item->setText(0, detail.filename);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    item->setData(0, DetailRole, QVariant::fromValue(detail));
}

std::vector<TAttachDetail> TframeJobDetails::attachments() const
{
    std::vector<TAttachDetail> out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        out.push_back(ListView1->topLevelItem(i)->data(0, DetailRole).value<TAttachDetail>());
    return out;
}

void TframeJobDetails::OpenAttachment(QTreeWidgetItem *item)
{
    if (!item || !FZELP)
        return;
    const TAttachDetail d = item->data(0, DetailRole).value<TAttachDetail>();
    // The name comes from the server or a note: keep it inside the temporary
    // folder, and open only documents, never programs.
    const QString name = AttachmentFiles::LocalCopyName(currentBook, d.filename);
    if (name.isEmpty()) {
        platform::Dialogs::error(QStringLiteral("The attachment \"%1\" has no name a file can be saved under.").arg(d.filename));
        return;
    }
    // Any other kind of file is left alone without a message, before a local name is taken or
    // anything is fetched.
    if (!AttachmentFiles::IsOpenableDocument(name))
        return;
    // A file of its own each time, never written over a copy a program
    // shows, which the despatcher may have changed.
    const QString local = platform::Shell::savedFileName(name);
    if (local.isEmpty())
        return;
    // A failed fetch must not leave an empty or partial file behind, so whatever stands at the
    // chosen name is removed.
    if (FetchAttachment(d.sigid, local))
        platform::Shell::openSaved(local);
    else
        QFile::remove(local);
}

void TframeJobDetails::DeleteAttachment(QTreeWidgetItem *item)
{
    if (!item || !FZELP)
        return;
    const TAttachDetail d = item->data(0, DetailRole).value<TAttachDetail>();
    if (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to delete this photo?")))
        return;
    const CommandAnswer deleted = DeleteJobPhoto(currentBook, currentBDay, d.sigid, d.name);
    // An outcome already told ends here; without this test an unanswered request would be reported
    // a second time just below.
    if (deleted.saidAlready)
        return;
    if (!deleted.answered) {
        platform::Dialogs::information(QStringLiteral("Failed to delete"));
        return;
    }
    // The row is not removed by hand: the job is shown again, and the list is built from what that
    // brings.
    if (deleted)
        ReShow(true);
}

void TframeJobDetails::btnShowImagesClick()
{
    if (currentBook == 0)
        return;
    // The number is kept in a local because currentBook is set to 0, which stands for no job,
    // before ShowJob is called with it. forceSignatures is also set ahead of that call.
    const int book = currentBook;
    currentBook = 0;
    forceSignatures = true;
    btnShowImages->setEnabled(false);
    ShowJob(book, currentBDay, currentSa, currentMask, true, false, true, currentFromDocket);
}

void TframeJobDetails::SpeedButton3Click()
{
    // With this preference on, a job that carries remote information takes no files by this
    // button. A job without it, or no job object at all, passes on to the service.
    if (PrefNoModifyRemoteJobs && myJob && !myJob->remoteInfo.isEmpty()) {
        platform::Dialogs::error(
            QStringLiteral("Job booked by remote system. You can not modify this job.\rContact original booking company."));
        return;
    }
    if (driverServices().RunAddSignatureByJob)
        driverServices().RunAddSignatureByJob(currentBook, currentBDay);
}

void TframeJobDetails::FilesDropped(const QStringList &files)
{
    // Each file is sent on its own and its result is not looked at here, so one that fails does
    // not hold back the others. The job is shown again once, after the last.
    for (const QString &f : files)
        UploadFile(f);
    ReShow(true);
}

// Returns true only when the upload was confirmed. The check comes before any sending and supplies
// the content type and flag that the request needs, so a file that does not pass is told and never
// sent.
bool TframeJobDetails::UploadFile(const QString &filename)
{
    if (!FZELP)
        return false;
    const AttachmentFiles::UploadCheck check = AttachmentFiles::CheckUpload(filename);
    if (!check.error.isEmpty()) {
        platform::Dialogs::error(check.error);
        return false;
    }
    // The caller learns whether the file reached the server.
    const int book = currentBook;
    const QDate day = currentBDay;
    UnansweredSend uploading(UnansweredSend::Scope::Send);
    return uploading.send({.fields = {{QStringLiteral("Job"), QString::number(book)},
                                      {QStringLiteral("File"), QDir::toNativeSeparators(filename)}},
                           .what = QStringLiteral("the file \"%1\" for job %2").arg(QFileInfo(filename).fileName()).arg(book),
                           .happened = QStringLiteral("been uploaded"),
                           .verb = QStringLiteral("Upload")},
                          [&] { return UploadJobFile(book, day, filename, check.contentType, check.flag); });
}

void TframeJobDetails::btnPrintPdfClick()
{
    if (__global_pdfdocuments.isEmpty() || !myJob || !FZELP)
        return;
    // Disabled while the download runs so that a second click cannot start another. Both ways out
    // below must enable it again.
    btnPrintPdf->setEnabled(false);
    const JobDocument document = DownloadJobDocument(__global_pdfdocuments.first(), myJob->book, myJob->bday);
    if (!document.prepared) {
        platform::Dialogs::error(QStringLiteral("Unable to download file"));
        btnPrintPdf->setEnabled(true);
        return;
    }
    // A document that was prepared but has no file name opens nothing and is not reported as an
    // error.
    if (!document.file.isEmpty())
        platform::Shell::openSaved(document.file);
    btnPrintPdf->setEnabled(true);
}

// Groups the assets under their categories in the order they come. A new group starts whenever the
// category differs from the row before, so A, A, B gives two groups while A, B, A gives three.
void TframeJobDetails::fillAssets()
{
    ListView2->clear();
    if (!myJob)
        return;
    QTreeWidgetItem *group = nullptr;
    QString category;
    // Needed for a first asset with an empty category: it equals the initial category text, and
    // without this flag no group would be made for it to hang under.
    bool first = true;
    for (const TAsset &a : myJob->assets) {
        if (first || a.acat != category) {
            group = new QTreeWidgetItem(ListView2, {a.acat});
            group->setExpanded(true);
            category = a.acat;
            first = false;
        }
        auto *item = new QTreeWidgetItem(group, {QString(), a.code});
        item->setData(0, DetailRole, a.id);
        item->setData(1, DetailRole, a.code);
    }
    ListView2->expandAll();
}

void TframeJobDetails::SpeedButton4Click()
{
    const auto sel = ListView2->selectedItems();
    // Category rows have no parent item and are turned away here; only the asset rows beneath them
    // can be removed.
    if (sel.isEmpty() || !sel.first()->parent() || !myJob || !FZELP)
        return;
    QTreeWidgetItem *item = sel.first();
    const int book = myJob->book;
    const QDate day = myJob->bday;
    // The id is read from the row before sending, so the request itself no longer needs the row.
    const int asset = item->data(0, DetailRole).toInt();
    const QPointer<TframeJobDetails> alive = this;
    UnansweredSend removing(UnansweredSend::Scope::Send);
    const CommandAnswer removed = removing.send(
        {.fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Asset"), item->text(0).trimmed()}},
         .what = QStringLiteral("the removal of asset %1 from job %2").arg(item->text(0).trimmed()).arg(book),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Remove")},
        [&] { return RemoveJobAsset(book, day, asset); });
    // No answer (said), or not sent again: the list waits for the server's word.
    if (!alive || removing.stopped())
        return;
    // Only a removal the server confirmed takes the asset off the list.
    if (!removed) {
        platform::Dialogs::error(QStringLiteral("Failed to remove the asset"));
        return;
    }
    // Deleting the item also takes it out of the tree; its category row stays, even when that was
    // the last asset in it.
    delete item;
}
