/*
 * Decides how despatch queries are shown and handled; it works on records handed to it and sends
 * nothing itself. A panel row passes the visibility rules, one of two sort orders, the cell texts
 * and the colours; deleting, opening or answering it goes through the checks further down. Several
 * rules also read state kept elsewhere: the highlight preferences, the job list handler and the
 * driver details. The later parts serve single dialogs: phrase keys for Query Job, the reply
 * address for Query Handler, the extra charges message, and the thread rows of a job's queries.
 */
#include "worklists/QueryRules.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TQuery.h"
#include "jobs/TZELJob.h"
#include "link/FieldRules.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

// Colours hold blue in the high byte and red in the low one: FF is blue 255, 95 is green 149, 3D
// is red 61.
constexpr int QuerySelectedFill = 0xFF953D; // red 61, green 149, blue 255
constexpr int QuerySelectedText = 0x00FFFF; // yellow
constexpr int QueryDriverLoggedOff = 4;
constexpr int QueryCompletedGraceSecs = 30 * 60;

// The space belongs to the prefix, so "Drv 12" leaves "12" and a login such as "Drvx" is not taken
// for a driver.
const QLatin1StringView QueryDriverPrefix("Drv ");

// The highlight entry (1 to 3) whose text the query holds; 0 for none.
int QueryHighlightEntry(const QString &text)
{
    // A blank first entry switches highlighting off altogether, even when entries 2 and 3 are
    // filled.
    if (PrefQueryText[1].trimmed().isEmpty())
        return 0;
    // The lowest matching entry wins. Blank entries must be skipped, since every text contains the
    // empty string and would match them.
    for (int n = 1; n <= 3; ++n) {
        const QString t = PrefQueryText[size_t(n)].trimmed();
        if (!t.isEmpty() && text.contains(t, Qt::CaseSensitive))
            return n;
    }
    return 0;
}

bool QueryWithJob(const query::TQuery &q) { return q.jobno > 0; }

}

QString GetQueryType(int party)
{
    switch (party) {
    case Q_DRIVER: return QStringLiteral("Driver");
    case Q_OPTR: return QStringLiteral("Bookings");
    case Q_RADIO: return QStringLiteral("Radio");
    case Q_LOG: return QStringLiteral("Log");
    default: return QString();
    }
}

bool QueryConcernsDespatch(const query::TQuery &q)
{
    return q.destination == Q_RADIO || q.raised == Q_RADIO;
}

bool SenderIsDriver(const QString &fromoptr)
{
    return fromoptr.startsWith(QueryDriverPrefix, Qt::CaseInsensitive);
}

QString SenderDriverText(const QString &fromoptr)
{
    return SenderIsDriver(fromoptr) ? fromoptr.mid(QueryDriverPrefix.size()).trimmed() : QString();
}

int SenderDriverNumber(const QString &fromoptr)
{
    // 0 stands for "no number": "Drv 12" gives 12, while "Drv A7" and a sender without the prefix
    // give 0.
    bool ok = false;
    const int n = SenderDriverText(fromoptr).toInt(&ok);
    return ok ? n : 0;
}

QString QueryTimeText(const QDateTime &t, const QDateTime &now, bool usa)
{
    if (!t.isValid())
        return QString();
    // The whole date, not only its day of the month: a query of the same day
    // last month is not one of today.
    return QueryTimeText(t, now.date(), usa);
}

QString QueryTimeText(const QDateTime &t, const QDate &today, bool usa)
{
    return PrintListTime(t, t.date() == today, usa);
}

QString QueryColumnHeading(int column)
{
    static const char *const headings[qcCount] = {"Time", "From", "Jobno", "Drno", "Message"};
    return column >= 0 && column < qcCount ? QString::fromLatin1(headings[column]) : QString();
}

QString MessageGetText(int column, const query::TQuery &q, const QDateTime &now)
{
    return MessageGetText(column, q, now.date());
}

