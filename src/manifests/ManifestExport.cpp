/*
 * Puts what ManifestExportRules builds into files. The XML and CSV writers follow the same order:
 * claimSavedFile on the path first, then a QSaveFile, which gathers the output in a temporary file
 * and replaces the target on commit. The claim's made flag decides whether a failed export also
 * removes the file at the path, so one that was there before is left. The workbook takes another
 * way, through workexport::SaveAndOpen.
 */
#include "manifests/ManifestExport.h"

#include "board/Frames/WorkPanelExport.h"
#include "jobs/TListJob.h"
#include "link/tman.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ManifestExport {

QString WithExtension(const QString &path, const QString &extension)
{
    // An empty path, as from a cancelled dialog, stays empty so that the caller can still test for
    // it. Any suffix counts: "run 12.5" is kept, while "run 12" with "xml" becomes "run 12.xml".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + extension;
}

bool ExportRoutingXml(const tman &header, const std::vector<TListJob> &jobs)
{
    // The document is made first: the dialog lets the job list run on.
    const QByteArray xml = ManifestExportRules::RoutingXml(header, jobs);
    const QString path = WithExtension(
        platform::Dialogs::saveFileName(QStringLiteral("Export Manifest"), ManifestExportRules::RoutingFileName(header.manno),
                                        QStringLiteral("XML Files (*.xml)")),
        QStringLiteral("xml"));
    if (path.isEmpty())
        return false;
    QString why;
    bool made = false;
    if (!platform::PrivateFolder::claimSavedFile(path, &why, &made)) {
        platform::Dialogs::error(QStringLiteral("Could not write ") + path + QLatin1Char('\r') + why);
        return false;
    }
    QSaveFile file(path);
    // Tested left to right, so commit is reached only when the whole document was accepted; a
    // short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        platform::Dialogs::error(QStringLiteral("Could not write ") + path + QLatin1Char('\r') + file.errorString());
        if (made)
            QFile::remove(path);
        return false;
    }
    return true;
}

bool ExportManifestWorkbook(int manno, const QString &description,
                            const std::vector<ManifestReportRules::ReportEntry> &jobs)
{
    platform::Workbook book(QStringLiteral("Manifest"));
    ManifestExportRules::WriteManifestSheet(book, manno, description, jobs);
    return workexport::SaveAndOpen(book, QStringLiteral("Manifest %1").arg(manno));
}

bool WriteAvailableCsv(const QString &path, const std::vector<TListJob> &jobs, bool withPosition, bool withCaller,
                       const std::function<QString(const TListJob &)> &estimatedPay,
                       const std::function<void(int percent)> &progress, QString *error)
{
    bool made = false;
    if (!platform::PrivateFolder::claimSavedFile(path, error, &made))
        return false;
    QSaveFile file(path);
    // Shared by the failures after the claim. The reason is copied out before cancelWriting drops
    // the temporary file, and error may be null.
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        if (made)
            QFile::remove(path);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (file.write(ManifestExportRules::CsvLine(ManifestExportRules::AvailableTitles(withPosition, withCaller))) < 0)
        return fail();
    int shown = -1;
    const int count = int(jobs.size());
    for (int i = 0; i < count; ++i) {
        // Jobs that are skipped below count as well, so the last job always gives 100. With 250
        // jobs the first two give 0, reported once, and the third gives 1. The 64-bit product
        // keeps a very long list from overflowing; an empty list never reaches the division.
        const int percent = int((qint64(i) + 1) * 100 / count);
        if (percent != shown) {
            shown = percent;
            if (progress)
                progress(percent);
        }
        const TListJob &job = jobs[size_t(i)];
        if (!ManifestExportRules::Exported(job))
            continue;
        const QString pay = estimatedPay ? estimatedPay(job) : QString();
        if (file.write(ManifestExportRules::CsvLine(ManifestExportRules::AvailableFields(job, withPosition, withCaller, pay))) < 0)
            return fail();
    }
    if (!file.commit())
        return fail();
    return true;
}

}
