/*
 * Reads a booking element into a full job, writes the job onto a request element, and answers
 * questions about the job held in memory. Reading takes the booking's own values first, then its
 * children in document order, and ends with the steps that need complete lists. Positions carry
 * meaning throughout: stop 0 is the pickup, stop 1 the first delivery, whose first line is the
 * primary service and whose extra information holds the rate overrides. The writer derives element
 * names, stop numbers and service numbers from the same positions, so inserting or removing a stop
 * or line renumbers those after it.
 */
#include "jobs/TZELJob.h"

#include "jobs/FieldText.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/TextTools.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <algorithm>

namespace {

QString text(const pugi::xml_node &xml, const char *name, int length)
{
    return FieldText(XMLGetNodeString(xml, name), length);
}

bool isTrueText(const pugi::xml_node &xml, const char *name)
{
    return XMLGetNodeString(xml, name).compare(u"true", Qt::CaseInsensitive) == 0;
}

// The goods lines' instructions travel in a "DIM" note as a line
// "Instructions: ..."; empty when the note has none.
QString instructionsOfDimNote(const QString &note)
{
    static const QString marker = QStringLiteral("Instructions: ");
    const int at = note.indexOf(marker);
    if (at < 0)
        return {};
    // The marker is 14 characters long, so for a note starting "Instructions: Keep dry" the copy
    // begins at 14 and runs to the next line break or the end of the note. Only the first marker
    // counts, and its case must match.
    const int from = at + marker.size();
    int to = from;
    while (to < note.size() && note[to] != QLatin1Char('\n') && note[to] != QLatin1Char('\r'))
        ++to;
    return note.mid(from, to - from).trimmed();
}

// Orders by category, then by code, both without regard to case. Two equal assets give false
// either way round, which the sort requires of its comparison.
bool assetBefore(const TAsset &a, const TAsset &b)
{
    const int byCat = a.acat.compare(b.acat, Qt::CaseInsensitive);
    if (byCat != 0)
        return byCat < 0;
    return a.code.compare(b.code, Qt::CaseInsensitive) < 0;
}

}

TZELJob TZELJob::fromXML(const pugi::xml_node &xml, bool withpay)
{
    TZELJob job;
    const pugi::xml_node booking = XMLFindSelfOrSibling(xml, "booking");
    // A caller can recognise this empty job by its book number, which is still 0.
    if (!booking)
        return job;
    job.readBookingAttributes(booking);
    const bool firstStopIsPickup = !isTrueText(booking, "pickupisdrop");

    QString instructions;
    for (pugi::xml_node child = booking.first_child(); child; child = child.next_sibling()) {
        if (XMLNameIs(child, "puaddress")) {
            TStop stop = TStop::fromXML(child, true, withpay);
            // The booking's own pickup times outrank those the pickup element gave, nested stop
            // times included, but only when they are set.
            const QDateTime arrived = XMLGetZELNodeDateTime(booking, "arrivepu");
            const QDateTime left = XMLGetZELNodeDateTime(booking, "leavepu");
            if (arrived.isValid())
                stop.SArrive = arrived;
            if (left.isValid())
                stop.SLeave = left;
            job.Stops.push_back(std::move(stop));
        } else if (XMLNameIs(child, "stopaddress")) {
            job.Stops.push_back(TStop::fromXML(child, false, withpay));
        } else if (XMLNameIs(child, "asset")) {
            TAsset asset;
            asset.code = text(child, "code", 20);
            asset.id = XMLGetNodeInteger(child, "id");
            asset.acat = text(child, "cat", 10);
            job.assets.push_back(asset);
        } else if (XMLNameIs(child, "note")) {
            TNote note = TNote::fromXML(child);
            // A DIM note serves only to carry the instructions and is not kept among the job's
            // notes. With several such notes, the last one that has instructions wins.
            if (note.code.compare(u"DIM", Qt::CaseInsensitive) == 0) {
                const QString found = instructionsOfDimNote(note.note);
                if (!found.isEmpty())
                    instructions = found;
            } else {
                job.notes.push_back(std::move(note));
            }
        } else if (XMLNameIs(child, "goodsdetail")) {
            job.dimensions.push_back(TDimensions::fromXML(child));
        }
    }
    // This waits until the loop is over because a goods line may come before or after the note.
    // The one text goes onto every goods line.
    if (!instructions.isEmpty())
        for (TDimensions &d : job.dimensions)
            d.instructions = instructions;
    // Whichever stop element came first is stop 0, and its flag comes from the booking, replacing
    // what TStop::fromXML set.
    if (!job.Stops.empty())
        job.Stops.front().isPickup = firstStopIsPickup;
    // The stable sort keeps assets with the same category and code in the order they arrived.
    std::stable_sort(job.assets.begin(), job.assets.end(), assetBefore);
    return job;
}