QString MessageGetText(int column, const query::TQuery &q, const QDate &today)
{
    switch (column) {
    case qcTime: return QueryTimeText(q.time, today, __global_usa);
    case qcFrom:
        // The sender gets a suffix only when the query is meant for someone other than despatch,
        // as in "anna>Bookings"; log entries show the plain sender too.
        if (q.destination == Q_DRIVER)
            return q.fromoptr + QStringLiteral(">Driver");
        if (q.destination == Q_OPTR)
            return q.fromoptr + QStringLiteral(">Bookings");
        return q.fromoptr;
    case qcJobno:
        if (q.jobno == 0)
            return QString();
        // The own number replaces the job number only when there is one; a query with job number 0
        // stays blank above, whatever userno holds.
        if (PrefShowOwnNo && !q.userno.isEmpty())
            return q.userno;
        return QString::number(q.jobno);
    case qcDrno: return q.drno;
    case qcMessage:
        if (!q.claimed.trimmed().isEmpty())
            return QStringLiteral("Claimed by: ") + q.claimed.trimmed() + QStringLiteral("... ") + q.data;
        return q.data;
    default: return QString();
    }
}

bool SortQueries(const query::TQuery &a, const query::TQuery &b)
{
    // Queries for despatch come first, then the oldest. The id settles equal times, so the order
    // is the same on each sort.
    const bool da = a.destination == Q_RADIO, db = b.destination == Q_RADIO;
    if (da != db)
        return da;
    if (a.time != b.time)
        return a.time < b.time;
    return a.id < b.id;
}

bool SortQueriesRecent(const query::TQuery &a, const query::TQuery &b)
{
    // Only time and id are reversed against SortQueries; queries for despatch still lead the list.
    const bool da = a.destination == Q_RADIO, db = b.destination == Q_RADIO;
    if (da != db)
        return da;
    if (a.time != b.time)
        return a.time > b.time;
    return a.id > b.id;
}

bool QueryVisible(const query::TQuery &q, const QueryFilter &filter, const std::function<bool(int drno)> &driverShown,
                  const QDateTime &now)
{
    // Builds a pass for this one query. For a whole list, build one QueryVisibility and use it for
    // each row, so the clock limit is worked out once.
    return QueryVisible(q, QueryVisibility(filter, driverShown, now.toMSecsSinceEpoch()));
}

// With the time at 12:00:00 graceEnded is 11:29:59: a job completed at 11:30:00 is still within
// its grace, one at 11:29:59 is past it. Without onlyMine the time stays invalid, which does no
// harm because QueryVisible returns before comparing it.
QueryVisibility::QueryVisibility(const QueryFilter &filter, std::function<bool(int drno)> driverShown, qint64 nowMSecs)
    : filter(filter), driverShown(std::move(driverShown)),
      // More than the grace in whole seconds: a full second past it. Only
      // "Show Only my queries" asks, and the clock is read for it alone.
      graceEnded(filter.onlyMine ? QDateTime::fromMSecsSinceEpoch(nowMSecs - (QueryCompletedGraceSecs + 1) * 1000LL)
                                 : QDateTime())
{
}

// The three plain filters run first and can only hide. The job and driver look-ups follow for
// "Show Only my queries" alone, and there a query whose owner can't be settled tends to stay
// visible rather than be lost to everyone.
bool QueryVisible(const query::TQuery &q, const QueryVisibility &pass)
{
    const QueryFilter &filter = pass.filter;
    if (filter.hideJobQueries && q.jobno > 0)
        return false;
    if (filter.hideNonJobQueries && q.jobno < 1)
        return false;
    if (!filter.showPending && q.destination != Q_RADIO)
        return false;
    if (!filter.onlyMine)
        return true;

    // Without a driverShown function each driver counts as shown.
    const auto shown = [&](int drno) { return !pass.driverShown || pass.driverShown(drno); };
    const auto loggedOff = [](int drno) {
        // An unknown driver does not count as logged off; callers that want to treat the two alike
        // must test for both.
        const TdriverDetails *d = GetDriverDetails(drno);
        return d && d->drloggedon == QueryDriverLoggedOff;
    };
    if (!QueryWithJob(q)) {
        // A query without a job from a driver who is not shown here appears only if that driver
        // has logged off. Without a driver number it is visible.
        if (q.dno > 0 && !shown(q.dno))
            return loggedOff(q.dno);
        return true;
    }
    const TListJob *job = nullptr;
    // The active jobs are searched before the completed ones, by number and day together. Without
    // a handler, or when neither list has the job, the query stays visible.
    if (jlHandler) {
        job = jlHandler->FindActiveJob(q.jobno, q.date);
        if (!job)
            job = jlHandler->FindCompletedJob(q.jobno, q.date);
    }
    if (!job)
        return true;
    // Compared as two local times: no time-zone reading per job.
    if (job->time_c.isValid() && !(pass.graceEnded < job->time_c)) {
        // Past the grace, a job whose driver is unknown or logged off shows its query on every
        // desk. A driver who is known and shown falls through to the tests below, as does a job
        // still within its grace.
        if (!GetDriverDetails(job->drno) || loggedOff(job->drno))
            return true;
        if (!shown(job->drno))
            return false;
    }
    if (!job->time_a.isValid())
        return IsChannelSelected(job->company, job->sa); // nothing outside the table is worked
    // A logged-off driver belongs to no desk's selection, so this must come before the driver
    // filter, which could hide the query.
    if (loggedOff(job->drno))
        return true;
    return shown(job->drno);
}

