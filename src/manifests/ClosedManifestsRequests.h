#pragma once

#include <QString>

// The photographed run sheet of a closed manifest: the picture stored on the
// server under blobId, written to path (any file of that name replaced).
// False when no picture came.
bool FetchRunsheetPhoto(int blobId, const QString &path);

// A new file for a run sheet's picture while a program shows it: "man%d.jpg"
// in the temporary folder, numbered beside an earlier copy, which a program
// may still show; empty when no file could be made.
QString RunsheetPhotoPath(int blobId);
