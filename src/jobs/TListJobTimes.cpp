// What a list job answers about itself without asking the server: estimated
// times, minutes left, its quantity and SMS texts, geocoding confidence and
// assets.
#include "jobs/TListJob.h"

#include "jobs/ListRefData.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "jobs/WorkListsServices.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/TAsset.h"
#include "link/ZELTools.h"

#include <limits>

namespace {

// An added span of m minutes is a time of day: the hours stop at 23, so an
// estimate never moves to another day.
QDateTime plusSpan(const QDateTime &base, int m)
{
    if (m <= 0)
        return base;
    // Only the hours are capped and the odd minutes stay: 1530 minutes is 25 h 30, added as 23 h
    // 30.
    return base.addSecs(qint64(std::min(m / 60, 23)) * 3600 + qint64(m % 60) * 60);
}

// The cap of plusSpan in plain minutes. The two must change together, or GetETDWallMs would order
// jobs differently from GetETDTime.
int spanMinutes(int m)
{
    return m <= 0 ? 0 : std::min(m / 60, 23) * 60 + m % 60;
}

// Unlike plusSpan, this neither caps the hours nor ignores a negative m.
QDateTime plusMinutes(const QDateTime &base, int m)
{
    return base.addSecs(qint64(m) * 60);
}

QString assetCode(const std::vector<TAsset> &assets, int n, QLatin1String category)
{
    int seen = 0;
    for (const TAsset &a : assets) {
        if (a.acat.compare(category, Qt::CaseInsensitive) != 0)
            continue;
        // Only assets of the category advance the count, so n = 1 gives the second match whatever
        // lies between.
        if (seen++ == n)
            return a.code;
    }
    return QString();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The ready time in an SMS: "hh:nn" (24-hour preference) or "h:nn am", with
// day and month when it is not the server's today.
QString ShowDate(const QDateTime &d)
{
    if (!d.isValid())
        return QString();
    const QTime t = d.time();
    QString time;
    if (Pref24hour) {
        time = twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute());
    } else {
        // Hours 0 and 12 both show as 12: 00:05 gives "12:05 am" and 13:05 gives "1:05 pm".
        const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        time = QStringLiteral("%1:%2 %3").arg(h12).arg(twoDigits(t.minute()),
                                                  QLatin1String(t.hour() < 12 ? "am" : "pm"));
    }
    if (d.date() == GetTimeNow().date())
        return time;
    const QDate day = d.date();
    return __global_usa ? QStringLiteral("%1 %2/%3").arg(time).arg(day.month()).arg(day.day())
                        : QStringLiteral("%1 %2/%3").arg(time).arg(day.day()).arg(day.month());
}

}

QString TListJob::truck(int n) const
{
    return assetCode(assets, n, QLatin1String("TRUCK"));
}

QString TListJob::trailer(int n) const
{
    return assetCode(assets, n, QLatin1String("TRAILER"));
}

QString TListJob::equip(int n) const
{
    return assetCode(assets, n, QLatin1String("MISC"));
}

bool TListJob::IsAdvanced() const
{
    return advanced || book < listref::FirstJobNo();
}

bool TListJob::countThisCompany() const
{
    if (__global_companycount <= 1)
        return true;
    const QList<int> counted = listref::CountCompanies();
    // An empty list, or one of more than ten companies, is taken as no restriction, so the job's
    // company counts.
    if (counted.isEmpty() || counted.size() > 10)
        return true;
    return counted.contains(company);
}

bool TListJob::MultiDriverAlloc(int drno) const
{
    // Unfilled slots of mdrno hold 0, so a search for driver 0 would match them.
    if (drno == 0)
        return false;
    for (int i = 1; i <= 5; ++i)
        if (mdrno[i] == drno)
            return true;
    return false;
}

// ---- estimated delivery ----------------------------------------------------------

