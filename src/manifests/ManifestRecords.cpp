/*
 * Converts manifest reply records into in-memory manifests, jobs and non-job stops, and holds the
 * small day and time conversions they share. The readers go through cut, number, moment and
 * ReadManifestDay, so text widths and day forms are handled in one place. ReadManifestWithJobs
 * combines the header reader with the job reader. The functions keep no state, and the returned
 * manifest owns its job records.
 */
#include "manifests/ManifestRecords.h"

#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace {

// Keeps the first width characters and drops the rest without notice; shorter texts come through
// unchanged.
QString cut(const pugi::xml_node &n, const char *name, int width)
{
    return XMLGetNodeString(n, QLatin1StringView(name)).left(width);
}

int number(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeInteger(n, QLatin1StringView(name));
}

QDateTime moment(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeDateTime(n, QLatin1StringView(name));
}

}

// Results below zero are folded into 0, so callers can test for a missing day with 0 alone, as
// IsDontBill does.
int ReadManifestDay(const pugi::xml_node &node, const char *name)
{
    const int day = JobDayFromYearFirst(number(node, name));
    return day > 0 ? day : 0;
}

// Splits the hour and minute digits: 1430 gives 14 * 60 + 30 = 870.
int GetMins(int hhmm)
{
    return hhmm / 100 * 60 + hhmm % 100;
}

// Takes a count of minutes and returns HHMM, so 870 gives 1430. It does not wrap at midnight: 1500
// minutes gives 2500.
int AddMinutes(int minutes)
{
    return minutes / 60 * 100 + minutes % 60;
}

// Seconds are dropped. Midnight cannot be told from no time, as both give 0.
int HHMMOf(const QTime &t)
{
    return t.isValid() ? t.hour() * 100 + t.minute() : 0;
}

QDateTime AnsiDateStrToDate(const QString &text)
{
    // The character between date and time is not looked at, so a space and a T both read, and
    // anything after the seconds is ignored. A date alone gives an invalid result, because its
    // time part is empty.
    const QDate date = QDate::fromString(text.mid(0, 10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

int ManifestStopSuburb(const TListJob &job)
{
    return IsPickupOnly(job) ? job.frs : job.tos;
}

// Of the texts, only the billing operator is cut to a width. The onMap flag is not part of the
// record and keeps its default.
tman ReadManifestRecord(const pugi::xml_node &r)
{
    tman m;
    m.manid = number(r, "manifestid");
    m.manno = number(r, "manifestno");
    m.manDate = ReadManifestDay(r, "date");
    m.manDescription = XMLGetNodeString(r, u"description");
    m.manCompany = number(r, "company");
    m.manStartSuburb = number(r, "startsub");
    m.manFinishSuburb = number(r, "finishsub");
    m.manDriverNumber = number(r, "driver");
    m.note = XMLGetNodeString(r, u"note");
    m.manAllocated = moment(r, "a_time");
    m.manAllocBy = XMLGetNodeString(r, u"a_optr");
    m.blobID = number(r, "blobid");
    m.manBillingDocket = number(r, "bill_doc");
    m.manBillingDate = ReadManifestDay(r, "bill_docday");
    m.manBillingCreated = moment(r, "bill_created");
    m.manBillingOptr = cut(r, "bill_optr", 20);
    return m;
}

// The instructions are cut to 90 characters, which matches the three lines of 30 the printed
// report splits them into.
tmanjob ReadManifestJob(const pugi::xml_node &r)
{
    tmanjob j;
    j.book = number(r, "book");
    j.bday = ReadManifestDay(r, "bday");
    j.cust = cut(r, "cust", 10);
    j.userno = cut(r, "userno", 20);
    j.caller = cut(r, "caller", 20);
    j.ref1 = cut(r, "ref1", 20);
    j.ref2 = cut(r, "ref2", 20);
    j.dws = number(r, "dws");
    j.dwf = number(r, "dwf");
    j.pcs = number(r, "pcs");
    j.wgt = number(r, "wgt");
    j.dwgt = number(r, "dwgt");
    j.time_b = moment(r, "time_b");
    j.time_a = moment(r, "time_a");
    j.time_p = moment(r, "time_p");
    j.time_c = moment(r, "time_c");
    j.time_pod = moment(r, "time_pod");
    j.pod_name = cut(r, "pod_name", 20);
    j.goods = XMLGetNodeString(r, u"goods");
    j.driver = number(r, "driver");
    j.rate = cut(r, "rate", 5);
    j.fromsub = cut(r, "fromsub", 30);
    j.fname = cut(r, "fname", 30);
    j.faddr = cut(r, "faddr", 30);
    j.finstr = cut(r, "finstr", 90);
    j.tosub = cut(r, "tosub", 30);
    j.topcode = number(r, "topostcode");
    j.tname = cut(r, "tname", 30);
    j.taddr = cut(r, "taddr", 30);
    j.tinstr = cut(r, "tinstr", 90);
    j.sms = cut(r, "sms", 20);
    j.bflags = cut(r, "bflags", 40);
    j.frs = number(r, "frs");
    j.tos = number(r, "tos");
    j.company = number(r, "company");
    j.handlingTime = number(r, "handling");
    j.qty = number(r, "qty");
    j.basis = XMLGetNodeString(r, u"basis");
    j.arrivePU = moment(r, "arrivepu");
    j.arriveDel = moment(r, "arrivedel");
    j.tolvanCode = cut(r, "tolvan", 10);
    return j;
}

tman ReadManifestWithJobs(const pugi::xml_node &record)
{
    tman m = ReadManifestRecord(record);
    // Each child element is read as a job without a look at its name, in document order.
    for (pugi::xml_node j = XMLFirstElement(record); j; j = XMLNextElement(j))
        m.manJobs.push_back(std::make_unique<tmanjob>(ReadManifestJob(j)));
    return m;
}

// Stops share the list job type so they can be merged with jobs by PrintList, which orders them by
// mandws. The suburb's name goes into fromsub but its number into tos; as bflags stays empty,
// ManifestStopSuburb then returns the stop's own suburb.
TListJob ReadManifestStop(const pugi::xml_node &r)
{
    TListJob s;
    s.isStop = true;
    s.manseq = number(r, "sequence");
    s.manSubSeq = number(r, "subsequence");
    s.mins = number(r, "minutes");
    s.stopName = cut(r, "name", 64);
    s.stopadd1 = cut(r, "address1", 64);
    s.stopadd2 = cut(r, "address2", 64);
    s.fromsub = cut(r, "suburb", 30);
    s.mandws = number(r, "swindow");
    s.mandwf = number(r, "fwindow");
    s.tos = number(r, "subno");
    return s;
}

// Copies field by field because the job list holds unique pointers. A header field added to tman
// must be added here too, or it is silently lost in the copy.
tman ManifestHeader(const tman &f)
{
    tman m;
    m.manid = f.manid;
    m.manno = f.manno;
    m.manDate = f.manDate;
    m.manDescription = f.manDescription;
    m.manCompany = f.manCompany;
    m.manStartSuburb = f.manStartSuburb;
    m.manFinishSuburb = f.manFinishSuburb;
    m.manDriverNumber = f.manDriverNumber;
    m.onMap = f.onMap;
    m.blobID = f.blobID;
    m.manAllocated = f.manAllocated;
    m.manAllocBy = f.manAllocBy;
    m.manBillingDocket = f.manBillingDocket;
    m.manBillingDate = f.manBillingDate;
    m.manBillingOptr = f.manBillingOptr;
    m.manBillingCreated = f.manBillingCreated;
    m.note = f.note;
    return m;
}