int GetQueryBGColor(const QString &text, int colour)
{
    const int n = QueryHighlightEntry(text);
    // Entry numbers 1 to 3 index the preference arrays directly; 0 means no match and hands back
    // the caller's colour.
    return n ? PrefQueryBG[size_t(n)] : colour;
}

int GetQueryFGColor(const QString &text, int colour)
{
    const int n = QueryHighlightEntry(text);
    return n ? PrefQueryFG[size_t(n)] : colour;
}

// ColourNone marks a destination without a colour of its own, whose rows keep the grid colour.
QueryLook::QueryLook() : despatchColour(ColourNone), driverColour(ColourNone), bookingColour(ColourNone) {}

QueryRowColours QueryRowColour(const query::TQuery &q, const QueryLook &look, bool selectedActive)
{
    // The active selection overrides all else. Otherwise the layers build up: grid colour, then
    // the destination's colour, then a highlight text, which wins over both.
    if (selectedActive)
        return {QuerySelectedFill, QuerySelectedText};
    QueryRowColours c{look.gridColour, look.textColour};
    if (q.destination == Q_RADIO && look.despatchColour != ColourNone)
        c.background = look.despatchColour;
    else if (q.destination == Q_DRIVER && look.driverColour != ColourNone)
        c.background = look.driverColour;
    else if (q.destination == Q_OPTR && look.bookingColour != ColourNone)
        c.background = look.bookingColour;
    c.background = GetQueryBGColor(q.data, c.background);
    c.text = GetQueryFGColor(q.data, c.text);
    return c;
}

QueryDeleteCheck PanelDeleteCheck(const query::TQuery &q, const QDate &today)
{
    // Only today's queries are protected. One from yesterday, or without a valid time, may be
    // deleted even if it is an unanswered opening line from bookings.
    if (!q.time.isValid() || q.time.date() != today)
        return QueryDeleteCheck::Delete;
    if (q.raised == Q_RADIO && q.destination == Q_RADIO && q.subid == 0)
        return QueryDeleteCheck::MustReply;
    // Tested before the destination, so an opening line from bookings (subid 0) gives MustReply
    // even when it is addressed to bookings.
    if (q.raised == Q_OPTR && q.subid == 0)
        return QueryDeleteCheck::MustReply;
    if (q.destination == Q_OPTR)
        return QueryDeleteCheck::NotForYou;
    return QueryDeleteCheck::Delete;
}

QueryDeleteCheck HandlerDeleteCheck(const query::TQuery &q)
{
    // Here the destination comes first and the day plays no part: an opening line from bookings to
    // a driver gives NotForYou, where the panel's check says MustReply for one of today.
    if (q.destination != Q_RADIO)
        return QueryDeleteCheck::NotForYou;
    if (q.raised == Q_OPTR && q.subid == 0)
        return QueryDeleteCheck::MustReply;
    return QueryDeleteCheck::Delete;
}

QString QueryDeleteRefusal(QueryDeleteCheck check)
{
    switch (check) {
    case QueryDeleteCheck::MustReply: return QStringLiteral("You cannot delete this query, must be replied to.");
    case QueryDeleteCheck::NotForYou: return QStringLiteral("You cannot delete this query, it's not for you");
    case QueryDeleteCheck::Delete: break;
    }
    // An empty text means the delete is allowed.
    return QString();
}

QString QueryDeletedText(const QString &login)
{
    return QStringLiteral("**** DELETED BY %1 ****").arg(login);
}

