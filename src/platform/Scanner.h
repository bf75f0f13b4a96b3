#pragma once

#include <QList>
#include <QString>

class QImage;

// Document scanners through SANE. Each call starts SANE, does its work on a
// thread of its own while the caller's event loop keeps the windows
// painted, and shuts SANE down again; one call at a time.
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
};

namespace Scanner {

// The scanners SANE finds. False, with the reason, when SANE cannot be
// asked; an empty list is no failure.
bool devices(QList<ScannerDevice> *out, QString *error = nullptr);

// Scans one page from device (the first scanner found when empty) into
// image. False with a message for the despatcher when there is no scanner,
// it cannot be opened, the scan fails or is cancelled.
bool scan(const QString &device, const ScanSettings &settings, QImage *image, QString *error = nullptr);

// The message when no scanner is found.
QString noScannerMessage();

}
}
