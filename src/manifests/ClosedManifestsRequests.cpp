#include "manifests/ClosedManifestsRequests.h"

#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "platform/Shell.h"

#include <QFile>

bool FetchRunsheetPhoto(int blobId, const QString &path)
{
    // An earlier copy goes first, so that only this answer can be shown.
    QFile::remove(path);
    // The picture as it was scanned; it can be large, hence the long wait.
    DespatchCommand cmd(QStringLiteral("photo"), "photo", QString(), 120);
    cmd.reads();
    cmd.number("id", blobId).attribute("native", QStringLiteral("true"));
    return cmd.replyAs(zelJPG, path).send(DCConvention::Sent) && QFile::exists(path);
}

QString RunsheetPhotoPath(int blobId)
{
    return platform::Shell::savedFileName(QStringLiteral("man%1.jpg").arg(blobId));
}