QString QueryInWords(const query::TQuery &q)
{
    constexpr int kShown = 40;
    QString words = QStringLiteral("the query");
    if (const QString from = q.fromoptr.trimmed(); !from.isEmpty())
        words += QStringLiteral(" from ") + from;
    if (q.jobno > 0)
        words += QStringLiteral(" on job %1").arg(q.jobno);
    // Line breaks and runs of blanks become single spaces, so the words fit into one sentence.
    const QString text = q.data.simplified();
    // The ellipsis counts towards the limit: 40 characters are shown whole, 41 become the first 39
    // and the ellipsis.
    if (!text.isEmpty())
        words += QStringLiteral(" (\"%1\")").arg(text.size() > kShown ? text.left(kShown - 1) + QChar(0x2026) : text);
    return words;
}

QueryWindow QueryWindowFor(const query::TQuery &q)
{
    // The order decides: both flags win over sender and job, so a flagged query does not reach the
    // Handler.
    if (q.flgDriverRequest)
        return QueryWindow::DriverLogOff;
    if (q.flgNotify)
        return QueryWindow::Notify;
    const bool fromDriver = SenderIsDriver(q.fromoptr);
    // 12 is the length of "Unit Status:"; change both together, or the comparison can't match.
    if (!QueryWithJob(q) && fromDriver && q.data.left(12).compare(u"Unit Status:", Qt::CaseInsensitive) == 0)
        return QueryWindow::MobileInfo;
    // What remains after this is a driver's message without a job.
    if (QueryWithJob(q) || !fromDriver)
        return QueryWindow::Handler;
    return QueryWindow::MessageDriver;
}

int QueryMessageDriver(const query::TQuery &q)
{
    // The sender's text is looked up as a display number first; the figure itself serves only when
    // the look-up finds nobody.
    const int known = GetDriverNumber(SenderDriverText(q.fromoptr));
    return known > 0 ? known : SenderDriverNumber(q.fromoptr);
}

int QueryClickDriver(const query::TQuery &q)
{
    // Unlike QueryMessageDriver there is no fall-back to the bare figure, so an unknown sender
    // gives whatever the look-up returns.
    if (SenderIsDriver(q.fromoptr))
        return GetDriverNumber(SenderDriverText(q.fromoptr));
    return q.drno.isEmpty() ? 0 : GetDriverNumber(q.drno);
}

QString QueryReference(int book, int yyyymmdd, int id, bool replyForm)
{
    // Book 1234, day 20240305 and id 17 give "![1234:20240305:17]", with ">>" added in the reply
    // form.
    return QStringLiteral("![%1:%2:%3]").arg(book).arg(yyyymmdd).arg(id) + (replyForm ? QStringLiteral(">>") : QString());
}

QString CreateQueryTextToDriver(const QString &typed, const QString &queryText, const QString &login,
                                const std::vector<query::TQuery> &history, bool minimal)
{
    // A blank entry falls back on the query's own text. The minimal form sends that alone, without
    // login or history.
    QString text = typed.trimmed();
    if (text.isEmpty())
        text = queryText.trimmed();
    if (minimal)
        return text;
    QString body = login + QStringLiteral(": ") + text;
    // History lines follow in the order given, each after a carriage return: "anna: On its way",
    // then "Drv 12: Where to?".
    for (const query::TQuery &line : history)
        body += QLatin1Char('\r') + line.fromoptr.trimmed() + QStringLiteral(": ") + line.data.trimmed();
    return body;
}

// ---- Query Job ------------------------------------------------------------------

