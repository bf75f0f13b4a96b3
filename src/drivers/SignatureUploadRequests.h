#pragma once

#include "drivers/SignatureUploadRules.h"
#include "jobs/TZELJob.h"

#include <QDate>
#include <QString>

#include <optional>

// The requests of the signature upload: finding the job and sending the file.
namespace signatureupload {

// The job as typed on its day; none when no reply came or it did not read
// as a job.
std::optional<TZELJob> FindJob(const QString &jobNumber, const QDate &day);

// The file after its small document to the module `addsig`, with the
// content type its check gave; what the server made of it.
CommandAnswer Upload(const QString &jobNumber, const QDate &day, int leg, const QString &printedName, const QString &path,
                    const FileCheck &check);

}
