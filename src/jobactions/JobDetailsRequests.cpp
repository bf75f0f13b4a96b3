/*
 * Builds the requests the job details screen sends to the server, and boils each reply down to a
 * CommandAnswer, a bool, a saved file or a list of addresses. Apart from the job load, which is
 * handed to PostJobStatus and ends in a callback, each function fills a DespatchCommand of its
 * own, sends it, and only then looks at the reply. Hub moves, label prints, photo deletions and
 * delay queries are sent through UnansweredSend, together with a description of the request in
 * words. Nothing is kept between calls; the operator's name and the hub list are read from
 * globals.
 */
#include "jobactions/JobDetailsRequests.h"

#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Time limits handed to the DespatchCommand constructors, from 10 for a late-jobs mark to 600 for
// fetching a finished document. The job load takes its limit from its caller instead.
constexpr int DetailsTimeout = 25;
constexpr int LateJobsTimeout = 10;
constexpr int PictureTimeout = 30;
constexpr int AttachmentTimeout = 120;
constexpr int UploadTimeout = 60;
constexpr int DocumentTimeout = 600;

// The late-jobs requests and the job load start with a `version` "1.0" of no id.
DespatchCommand &versionFirst(DespatchCommand &request, const char *element)
{
    return request.attribute("version", QStringLiteral("1.0")).attribute("id", QString()).addElement(element);
}

// Refusal is the special case: a command of "ERROR" or "error" gives accepted false and a reason,
// while any other text, even an empty one, counts as accepted. Since answered is set without a
// check, call this only after a send that succeeded.
CommandAnswer lateJobsAnswer(const pugi::xml_node &answer)
{
    CommandAnswer a;
    a.answered = true;
    a.accepted = XMLGetNodeString(answer, "command").compare(u"ERROR", Qt::CaseInsensitive) != 0;
    if (!a.accepted)
        a.reason = XMLGetNodeString(answer, "error");
    return a;
}

// The delay and the ETD are answered under their own names.
CommandAnswer sendByMinutes(TFZELP *connection, const char *element, int book, const QDate &day, int minutes)
{
    DespatchCommand request(QStringLiteral("latejobs"), "version", QString(), LateJobsTimeout);
    versionFirst(request, element).book(book).bday(day).number("minutes", minutes).via(connection);
    // The connection is tested first, so without one nothing is sent and the caller gets a default
    // CommandAnswer.
    if (!connection || !request.send(DCConvention::Sent))
        return {};
    // The element name serves twice, once to ask and once to find the answer, so "setetd" is
    // looked up in the reply as "setetd". SendJobMask takes the first reply element instead.
    return lateJobsAnswer(XMLFindChild(request.replyRoot(), QLatin1StringView(element)));
}

}

// ---- the job ---------------------------------------------------------------------------------

bool PostJobDetailsLoad(TFZELP *connection, int book, const QDate &day, bool fromDocket, int timeoutSeconds,
                        std::function<void(const DespatchReply &reply)> done, QString *failedRequest)
{
    // The job's booking read, which another window asking at once shares.
    QString requestText;
    // True means the read was posted and its outcome comes through done. Without a connection
    // PostJobStatus is not called, so done is not passed on and failedRequest receives an empty
    // string.
    if (connection && PostJobStatus(book, day, std::move(done), &requestText, connection, fromDocket, timeoutSeconds))
        return true;
    if (failedRequest)
        *failedRequest = requestText;
    return false;
}

// ---- late-jobs marks, delays and ETDs ---------------------------------------------------------

CommandAnswer SendJobMask(const QString &kind, int book, const QDate &day, const QString &name)
{
    DespatchCommand request(QStringLiteral("latejobs"), "version", QString(), LateJobsTimeout);
    // The kind is itself the name of the request's element. The buffer from toUtf8() lives until
    // the end of this statement, so splitting the chain with a stored pointer would leave that
    // pointer dangling.
    versionFirst(request, kind.toUtf8().constData()).book(book).bday(day).attribute("command", name);
    if (!request.send(DCConvention::Sent))
        return {};
    return lateJobsAnswer(request.replyFirst());
}

