/*
 * Holds the checks, the request document, the reading of the reply and the captions for uploading
 * a file to a job. CheckFile settles the content type and flag, CheckUpload whether the entries
 * are complete, and WriteUploadDocument puts the entries and the flag into the request.
 * ReadUploadAnswer then turns the reply into accepted or a reason. The functions share no state,
 * so the caller carries the results from one to the next.
 */
#include "drivers/SignatureUploadRules.h"

#include "jobactions/AttachmentFiles.h"
#include "jobs/TZELJob.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

namespace signatureupload {

FileCheck CheckFile(const QString &path)
{
    FileCheck c;
    QFile file(path);
    // The file is opened here to prove that it can be read, and closes itself when the function
    // returns.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        c.error = QStringLiteral("Failed to open file");
        return c;
    }
    const AttachmentFiles::UploadCheck type = AttachmentFiles::UploadTypeOf(path);
    c.error = type.error;
    c.contentType = type.contentType;
    c.flag = type.flag;
    if (!c.error.isEmpty())
        return c;
    // Exactly 5000000 bytes still pass. The type and flag were already set above, so they are
    // cleared again: a refused file carries nothing but its error.
    if (file.size() > MaxBytes) {
        c.contentType = 0;
        c.flag.clear();
        c.error = QStringLiteral("Maximum file size is 5 meg,\r\rPlease scale the image smaller to be below this limit");
    }
    return c;
}

// Leg 1 gives -1, leg 2 gives 1 and leg 3 gives 2, so no leg from 1 up gives 0.
int RealStopNo(int leg)
{
    return leg == 1 ? -1 : leg - 1;
}

void WriteUploadDocument(pugi::xml_node sig, const QString &jobNumber, const QDate &day, int leg,
                         const QString &printedName, const QString &path, const QString &flag)
{
    XMLSetAttribute(sig, "remoteId", jobNumber);
    XMLSetAttribute(sig, "remoteDay", XMLGetStringZELDateDDMMYYYY(day));
    XMLSetAttribute(sig, "stop", QString::number(leg));
    XMLSetAttribute(sig, "realstopno", QString::number(RealStopNo(leg)));
    XMLSetAttribute(sig, "name", printedName);
    XMLSetAttribute(sig, "filename", QFileInfo(path).fileName());
    // The flag is itself the attribute's name: "photo" is written as photo="true". A file without
    // a flag gets no such attribute.
    if (!flag.isEmpty())
        XMLSetAttribute(sig, flag, QStringLiteral("true"));
}

CommandAnswer ReadUploadAnswer(bool answered, const pugi::xml_node &replyRoot)
{
    CommandAnswer a;
    a.answered = answered;
    if (!answered) {
        a.reason = QStringLiteral("The server did not answer");
        return a;
    }
    // The first element that reports a failure decides, and later ones are not read. An answered
    // reply in which none does, even one without elements, counts as accepted.
    for (pugi::xml_node e = XMLFirstElement(replyRoot); e; e = XMLNextElement(e)) {
        const bool error = XMLGetNodeString(e, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0;
        const QString status = XMLGetNodeString(e, "STATUS");
        // An empty status is no failure, but an ERROR command is one even beside a status of
        // SUCCESS.
        if (!error && (status.isEmpty() || status.compare(u"SUCCESS", Qt::CaseInsensitive) == 0))
            continue;
        // The first of the three that has text gives the reason; failing that, the status itself
        // does, and then a general sentence.
        for (const char *name : {"ERROR", "REASON", "message"})
            if (a.reason.isEmpty())
                a.reason = XMLGetNodeString(e, name);
        if (a.reason.isEmpty())
            a.reason = status.isEmpty() ? QStringLiteral("The server refused the file") : status;
        return a;
    }
    a.accepted = true;
    return a;
}

UploadRefusal CheckUpload(bool jobShown, const QString &typedNumber, const QString &printedName, int leg, int legs)
{
    const QString number = typedNumber.trimmed();
    if (number.isEmpty())
        return {UploadRefusal::Box::JobNumber,
                QStringLiteral("Please enter the Job Number and search for the job before uploading.")};
    // This comes before the leg check because legs counts the stops of the job shown and means
    // nothing without one.
    if (!jobShown)
        return {UploadRefusal::Box::JobNumber,
                QStringLiteral("Please search for job %1 and check that it is the right job before uploading.").arg(number)};
    // A job with 3 stops takes legs 1 to 3. With no stops, every leg is refused.
    if (leg < 1 || leg > legs)
        return {UploadRefusal::Box::LegNo,
                legs == 1 ? QStringLiteral("Leg No: job %1 has one leg. Please enter 1.").arg(number)
                          : QStringLiteral("Leg No: job %1 has %2 legs. Please enter a leg from 1 to %2.").arg(number).arg(legs)};
    if (printedName.trimmed().isEmpty())
        return {UploadRefusal::Box::PrintedName, QStringLiteral("Printed Name must be filled in.")};
    return {};
}

JobCaptions Captions(const TZELJob &job, const std::function<bool(int drno, QString &despno, QString &name)> &driverName)
{
    JobCaptions c;
    c.book = QString::number(job.book);
    // The number with its separator is cut to 13 characters and the whole to 43. A ten-character
    // number just keeps its " : ", and a longer one loses part of it.
    c.customer = ((job.clno + QStringLiteral(" : ")).left(13) + job.cname).left(43);
    QString despno, name;
    // The driver caption stays empty when the job has no driver, no look-up was given or the
    // look-up does not know him.
    if (job.driver > 0 && driverName && driverName(job.driver, despno, name))
        c.driver = ((despno + QStringLiteral(" : ")).left(8) + name).left(48);
    c.pickupTime = QStringLiteral("P/U : ") + ZELPrintDateTime(job.timeP);
    c.deliveryTime = QStringLiteral("DEL : ") + ZELPrintDateTime(job.timeC);
    const auto addressLine = [](const QString &a) { return QString(a).replace(QLatin1Char('\n'), QStringLiteral(", ")); };
    if (!job.Stops.empty()) {
        c.pickupSuburb = job.Stops[0].SSuburb;
        c.pickupAddress = addressLine(job.Stops[0].SAddress);
    }
    // The second stop is shown as the delivery even when more follow, and its first service gives
    // the service caption. With a single stop these captions stay empty.
    if (job.Stops.size() >= 2) {
        c.deliverySuburb = job.Stops[1].SSuburb;
        c.deliveryAddress = addressLine(job.Stops[1].SAddress);
        if (!job.Stops[1].SServices.empty())
            c.service = job.Stops[1].SServices.front().Code;
    }
    return c;
}

QString FileFilter()
{
    return QStringLiteral("All Files (*.jpg *.gif *.jpeg *.pdf);;PDF Documents (*.pdf);;Images (*.jpg *.gif *.jpeg)");
}

}
