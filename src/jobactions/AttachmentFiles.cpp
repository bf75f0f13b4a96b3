/*
 * Works out local paths for downloaded signatures, photos and attachments, and decides which files
 * may be opened or uploaded. The two picture paths build on TempFolder, while LocalCopyName gives
 * a bare name without a folder. CheckUpload is the whole upload test and leans on UploadTypeOf for
 * type and flag.
 */
#include "jobactions/AttachmentFiles.h"

#include "link/TFZELP.h"
#include "platform/FileNames.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AttachmentFiles {

QString TempFolder()
{
    QString folder = platform::Shell::folder(platform::Shell::Folder::Temp);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString GetSignatureFilename(int id)
{
    return TempFolder() + QStringLiteral("woxsignature%1.gif").arg(id);
}

QString GetPhotoFilename(int id)
{
    return TempFolder() + QStringLiteral("woxphoto%1.jpg").arg(id);
}

QString LocalCopyName(int book, const QString &name)
{
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Takes what follows the last slash, so "C:\scans\POD.pdf" becomes "POD.pdf" and a name ending
    // in a slash becomes empty.
    base = base.section(QLatin1Char('/'), -1).trimmed();
    // The bare name is tested before the job prefix goes on, because "Job 1001 " in front would
    // make an empty name look usable.
    if (!platform::FileNames::Refusal(platform::FileNames::Fitted(base)).isEmpty())
        return QString();
    return platform::FileNames::Fitted(book > 0 ? QStringLiteral("Job %1 %2").arg(book).arg(base) : base);
}

bool IsOpenableDocument(const QString &path)
{
    static const QStringList known{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                   QStringLiteral("png"), QStringLiteral("bmp"),  QStringLiteral("tif"),
                                   QStringLiteral("tiff"), QStringLiteral("pdf"), QStringLiteral("txt"),
                                   QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
                                   QStringLiteral("xlsx"), QStringLiteral("csv")};
    // Only the part after the last dot counts, so "pod.pdf.exe" is judged as exe.
    return known.contains(QFileInfo(path).suffix().toLower());
}

UploadCheck UploadTypeOf(const QString &path)
{
    UploadCheck c;
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        c.contentType = zelMIXEDJPG;
        c.flag = QStringLiteral("photo");
    } else if (ext == QLatin1String("pdf")) {
        c.contentType = zelMIXEDPDF;
        c.flag = QStringLiteral("pdf");
    } else if (ext == QLatin1String("gif")) {
        c.contentType = zelMIXEDGIF;
    } else {
        c.error = QStringLiteral("You must select either a JPG, PDF or a GIF file");
    }
    return c;
}

UploadCheck CheckUpload(const QString &path)
{
    UploadCheck c;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        c.error = QStringLiteral("Failed to open file\r") + path;
        return c;
    }
    const qint64 size = qMax<qint64>(file.size(), 0);
    c = UploadTypeOf(path);
    if (!c.error.isEmpty())
        return c;
    // Exactly 5000000 bytes still pass. A file over the limit keeps its content type beside the
    // error, so error must be tested first.
    if (size > MaxUploadBytes)
        c.error = QStringLiteral("Maximum file size is 5 meg,\r\rPlease scale the image smaller to be below this limit");
    return c;
}

}