CommandAnswer SendJobDelay(TFZELP *connection, int book, const QDate &day, int minutes)
{
    return sendByMinutes(connection, "delayjob", book, day, minutes);
}

// Differs from SendJobDelay only in the element name, which also decides where the answer is
// looked for.
CommandAnswer SendJobETD(TFZELP *connection, int book, const QDate &day, int minutes)
{
    return sendByMinutes(connection, "setetd", book, day, minutes);
}

void RaiseDelayQuery(int book, const QDate &day, const QString &message)
{
    DespatchCommand request(QStringLiteral("despatch"), "query", QStringLiteral("newquery"), DetailsTimeout);
    request.book(book)
        .attribute("bday", XMLGetStringZELDate(day))
        .attribute("status", QStringLiteral("1"))
        .attribute("tooptr", QString())
        .attribute("fromoptr", __global_zelusername)
        .attribute("raised", QStringLiteral("2"))
        .attribute("destination", QStringLiteral("1"))
        .attribute("msg", message);
    // The server gets the message as typed, while the description gets it simplified to one line:
    // "late" and "again" on two lines read "late again" there. The result of the send is dropped,
    // so the caller learns nothing from here.
    UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Message"), message}},
                                    .what = QStringLiteral("the query \"%1\" on job %2 to bookings").arg(message.simplified(), QString::number(book)),
                                    .happened = QStringLiteral("gone through")},
                                   [&] { return request.send(DCConvention::Always); });
}

// ---- hubs and labels ------------------------------------------------------------------------

CommandAnswer MarkHubJob(const TZELJob &job, int hub, bool removeFromHub)
{
    // With removeFromHub set, hub is ignored and the job's own boxno names the hub being left.
    DespatchCommand request(QStringLiteral("despatch"), "job", QString(), DetailsTimeout);
    if (removeFromHub) {
        request.attribute("command", QStringLiteral("unbox"))
            .book(job.book)
            .bday(job.bday)
            .attribute("optr", __global_zelusername)
            .driver(job.driver)
            .serverTime();
    } else {
        // A box of "B" means the job is already in a hub, so both ends of the move are sent. With
        // boxno 2 and hub 5 that is "movebox" with boxno 2 and newboxno 5; for a job in no hub it
        // is "box" with boxno 5.
        const bool inBox = job.box == QLatin1String("B");
        request.attribute("command", inBox ? QStringLiteral("movebox") : QStringLiteral("box"));
        if (inBox)
            request.number("boxno", job.boxno).number("newboxno", hub);
        else
            request.number("boxno", hub);
        request.book(job.book).bday(job.bday).driver(job.driver).attribute("optr", __global_zelusername);
    }
    // The hub menu's choice, by the hub's name.
    const auto hubName = [](int i) { return i >= 0 && i < __global_hubs.size() ? __global_hubs[i].trimmed() : QString::number(i); };
    // hubName counts from zero: with three hubs, 2 gives the last one's name and 7 falls back to
    // the text "7". The box is compared again here because inBox exists only inside the else
    // branch above.
    const QString what = removeFromHub           ? QStringLiteral("the removal of job %1 from the %2 hub").arg(QString::number(job.book), hubName(job.boxno))
                         : job.box == u"B"      ? QStringLiteral("the move of job %1 to the %2 hub").arg(QString::number(job.book), hubName(hub))
                                                : QStringLiteral("the move of job %1 into the %2 hub").arg(QString::number(job.book), hubName(hub));
    CommandAnswer a;
    a.answered = UnansweredSend::sendInOwnWords(
        {.fields = {{QStringLiteral("Job"), QString::number(job.book)},
                    {QStringLiteral("Hub"), removeFromHub ? QStringLiteral("(none)") : hubName(hub)}},
         .what = what,
         .happened = QStringLiteral("gone through")},
        [&] { return request.send(DCConvention::Sent); });
    a.saidAlready = request.saidAlready();
    // The answer is read whatever its command, a refusal included.
    const pugi::xml_node answer = XMLFindChild(request.replyRoot(), "job");
    // Silent marks a send that succeeded but whose reply holds no job element, which sets it apart
    // from a refusal.
    a.silent = a.answered && !answer;
    a.accepted = IsSuccess(answer);
    return a;
}

