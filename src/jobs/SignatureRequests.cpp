/*
 * Asks for a signature with the reply going to a file, and removes that file when the request
 * fails, whatever it held.
 */
#include "jobs/SignatureRequests.h"

#include "link/DespatchCommand.h"
#include "link/TFZELP.h"

#include <QFile>

bool FetchSignature(int id, const QString &file, TFZELP *connection)
{
    DespatchCommand request(QStringLiteral("signature"), "signature", QString(), 30);
    request.reads();
    request.number("id", id).via(connection).replyAs(zelGIF, file);
    if (request.send(DCConvention::Sent))
        return true;
    QFile::remove(file);
    return false;
}
