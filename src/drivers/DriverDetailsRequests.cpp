/*
 * Sends the driver details window's requests to the server and words them for the despatcher. Each
 * request function builds a DespatchCommand, sends it and turns the outcome into a CommandAnswer,
 * or into a list that is nullopt when the send failed. The functions ending in Words send nothing:
 * they describe a request as an UnansweredSend::Send, with the driver shown by display number. A
 * request and its words are separate calls, so a change to what one sends or names has to be
 * carried to the other.
 */
#include "drivers/DriverDetailsRequests.h"

#include "jobs/TDriverListHandler.h"
#include "link/DespatchCommand.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"

#include <QDir>
#include <QFileInfo>

namespace driverdetails {

namespace {

// Passed by most requests here; DriverAddInfo passes 600 in the same place.
constexpr int DriverDetailsTimeout = 25;
const QString DespatchModule = QStringLiteral("despatch");

// Separates three outcomes: no answer leaves both flags false, a refusal sets answered and a
// reason, and success sets answered and accepted. The caller can so tell a refusal from a request
// whose fate is unknown.
CommandAnswer AnswerOf(const DespatchCommand &request, bool answered)
{
    CommandAnswer a;
    a.answered = answered;
    if (!answered)
        return a;
    const pugi::xml_node e = request.reply();
    if (!e) {
        // The server had no taker for the request: it came back as an error.
        a.reason = QStringLiteral("The server did not take the request");
        return a;
    }
    const QString status = XMLGetNodeString(e, u"STATUS");
    // A reply with no STATUS counts as accepted, and case does not matter: "success" passes, while
    // "FAILED" is a refusal.
    if (!status.isEmpty() && status.compare(u"SUCCESS", Qt::CaseInsensitive) != 0) {
        // The first of these that holds text becomes the reason. If none does, the status itself
        // is used, so a refusal by status always has a reason.
        for (const char *name : {"ERROR", "REASON", "message"})
            if (a.reason.isEmpty())
                a.reason = XMLGetNodeString(e, QLatin1StringView(name));
        if (a.reason.isEmpty())
            a.reason = status;
        return a;
    }
    a.accepted = true;
    return a;
}

// A request whose reply is not read: taken when one came.
CommandAnswer Replied(bool answered)
{
    // Accepted here means only that the send succeeded; a refusal written in the reply would not
    // show.
    CommandAnswer a;
    a.answered = a.accepted = answered;
    return a;
}

QString DriverText(int drno)
{
    return GetDriverDisplayNumber(drno).trimmed();
}

}

// Unlike the setters below, this reads the reply's status, so the server can refuse it with a
// reason.
CommandAnswer QueryPDA(int drno)
{
    DespatchCommand request(QStringLiteral("brelvinmobile"), "sendmessage", QString(), DriverDetailsTimeout);
    request.number("driver", drno).attribute("message", QStringLiteral("QUERYPDA")).text("username", __global_zelusername);
    const bool answered = request.send(DCConvention::Sent);
    return AnswerOf(request, answered);
}

UnansweredSend::Send QueryPDAWords(int drno)
{
    const QString driver = DriverText(drno);
    // The pieces are parts of a sentence: what is a noun phrase, happened follows "has" or "have",
    // and verb names the action. C++ requires designated fields to keep the order in which the
    // struct declares them; those left out keep their defaults.
    return {.fields = {{QStringLiteral("Driver"), driver}},
            .what = QStringLiteral("the query to driver %1's PDA").arg(driver),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Send")};
}

// The one flag picks both the field and the phrase, so the two cannot disagree.
UnansweredSend::Send LogOnWords(int drno, bool on)
{
    const QString driver = DriverText(drno);
    return {.fields = {{QStringLiteral("Driver"), driver},
                       {QStringLiteral("Log On or Off"), on ? QStringLiteral("On") : QStringLiteral("Off")}},
            .what = (on ? QStringLiteral("the log-on of driver %1") : QStringLiteral("the log-off of driver %1")).arg(driver),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Send")};
}

// Takes the vehicle's code, while VehicleWords takes its name; the caller has to supply both for
// the same vehicle.
CommandAnswer SetDriverVehicle(int drno, const QString &vehicleCode)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("drivervehicle"), DriverDetailsTimeout);
    request.number("drno", drno).text("vehicle", vehicleCode).text("optr", __global_zelusername);
    return Replied(request.send(DCConvention::Sent));
}

CommandAnswer SetMapColour(int drno, const QString &colour)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("mapcolour"), DriverDetailsTimeout);
    request.number("drno", drno).attribute("colour", colour);
    return Replied(request.send(DCConvention::Sent));
}

