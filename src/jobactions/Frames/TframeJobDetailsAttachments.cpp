// Signatures, photos, attached files and assets of the shown job.
#include "jobactions/Frames/TframeJobDetails.h"

#include "jobactions/AttachmentFiles.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

Q_DECLARE_METATYPE(TAttachDetail)

namespace {

constexpr int DetailRole = Qt::UserRole + 1;

}

void TframeJobDetails::DeleteSigFiles()
{
    for (const QString &id : sigfiles)
        QFile::remove(AttachmentFiles::GetSignatureFilename(id.toInt()));
    for (const QString &id : photofiles)
        QFile::remove(AttachmentFiles::GetPhotoFilename(id.toInt()));
    sigfiles.clear();
    photofiles.clear();
}

void TframeJobDetails::LoadSignatures()
{
    for (const QString &id : sigfiles) {
        zelp->InitXML(QStringLiteral("zel"));
        XMLSetAttribute(zelp->xml.document_element().append_child("signature"), "id", id);
        zelp->globalFilename = AttachmentFiles::GetSignatureFilename(id.toInt());
        if (!zelp->MessageZEL(QStringLiteral("signature"), zelXML, zelGIF, 30) || pendingJobno > 0)
            return;
    }
    for (const QString &id : photofiles) {
        zelp->InitXML(QStringLiteral("zel"));
        pugi::xml_node e = zelp->xml.document_element().append_child("photo");
        XMLSetAttribute(e, "id", id);
        XMLSetAttribute(e, "maxwidth", XMLGetString(OptionPhotoSize->value()));
        zelp->globalFilename = AttachmentFiles::GetPhotoFilename(id.toInt());
        if (!zelp->MessageZEL(QStringLiteral("photo"), zelXML, zelJPG, 30) || pendingJobno > 0)
            return;
    }
}

void TframeJobDetails::AddAttachedFile(const TAttachDetail &detail)
{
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
    const QString local = AttachmentFiles::LocalCopyPath(d.filename);
    if (local.isEmpty() || !AttachmentFiles::IsOpenableDocument(local))
        return;
    FZELP->InitXML(QStringLiteral("zel"));
    XMLSetAttribute(FZELP->xml.document_element().append_child("photo"), "id", XMLGetString(d.sigid));
    FZELP->globalFilename = local;
    if (FZELP->MessageZEL(QStringLiteral("signature"), zelXML, zelGIF, 120))
        platform::Shell::openFile(local);
}