CommandAnswer PrintJobLabels(int book, const QDate &day, const QString &printer)
{
    DespatchCommand request(QStringLiteral("despatch"), "job", QStringLiteral("printconnote"), DetailsTimeout);
    request.attribute("printtype", QStringLiteral("label")).book(book).bdayYearFirst(day).attribute("printer", printer);
    CommandAnswer a;
    // The reply is not read here, so accepted says no more than answered does: the send returned
    // true.
    a.answered = a.accepted = UnansweredSend::sendInOwnWords(
        {.fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Printer"), printer}},
         .what = QStringLiteral("the labels of job %1 on %2").arg(QString::number(book), printer),
         .happened = QStringLiteral("been printed"),
         .verb = QStringLiteral("Print")},
        [&] { return request.send(DCConvention::Sent); });
    a.saidAlready = request.saidAlready();
    return a;
}

// ---- pictures and attached files ------------------------------------------------------------

bool FetchPhoto(TFZELP *connection, const QString &id, int maxWidth, const QString &file)
{
    DespatchCommand request(QStringLiteral("photo"), "photo", QString(), PictureTimeout);
    request.reads();
    request.attribute("id", id).number("maxwidth", maxWidth).via(connection).replyAs(zelJPG, file);
    // Without a connection this is false and send is not called. On success the picture is in the
    // caller's file.
    return connection && request.send(DCConvention::Sent);
}

bool FetchAttachment(int sigid, const QString &file)
{
    DespatchCommand request(QStringLiteral("signature"), "photo", QString(), AttachmentTimeout);
    request.reads();
    // Unlike FetchPhoto, this asks for a GIF, takes no connection and sets no width.
    request.number("id", sigid).replyAs(zelGIF, file);
    return request.send(DCConvention::Sent);
}

