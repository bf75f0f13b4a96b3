/*
 * Looks up the job a signature belongs to and sends the file, leaving the document and the reading
 * of the reply to the rules.
 */
#include "drivers/SignatureUploadRequests.h"

#include "link/DespatchCommand.h"
#include "link/TFZELP.h"

namespace signatureupload {

std::optional<TZELJob> FindJob(const QString &jobNumber, const QDate &day)
{
    bool ok = false;
    const int book = jobNumber.trimmed().toInt(&ok);
    // Text that is not a number, zero and negative numbers end here without a request.
    if (!ok || book <= 0)
        return std::nullopt;
    std::optional<TZELJob> job = LoadZELJob(book, day);
    if (!job || job->book == 0)
        return std::nullopt;
    return job;
}

CommandAnswer Upload(const QString &jobNumber, const QDate &day, int leg, const QString &printedName, const QString &path,
                    const FileCheck &check)
{
    DespatchCommand request(QStringLiteral("addsig"), 60, "sig");
    // The document is written into the request before the file is attached and sent.
    WriteUploadDocument(request.element(), jobNumber, day, leg, printedName, path, check.flag);
    const bool answered = request.upload(check.contentType, path).send(DCConvention::Sent);
    return ReadUploadAnswer(answered, request.replyRoot());
}

}
