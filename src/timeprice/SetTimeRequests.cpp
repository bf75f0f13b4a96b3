/*
 * Builds the pricing requests and turns the replies that matter into a CommandAnswer. A save is
 * composed by a writer that SavePricePay runs on the root of its request, so a form can add
 * elements of its own before the single send; WritePricePayUpdate is the writer's usual content.
 * The rate check builds its own list of service lines and reads its reply itself.
 */
#include "timeprice/SetTimeRequests.h"

#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "timeprice/TimeRules.h"

namespace {

constexpr int RequestTimeout = 25;

// The node is a handle: passed by value, it still writes into the document it belongs to.
void set(pugi::xml_node e, const char *name, const QString &value)
{
    XMLSetAttribute(e, name, value);
}

void set(pugi::xml_node e, const char *name, qint64 value)
{
    XMLSetAttribute(e, name, QString::number(value));
}

// A moment as days since 30 December 1899 with the fraction of the day.
double dayNumber(const QDateTime &t)
{
    if (!t.isValid())
        return 0;
    // 1 January 1900 at 06:00 gives 2.25: two whole days and a quarter. An invalid moment gives 0,
    // the same as the starting midnight itself.
    return double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

int jobDayOf(const TZELJob &job)
{
    return ConvertDateTimeToLong(job.bday.startOfDay());
}

}

void WritePricePayUpdate(pugi::xml_node zel, const TZELJob &job, LineReturns returns, bool multiDriver)
{
    pugi::xml_node pp = zel.append_child("pricepay");
    // A valid timeC is what counts as completed here; it decides both the docket flag and, below,
    // whether pays are sent.
    const bool completed = job.timeC.isValid();
    set(pp, "command", QStringLiteral("update"));
    set(pp, "docket", completed ? QStringLiteral("true") : QStringLiteral("false"));
    set(pp, "cust", job.clno.trimmed());
    set(pp, "drno", job.driver);
    set(pp, "book", job.book);
    set(pp, "bday", jobDayOf(job));
    set(pp, "optr", __global_zelusername.trimmed());

    // When neither holds, each line still carries dpay, but as 0 whatever the job has in it.
    const bool withPay = PrefTimeModPays || completed;
    for (std::size_t s = 0; s < job.Stops.size(); ++s) {
        const TStop &stop = job.Stops[s];
        // Three stops give one puaddress without a stopno, then stopaddress 1 and stopaddress 2.
        pugi::xml_node e = pp.append_child(s == 0 ? "puaddress" : "stopaddress");
        set(e, "subno", stop.SCode);
        if (s > 0)
            set(e, "stopno", qint64(s));
        e.text().set(stop.SAddress.toUtf8().constData());
        // Service lines are written under stop 1 alone; the pickup and any further stops send only
        // their address.
        if (s != 1)
            continue;
        for (std::size_t k = 0; k < stop.SServices.size(); ++k) {
            // A line with a blank code is skipped but still uses up its number, so servno stays
            // the line's index in SServices: codes A, blank, B go out as 0 and 2.
            const TService &line = stop.SServices[k];
            if (line.Code.trimmed().isEmpty())
                continue;
            pugi::xml_node sv = e.append_child("service");
            set(sv, "code", line.Code.trimmed());
            set(sv, "units", WireQuantity(line.qty));
            set(sv, "dunits", WireQuantity(line.dqty));
            set(sv, "servno", qint64(k));
            set(sv, "schfee", WireCents(line.scharge));
            set(sv, "fee", WireCents(line.charge));
            set(sv, "gst", WireCents(line.gst));
            set(sv, "dpay", withPay ? WireCents(line.dpay) : 0);
            set(sv, "cstart", WireTime(line.cstart));
            set(sv, "cfinish", WireTime(line.cfinish));
            set(sv, "dstart", WireTime(line.dstart));
            set(sv, "dfinish", WireTime(line.dfinish));
            set(sv, "dbreak", line.dbreak);
            set(sv, "cbreak", line.cbreak);
            // With None the return attributes are left out altogether, not sent as zero.
            if (returns != LineReturns::None) {
                set(sv, "dreturn", line.dreturn);
                set(sv, "creturn", line.creturn);
            }
            if (returns == LineReturns::All)
                set(sv, "preturn", line.preturn);
        }
    }

    if (!PrefAllowMultiDriver || !multiDriver)
        return;
    // The day is written here as text, 5 March 2024 as 05032024, unlike the integer bday of the
    // pricepay element.
    pugi::xml_node md = zel.append_child("multidriver");
    set(md, "book", job.book);
    set(md, "bday", job.bday.toString(QStringLiteral("ddMMyyyy")));
    // Slots 1 to 5 are read, never slot 0, and a slot without a positive number falls back to the
    // job's own driver: driver 12 with slots 0, 7, 0, 0, 0 sends 12, 7, 12, 12, 12.
    for (int n = 1; n <= 5; ++n) {
        const int drno = job.multiDrno[std::size_t(n)];
        set(md, QStringLiteral("mdrno%1").arg(n).toLatin1().constData(), drno > 0 ? drno : job.driver);
    }
}

CommandAnswer SavePricePay(const TZELJob &job, LineReturns returns)
{
    return SavePricePay([&](pugi::xml_node zel) { WritePricePayUpdate(zel, job, returns); });
}

void MarkJobCosted(const TZELJob &job)
{
    DespatchCommand request(QStringLiteral("despatch"), "job", QStringLiteral("mask"), RequestTimeout);
    request.attribute("mask", QStringLiteral("set"))
        .attribute("mode", QStringLiteral("jobcosted"))
        .number("driver", job.driver)
        .book(job.book)
        .bday(job.bday);
    request.send(DCConvention::Always);
}

void SendCostingEmail(const QString &clno, int book, int jobDay)
{
    DespatchCommand mail(QStringLiteral("despatch"), "email", QStringLiteral("send"), RequestTimeout);
    mail.text("clno", clno).book(book).bdayInteger(jobDay).attribute("attachment", QStringLiteral("true"));
    mail.send(DCConvention::Always);
}

CommandAnswer SavePricePay(const SaveWriter &write)
{
    // Checked before the writer runs, so without a connection nothing is composed.
    if (!FZELP) {
        CommandAnswer none;
        none.reason = QStringLiteral("Not connected to the server.");
        return none;
    }
    DespatchCommand request(QStringLiteral("despatch"), "pricepay", QString(), RequestTimeout);
    // The writer appends its own pricepay element, so the one the request starts with is taken out
    // first. Its parent must be fetched before the removal, while the element still leads to it.
    pugi::xml_node zel = request.element().parent();
    zel.remove_child(request.element());
    write(zel);
    CommandAnswer a = SendCommand(request, DCConvention::Standard);
    // A refusal keeps the reason SendCommand gave unless the reply carries a message of its own.
    if (!a.answered)
        a.reason = NoAnswerText();
    else if (!a.accepted)
        if (const QString why = request.replyText(u"message"); !why.isEmpty())
            a.reason = why;
    return a;
}

CommandAnswer CheckRateCodes(const TZELJob &job)
{
    CommandAnswer a;
    const TStop *delivery = job.GetStopNo(1);
    if (!FZELP || !delivery || delivery->SServices.empty())
        return a;
    DespatchCommand request(QStringLiteral("despatch"), "pricepay", QString(), RequestTimeout);
    request.reads();
    // Sent as a day number with 15 significant digits; a five-digit day leaves ten decimals, far
    // finer than a millisecond. If timeB is invalid too, 0 is sent.
    const QDateTime btime = job.timeR.isValid() ? job.timeR : job.timeB;
    request.book(job.book)
        .bdayInteger(jobDayOf(job))
        .number("driver", job.driver)
        .number("frs", job.Stops[0].SCode)
        .number("tos", delivery->SCode)
        .text("clno", job.clno)
        .attribute("btime", QString::number(dayNumber(btime), 'g', 15))
        .attribute("dpay", QStringLiteral("True"));
    const auto addService = [&](const TService &line, int rateno) {
        pugi::xml_node sv = request.element().append_child("service");
        set(sv, "abbrev", line.Code);
        set(sv, "rateno", rateno);
        set(sv, "qty", WireQuantity(line.qty));
    };
    // The first line goes twice, as rateno 0 and again as 1: lines A and B give A 0, A 1, B 2.
    // Blank codes are not skipped here, unlike in the save.
    addService(delivery->SServices.front(), 0);
    for (std::size_t k = 0; k < delivery->SServices.size(); ++k)
        addService(delivery->SServices[k], int(k) + 1);
    a.answered = request.send(DCConvention::Sent);
    if (!a.answered)
        return a;
    // The status is looked for in the second element under the reply's root when there is one,
    // else the first, and one level further down if that element has a child.
    pugi::xml_node node = XMLFirstElement(request.replyRoot());
    if (XMLNextElement(node))
        node = XMLNextElement(node);
    if (XMLFirstElement(node))
        node = XMLFirstElement(node);
    // Only FAILURE refuses; any other status counts as accepted.
    a.accepted = !HasStatus(node, u"FAILURE");
    if (!a.accepted)
        a.reason = XMLGetNodeString(node, "message");
    return a;
}