namespace {

bool noETD(const TListJob &j)
{
    // With PrefETDFromAllocation both times are needed: the ready time must be valid even though
    // etdBase then counts from time_a.
    return j.timesup <= 0 || !j.time.isValid() || (PrefETDFromAllocation && !j.time_a.isValid());
}

QDateTime etdBase(const TListJob &j)
{
    return PrefETDFromAllocation ? j.time_a : j.time;
}

}

QDateTime TListJob::GetETDTime() const
{
    // An allowance over 2880 minutes, two days, gives no estimate here, in GetETDWallMs or in
    // GetETDSortTime; the percentage forms have no such limit.
    if (noETD(*this) || timesup > 2880)
        return QDateTime();
    return plusSpan(etdBase(*this), timesup + delay);
}

qint64 TListJob::GetETDWallMs() const
{
    if (noETD(*this) || timesup > 2880)
        return std::numeric_limits<qint64>::min();
    const QDateTime base = etdBase(*this);
    // A base of 10:00 and a span of 90 minutes add 36,000,000 and 5,400,000 ms to the day's start.
    // A sum past midnight runs on into the next day's values, so the order holds.
    return base.date().toJulianDay() * 86400000LL + base.time().msecsSinceStartOfDay()
           + qint64(spanMinutes(timesup + delay)) * 60000;
}

QDateTime TListJob::GetETDSortTime() const
{
    if (noETD(*this) || timesup > 2880)
        return QDateTime();
    if (!IsAdvanced())
        return GetETDTime();
    const int a = __global_timesupadvancedmins;
    // An advanced job's span is shortened by the advance: timesup 120, delay 10 and an advance of
    // 60 leave 70 minutes. When the advance uses up the whole span, the job sorts at its base
    // time.
    if (a >= timesup + delay)
        return etdBase(*this);
    return plusSpan(etdBase(*this), timesup + delay - a);
}

QDateTime TListJob::GetETDTimePerc(int perc) const
{
    if (noETD(*this))
        return QDateTime();
    // The share is taken in whole minutes before plusSpan caps the hours: 50 percent of 75 minutes
    // is 37.
    return plusSpan(etdBase(*this), perc * (timesup + delay) / 100);
}

QDateTime TListJob::GetETDSortTimePerc(int perc) const
{
    if (noETD(*this))
        return QDateTime();
    int m = perc * (timesup + delay) / 100;
    if (IsAdvanced()) {
        const int a = __global_timesupadvancedmins;
        // The advance comes off before the share is taken: 50 percent of 120 minutes with an
        // advance of 20 is 50, not 40.
        m = a < timesup + delay ? perc * (timesup + delay - a) / 100 : 0;
    }
    return plusSpan(etdBase(*this), m);
}

// ---- estimated pickup ------------------------------------------------------------------

namespace {

struct PickupAllowance {
    int p = 0;                // the service's pickup allowance, minutes
    std::optional<int> late;  // the late-pickup entry, used when p <= 0
};

PickupAllowance pickupAllowance(const TListJob &j)
{
    const QString serv = j.rate.toUpper();
    PickupAllowance a;
    a.p = listref::ServicePickupMinutes(serv);
    // The late-pickup entry is looked up only when the service has no positive allowance. An empty
    // late can therefore also mean that p applies, which is why callers test p first.
    if (a.p <= 0)
        a.late = listref::LatePickupMinutes(serv);
    return a;
}

// The late-pickup form: ready + span(m), nothing for an empty or absurd m.
QDateTime lateForm(const QDateTime &time, int m)
{
    // The upper limit first bites at 3660 minutes, since 3659 / 60 is still 60. Longer spans below
    // it pass on to plusSpan and its 23-hour cap.
    if (m <= 0 || m / 60 > 60)
        return QDateTime();
    return plusSpan(time, m);
}

QDateTime percOfAllowance(const QDateTime &time, int p, int delay, int perc)
{
    // The sum wraps at a full day: p 1430 and a delay of 20 give 1450, so t is 10. A negative sum
    // stays negative, and for a positive perc of it plusSpan returns the ready time or a moment no
    // earlier.
    const int t = (p + spanMinutes(delay)) % 1440;
    return plusSpan(time, t * perc / 100);
}

}