void TframeJobDetails::DeleteAttachment(QTreeWidgetItem *item)
{
    if (!item || !FZELP)
        return;
    const TAttachDetail d = item->data(0, DetailRole).value<TAttachDetail>();
    if (!platform::Dialogs::question(QStringLiteral("Are you sure you want to delete this photo?")))
        return;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node e = FZELP->xml.document_element().append_child("photo");
    XMLSetAttribute(e, "command", QStringLiteral("delete"));
    XMLSetAttribute(e, "book", XMLGetString(currentBook));
    XMLSetAttribute(e, "bday", XMLGetStringZELDateYYYMMDD(currentBDay));
    XMLSetAttribute(e, "optr", __global_zelusername);
    XMLSetAttribute(e, "photoid", XMLGetString(d.sigid));
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25)) {
        platform::Dialogs::information(QStringLiteral("Failed to delete"));
        return;
    }
    const pugi::xml_node answer = XMLFindChild(FZELP->xml.document_element(), "job");
    if (XMLGetNodeString(answer, "STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) == 0)
        ReShow(true);
}

void TframeJobDetails::btnShowImagesClick()
{
    if (currentBook == 0)
        return;
    const int book = currentBook;
    currentBook = 0;
    forceSignatures = true;
    btnShowImages->setEnabled(false);
    ShowJob(book, currentBDay, currentSa, currentMask, true, false, true, currentFromDocket);
}

void TframeJobDetails::SpeedButton3Click()
{
    if (PrefNoModifyRemoteJobs && myJob && !myJob->remoteInfo.isEmpty()) {
        platform::Dialogs::error(
            QStringLiteral("Job booked by remote system. You can not modify this job.\rContact original booking company."));
        return;
    }
    if (jobDetailsHooks().RunAddSignatureByJob)
        jobDetailsHooks().RunAddSignatureByJob(currentBook, currentBDay);
}

void TframeJobDetails::FilesDropped(const QStringList &files)
{
    for (const QString &f : files)
        UploadFile(f);
    ReShow(true);
}

bool TframeJobDetails::UploadFile(const QString &filename)
{
    if (!FZELP)
        return false;
    const AttachmentFiles::UploadCheck check = AttachmentFiles::CheckUpload(filename);
    if (!check.error.isEmpty()) {
        platform::Dialogs::error(check.error);
        return false;
    }
    FZELP->InitXML(QStringLiteral("sig"));
    pugi::xml_node root = FZELP->xml.document_element();
    XMLSetAttribute(root, "remoteId", XMLGetString(currentBook));
    XMLSetAttribute(root, "remoteDay", XMLGetStringZELDateDDMMYYYY(currentBDay));
    XMLSetAttribute(root, "stop", QStringLiteral("2"));
    XMLSetAttribute(root, "realstopno", QStringLiteral("1"));
    XMLSetAttribute(root, "name", QString());
    XMLSetAttribute(root, "filename", QFileInfo(filename).fileName());
    if (!check.flag.isEmpty())
        XMLSetAttribute(root, check.flag, QStringLiteral("true"));
    FZELP->globalFilename = filename;
    const bool ok = FZELP->MessageZEL(QStringLiteral("addsig"), check.contentType, zelXML, 60);
    FZELP->globalFilename.clear();
    // The caller learns whether the file reached the server.
    return ok;
}

void TframeJobDetails::btnPrintPdfClick()
{
    if (__global_pdfdocuments.isEmpty() || !myJob || !FZELP)
        return;
    btnPrintPdf->setEnabled(false);
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node e = FZELP->xml.document_element().append_child("pdf");
    XMLSetAttribute(e, "command", __global_pdfdocuments.first());
    XMLSetAttribute(e, "book", XMLGetString(myJob->book));
    XMLSetAttribute(e, "bday", XMLGetStringZELDateYYYMMDD(myJob->bday));
    const bool sent = FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25);
    const pugi::xml_node answer = XMLFirstElement(FZELP->xml.document_element());
    if (!sent || XMLGetNodeString(answer, "STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) != 0) {
        platform::Dialogs::error(QStringLiteral("Unable to download file"));
        btnPrintPdf->setEnabled(true);
        return;
    }
    QString name = XMLGetNodeString(answer, "filename");
    if (name.left(5).compare(u"/tmp/", Qt::CaseInsensitive) == 0)
        name = name.mid(5);
    FZELP->globalFilename.clear();
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node load = FZELP->xml.document_element().append_child("loadfile");
    XMLSetAttribute(load, "delete", QStringLiteral("true"));
    XMLSetAttribute(load, "filename", name);
    if (FZELP->MessageZEL(QStringLiteral("zelpbinaryfiles"), zelXML, zelPDF, 600) && !FZELP->globalFilename.isEmpty())
        platform::Shell::openFile(FZELP->globalFilename);
    btnPrintPdf->setEnabled(true);
}

void TframeJobDetails::fillAssets()
{
    ListView2->clear();
    if (!myJob)
        return;
    QTreeWidgetItem *group = nullptr;
    QString category;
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
    if (sel.isEmpty() || !sel.first()->parent() || !myJob || !FZELP)
        return;
    QTreeWidgetItem *item = sel.first();
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node e = FZELP->xml.document_element().append_child("asset");
    XMLSetAttribute(e, "command", QStringLiteral("remove"));
    XMLSetAttribute(e, "optr", __global_zelusername);
    XMLSetAttribute(e, "book", XMLGetString(myJob->book));
    XMLSetAttribute(e, "bday", XMLGetStringZELDateYYYMMDD(myJob->bday));
    XMLSetAttribute(e, "asset", XMLGetString(item->data(0, DetailRole).toInt()));
    // Only a removal the server confirmed takes the asset off the list.
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25)) {
        platform::Dialogs::error(QStringLiteral("Failed to remove the asset"));
        return;
    }
    const pugi::xml_node answer = XMLFindChild(FZELP->xml.document_element(), "asset");
    if (answer && XMLGetNodeString(answer, "STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) != 0) {
        platform::Dialogs::error(QStringLiteral("Failed to remove the asset"));
        return;
    }
    delete item;
}