UnansweredSend::Send VehicleWords(int drno, const QString &vehicleName)
{
    const QString driver = DriverText(drno);
    // A blank name is shown as "(none)", so that the field and the full phrase still say
    // something.
    const QString name = vehicleName.trimmed().isEmpty() ? QStringLiteral("(none)") : vehicleName.trimmed();
    return {.fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("Vehicle Type"), name}},
            .what = QStringLiteral("the vehicle type of driver %1").arg(driver),
            .happened = QStringLiteral("been changed"),
            .verb = QStringLiteral("Change"),
            .inFull = QStringLiteral("the vehicle type \"%1\" for driver %2").arg(name, driver)};
}

// The choice goes into the text as given, without the trimming or "(none)" that VehicleWords
// applies.
UnansweredSend::Send MapColourWords(int drno, const QString &choice)
{
    const QString driver = DriverText(drno);
    return {.fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("Override Map Clr"), choice}},
            .what = QStringLiteral("the map colour of driver %1").arg(driver),
            .happened = QStringLiteral("been changed"),
            .verb = QStringLiteral("Change"),
            .inFull = QStringLiteral("the map colour \"%1\" for driver %2").arg(choice, driver)};
}

// An empty list means the server answered and had nothing to list; nullopt means the send failed,
// so a caller should not clear its list on it. The day travels as a job day number, not as a date.
std::optional<std::vector<MessageRow>> ListMessages(int drno, const QDate &day)
{
    DespatchCommand request(DespatchModule, "mobmess", QStringLiteral("list"), DriverDetailsTimeout);
    request.reads();
    request.number("drno", drno).number("bday", JobDayFromDate(day));
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadMessages(request.reply());
}

// No day is sent, so the request is limited by driver alone. As with the messages, nullopt is a
// failed send and not an empty list.
std::optional<std::vector<TPODJob>> ListPaperwork(int drno)
{
    DespatchCommand request(DespatchModule, "paperwork", QStringLiteral("paperwork"), DriverDetailsTimeout);
    request.reads();
    request.number("drno", drno);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadPaperwork(request.reply());
}

// The job is identified by its number and its docday together, and docday is sent back just as the
// job holds it.
CommandAnswer SetPaperwork(int drno, const TPODJob &job)
{
    DespatchCommand request(DespatchModule, "paperwork", QStringLiteral("setpaperwork"), DriverDetailsTimeout);
    request.number("drno", drno).number("doc", job.jobno).attribute("docday", job.docday).text("name", __global_zelusername);
    // The result of send is not used: ReadPaperworkAnswer judges the outcome from the reply's root
    // alone, so it also has to deal with a send that got no reply.
    request.send(DCConvention::Sent);
    return ReadPaperworkAnswer(request.replyRoot());
}

// The client and both ends of the job are listed beside the booking number, so the job can be
// recognised without looking it up.
UnansweredSend::Send PaperworkWords(int drno, const TPODJob &job)
{
    return {.fields = {{QStringLiteral("Driver"), DriverText(drno)},
                       {QStringLiteral("Booking"), QString::number(job.jobno)},
                       {QStringLiteral("Client"), job.client},
                       {QStringLiteral("From"), job.sfrom},
                       {QStringLiteral("To"), job.sto}},
            .what = QStringLiteral("the return of job %1's paperwork").arg(job.jobno),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Send")};
}

// The driver goes under "driver" here and in the deletion, but under "drno" in the upload; the
// names are part of each request and are not interchangeable.
std::optional<std::vector<TDrFileList>> ListDriverFiles(int drno)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("driverfilelist"), DriverDetailsTimeout);
    request.reads();
    request.number("driver", drno);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadDriverFiles(request.reply());
}

