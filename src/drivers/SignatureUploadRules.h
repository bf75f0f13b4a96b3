#pragma once

#include "link/CommandAnswer.h"

#include <QDate>
#include <QString>

#include <functional>

namespace pugi {
class xml_node;
}
class TZELJob;

// Uploading a signature or proof-of-delivery document to a job: which files
// may go and as what, the small document that goes in front of the file,
// and the captions that show the job found. No widgets here.
namespace signatureupload {

inline constexpr qint64 MaxBytes = 5000000;

// What the upload of a file would be: its request content type
// (zelMIXEDJPG, zelMIXEDPDF, zelMIXEDGIF) and flag ("photo", "pdf" or
// none), or the text of the refusal.
struct FileCheck {
    QString error;
    int contentType = 0;
    QString flag;
};
FileCheck CheckFile(const QString &path);

// -1 for leg 1, else the leg less one.
int RealStopNo(int leg);

// The `sig` root of an upload: the job as typed, its day, the leg, the
// signer's printed name and the file's own name, then the flag.
void WriteUploadDocument(pugi::xml_node sig, const QString &jobNumber, const QDate &day, int leg,
                         const QString &printedName, const QString &path, const QString &flag);

// What the server made of an upload: accepted unless it answered with an
// error element or a status other than success, whose reason comes back.
CommandAnswer ReadUploadAnswer(bool answered, const pugi::xml_node &replyRoot);

// Why a signature may not go yet, and the box to put right. It goes only to
// the job the dialog shows, found by a search of the number now in the box,
// so that the despatcher has seen whose signature it is; and it names its
// signer.
struct UploadRefusal {
    enum class Box { None, JobNumber, PrintedName, LegNo };
    Box box = Box::None;
    QString text;
    explicit operator bool() const { return box != Box::None; }
};
// legs is the number of stops of the job shown: the leg must be one of them.
UploadRefusal CheckUpload(bool jobShown, const QString &typedNumber, const QString &printedName, int leg = 1,
                          int legs = 1);

// The job's captions.
struct JobCaptions {
    QString book, service, customer, driver, pickupTime, deliveryTime;
    QString pickupSuburb, pickupAddress, deliverySuburb, deliveryAddress;
};
// driverName gives a known driver's despatch number and name (false when
// the driver list does not know him).
JobCaptions Captions(const TZELJob &job, const std::function<bool(int drno, QString &despno, QString &name)> &driverName);

// The open-file dialog's filter.
QString FileFilter();

}