void TZELJob::readBookingAttributes(const pugi::xml_node &b)
{
    book = XMLGetNodeInteger(b, "book");
    bday = XMLGetNodeDate(b, "bday");
    pieces = XMLGetNodeInteger(b, "pieces");
    weight = XMLGetNodeInteger(b, "weight");
    volume = XMLGetNodeInteger(b, "volume");
    clno = text(b, "cust", 10);
    cname = text(b, "name", 30);
    caller = text(b, "caller", 30);
    vehicle = text(b, "vehicle", 30);
    ownno = text(b, "userno", 30);
    flags = text(b, "flags", 10);
    ref1 = text(b, "ref1", 30);
    ref2 = text(b, "ref2", 30);
    projectID = XMLGetNodeInteger(b, "projectid");
    servarea = XMLGetNodeInteger(b, "sa");
    company = XMLGetNodeInteger(b, "company");
    // The driver arrives as allocatedTo, but the writer sends it as drno.
    driver = XMLGetNodeInteger(b, "allocatedTo");
    palletNote = XMLGetNodeString(b, "palletNote");
    driver2 = XMLGetNodeInteger(b, "driver2");
    // An R anywhere in the type marks a return job; the writer sends back a plain R, without other
    // letters.
    ReturnJob = XMLGetNodeString(b, "btype").contains(QLatin1Char('R'));
    timeB = XMLGetZELNodeDateTime(b, "btime");
    timeA = XMLGetZELNodeDateTime(b, "atime");
    timeC = XMLGetZELNodeDateTime(b, "ctime");
    timeP = XMLGetZELNodeDateTime(b, "ptime");
    timeAP = XMLGetZELNodeDateTime(b, "arrivepu");
    timeR = XMLGetZELNodeDateTime(b, "reqtime");
    timeE = XMLGetZELNodeDateTime(b, "etatime");
    queriesExist = XMLGetNodeBoolean(b, "queriesExist");
    isNegotiated = XMLGetNodeBoolean(b, "isnegotiated");
    pickupBat = text(b, "pickupbat", 1);
    deliveryBat = text(b, "deliverybat", 1);
    despnote = text(b, "despnote", 70);
    box = text(b, "box", 1);
    boxno = XMLGetNodeInteger(b, "boxno") - 1;
    remoteInfo = text(b, "offloadinfo", 30);
    optrB = text(b, "optr", 20);
    overriderating = XMLGetNodeBoolean(b, "overriderating");
    optrA = text(b, "allocby", 20);
    IsCosted = isTrueText(b, "jobcosted");
    requirePreload = isTrueText(b, "reqpreload");
    levy = XMLGetNodeCurrency(b, "levy");
    levygst = XMLGetNodeCurrency(b, "levygst");
    // The four numbered attributes are two pairs of start and finish, and the writer must keep the
    // same order.
    broxTime1[0] = XMLGetZELNodeDateTime(b, "brox0");
    broxTime1[1] = XMLGetZELNodeDateTime(b, "brox1");
    broxTime2[0] = XMLGetZELNodeDateTime(b, "brox2");
    broxTime2[1] = XMLGetZELNodeDateTime(b, "brox3");
    for (int i = 0; i < 6; ++i)
        breaks[i] = XMLGetNodeInteger(b, QStringLiteral("breaks%1").arg(i));
    // While a changed ready time is set, the writer sends it in place of timeR, so a job just read
    // has to start without one.
    reqTimeChanged = QDateTime();
    reqTimeChangeReason.clear();
}

bool TZELJob::CreateXMLJob(pugi::xml_node xml, bool isreplace) const
{
    return CreateXMLJobWithDriverTimes(xml, isreplace, false);
}