std::vector<QueryPhrase> QueryCategories(const std::array<QString, 13> &overrides)
{
    struct Builtin {
        const char *text;
        std::vector<const char *> subs;
    };
    const std::vector<const char *> ends = {"At pickup ", "At dropoff "};
    // One entry per function key, so the position matters: index 0 is F1. An entry with subs opens
    // a second list when pressed.
    const Builtin builtin[12] = {
        {"No one home, CAN leave safe ",
         {"Under door ", "At door ", "In meterbox ", "In letterbox ", "With neighbour ", "Other ",
          "Can confirm address", "Can not confirm address"}},
        {"No one home, can NOT leave safe ", {}},
        {"Ref Name required ", ends},
        {"Desc of goods required ", {}},
        {"WRONG/CONFIRM address ", ends},
        {"Know nothing, need more info ", ends},
        {"Please ring and inform cust, drv on their way ", {"# Minutes till driver arrives "}},
        {"No Pickup ", {"Job has been cancelled ", "Not ready till ", "Need larger vehicle ", "Wrong way around "}},
        {"Ring for run ", {}},
        {"Give To ", {}},
        {"Nothing to go ", {}},
        {"Other ", {}},
    };
    std::vector<QueryPhrase> categories;
    for (int n = 1; n <= 12; ++n) {
        QueryPhrase p;
        // overrides is indexed by key number, so element 0 is not read. An overridden category
        // loses its built-in subs: with a text for key 1 set, F1 no longer opens the "Under door"
        // list.
        if (!overrides[size_t(n)].isEmpty()) {
            p.text = overrides[size_t(n)];
        } else {
            p.text = QString::fromLatin1(builtin[n - 1].text);
            for (const char *s : builtin[n - 1].subs)
                p.subs.push_back({QString::fromLatin1(s), {}});
        }
        categories.push_back(std::move(p));
    }
    return categories;
}

// m_list points into this object's own m_categories or a subs list within it, so the categories
// must not be changed or moved while the keys are in use.
QueryPhraseKeys::QueryPhraseKeys(std::vector<QueryPhrase> categories)
    : m_categories(std::move(categories)), m_list(&m_categories)
{
    show(m_categories);
}

std::optional<QString> QueryPhraseKeys::press(int n)
{
    // Keys count from 1 within the list now showing; a key beyond its end gives no phrase and
    // changes nothing.
    if (n < 1 || n > 12 || n > int(m_list->size()))
        return std::nullopt;
    const QueryPhrase &entry = (*m_list)[size_t(n - 1)];
    if (n == 7)
        m_f7 = true;
    // From the built-in categories, F1 gives its phrase and opens the subs, so F2 then gives "At
    // door ". F2 pressed first only blanks the labels, and F3 still gives "Ref Name required ".
    if (entry.subs.empty())
        m_labels = QStringList(12, QString()); // the keys stay on this list
    else
        show(entry.subs);
    return entry.text;
}

void QueryPhraseKeys::show(const std::vector<QueryPhrase> &list)
{
    // There are 12 labels whatever the list's length; the surplus ones stay empty.
    m_labels = QStringList(12, QString());
    for (int i = 0; i < 12 && i < int(list.size()); ++i)
        m_labels[i] = QStringLiteral("F%1: %2").arg(i + 1).arg(list[size_t(i)].text);
    m_list = &list;
}

QDate QueryJobSendDay(const TZELJob &job)
{
    // Takes timeB's day even when it lies before bday, unlike the log day below: bday 5 March and
    // timeB on 4 March send on the 4th but log on the 5th. With timeB on the 6th both use the 6th.
    return job.timeB.isValid() ? job.timeB.date() : job.bday;
}

QDate QueryJobLogDay(const TZELJob &job)
{
    return job.timeB.isValid() && job.timeB.date() > job.bday ? job.timeB.date() : job.bday;
}

// ---- Query Handler ---------------------------------------------------------------

DriverReplyAddress ChooseDriverReplyAddress(const query::TQuery &q, const TListJob *job, const QString &driverNoText)
{
    DriverReplyAddress a;
    // n stays the sender's number only where a job is known, and it steers the destination below.
    // With job driver 7, a query from "Drv 12" is answered to 12, with otherDriver 12; one from a
    // bookings login is addressed to 7.
    int n = SenderDriverNumber(q.fromoptr);
    if (job) {
        if (n == job->drno || n < 1) {
            a.tooptr = QString::number(job->drno);
        } else {
            a.tooptr = QString::number(n);
            a.otherDriver = n;
        }
    } else {
        // Without a job the sender's number is dropped: the reply is addressed to the given driver
        // text and goes to the log.
        n = 0;
        a.tooptr = driverNoText;
    }
    // Tests the sender, not tooptr: a query that no numbered driver sent goes to the log even
    // though tooptr names the job's driver.
    a.destination = n >= 1 ? Q_DRIVER : Q_LOG;
    if (n >= 1)
        a.messageDriver = GetDriverNumber(QString::number(n));
    else
        // The job's driver is a driver number already: looking it up as a
        // display number would find another driver, or none.
        a.messageDriver = job ? job->drno : GetDriverNumber(driverNoText);
    return a;
}

