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

constexpr int DriverDetailsTimeout = 25;
const QString DespatchModule = QStringLiteral("despatch");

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
    if (!status.isEmpty() && status.compare(u"SUCCESS", Qt::CaseInsensitive) != 0) {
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

}

CommandAnswer QueryPDA(int drno)
{
    DespatchCommand request(QStringLiteral("brelvinmobile"), "sendmessage", QString(), DriverDetailsTimeout);
    request.number("driver", drno).attribute("message", QStringLiteral("QUERYPDA")).text("username", __global_zelusername);
    const bool answered = request.send(DCConvention::Sent);
    return AnswerOf(request, answered);
}

UnansweredSend::Send QueryPDAWords(int drno)
{
    const QString driver = GetDriverDisplayNumber(drno).trimmed();
    return {.module = QStringLiteral("brelvinmobile"),
            .element = QStringLiteral("sendmessage"),
            .record = QStringLiteral("driver %1").arg(drno),
            .fields = {{QStringLiteral("Driver"), driver}},
            .what = QStringLiteral("the query to driver %1's PDA").arg(driver),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Send")};
}

bool SetDriverVehicle(int drno, const QString &vehicleCode)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("drivervehicle"), DriverDetailsTimeout);
    request.number("drno", drno).text("vehicle", vehicleCode).text("optr", __global_zelusername);
    return request.send(DCConvention::Sent);
}

bool SetMapColour(int drno, const QString &colour)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("mapcolour"), DriverDetailsTimeout);
    request.number("drno", drno).attribute("colour", colour);
    return request.send(DCConvention::Sent);
}

std::optional<std::vector<MessageRow>> ListMessages(int drno, const QDate &day)
{
    DespatchCommand request(DespatchModule, "mobmess", QStringLiteral("list"), DriverDetailsTimeout);
    request.number("drno", drno).number("bday", JobDayFromDate(day));
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadMessages(request.reply());
}

std::optional<std::vector<TPODJob>> ListPaperwork(int drno)
{
    DespatchCommand request(DespatchModule, "paperwork", QStringLiteral("paperwork"), DriverDetailsTimeout);
    request.number("drno", drno);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadPaperwork(request.reply());
}

CommandAnswer SetPaperwork(int drno, const TPODJob &job)
{
    DespatchCommand request(DespatchModule, "paperwork", QStringLiteral("setpaperwork"), DriverDetailsTimeout);
    request.number("drno", drno).number("doc", job.jobno).attribute("docday", job.docday).text("name", __global_zelusername);
    request.send(DCConvention::Sent);
    return ReadPaperworkAnswer(request.replyRoot());
}

std::optional<std::vector<TDrFileList>> ListDriverFiles(int drno)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("driverfilelist"), DriverDetailsTimeout);
    request.number("driver", drno);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadDriverFiles(request.reply());
}

bool DeleteDriverFile(int drno, int id)
{
    DespatchCommand request(DespatchModule, "job", QStringLiteral("driverfiledelete"), DriverDetailsTimeout);
    request.number("driver", drno).number("id", id);
    return request.send(DCConvention::Sent);
}

CommandAnswer UploadDriverFile(int drno, const QString &path, const signatureupload::FileCheck &check)
{
    DespatchCommand request(QStringLiteral("adddriverdocument"), 60, "sig");
    request.text("filename", QFileInfo(path).fileName()).number("drno", drno);
    if (!check.flag.isEmpty())
        request.attribute(check.flag.toLatin1().constData(), QStringLiteral("true"));
    const bool answered = request.upload(check.contentType, path).send(DCConvention::Sent);
    return signatureupload::ReadUploadAnswer(answered, request.replyRoot());
}

UnansweredSend::Send DriverFileWords(int drno, const QString &path)
{
    const QString driver = GetDriverDisplayNumber(drno).trimmed();
    return {.module = QStringLiteral("adddriverdocument"),
            .element = QStringLiteral("sig"),
            .record = QStringLiteral("driver %1").arg(drno),
            .fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("File"), QDir::toNativeSeparators(path)}},
            .what = QStringLiteral("the file \"%1\" for driver %2").arg(QFileInfo(path).fileName(), driver),
            .happened = QStringLiteral("been uploaded"),
            .verb = QStringLiteral("Upload")};
}

std::optional<std::vector<tlbl>> DriverAddInfo(int drNumber)
{
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), "driveraddinfo", QString(), 600);
    request.number("drno", drNumber);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadAddInfo(request.replyRoot());
}

CommandAnswer SendDriverPicture(int drNumber, const QString &jpegPath, const QString &fileName)
{
    DespatchCommand request(QStringLiteral("zelpsavebinaryfiles"), "driverpicture", QString(), DriverDetailsTimeout);
    request.number("drno", drNumber).text("filename", fileName);
    const bool answered = request.upload(zelMIXEDJPG, jpegPath).send(DCConvention::Sent);
    return signatureupload::ReadUploadAnswer(answered, request.replyRoot());
}

}