// The file is named by the id from its TDrFileList entry, not by filename, so two files of the
// same name stay distinct.
CommandAnswer DeleteDriverFile(int drno, int id)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("driverfiledelete"), DriverDetailsTimeout);
    request.number("driver", drno).number("id", id);
    return Replied(request.send(DCConvention::Sent));
}

UnansweredSend::Send DeleteFileWords(int drno, const TDrFileList &file)
{
    const QString driver = DriverText(drno);
    return {.fields = {{QStringLiteral("Driver"), driver},
                       {QStringLiteral("Filename"), file.filename},
                       {QStringLiteral("Description"), file.description}},
            .what = QStringLiteral("the deletion of the file \"%1\" of driver %2").arg(file.filename, driver),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Delete")};
}

// The check must be the one made for this same path, as it supplies the content type and the
// optional flag sent with the file.
CommandAnswer UploadDriverFile(int drno, const QString &path, const signatureupload::FileCheck &check)
{
    DespatchCommand request(QStringLiteral("adddriverdocument"), 60, "sig");
    // Only the last part of the path is sent as the name: "C:/scans/licence.pdf" goes as
    // "licence.pdf", while the full path is used to read the file.
    request.text("filename", QFileInfo(path).fileName()).number("drno", drno);
    // The flag's text is itself the attribute's name, with "true" as its value; an empty flag adds
    // no attribute. The temporary Latin-1 bytes live until the call returns.
    if (!check.flag.isEmpty())
        request.attribute(check.flag.toLatin1().constData(), QStringLiteral("true"));
    const bool answered = request.upload(check.contentType, path).send(DCConvention::Sent);
    // The answer is read from the reply's root, and the send result is passed along so that no
    // answer is kept apart from a refusal.
    return signatureupload::ReadUploadAnswer(answered, request.replyRoot());
}

UnansweredSend::Send DriverFileWords(int drno, const QString &path)
{
    const QString driver = DriverText(drno);
    // The field shows the whole path with the desktop's separators, while the sentence names only
    // the file.
    return {.fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("File"), QDir::toNativeSeparators(path)}},
            .what = QStringLiteral("the file \"%1\" for driver %2").arg(QFileInfo(path).fileName(), driver),
            .happened = QStringLiteral("been uploaded"),
            .verb = QStringLiteral("Upload")};
}

// The reply is read from its root, where the other lists here start from reply(). A failed send
// gives nullopt, not an empty list.
std::optional<std::vector<tlbl>> DriverAddInfo(int drNumber)
{
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), "driveraddinfo", QString(), 600);
    request.reads();
    request.number("drno", drNumber);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadAddInfo(request.replyRoot());
}

UnansweredSend::Send DriverPictureWords(int drNumber, const QString &path)
{
    const QString driver = DriverText(drNumber);
    // Built once because it serves as both the short and the full description below.
    const QString what = QStringLiteral("the picture \"%1\" of driver %2").arg(QFileInfo(path).fileName(), driver);
    return {.fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("Picture"), QDir::toNativeSeparators(path)}},
            .what = what,
            .happened = QStringLiteral("been uploaded"),
            .verb = QStringLiteral("Upload"),
            .inFull = what,
            .saying = QStringLiteral("Uploading…")};
}

// The content and the name come from separate arguments: the bytes are read from jpegPath, and the
// server is told fileName. The content type is fixed, so the file at jpegPath must already be a
// JPEG whatever the picture chosen was.
CommandAnswer SendDriverPicture(int drNumber, const QString &jpegPath, const QString &fileName)
{
    DespatchCommand request(QStringLiteral("zelpsavebinaryfiles"), "driverpicture", QString(), DriverDetailsTimeout);
    request.number("drno", drNumber).text("filename", fileName);
    const bool answered = request.upload(zelMIXEDJPG, jpegPath).send(DCConvention::Sent);
    return signatureupload::ReadUploadAnswer(answered, request.replyRoot());
}

}
