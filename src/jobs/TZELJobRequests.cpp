// The full job's requests: quote, pay pricing, job start and finish times and
// return-trip minutes. None shows anything; false means no reply.
#include "jobs/TZELJob.h"

#include "jobs/FieldText.h"
#include "jobs/Gst.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/StateReset.h"

#include <QEventLoop>
#include <QPointer>

namespace {

// In seconds, shared by the pricing and time requests here; the status read instead takes 10 in
// LoadZELJob and the caller's figure in PostJobStatus.
constexpr int RequestTimeout = 25;

Currency quantity(const pugi::xml_node &xml, const char *name)
{
    // Units are held as Currency like the money fields, so zero tests and the default of one unit
    // work on the same type.
    return Currency::fromDouble(XMLGetNodeDouble(xml, name));
}

bool isFlatOrExtra(QChar basis)
{
    // Folding the case first lets a basis of 'f' or 'e' count just as 'F' or 'E' does.
    const QChar b = basis.toUpper();
    return b == QLatin1Char('F') || b == QLatin1Char('E');
}

// A hhmm integer as a time of day; 0 and nonsense are "not set".
QTime shortTime(const pugi::xml_node &xml, const char *name)
{
    const int hhmm = XMLGetNodeInteger(xml, name);
    return hhmm > 0 ? ConvertZELTimeToTime(hhmm) : QTime();
}

// The head the job's despatch requests share: command, job number and job day.
void jobRequestHead(DespatchCommand &request, int book, const QDate &bday)
{
    // The despatch requests give the day through bdayYearFirst, whereas the booking requests in
    // PriceJob and AddJobStatus use bday, so a booking request can't simply borrow this helper.
    request.book(book).bdayYearFirst(bday);
}

// The reply's first element when it is named name and is not an error answer.
pugi::xml_node firstReplyChildNamed(const DespatchCommand &request, const char *name)
{
    // A wrong name and an error answer both come back as an empty node, which tests false, so
    // callers need one check for either.
    const pugi::xml_node first = XMLFirstElement(request.replyRoot());
    if (!XMLNameIs(first, name) || XMLGetNodeString(first, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0)
        return {};
    return first;
}

const QString Despatch = QStringLiteral("despatch");

// The order is tied to the fields array in sendStopTimes: an even index is a start and belongs to
// the first stop, an odd one is a finish and belongs to the last. Reordering here without changing
// that array would put times into the wrong fields.
const char *const ExtraTimeKinds[4] = {"startjob", "finishjob", "startjobdriver", "finishjobdriver"};

}

// Merges one priced service element into a line while respecting what must stay. A line with f10
// set keeps its charge and scharge but still takes the server's pay and levies; with fixedLineZero
// set, charge, pay and levies are left alone altogether. Descriptions and quantities are refreshed
// in either case.
void TZELJob::readPricedLine(TService &line, const pugi::xml_node &service, bool fixedLineZero) const
{
    line.rateno = XMLGetNodeInteger(service, "number");
    line.Code = FieldText(XMLGetNodeString(service, "code"), 10);
    line.desc = FieldText(XMLGetNodeString(service, "name"), 20);
    const QChar basis = XMLGetNodeChar(service, "basis");
    // A reply without a basis leaves the line's own in place, and the tests for extra and flat
    // lines below then work from that one.
    if (!basis.isNull())
        line.basis = basis;
    const bool extra = line.basis.toUpper() == QLatin1Char('E');

    if (!fixedLineZero) {
        if (!line.f10) {
            line.charge = XMLGetNodeCents(service, "fee");
            line.scharge = XMLGetNodeCents(service, "schfee");
        }
        line.dpay = XMLGetNodeCents(service, "pay");
        line.levy = XMLGetNodeCents(service, "levy");
        line.levygst = XMLGetNodeCents(service, "levygst");
    }
    // Must follow the charge block, because GstOnCharge works from line.charge. A fixed-price line
    // zero keeps its old GST unless its basis is 'E'.
    if (!fixedLineZero || extra) {
        const Currency serverGst = XMLGetNodeCents(service, "gst");
        // A hand-typed charge is kept, so its GST must follow that charge,
        // not the server's price; a line the server charges no GST on stays free.
        line.gst = line.f10 && !serverGst.isZero() ? GstOnCharge(line.charge) : serverGst;
    }
    line.qty = quantity(service, "units");
    line.dqty = quantity(service, "dunits");
    // A flat or extra line is charged once, so a reply of basis 'F' with units 0 ends up with a
    // quantity of 1; on another basis the 0 stands. dqty gets no such default.
    if (isFlatOrExtra(line.basis) && line.qty.isZero())
        line.qty = Currency::fromUnits(1);
}

bool TZELJob::PriceJob()
{
    if (!FZELP)
        return false;
    // The driver-pay variant of the quote is asked for once timeC holds a valid time; until then a
    // plain quote is requested.
    DespatchCommand request(QStringLiteral("booking"), "booking",
                            timeC.isValid() ? QStringLiteral("QUOTEWITHDPAY") : QStringLiteral("QUOTE"), RequestTimeout);
    request.reads();
    request.book(book).number("quotebook", book).bday(bday).flag("smartrating", true);
    CreateXMLJob(request.element(), true);
    if (!request.send(DCConvention::Sent))
        return false;

    const pugi::xml_node reply = request.reply();
    // The fixed price protects just the line with servno 0 of each stop; the other lines are still
    // repriced from the reply.
    const bool fixedPrice = IsFixedPrice();
    for (pugi::xml_node stopEl = XMLFindChild(reply, "stopaddress"); stopEl;
         stopEl = XMLNextSibling(stopEl, "stopaddress")) {
        // stopno is used directly as an index into Stops, so it must lie between 0 and size - 1.
        // With three stops, a stopno of 3 ends the reading, and the stops already read keep their
        // new prices.
        const int stopno = XMLGetNodeInteger(stopEl, "stopno");
        if (stopno < 0 || stopno >= int(Stops.size()))
            break;
        for (pugi::xml_node svc = XMLFindChild(stopEl, "service"); svc; svc = XMLNextSibling(svc, "service")) {
            const int servno = XMLGetNodeInteger(svc, "servno");
            TService *line = Stops[std::size_t(stopno)].GetServNumber(servno, true);
            if (line)
                readPricedLine(*line, svc, fixedPrice && servno == 0);
        }
    }
    // True says that a reply came, even one without any stop elements, in which case no line has
    // changed.
    return true;
}

// A pay pricing request; the job goes with it when it is to be priced, and
// the times of the lines are read only from a plain load.
static bool sendPricePay(TZELJob &job, const QString &command, bool withJob, QString *refused = nullptr,
                         const std::function<bool()> &take = {})
{
    if (!FZELP)
        return false;
    DespatchCommand request(Despatch, "pricepay", command, RequestTimeout);
    // Priced, not saved.
    request.reads();
    jobRequestHead(request, job.book, job.bday);
    if (withJob)
        job.CreateXMLJob(request.element(), true);
    if (!request.send(DCConvention::Sent))
        return false;
    // The text is written only on a refusal and otherwise left as the caller passed it. A refusal
    // doesn't change the return value by itself, so a caller that cares must look at the text as
    // well as at the result.
    if (refused) {
        // An error answer, or a status of failure, in whichever attribute the server gave its reason.
        const pugi::xml_node first = request.replyFirst();
        // The reason is searched for in order: ERROR, then REASON, then message, and the first
        // that isn't empty wins. The fixed sentence makes sure a refusal never leaves the text
        // empty, so callers can use emptiness as their test.
        if (XMLGetNodeString(first, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0
            || HasStatus(first, "FAILED") || HasStatus(first, "FAILURE")) {
            *refused = XMLGetNodeString(first, "ERROR");
            for (const char *other : {"REASON", "message"})
                if (refused->isEmpty())
                    *refused = XMLGetNodeString(first, other);
            if (refused->isEmpty())
                *refused = QStringLiteral("The server refused it.");
        }
    }
    // Asked once the reply is in and before the job is touched, so the caller can still decline
    // the prices, for instance when the job has moved on meanwhile. Declining returns true, since
    // a reply did come.
    if (take && !take())
        return true;
    // withJob doubles as notimes: a reply to a job sent for pricing must not overwrite the start,
    // finish, break and return times held in the job.
    return job.LoadPricePayDetails(request.replyRoot(), withJob);
}

// Sends no job, just its number and day, so the reply's times are read into the lines as well as
// its prices.
bool TZELJob::LoadExtraPayInfo(QString *refused)
{
    return sendPricePay(*this, QStringLiteral("load"), false, refused);
}

bool TZELJob::PricePay(const std::function<bool()> &take)
{
    return sendPricePay(*this, QStringLiteral("price"), true, nullptr, take);
}

bool TZELJob::PriceGlimstrowJob()
{
    return sendPricePay(*this, QStringLiteral("priceglimstrow"), true);
}

// Applies a pay pricing reply to lines the job already has, matching by stop number, service
// number and code. With notimes set, the times, breaks, return minutes and drno of each line stay
// as they are.
bool TZELJob::LoadPricePayDetails(const pugi::xml_node &xml, bool notimes)
{
    const pugi::xml_node reply = TFZELP::GetFirstNode(QStringLiteral("pricepay"), xml);
    for (pugi::xml_node stopEl = XMLFindChild(reply, "stopaddress"); stopEl;
         stopEl = XMLNextSibling(stopEl, "stopaddress")) {
        TStop *stop = GetStopNo(XMLGetNodeInteger(stopEl, "stopno"));
        // A stop number the job doesn't have is passed over, while an unknown service number
        // further down ends the reading of that one stop.
        if (!stop)
            continue;
        for (pugi::xml_node svc = XMLFindChild(stopEl, "service"); svc; svc = XMLNextSibling(svc, "service")) {
            TService *line = stop->GetServNumber(XMLGetNodeInteger(svc, "servno"), false);
            if (!line)
                break;
            // A hand-priced line is skipped whole here, including its pay and times, unlike in
            // readPricedLine, which protects just the charges and reworks the GST.
            if (line->f10)
                continue;
            line->rateno = XMLGetNodeInteger(svc, "number");
            const QString code = XMLGetNodeString(svc, "code");
            // Prices, quantities and times are taken only when the reply's code equals the line's,
            // ignoring case, so figures for another service don't land on this line.
            if (code.compare(line->Code, Qt::CaseInsensitive) != 0)
                continue;
            line->Code = FieldText(code, 10);
            line->desc = FieldText(XMLGetNodeString(svc, "name"), 20);
            const Currency dpay = XMLGetNodeCents(svc, "dpay");
            // A positive dpay wins over pay: dpay 0 with pay 45.00 gives 45.00, while dpay 50.00
            // with pay 45.00 gives 50.00.
            line->dpay = dpay > Currency() ? dpay : XMLGetNodeCents(svc, "pay");
            line->scharge = XMLGetNodeCents(svc, "schfee");
            line->charge = XMLGetNodeCents(svc, "fee");
            const QChar basis = XMLGetNodeChar(svc, "basis");
            // A missing basis becomes a blank here instead of keeping the old one, so the default
            // quantity of 1 below doesn't apply to such a line.
            line->basis = basis.isNull() ? QLatin1Char(' ') : basis;
            line->gst = XMLGetNodeCents(svc, "gst");
            line->qty = quantity(svc, "units");
            line->dqty = quantity(svc, "dunits");
            if (!notimes) {
                line->cstart = shortTime(svc, "cstart");
                line->cfinish = shortTime(svc, "cfinish");
                line->dstart = shortTime(svc, "dstart");
                line->dfinish = shortTime(svc, "dfinish");
                line->dbreak = XMLGetNodeInteger(svc, "dbreak");
                line->cbreak = XMLGetNodeInteger(svc, "cbreak");
                line->dreturn = XMLGetNodeInteger(svc, "dreturn");
                line->creturn = XMLGetNodeInteger(svc, "creturn");
                line->preturn = XMLGetNodeInteger(svc, "preturn");
                line->drno = XMLGetNodeInteger(svc, "drno");
            }
            if (isFlatOrExtra(line->basis) && line->qty.isZero())
                line->qty = Currency::fromUnits(1);
        }
    }
    return true;
}

// Loads or saves the four extra times in a single request with one element per kind. Both ways end
// by reading the reply back into the fields, so after a save the job holds the times the server
// returned.
bool TZELJob::sendStopTimes(bool save)
{
    // Starts belong to the first stop and finishes to the last, so a job with fewer than two stops
    // has nowhere to hang them.
    if (!FZELP || Stops.size() < 2)
        return false;
    const int lastStop = int(Stops.size()) - 1;
    // Pointers, so the same loop index serves for sending a time and for storing the one returned.
    // For k = 2 that is startJobDriver, sent as "startjobdriver" with the first stop's id and
    // stopno 0.
    std::array<QDateTime *, 4> fields = {&startJob, &finishJob, &startJobDriver, &finishJobDriver};

    const QString command = save ? QStringLiteral("stoptime") : QStringLiteral("load");
    DespatchCommand request(Despatch, "stoptime", command, RequestTimeout);
    if (!save)
        request.reads();
    for (int k = 0; k < 4; ++k) {
        const bool start = k % 2 == 0;
        const TStop &stop = start ? Stops.front() : Stops.back();
        // The request is created with its first element already in place, so a new one is needed
        // from the second kind on.
        if (k > 0)
            request.nextElement(command);
        if (save) {
            request.attribute("kind", QString::fromLatin1(ExtraTimeKinds[k]))
                .number("stopid", stop.stopid)
                .number("stopno", start ? 0 : lastStop);
            jobRequestHead(request, book, bday);
            request.number("driver", driver).optr().dateTime("time", *fields[k]);
        } else {
            request.number("stopid", stop.stopid).attribute("type", QString::fromLatin1(ExtraTimeKinds[k]));
        }
    }
    if (!request.send(DCConvention::Sent))
        return false;

    // Elements are matched by type and not by position, so the server may answer in any order; a
    // kind absent from the reply leaves its field unchanged.
    for (pugi::xml_node el = XMLFindChild(request.replyRoot(), "stoptime"); el;
         el = XMLNextSibling(el, "stoptime")) {
        const QString type = XMLGetNodeString(el, "type");
        for (int k = 0; k < 4; ++k)
            if (type.compare(QLatin1String(ExtraTimeKinds[k]), Qt::CaseInsensitive) == 0)
                *fields[k] = XMLGetNodeDateTime(el, "time");
    }
    return true;
}

bool TZELJob::LoadExtraJobTimes()
{
    return sendStopTimes(false);
}

bool TZELJob::SaveExtraJobTimes()
{
    return sendStopTimes(true);
}

bool TZELJob::LoadReturnTimes()
{
    if (!FZELP)
        return false;
    DespatchCommand request(Despatch, "returntime", QStringLiteral("load"), RequestTimeout);
    request.reads();
    jobRequestHead(request, book, bday);
    if (!request.send(DCConvention::Sent))
        return false;
    const pugi::xml_node reply = firstReplyChildNamed(request, "returntime");
    if (!reply)
        return false;
    // Return minutes are kept on the lines of stop 1. Without such a stop the elements are passed
    // over and the result is still true.
    TStop *stop = GetStopNo(1);
    for (pugi::xml_node el = reply.first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element || !stop)
            continue;
        TService *line = stop->GetServNumber(XMLGetNodeInteger(el, "line"), false);
        if (!line)
            continue;
        // The plain attribute wins over the calculated one by being present, not by its value:
        // pickup="0" with pickupcalc="35" stores 0. With neither present the line keeps its
        // minutes. The drop pair below follows the same rule.
        if (XMLHasAttribute(el, "pickup"))
            line->preturn = XMLGetNodeInteger(el, "pickup");
        else if (XMLHasAttribute(el, "pickupcalc"))
            line->preturn = XMLGetNodeInteger(el, "pickupcalc");
        if (XMLHasAttribute(el, "drop"))
            line->creturn = XMLGetNodeInteger(el, "drop");
        else if (XMLHasAttribute(el, "dropcalc"))
            line->creturn = XMLGetNodeInteger(el, "dropcalc");
    }
    return true;
}

bool TZELJob::SaveReturnTimes()
{
    if (!FZELP)
        return false;
    DespatchCommand request(Despatch, "returntime", QStringLiteral("save"), RequestTimeout);
    jobRequestHead(request, book, bday);
    if (const TStop *stop = GetStopNo(1)) {
        for (std::size_t j = 0; j < stop->SServices.size(); ++j) {
            const TService &line = stop->SServices[j];
            // Return minutes are sent just for lines with basis 'T'. The line attribute stays the
            // position in SServices, counted from 0 with skipped lines included, so lines of basis
            // F, T, T send 1 and 2.
            if (line.basis != QLatin1Char('T'))
                continue;
            pugi::xml_node serv = request.element().append_child("serv");
            XMLSetAttribute(serv, "line", XMLGetString(int(j)));
            XMLSetAttribute(serv, "pickup", XMLGetString(line.preturn));
            XMLSetAttribute(serv, "drop", XMLGetString(line.creturn));
        }
    }
    if (!request.send(DCConvention::Sent))
        return false;
    // A reply alone isn't success here: it must also begin with a returntime element that isn't an
    // error answer.
    return bool(firstReplyChildNamed(request, "returntime"));
}

namespace {

// The booking status request's version and its `booking` element.
void AddJobStatus(DespatchCommand &request, int book, const QDate &bday, bool fromDocket)
{
    request.attribute("version", QStringLiteral("1.0")).attribute("id", QString());
    request.addElement("booking")
        .book(book)
        .bday(bday)
        .attribute("cust", QStringLiteral("*"))
        .flag("fromdocket", fromDocket)
        .attribute("command", QStringLiteral("STATUS"));
}

}

namespace {

// A job's booking read on its way, and those waiting for its answer.
struct StatusRead {
    int book;
    QDate bday;
    bool fromDocket;
    QPointer<TFZELP> connection; // gone with the connection, and its answer with it
    quint64 issuedAs;            // the connections' count of requests once it was asked
    std::vector<std::function<void(const DespatchReply &)>> waiting;
};

std::vector<std::shared_ptr<StatusRead>> &statusReads()
{
    // A local static is built on first use, so the list is ready whenever it is called, whatever
    // order the program's static objects are set up in.
    static std::vector<std::shared_ptr<StatusRead>> reads;
    return reads;
}

// The constant exists for its initialiser, which registers the clearing of the list at start-up;
// nothing reads its value.
const bool statusReadsReset = platform::addStateReset(platform::StateLayer::Jobs, [] { statusReads().clear(); });

// The same read asked last of all, its answer still to come: it answers
// another asking for it too. Null when there is none.
std::shared_ptr<StatusRead> readOnItsWay(int book, const QDate &bday, bool fromDocket)
{
    // The count of issued requests must still equal the one noted when the read was posted. Any
    // request since then, such as a save, could have changed the job, and the older answer might
    // then miss that change. Entries whose connection is gone are never matched.
    for (const std::shared_ptr<StatusRead> &read : statusReads())
        if (read->book == book && read->bday == bday && read->fromDocket == fromDocket && read->connection
            && read->issuedAs == TFZELP::requestsIssued())
            return read;
    return nullptr;
}

// The job a read on its way brings, waited for as a request of one's own is.
std::optional<TZELJob> awaitRead(StatusRead &read, bool *answered)
{
    struct Outcome {
        bool answered = false;
        std::optional<TZELJob> job;
    };
    // The answer may come after this function has returned, so the callback shares ownership of
    // the outcome and reaches the loop through a QPointer, never through references to locals.
    auto outcome = std::make_shared<Outcome>();
    const platform::PressWait wait(QStringLiteral("Waiting…"));
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    read.waiting.push_back([outcome, waiting](const DespatchReply &reply) {
        outcome->answered = reply.answered();
        if (reply.reply())
            outcome->job = TZELJob::fromXML(reply.replyRoot().first_child(), true);
        if (waiting)
            waiting->quit();
    });
    // A connection freed meanwhile answers nothing more.
    QObject::connect(read.connection, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    // If the loop ended because the connection was destroyed, the outcome is untouched: answered
    // is false and there is no job.
    if (answered)
        *answered = outcome->answered;
    return std::move(outcome->job);
}

}

// Asks for a job's status without waiting. If the same read is already on its way, done joins its
// waiting list and no second request goes out; timeoutSeconds then has no effect, as the earlier
// request keeps its own.
bool PostJobStatus(int book, const QDate &bday, std::function<void(const DespatchReply &)> done, QString *requestText,
                   TFZELP *connection, bool fromDocket, int timeoutSeconds)
{
    // Built before looking for a read to share, so requestText is filled in either case.
    DespatchCommand request(QStringLiteral("booking"), "version", QString(), timeoutSeconds);
    request.reads();
    AddJobStatus(request, book, bday, fromDocket);
    if (requestText)
        *requestText = request.requestText();
    if (const std::shared_ptr<StatusRead> read = readOnItsWay(book, bday, fromDocket)) {
        read->waiting.push_back(std::move(done));
        return true;
    }
    // A null connection is recorded as FZELP, so that the QPointer watches the object whose
    // deletion would end the read.
    auto read = std::make_shared<StatusRead>(
        StatusRead{book, bday, fromDocket, connection ? connection : FZELP, 0, {}});
    read->waiting.push_back(std::move(done));
    const bool posted = request.via(connection).post([read](const DespatchReply &reply) {
        // Taken off the list before anyone is told, so a callback asking for the same job starts a
        // fresh read instead of joining a finished one. The waiting list is moved out so that
        // nothing a callback does can alter it during the loop.
        std::erase(statusReads(), read);
        const auto waiting = std::move(read->waiting);
        for (const auto &answer : waiting)
            if (answer)
                answer(reply);
    });
    if (!posted)
        return false;
    // Noted after posting, so the count includes this request itself; taken earlier, it would
    // never match and no read could be shared.
    read->issuedAs = TFZELP::requestsIssued();
    statusReads().push_back(read);
    return true;
}

// Waits for the job and separates two kinds of failure: no job with answered false means no reply
// came, no job with answered true means the server replied without a usable job. answered may be
// null.
std::optional<TZELJob> LoadZELJob(int book, const QDate &bday, bool fromDocket, bool *answered)
{
    if (answered)
        *answered = false;
    if (!FZELP)
        return std::nullopt;
    // The local shared_ptr keeps the read alive while awaitRead runs its loop, even though the
    // answer takes it off the list meanwhile.
    if (const std::shared_ptr<StatusRead> read = readOnItsWay(book, bday, fromDocket))
        return awaitRead(*read, answered);
    DespatchCommand request(QStringLiteral("booking"), "version", QString(), 10);
    request.reads();
    AddJobStatus(request, book, bday, fromDocket);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    if (answered)
        *answered = true;
    if (!request.reply())
        return std::nullopt;
    return TZELJob::fromXML(request.replyRoot().first_child(), true);
}
