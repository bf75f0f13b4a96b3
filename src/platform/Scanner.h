#pragma once

#include <QList>
#include <QString>

class QImage;

// Document scanners through SANE. SANE itself runs in the helper program
// corvane-scan, one process a call: a backend that never returns (a network
// scanner gone quiet, a reader thread that dies holding a lock) then costs a
// process the console kills at the time limit, never a console thread. The
// caller's event loop keeps turning meanwhile; one call at a time.
namespace platform {

struct ScannerDevice {
    QString name; // what scan() takes, e.g. "genesys:libusb:001:004"
    QString vendor;
    QString model;
    QString type;
    // "vendor model", or the name when SANE gives neither.
    QString label() const;
};

struct ScanSettings {
    bool colour = true; // else grey
    // The nearest resolution the scanner offers; 0 keeps the scanner's own.
    int resolutionDpi = 150;
    // A scan not over by then is stopped, and the despatcher told so.
    int timeLimitMs = 90000;
};

namespace Scanner {

// How long finding the scanners may take.
constexpr int ListTimeLimitMs = 30000;

// The scanners SANE finds. False, with the reason, when SANE cannot be
// asked; an empty list is no failure.
bool devices(QList<ScannerDevice> *out, QString *error = nullptr, int timeLimitMs = ListTimeLimitMs);

// Scans one page from device (the first scanner found when empty) into
// image. False with a message for the despatcher when there is no scanner,
// it cannot be opened, the scan fails, is cancelled or runs past its limit.
bool scan(const QString &device, const ScanSettings &settings, QImage *image, QString *error = nullptr);

// The message when no scanner is found.
QString noScannerMessage();
// The message when the scanner did not finish within the limit.
QString timeLimitMessage(int timeLimitMs);

// The helper program in use: the one set, else the first found beside the
// console, in ../libexec/corvane, or in the build tree.
QString helperProgram();
// Tests put a stand-in in its place; empty goes back to the search.
void setHelperProgram(const QString &path);

}
}