// Adds to xml without clearing it, so a second call on the same element would append every stop
// again. The result is true in all cases.
bool TZELJob::CreateXMLJobWithDriverTimes(pugi::xml_node xml, bool isreplace, bool withdrivertimes) const
{
    XMLSetAttribute(xml, "cust", XMLGetString(clno));
    XMLSetAttribute(xml, "drno", XMLGetString(driver));
    XMLSetAttribute(xml, "ref1", XMLGetString(ref1));
    XMLSetAttribute(xml, "ref2", XMLGetString(ref2));
    XMLSetAttribute(xml, "userno", XMLGetString(ownno));
    XMLSetAttribute(xml, "volume", XMLGetString(volume));
    XMLSetAttribute(xml, "caller", XMLGetString(caller));
    XMLSetAttribute(xml, "newbtime", QStringLiteral("true"));
    XMLSetAttribute(xml, "btime", XMLGetStringDateTimeYYYYMMDD(timeB));
    // These times are read for every installation but sent only for these two settings.
    if (__global_specific.compare(u"brox", Qt::CaseInsensitive) == 0 || __global_specific.compare(u"dwe", Qt::CaseInsensitive) == 0) {
        XMLSetAttribute(xml, "brox0", XMLGetStringDateTime(broxTime1[0]));
        XMLSetAttribute(xml, "brox1", XMLGetStringDateTime(broxTime1[1]));
        XMLSetAttribute(xml, "brox2", XMLGetStringDateTime(broxTime2[0]));
        XMLSetAttribute(xml, "brox3", XMLGetStringDateTime(broxTime2[1]));
    }
    for (int i = 0; i < 6; ++i)
        XMLSetAttribute(xml, QStringLiteral("breaks%1").arg(i), XMLGetString(breaks[i]));
    // A ready time changed on screen outranks the loaded one and takes its reason along. Only the
    // changed time has a form that depends on isreplace; the loaded one has a single form. With
    // neither set, no reqtime is added.
    if (reqTimeChanged.isValid()) {
        XMLSetAttribute(xml, "reqtime", isreplace ? ConvertDateTimeToYYYYMMDDHHMMSS(reqTimeChanged)
                                                  : XMLGetStringDateTime(reqTimeChanged));
        XMLSetAttribute(xml, "reqtimereason", XMLGetString(reqTimeChangeReason));
    } else if (timeR.isValid()) {
        XMLSetAttribute(xml, "reqtime", ConvertDateTimeToYYYYMMDDHHMMSS(timeR));
    }
    if (ReturnJob)
        XMLSetAttribute(xml, "btype", QStringLiteral("R"));

    for (std::size_t i = 0; i < Stops.size(); ++i) {
        const TStop &stop = Stops[i];
        pugi::xml_node el = xml.append_child(i == 0 ? "puaddress" : "stopaddress");
        XMLSetAttribute(el, "book", XMLGetString(book));
        XMLSetAttribute(el, "subno", XMLGetString(stop.SCode));
        XMLSetAttribute(el, "ref1", XMLGetString(stop.ref1));
        XMLSetAttribute(el, "ref2", XMLGetString(stop.ref2));
        XMLSetAttribute(el, "ownno", XMLGetString(stop.ownno));
        // A stop without an id is sent without the attribute, not with a 0.
        if (stop.stopid > 0)
            XMLSetAttribute(el, "stopid", XMLGetString(stop.stopid));
        // The first stop's flag goes inverted onto the job's own element, where fromXML looks for
        // it; later stops carry theirs on their own element.
        if (i == 0 && !stop.isPickup)
            XMLSetAttribute(xml, "pickupisdrop", QStringLiteral("true"));
        if (i > 0 && stop.isPickup)
            XMLSetAttribute(el, "dropispickup", QStringLiteral("true"));
        // The pickup goes out without number, pieces or weight, and the first delivery has stopno
        // 1.
        if (i > 0) {
            XMLSetAttribute(el, "stopno", XMLGetString(int(i)));
            XMLSetAttribute(el, "pieces", XMLGetString(stop.pieces));
            XMLSetAttribute(el, "weight", XMLGetString(stop.weight));
        }
        // The address is the element's text, which is where TStop::fromXML picks it up again.
        el.append_child(pugi::node_pcdata).set_value(XMLFromQString(stop.SAddress).constData());

        for (std::size_t j = 0; j < stop.SServices.size(); ++j) {
            const TService &s = stop.SServices[j];
            // A line with no rate and nothing in it is no service (the empty
            // row before a typed one): it is not sent, the next keeps its number.
            if (s.Code.trimmed().isEmpty() && (s.basis.isNull() || s.basis.isSpace()) && s.qty.isZero()
                && s.dqty.isZero() && s.charge.isZero() && s.scharge.isZero() && s.gst.isZero() && s.dpay.isZero()
                && !s.cstart.isValid() && !s.cfinish.isValid() && !s.dstart.isValid() && !s.dfinish.isValid())
                continue;
            pugi::xml_node sv = el.append_child("service");
            XMLSetAttribute(sv, "code", XMLGetString(s.Code));
            XMLSetAttribute(sv, "units", XMLGetString(s.qty.toDouble()));
            // Unless PrefTimeModPays is set, the driver's units are the customer's quantity and
            // dqty is left aside.
            XMLSetAttribute(sv, "dunits", XMLGetString((PrefTimeModPays ? s.dqty : s.qty).toDouble()));
            XMLSetAttribute(sv, "servno", XMLGetString(int(j)));
            XMLSetAttribute(sv, "schfee", XMLGetStringCurrency(s.scharge));
            XMLSetAttribute(sv, "fee", XMLGetStringCurrency(s.charge));
            XMLSetAttribute(sv, "gst", XMLGetStringCurrency(s.gst));
            XMLSetAttribute(sv, "dpay", XMLGetStringCurrency(s.dpay));
            if (j == 0 && withdrivertimes) {
                XMLSetAttribute(sv, "drserv", XMLGetString(s.Code));
                XMLSetAttribute(sv, "drqty", XMLGetString(s.dqty.toDouble()));
            }
            const int lineDriver = j == 0 ? driver : (j < multiDrno.size() ? multiDrno[j] : 0);
            XMLSetAttribute(sv, "drno", XMLGetString(lineDriver));
        }
    }
    return true;
}

