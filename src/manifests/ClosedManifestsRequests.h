#pragma once

#include <QString>

// The photographed run sheet of a closed manifest: the picture stored on the
// server under blobId, written to path (any file of that name replaced).
// False when no picture came.
bool FetchRunsheetPhoto(int blobId, const QString &path);

// Where a run sheet's picture is kept while it is shown: "man%d.jpg" in the
// temporary folder.
QString RunsheetPhotoPath(int blobId);