// ---- Notify Customer of Extra Charges --------------------------------------------

QString NormaliseExtraField(const QString &name, const QString &text, QString *error)
{
    // The upper limit keeps the figure within a 32-bit integer.
    const FigureReading r = ReadFigureAs(text, WholeNumberRule(name, std::numeric_limits<qint32>::max()));
    if (error)
        *error = r.error;
    // Refused input comes back as typed, with the reason in error, so the caller must check error
    // before using the result.
    if (!r.ok())
        return text;
    // Nothing and zero both become an empty string, which makes FormatNotifyMessage leave the line
    // out.
    const qint64 n = WholeOf(r).value_or(0);
    return n == 0 ? QString() : QString::number(n);
}

QString FormatNotifyMessage(const QString &weight, const QString &pickupWait, const QString &deliveryWait,
                            const QString &details)
{
    QString m = QStringLiteral("Notify Customer of Additional Charges\r");
    if (!weight.isEmpty())
        m += QStringLiteral("Extra Weight: ") + weight + QLatin1Char('\r');
    if (!pickupWait.isEmpty())
        m += QStringLiteral("Waiting time at pickup: ") + pickupWait + QLatin1Char('\r');
    if (!deliveryWait.isEmpty())
        m += QStringLiteral("Waiting time at delivery: ") + deliveryWait + QLatin1Char('\r');
    // The extra carriage return sets the details off by an empty line, also when no charge line
    // was added.
    return m + QLatin1Char('\r') + details;
}

// ---- Queries for a job -------------------------------------------------------------

std::vector<QueryList::TQuery> BuildQueryThreads(const std::vector<query::TQuery> &lines, const QDateTime &now,
                                                 bool usa)
{
    // The pointers refer to the caller's lines, which must stay unchanged until the rows are
    // built.
    std::vector<const query::TQuery *> sorted;
    for (const query::TQuery &l : lines)
        sorted.push_back(&l);
    // Highest query number first, and within a query the latest line first. This also puts the
    // lines of one query side by side, which the heading test below relies on.
    std::stable_sort(sorted.begin(), sorted.end(), [](const query::TQuery *a, const query::TQuery *b) {
        if (a->id != b->id)
            return a->id > b->id;
        return a->subid > b->subid;
    });
    // The opening line of each thread: its smallest line number, the last in this order.
    std::map<int, const query::TQuery *> opening;
    // Each assignment replaces the one before: for subids 2, 1, 0 the entry ends on 0.
    for (const query::TQuery *l : sorted)
        opening[l->id] = l;

    std::vector<QueryList::TQuery> rows;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const query::TQuery &l = *sorted[i];
        // A change of id starts a new thread, so its heading row goes in just before its latest
        // line.
        if (i == 0 || sorted[i - 1]->id != l.id) {
            const query::TQuery &first = *opening[l.id];
            QueryList::TQuery h;
            h.heading = true;
            h.id = l.id;
            // Both values are filled in by one call, so a "%2" within the sender's name is not
            // taken for a placeholder.
            h.data = QStringLiteral("Thread created by %1 at %2").arg(first.fromoptr, QueryTimeText(first.time, now, usa));
            rows.push_back(h);
        }
        QueryList::TQuery r;
        r.id = l.id;
        r.subid = l.subid;
        r.fromoptr = l.fromoptr;
        r.tooptr = l.tooptr;
        r.data = l.data;
        r.time = l.time;
        r.raised = l.raised;
        r.destination = l.destination;
        rows.push_back(r);
    }
    return rows;
}

QString QueryThreadHeading(int column)
{
    static const char *const headings[qtCount] = {"Time", "Optr", "From", "To", "Message"};
    return column >= 0 && column < qtCount ? QString::fromLatin1(headings[column]) : QString();
}

QString GetQueryText(int column, const QueryList::TQuery &row, const QDateTime &now, bool usa)
{
    // A heading row carries its whole sentence in the time column and leaves the others empty.
    if (row.heading)
        return column == qtTime ? row.data : QString();
    switch (column) {
    case qtTime: return QueryTimeText(row.time, now, usa);
    case qtOptr: return row.fromoptr;
    case qtFrom: return GetQueryType(row.raised);
    case qtTo: return GetQueryType(row.destination);
    case qtMessage: return row.data;
    default: return QString();
    }
}