// Gives nullptr for a negative number or one past the last stop, so callers can ask for stop 1 of
// a job that has only a pickup.
TStop *TZELJob::GetStopNo(int stopno)
{
    return stopno >= 0 && stopno < int(Stops.size()) ? &Stops[std::size_t(stopno)] : nullptr;
}

const TStop *TZELJob::GetStopNo(int stopno) const
{
    return stopno >= 0 && stopno < int(Stops.size()) ? &Stops[std::size_t(stopno)] : nullptr;
}

// Null both when there is no delivery stop and when that stop has no lines; the code and name
// getters turn either case into an empty string.
TService *TZELJob::GetPrimaryService()
{
    TStop *stop = GetStopNo(1);
    return stop && !stop->SServices.empty() ? &stop->SServices.front() : nullptr;
}

const TService *TZELJob::GetPrimaryService() const
{
    const TStop *stop = GetStopNo(1);
    return stop && !stop->SServices.empty() ? &stop->SServices.front() : nullptr;
}

QString TZELJob::GetPrimaryServiceCode() const
{
    const TService *s = GetPrimaryService();
    return s ? s->Code : QString();
}

QString TZELJob::GetPrimaryServiceName() const
{
    const TService *s = GetPrimaryService();
    return s ? s->desc : QString();
}

// The pickup and the first delivery: stops 1 and 2 counted from one.
QString TZELJob::GetFromSub() const
{
    const TStop *stop = GetStopNo(0);
    return stop ? stop->SSuburb : QString();
}

QString TZELJob::GetToSub() const
{
    const TStop *stop = GetStopNo(1);
    return stop ? stop->SSuburb : QString();
}

// An arrival before the pickup time moves the start back: with timeP at 10:00, an arrival at 9:50
// gives 9:50, while one at 10:10 leaves 10:00.
QDateTime TZELJob::GetJobStartTime() const
{
    QDateTime start = timeP;
    const TStop *pickup = GetStopNo(0);
    if (pickup && pickup->SArrive.isValid() && pickup->SArrive < timeP)
        start = pickup->SArrive;
    return start;
}

// Takes the latest valid time among timeC and the leave, arrival and done times of all stops, the
// pickup included. A job without timeC can therefore still have a finish time; the result is
// invalid only when none of them is set.
QDateTime TZELJob::GetJobFinishTime() const
{
    QDateTime latest = timeC;
    const auto consider = [&latest](const QDateTime &t) {
        if (t.isValid() && (!latest.isValid() || t > latest))
            latest = t;
    };
    for (const TStop &stop : Stops) {
        consider(stop.SLeave);
        consider(stop.SArrive);
        consider(stop.StopDone);
    }
    return latest;
}

bool TZELJob::IsFixedPrice() const
{
    return flags.contains(QLatin1Char('F'));
}

// The first entry with this line number and key decides, the key compared without regard to case.
// Its text is in cents, so "2550" gives 25.50. A text that does not parse gives def, and no later
// entry is tried.
Currency TZELJob::GetRateOverrideRate(const QString &kind, int line, Currency def) const
{
    const TStop *stop = GetStopNo(1);
    if (!stop)
        return def;
    for (const TStopAddInfo &info : stop->sStopAddInfo) {
        if (info.seq != line || info.key.compare(kind, Qt::CaseInsensitive) != 0)
            continue;
        const std::optional<Currency> cents = Currency::parse(info.value);
        return cents ? cents->dividedBy(100) : def;
    }
    return def;
}