QDateTime TListJob::GetETPTime() const
{
    const PickupAllowance a = pickupAllowance(*this);
    // The allowance is added in full and only the delay goes through the capped span: p 90 and
    // delay 30 put a job ready at 10:00 at 12:00.
    if (a.p > 0)
        return plusSpan(plusMinutes(time, a.p), delay);
    if (!a.late)
        return QDateTime();
    // Here allowance and delay form one span, so a sum of 0 or less gives no estimate rather than
    // the ready time.
    return lateForm(time, *a.late + delay);
}

QDateTime TListJob::GetETPSortTime() const
{
    if (!IsAdvanced())
        return GetETPTime();
    const PickupAllowance a = pickupAllowance(*this);
    const int adv = __global_timesupadvancedmins;
    // The result may lie before the ready time: p 30 with an advance of 60 starts 30 minutes
    // earlier, and the delay is then added.
    if (a.p > 0)
        return plusSpan(plusMinutes(time, a.p - adv), delay);
    if (!a.late)
        return QDateTime();
    return lateForm(time, *a.late - adv + delay);
}

QDateTime TListJob::GetETPTimePerc(int perc) const
{
    const PickupAllowance a = pickupAllowance(*this);
    if (a.p > 0)
        return percOfAllowance(time, a.p, delay, perc);
    if (!a.late)
        return QDateTime();
    return lateForm(time, (*a.late + delay) * perc / 100);
}

QDateTime TListJob::GetETPSortTimePerc(int perc) const
{
    const PickupAllowance a = pickupAllowance(*this);
    const int adv = __global_timesupadvancedmins;
    if (a.p > 0) {
        // Here a job ready well after its booking counts as advanced too.
        const bool advancedHere =
            IsAdvanced() || (time.isValid() && time_b.isValid() && time > time_b.addSecs(15 * 60));
        // Booked at 9:00, a job ready at 9:15 is not yet advanced by that rule, but one ready at
        // 9:16 is. The advance is capped like a span, and p may drop to 0 or below.
        const int p = advancedHere ? a.p - spanMinutes(adv) : a.p;
        return percOfAllowance(time, p, delay, perc);
    }
    if (!a.late)
        return QDateTime();
    // In the late form only IsAdvanced decides; the gap between booking and ready time plays no
    // part.
    const int m = IsAdvanced() ? (*a.late + delay - adv) * perc / 100 : (*a.late + delay) * perc / 100;
    return lateForm(time, m);
}

// ---- minutes left, texts -------------------------------------------------------------

bool TListJob::MinutesLeft(int &minutesLeft) const
{
    // Set first, so that a false return does not leave the caller's old value.
    minutesLeft = 0;
    if (timesup < 1 || (PrefETDFromAllocation && !time_a.isValid()))
        return false;
    QDateTime base = etdBase(*this);
    // An invalid ready time counts as midnight on 30 December 1899, the zero of OLE dates, so the
    // job comes out vastly overdue instead of returning false.
    if (!base.isValid())
        base = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime due = plusSpan(base, timesup + delay);
    // The division truncates toward zero: 90 seconds left gives 1, and 30 seconds overdue gives 0.
    minutesLeft = int(GetTimeNow().msecsTo(due) / 60000);
    return true;
}

