#pragma once

#include <QString>

class TFZELP;

// A signature the driver's mobile took (module "signature", a GIF) into
// file, on connection (the main one unless named), within 30 seconds. False
// when it did not come, and then no file is left under that name: a page
// never shows half a picture or the one an earlier fetch left there.
bool FetchSignature(int id, const QString &file, TFZELP *connection = nullptr);