// Removes the first matching entry only, the same one GetRateOverrideRate would use. False means
// there was nothing to remove.
bool TZELJob::ClearRateOverrideRate(const QString &kind, int line)
{
    TStop *stop = GetStopNo(1);
    if (!stop)
        return false;
    auto &infos = stop->sStopAddInfo;
    const auto it = std::find_if(infos.begin(), infos.end(), [&](const TStopAddInfo &info) {
        return info.seq == line && info.key.compare(kind, Qt::CaseInsensitive) == 0;
    });
    if (it == infos.end())
        return false;
    infos.erase(it);
    return true;
}

namespace {

// Lines 2 to 4 of an address, each trimmed, the non-empty ones joined by a carriage return.
QString addressTail(const QString &address)
{
    QStringList lines;
    // Fields 0 and 1 have placeholders of their own in the message, so the tail starts at 2.
    for (int n = 2; n <= 4; ++n) {
        const QString line = GetAddressFieldNo(address, n).trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(QLatin1Char('\r'));
}

// Writes the time first, then the day without a year. For 5 March at 14:05 that is "14:05 5/3"
// with Pref24hour and "2:05 pm 5/3" without; with __global_usa the day becomes "3/5".
QString readyTimeText(const QDateTime &t)
{
    if (!t.isValid())
        return {};
    const QDate d = t.date();
    const QString day = __global_usa ? QStringLiteral("%1/%2").arg(d.month()).arg(d.day())
                                       : QStringLiteral("%1/%2").arg(d.day()).arg(d.month());
    const QTime tm = t.time();
    if (Pref24hour)
        return QString::asprintf("%02d:%02d ", tm.hour(), tm.minute()) + day;
    // Hours 0 and 12 both leave a remainder of 0 and must show as 12: 0:30 becomes "12:30 am" and
    // 12:30 becomes "12:30 pm".
    const int hour12 = tm.hour() % 12 == 0 ? 12 : tm.hour() % 12;
    return QString::asprintf("%d:%02d %s ", hour12, tm.minute(), tm.hour() < 12 ? "am" : "pm") + day;
}

}

QString TZELJob::GetJobSMSText(const QString &smsTemplate) const
{
    // An empty stop serves where the job has no pickup or delivery, so the replacements below need
    // no null checks.
    static const TStop noStop;
    const TStop *pickup = GetStopNo(0);
    const TStop *delivery = GetStopNo(1);
    if (!pickup)
        pickup = &noStop;
    if (!delivery)
        delivery = &noStop;
    // The ready time is compared with this workstation's clock, not the server's.
    const QDateTime now = LocalNow();

    // The placeholders are replaced one after another over the whole text, so a value put in early
    // is itself searched by the later steps. A placeholder not listed here stays in the text as
    // written.
    QString s = smsTemplate;
    s.replace(QLatin1String("{JOBNO}"), QString::number(book));
    s.replace(QLatin1String("{SERVICE}"), GetPrimaryServiceCode());
    s.replace(QLatin1String("{PUSUBURB}"), pickup->SSuburb);
    s.replace(QLatin1String("{PUADDRESS1}"), GetAddressFieldNo(pickup->SAddress, 0));
    s.replace(QLatin1String("{PUADDRESS2}"), GetAddressFieldNo(pickup->SAddress, 1));
    s.replace(QLatin1String("{PUADDRESS3}"), addressTail(pickup->SAddress));
    s.replace(QLatin1String("{DELSUBURB}"), delivery->SSuburb);
    s.replace(QLatin1String("{DELADDRESS1}"), GetAddressFieldNo(delivery->SAddress, 0));
    s.replace(QLatin1String("{DELADDRESS2}"), GetAddressFieldNo(delivery->SAddress, 1));
    s.replace(QLatin1String("{DELADDRESS3}"), addressTail(delivery->SAddress));
    s.replace(QLatin1String("{REFERENCE1}"), ref1);
    s.replace(QLatin1String("{REFERENCE2}"), ref2);
    s.replace(QLatin1String("{DATE}"), ZELDisplayDate(bday));
    // Only a ready time still ahead is shown; when it has passed or is not set, the placeholder is
    // simply removed.
    s.replace(QLatin1String("{READYTIME}"),
              timeR.isValid() && now < timeR ? QStringLiteral("Ready:") + readyTimeText(timeR) : QString());
    // The stamp uses the same now as the ready time test, so the two agree within one message.
    s.replace(QLatin1String("{TIMESTAMP}"), ZELPrintDateTime(now, false));
    s.replace(QLatin1String("{CALLER}"), caller);
    return s;
}