CommandAnswer DeleteJobPhoto(int book, const QDate &day, int photoid, const QString &name)
{
    // The photoid picks the picture to delete; name only appears in the description of the
    // request.
    DespatchCommand request(QStringLiteral("despatch"), "photo", QStringLiteral("delete"), DetailsTimeout);
    request.book(book).bdayYearFirst(day).attribute("optr", __global_zelusername).number("photoid", photoid);
    CommandAnswer a;
    a.answered = UnansweredSend::sendInOwnWords(
        {.fields = {{QStringLiteral("Job"), QString::number(book)}, {QStringLiteral("Attachment"), name}},
         .what = QStringLiteral("the deletion of job %1's attachment \"%2\"").arg(QString::number(book), name),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Delete")},
        [&] { return request.send(DCConvention::Sent); });
    a.saidAlready = request.saidAlready();
    const pugi::xml_node answer = XMLFindChild(request.replyRoot(), "job");
    a.silent = a.answered && !answer;
    a.accepted = a.answered && IsSuccess(answer);
    return a;
}

bool UploadJobFile(int book, const QDate &day, const QString &file, int contentType, const QString &flag)
{
    // The job travels as remoteId and remoteDay here, not through book() and bday() as elsewhere.
    DespatchCommand request(QStringLiteral("addsig"), UploadTimeout, "sig");
    request.number("remoteId", book)
        .attribute("remoteDay", XMLGetStringZELDateDDMMYYYY(day))
        .attribute("stop", QStringLiteral("2"))
        .attribute("realstopno", QStringLiteral("1"))
        .attribute("name", QString())
        .attribute("filename", QFileInfo(file).fileName());
    // The flag's text becomes the name of an attribute set to "true", so it has to be a valid XML
    // attribute name. An empty flag adds nothing.
    if (!flag.isEmpty())
        XMLSetAttribute(request.element(), flag, QStringLiteral("true"));
    // The upload needs the full path, whereas the filename attribute above carries only the last
    // part, "a.pdf" for "docs/a.pdf".
    request.upload(contentType, file);
    return request.send(DCConvention::Sent);
}

JobDocument DownloadJobDocument(const QString &kind, int book, const QDate &day)
{
    // Two requests in a row: the first has the server make the document, the second fetches it.
    // The result tells the failures apart: prepared not set means it was not made, and prepared
    // with an empty file means it was made but not saved here.
    JobDocument d;
    DespatchCommand make(QStringLiteral("despatch"), "pdf", kind, DetailsTimeout);
    // The document made to be read, and deleted as it is.
    make.reads();
    make.book(book).bdayYearFirst(day);
    if (!make.send(DCConvention::Sent) || !IsSuccess(make.replyFirst()))
        return d;
    d.prepared = true;
    // A leading "/tmp/" is cut off in any case of letters, so "/tmp/job12.pdf" is asked for as
    // "job12.pdf". Names without that prefix go out unchanged.
    QString name = XMLGetNodeString(make.replyFirst(), "filename");
    if (name.left(5).compare(u"/tmp/", Qt::CaseInsensitive) == 0)
        name = name.mid(5);
    // Named by its job, as the despatcher finds it in his documents folder.
    const QString file = platform::Shell::savedFileName(QStringLiteral("Job %1.pdf").arg(book));
    // With no local name to save under, this stops before the load, which would have the document
    // deleted on the server.
    if (file.isEmpty())
        return d;
    DespatchCommand load(QStringLiteral("zelpbinaryfiles"), "loadfile", QString(), DocumentTimeout);
    load.reads();
    load.attribute("delete", QStringLiteral("true")).attribute("filename", name).replyAs(zelPDF, file);
    if (load.send(DCConvention::Sent))
        d.file = load.replyFile();
    // Covers a failed send as well as a reply that left no file, so a partly written document does
    // not stay under the job's name. Removing a file that was not created does no harm.
    if (d.file.isEmpty())
        QFile::remove(file);
    return d;
}

CommandAnswer RemoveJobAsset(int book, const QDate &day, int asset)
{
    DespatchCommand request(QStringLiteral("despatch"), "asset", QStringLiteral("remove"), DetailsTimeout);
    request.attribute("optr", __global_zelusername).book(book).bdayYearFirst(day).number("asset", asset);
    CommandAnswer a;
    a.answered = request.send(DCConvention::Sent);
    const pugi::xml_node answer = XMLFindChild(request.replyRoot(), "asset");
    // A reply without an asset element counts as accepted; only an element that is present and not
    // a success is a refusal. MarkHubJob reports a missing element as silent instead.
    a.accepted = a.answered && (!answer || IsSuccess(answer));
    return a;
}

// ---- e-mail ---------------------------------------------------------------------------------

std::optional<QStringList> LoadJobEmailAddresses(int book, const QDate &day)
{
    DespatchCommand request(QStringLiteral("despatch"), "email", QStringLiteral("query"), DetailsTimeout);
    request.reads();
    request.book(book).bdayYearFirst(day);
    // No value means the request failed, while an empty list means the server answered without an
    // address. Callers should keep the two apart.
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    QStringList addresses;
    // The order of these names is the order of the list. Blank entries are skipped, but an address
    // given under two names appears twice.
    for (const char *name : {"oemail", "aemail", "eemail"}) {
        const QString address = XMLGetNodeString(request.replyFirst(), name).trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

CommandAnswer SendJobDetailsEmail(int book, const QDate &day, const QString &address)
{
    DespatchCommand request(QStringLiteral("despatch"), "email", QStringLiteral("send"), DetailsTimeout);
    request.saying(QStringLiteral("Sending…"));
    request.book(book).bdayYearFirst(day).attribute("email", address);
    // The return value is dropped on purpose, as both flags come from answered(), which has to be
    // read after this call.
    request.send(DCConvention::Always);
    // Whatever the reply says, it came.
    CommandAnswer a;
    a.answered = a.accepted = request.answered();
    return a;
}
