#pragma once

#include "drivers/DriverDetailsRules.h"
#include "drivers/SignatureUploadRules.h"
#include "link/CommandAnswer.h"
#include "link/UnansweredSend.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The driver details window's requests to the server, apart from the
// completed work, hours and GPS pages' own: the header's driver commands,
// the message history, signatures, paperwork and driver files, and the full
// details window's additional information and picture.
namespace driverdetails {

// "Query PDA": asks the driver's mobile to report its state.
CommandAnswer QueryPDA(int drno);
// The query as a send is known and said: "the query to driver 12's PDA".
UnansweredSend::Send QueryPDAWords(int drno);
// "Log On" / "Log Off" as a send: "the log-off of driver 12".
UnansweredSend::Send LogOnWords(int drno, bool on);
// The driver's vehicle type and map colour: taken when a reply came, whose
// content is not read.
CommandAnswer SetDriverVehicle(int drno, const QString &vehicleCode);
CommandAnswer SetMapColour(int drno, const QString &colour);
// Each as a send, by the choice's name: "the vehicle type \"Van\" for driver 12".
UnansweredSend::Send VehicleWords(int drno, const QString &vehicleName);
UnansweredSend::Send MapColourWords(int drno, const QString &choice);

// The messages of the driver's day; nothing when the exchange failed.
std::optional<std::vector<MessageRow>> ListMessages(int drno, const QDate &day);
// The driver's jobs whose paperwork has not come back; nothing on failure.
std::optional<std::vector<TPODJob>> ListPaperwork(int drno);
// Marks the job's paperwork received.
CommandAnswer SetPaperwork(int drno, const TPODJob &job);
// That as a send: "the return of job 10852's paperwork".
UnansweredSend::Send PaperworkWords(int drno, const TPODJob &job);

// The driver's files; nothing on failure.
std::optional<std::vector<TDrFileList>> ListDriverFiles(int drno);
// Taken when the exchange completed (the reply is not read).
CommandAnswer DeleteDriverFile(int drno, int id);
// That as a send: "the deletion of the file \"VAN.JPG\" of driver 12".
UnansweredSend::Send DeleteFileWords(int drno, const TDrFileList &file);
// The file after a small document naming it and the driver, with the
// content type its check gave; what the server made of it.
CommandAnswer UploadDriverFile(int drno, const QString &path, const signatureupload::FileCheck &check);
// The upload as a send is known and said: "the file \"VAN.JPG\" for driver 12".
UnansweredSend::Send DriverFileWords(int drno, const QString &path);

// The site's additional information on the driver; nothing when the
// exchange failed.
std::optional<std::vector<tlbl>> DriverAddInfo(int drNumber);
// The driver's picture, sent as a JPEG after a document naming the driver.
CommandAnswer SendDriverPicture(int drNumber, const QString &jpegPath, const QString &fileName);
// That as a send, by the file chosen: "the picture \"van.png\" of driver 12".
UnansweredSend::Send DriverPictureWords(int drNumber, const QString &path);

}