QString TListJob::GetQTY() const
{
    if (qty == 0)
        return QString();
    if (basis.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
        basis.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("%1:%2").arg(qty / 60).arg(twoDigits(qty % 60));
    return QString::number(qty);
}

QString TListJob::ShownNumber() const
{
    // A userno of blanks alone counts as missing, while a real one is returned untrimmed.
    if (PrefShowOwnNo && !userno.trimmed().isEmpty())
        return userno;
    return QString::number(book);
}

QString TListJob::GetJobSMSText(const QString &templ) const
{
    // The replacements run one after another over the same text, so order matters: a "{CALLER}"
    // inside a suburb name is itself filled in by the later step.
    QString s = templ;
    s.replace(QLatin1String("{JOBNO}"), QString::number(book));
    s.replace(QLatin1String("{SERVICE}"), rate);
    s.replace(QLatin1String("{PUSUBURB}"), fromsub);
    s.replace(QLatin1String("{PUADDRESS1}"), fname);
    s.replace(QLatin1String("{PUADDRESS2}"), faddr);
    s.replace(QLatin1String("{PUADDRESS3}"), finstr);
    s.replace(QLatin1String("{DELSUBURB}"), tosub);
    s.replace(QLatin1String("{DELADDRESS1}"), tname);
    s.replace(QLatin1String("{DELADDRESS2}"), taddr);
    s.replace(QLatin1String("{DELADDRESS3}"), tinstr);
    if (s.contains(QLatin1String("{READYTIME}"))) {
        // A ready time that is missing or already reached empties the placeholder; a future one
        // gives, for example, "Ready:14:30".
        const bool reached = !time.isValid() || LocalNow() >= time;
        s.replace(QLatin1String("{READYTIME}"), reached ? QString() : QStringLiteral("Ready:") + ShowDate(time));
    }
    s.replace(QLatin1String("{REFERENCE1}"), cref1);
    s.replace(QLatin1String("{REFERENCE2}"), cref2);
    if (s.contains(QLatin1String("{DATE}")))
        s.replace(QLatin1String("{DATE}"), ZELDisplayDate(time));
    if (s.contains(QLatin1String("{TIMESTAMP}")))
        s.replace(QLatin1String("{TIMESTAMP}"), ZELPrintDateTime(GetTimeNow(), false));
    s.replace(QLatin1String("{CALLER}"), caller);
    return s;
}

QString TListJob::GetGetcodeConfidence() const
{
    if (stops.size() <= 1)
        return QString();
    int least = 0;
    // Unknown confidences of 0 are skipped: stops with 0, 90 and 85 give "85%". If all are
    // unknown, least stays 0 and the result is empty.
    for (const TListJobStop &s : stops)
        if (s.geocode_confidence != 0 && (least == 0 || s.geocode_confidence < least))
            least = s.geocode_confidence;
    if (least < 1 || least > 100)
        return QString();
    return QStringLiteral("%1%").arg(least);
}

// ---- the full job --------------------------------------------------------------------

std::unique_ptr<TZELJob> TListJob::CreateZELJob() const
{
    auto job = std::make_unique<TZELJob>();
    job->book = book;
    job->bday = ConvertYYYMMDDToZEL(bday);
    job->clno = client;
    job->cname = CustName;
    job->ownno = userno;
    job->ref1 = cref1;
    job->ref2 = cref2;
    job->servarea = servarea;
    job->driver = drno;
    job->driver2 = drno2;
    job->ReturnJob = bflags.contains(QLatin1Char('R'));
    job->IsCosted = bflags.contains(QLatin1Char('o'));
    job->pickupBat = pickupbat;
    job->deliveryBat = deliverbat;
    job->timeR = time;
    job->timeB = time_b;
    job->timeAP = time_ap;
    job->timeP = time_p;
    job->timeA = time_a;
    job->timeC = time_c;
    job->despnote = despnote;
    job->caller = caller;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const TListJobStop &s = stops[i];
        TStop stop;
        // Stop order carries meaning: the first is the pickup and takes its arrival from the job's
        // own time_ap, while later ones use their time_ad.
        stop.isPickup = i == 0;
        stop.SSuburb = s.sub;
        stop.SCode = s.subno;
        stop.stopid = s.stopid;
        stop.SArrive = i == 0 ? time_ap : s.time_ad;
        stop.SAddress = s.name + QLatin1Char('\n') + s.addr;
        // Stops after the pickup get one service line with the job's rate; the further services in
        // extra are not carried over.
        if (i > 0) {
            TService line;
            line.Code = rate;
            stop.SServices.push_back(line);
        }
        job->Stops.push_back(std::move(stop));
    }
    return job;
}
