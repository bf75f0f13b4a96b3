/*
 * Runs the queries that despatch, bookings and drivers exchange about jobs, as threads of lines in
 * memory and one item on the query list for each open thread. Commands arrive at handle, which
 * starts a thread through raise or extends one found by adopt; publish then puts the newest line
 * on the list and withdraw takes the item off. A closed thread stays in m_threads, so history can
 * still read it. Queries already on the list become threads the first time they are asked for.
 * seedDay and liveStep feed the same raise and publish with made-up traffic.
 */
#include "devserver/QueryServer.h"

#include "devserver/ListServer.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <algorithm>

namespace devserver {

namespace {

const QString QueryList = QStringLiteral("query");

// A record as XML; pugixml writes line breaks in attributes as character
// references, so a message of several lines arrives whole.
QString QueryRecordXml(const ListRecord &r)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child(r.element.toUtf8().constData());
    for (const auto &[name, value] : r.attributes)
        XMLSetAttribute(e, name, value);
    return XmlOf(e);
}

// Every attribute is copied, including those this server does not use, so an adopted query keeps
// them when it is published again.
ListRecord QueryRecordOf(const pugi::xml_node &e)
{
    ListRecord r(QStringLiteral("query"));
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
        r.set(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    return r;
}

// A job day sent as yyyymmdd, ddmmyyyy or the job-day integer.
int QueryJobDayOf(const QString &text)
{
    // Eight characters are tried as a date first. 20240315 reads year first; 15032024 read that
    // way would have month 20, so it is taken day first, as 15 March 2024. Other lengths, and
    // eight characters that fit neither form, go to the last line as a number, where text that is
    // no number becomes 0.
    const QString t = text.trimmed();
    if (t.size() == 8) {
        const QDate yearFirst = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (yearFirst.isValid() && yearFirst.year() > 1900)
            return JobDayFromDate(yearFirst);
        const QDate dayFirst = QDate::fromString(t, QStringLiteral("ddMMyyyy"));
        if (dayFirst.isValid())
            return JobDayFromDate(dayFirst);
    }
    return JobDayFromYearFirst(t.toInt());
}

QString QueryDayYearFirst(int jobDay)
{
    return XMLGetStringJobDayYYYYMMDD(jobDay);
}

Reply QueryAnswer(const QString &command, const QString &status, const QString &error = QString(), int id = 0)
{
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    // The result is written on a job and on a query element alike, so a reader of either one finds
    // it. An id of 0 means there is none to report.
    for (const char *name : {"job", "query"}) {
        pugi::xml_node e = zel.append_child(name);
        XMLSetAttribute(e, "command", command);
        XMLSetAttribute(e, "STATUS", status);
        if (!error.isEmpty())
            XMLSetAttribute(e, "ERROR", error);
        if (id > 0)
            XMLSetAttribute(e, "id", QString::number(id));
    }
    return Reply::xml(doc);
}

// The texts the live day's parties use.
const char *const QueryBookingAnswers[] = {"Customer confirms, go ahead", "Customer will call the driver",
                                           "Leave it with reception", "Customer says 15 minutes",
                                           "Extra charges approved"};
const char *const QueryDriverAsks[] = {"Nobody here to sign, what do I do?", "Gate is locked",
                                       "Goods are bigger than booked", "Wrong address on the docket",
                                       "Customer wants a second drop"};
const char *const QueryDriverMessages[] = {"Running 10 minutes late", "Stuck in traffic on the bridge",
                                           "Unit Status: battery 18%, GPS ok", "Need fuel, back in 10"};
const char *const QueryBookingAsks[] = {"Customer asks for an ETA", "Please confirm the pickup time",
                                        "Can the driver ring on arrival?", "Customer changed the delivery contact"};

template <size_t N>
QString QueryPick(const char *const (&texts)[N], int turn)
{
    return QString::fromLatin1(texts[size_t(turn) % N]);
}

}

// The timer is only connected here; no live step runs until startLive. The store may be null, and
// then raise adds no driver details to a query.
QueryServer::QueryServer(ListServer &lists, const DespatchListStore *store, QObject *parent)
    : QObject(parent), m_lists(lists), m_store(store)
{
    connect(&m_timer, &QTimer::timeout, this, [this] { liveStep(); });
}

void QueryServer::install(DevServer &server)
{
    const QString despatch = QStringLiteral("despatch");
    // The handlers keep this object, so it must live as long as the server can call them. The
    // history command has its own entry beside the general query handler, which does not know that
    // command.
    server.registerHandler(despatch, QStringLiteral("query"), [this](const Request &r) { return handle(r); });
    server.registerHandler(despatch, QStringLiteral("query"), QStringLiteral("history"),
                           [this](const Request &r) { return history(r); });
    server.registerHandler(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), [this](const Request &r) {
        m_driverTexts.append({r.attribute(QStringLiteral("driver")), r.attribute(QStringLiteral("message"))});
        return Reply::zel(QStringLiteral("<sendmessage STATUS=\"SUCCESS\"/>"));
    });
}

const ListRecord *QueryServer::findJob(int book, int bday) const
{
    if (!m_store)
        return nullptr;
    // The active jobs are searched before the completed ones, so a query about a finished job
    // still finds its driver.
    const ListRecord *j = m_store->findJob(QStringLiteral("joblist"), book, bday);
    return j ? j : m_store->findJob(QStringLiteral("complete"), book, bday);
}

const QueryServer::Thread *QueryServer::thread(int id) const
{
    const auto it = m_threads.find(id);
    return it == m_threads.end() ? nullptr : &it->second;
}

QueryServer::Thread *QueryServer::adopt(int id)
{
    // A known thread is returned without reading the list, and a closed one is found too.
    if (const auto it = m_threads.find(id); it != m_threads.end())
        return &it->second;
    QList<ListItem> kept;
    QList<ListRecord> records;
    for (const ListItem &item : m_lists.listItems(QueryList)) {
        pugi::xml_document doc;
        doc.load_string(item.content.toUtf8().constData());
        const pugi::xml_node e = doc.document_element();
        if (e && XMLGetNodeInteger(e, "id") == id)
            records.append(QueryRecordOf(e));
        else
            kept.append(item);
    }
    if (records.isEmpty())
        return nullptr;
    // The list may hold the lines in another order; sorting by subid makes records.last() the
    // newest line, which the item and its key rely on. Lines with equal subids keep their list
    // order.
    std::stable_sort(records.begin(), records.end(), [](const ListRecord &a, const ListRecord &b) {
        return a.number(QStringLiteral("subid")) < b.number(QStringLiteral("subid"));
    });
    Thread t;
    t.id = id;
    t.book = records.first().number(QStringLiteral("book"));
    t.bday = QueryJobDayOf(records.first().value(QStringLiteral("bday")));
    t.open = true;
    for (const ListRecord &r : records) {
        Line l;
        l.subid = r.number(QStringLiteral("subid"));
        l.fromoptr = r.value(QStringLiteral("fromoptr"));
        l.tooptr = r.value(QStringLiteral("tooptr"));
        l.created = XMLTextToDateTime(r.value(QStringLiteral("time")));
        l.msg = r.value(QStringLiteral("msg"));
        l.raised = r.number(QStringLiteral("raised"));
        l.destination = r.number(QStringLiteral("destination"));
        t.lines.append(l);
    }
    // One item per open query from now on, under the key of its latest line.
    m_items[id] = records.last();
    // Items with subids 0, 1 and 2 shrink to one under key 2. The key then stays the same while
    // the thread's lines grow, so later pushes address this same item.
    m_itemKeys[id] = records.last().number(QStringLiteral("subid"));
    kept.append(ListItem{QStringLiteral("Insert"), id, m_itemKeys[id], QueryRecordXml(records.last())});
    m_lists.setListItems(QueryList, kept);
    return &(m_threads[id] = t);
}

// Brings in every listed query of the job, so that history can then walk m_threads alone.
void QueryServer::adoptJob(int book, int bday)
{
    for (const ListItem &item : m_lists.listItems(QueryList)) {
        pugi::xml_document doc;
        doc.load_string(item.content.toUtf8().constData());
        const pugi::xml_node e = doc.document_element();
        if (XMLGetNodeInteger(e, "book") == book && QueryJobDayOf(XMLGetNodeString(e, "bday")) == bday)
            adopt(XMLGetNodeInteger(e, "id"));
    }
}

// Starts a thread and returns its new id. A thread that is not open gets no list item, so it shows
// only in history.
int QueryServer::raise(int book, int bday, const Line &first, const QString &mask, bool open)
{
    Thread t;
    t.id = m_nextId++;
    t.book = book;
    t.bday = bday;
    t.lines.append(first);
    t.open = open;
    m_threads[t.id] = t;
    if (open) {
        ListRecord r(QStringLiteral("query"));
        r.set(QStringLiteral("id"), t.id).set(QStringLiteral("opened"), XMLGetStringDateTime(first.created, true));
        // The values for drno and ownno come from the job at this moment; publish does not refresh
        // them. Without a job the record has neither.
        if (const ListRecord *job = findJob(book, bday)) {
            r.set(QStringLiteral("drno"), job->value(QStringLiteral("driver")));
            r.set(QStringLiteral("ownno"), job->value(QStringLiteral("userno")));
        }
        m_items[t.id] = r;
        publish(m_threads[t.id], QString(), mask);
    }
    return t.id;
}

void QueryServer::publish(const Thread &t, const QString &claimed, const QString &mask)
{
    // The record is kept between calls, so attributes that publish does not set, such as opened
    // and drno, go out again with each new line. An empty claimed or mask leaves the earlier value
    // standing.
    ListRecord &r = m_items[t.id];
    if (r.element.isEmpty())
        r.element = QStringLiteral("query");
    const Line &last = t.lines.last();
    r.set(QStringLiteral("id"), t.id).set(QStringLiteral("subid"), last.subid);
    r.set(QStringLiteral("fromoptr"), last.fromoptr).set(QStringLiteral("tooptr"), last.tooptr);
    // A query without a job has book 0 and sends the day as 0.
    r.set(QStringLiteral("book"), t.book).set(QStringLiteral("bday"), t.book ? QueryDayYearFirst(t.bday) : QStringLiteral("0"));
    r.set(QStringLiteral("raised"), last.raised).set(QStringLiteral("destination"), last.destination);
    r.set(QStringLiteral("msg"), last.msg).set(QStringLiteral("time"), XMLGetStringDateTime(last.created, true));
    if (!claimed.isEmpty())
        r.set(QStringLiteral("claimed"), claimed);
    if (!mask.isEmpty())
        r.set(QStringLiteral("mask"), mask);
    // The key is 0 for a thread raised here, as operator[] adds a missing entry, and the adopted
    // key for one taken from the list.
    m_lists.push(QueryList, ListItem{QStringLiteral("Insert"), t.id, m_itemKeys[t.id], QueryRecordXml(r)});
}

void QueryServer::withdraw(int id)
{
    // The thread itself is only marked closed. Its record and key are dropped, so publishing it
    // again would start a fresh record under key 0; handle therefore publishes only while the
    // thread is open.
    m_items.erase(id);
    m_itemKeys.erase(id);
    if (const auto it = m_threads.find(id); it != m_threads.end())
        it->second.open = false;
    const QString content = QStringLiteral("<query id=\"%1\"/>").arg(id);
    for (const ListItem &item : m_lists.listItems(QueryList))
        if (item.id == id)
            m_lists.push(QueryList, ListItem{QStringLiteral("Delete"), item.id, item.subid, content});
}

Reply QueryServer::handle(const Request &r)
{
    const QString command = r.command().toLower();
    // A refusal set beforehand fails the next query command only: it is cleared before the answer
    // goes out, and no thread is changed.
    if (!m_refuse.isEmpty()) {
        const QString error = m_refuse;
        m_refuse.clear();
        return QueryAnswer(r.command(), QStringLiteral("FAILED"), error);
    }
    Line line;
    line.fromoptr = r.attribute(QStringLiteral("fromoptr"));
    line.tooptr = r.attribute(QStringLiteral("tooptr"));
    line.created = LocalNow();
    line.msg = r.attribute(QStringLiteral("msg"));
    line.raised = r.attribute(QStringLiteral("raised")).toInt();
    line.destination = r.attribute(QStringLiteral("destination")).toInt();
    // A status of 0 closes the query whatever the command, and an empty status does not.
    const bool closing = r.attribute(QStringLiteral("status")).trimmed() == QLatin1String("0");

    if (command == QLatin1String("newquery") || command == QLatin1String("logquery")) {
        const int book = r.attribute(QStringLiteral("book")).toInt();
        const int bday = QueryJobDayOf(r.attribute(QStringLiteral("bday")));
        // A log entry is kept for the record; nobody has to answer it.
        const bool open = command == QLatin1String("newquery") && !closing && line.destination != 3;
        const int id = raise(book, bday, line, r.attribute(QStringLiteral("mask")), open);
        return QueryAnswer(r.command(), QStringLiteral("SUCCESS"), QString(), id);
    }
    if (command == QLatin1String("replyquery") || command == QLatin1String("replyandclosequery")
        || command == QLatin1String("forwardquery") || command == QLatin1String("handlequery")) {
        const int id = r.attribute(QStringLiteral("id")).toInt();
        Thread *t = adopt(id);
        if (!t)
            return QueryAnswer(r.command(), QStringLiteral("FAILED"), QStringLiteral("Query %1 not found").arg(id));
        line.subid = t->lines.isEmpty() ? 0 : t->lines.last().subid + 1;
        t->lines.append(line);
        // The line was added before this, so a closing answer is still part of the history.
        // Destination 3 closes a thread just as it keeps a new one from opening.
        const bool close = closing || command == QLatin1String("handlequery")
                           || command == QLatin1String("replyandclosequery") || line.destination == 3;
        if (close)
            withdraw(id);
        else if (t->open)
            // Whoever answered has taken the query on: every console sees it claimed.
            publish(*t, line.fromoptr);
        // A reply to a thread that is already closed is recorded and answered with success, but
        // does not bring it back to the list.
        return QueryAnswer(r.command(), QStringLiteral("SUCCESS"), QString(), id);
    }
    return DevServer::unhandled(r);
}

Reply QueryServer::history(const Request &r)
{
    const int book = r.attribute(QStringLiteral("book")).toInt();
    const int bday = QueryJobDayOf(r.attribute(QStringLiteral("bday")));
    const int id = r.attribute(QStringLiteral("id")).toInt();
    QList<const Thread *> threads;
    // An id of -1 asks for every thread of the job, open or closed, and may find none, which is
    // still a success with no lines. Any other id must be known or on the list.
    if (id == -1) {
        adoptJob(book, bday);
        for (const auto &[n, t] : m_threads)
            if (t.book == book && t.bday == bday)
                threads.append(&t);
    } else if (const Thread *t = adopt(id)) {
        threads.append(t);
    } else {
        return Reply::xml(QStringLiteral("<?xml version=\"1.0\"?><zel status=\"failed\"/>"));
    }
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    pugi::xml_node q = zel.append_child("query");
    XMLSetAttribute(q, "command", QStringLiteral("history"));
    XMLSetAttribute(q, "STATUS", QStringLiteral("SUCCESS"));
    for (const Thread *t : threads)
        for (const Line &l : t->lines) {
            pugi::xml_node e = q.append_child("line");
            XMLSetAttribute(e, "id", QString::number(t->id));
            XMLSetAttribute(e, "subid", QString::number(l.subid));
            XMLSetAttribute(e, "fromoptr", l.fromoptr);
            XMLSetAttribute(e, "tooptr", l.tooptr);
            XMLSetAttribute(e, "created", XMLGetStringDateTime(l.created, true));
            XMLSetAttribute(e, "msg", l.msg);
            XMLSetAttribute(e, "raised", QString::number(l.raised));
            XMLSetAttribute(e, "destination", QString::number(l.destination));
        }
    // The server writes its declaration first, as the console has always read it.
    return Reply::xml(QStringLiteral("<?xml version=\"1.0\"?>") + XmlOf(zel));
}

void QueryServer::seedDay(const QDate &day)
{
    const int jobDay = JobDayFromDate(day);
    QList<ListRecord> allocated;
    QList<ListRecord> drivers;
    if (m_store) {
        // Only jobs of the given day that have a driver count; with fewer than two of them both
        // job queries are left out.
        for (const ListRecord &j : m_store->jobs(QStringLiteral("joblist")))
            if (j.number(QStringLiteral("driver")) > 0 && j.number(QStringLiteral("bday")) == jobDay)
                allocated.append(j);
        drivers = m_store->drivers();
    }
    const QDateTime now = LocalNow();
    // Sender and receiver are coded as numbers: raised is 0 for a driver, 1 for bookings and 2 for
    // despatch, and destination uses the same ones.
    auto line = [&](const QString &from, const QString &to, int minutesAgo, const QString &msg, int raised, int dest) {
        Line l;
        l.fromoptr = from;
        l.tooptr = to;
        l.created = now.addSecs(-60LL * minutesAgo);
        l.msg = msg;
        l.raised = raised;
        l.destination = dest;
        return l;
    };
    auto despno = [&](int drno) {
        for (const ListRecord &d : drivers)
            if (d.number(QStringLiteral("dr_number")) == drno)
                return d.value(QStringLiteral("dr_despno"));
        return QString::number(drno);
    };
    if (allocated.size() >= 2) {
        const ListRecord &a = allocated.at(0);
        const int drno = a.number(QStringLiteral("driver"));
        raise(a.number(QStringLiteral("book")), jobDay,
              line(QStringLiteral("Drv ") + despno(drno), QStringLiteral("despatch"), 25,
                   QStringLiteral("Customer not home, can I leave it at the door?"), 0, 2),
              QString(), true);
        const ListRecord &b = allocated.at(1);
        const int asked = raise(b.number(QStringLiteral("book")), jobDay,
                                line(QStringLiteral("despatch"), QString(), 40,
                                     QStringLiteral("Please confirm the delivery contact"), 2, 1),
                                QString(), true);
        // Bookings answered: the query is back with despatch, claimed by its writer.
        Thread &t = m_threads[asked];
        t.lines.append(line(QStringLiteral("bookings"), QStringLiteral("despatch"), 20,
                            QStringLiteral("Contact is Sam at reception"), 1, 2));
        t.lines.last().subid = 1;
        publish(t, QStringLiteral("despatch"));
    }
    if (!drivers.isEmpty()) {
        const int first = drivers.first().number(QStringLiteral("dr_number"));
        const int second = drivers.value(1, drivers.first()).number(QStringLiteral("dr_number"));
        const int third = drivers.value(2, drivers.first()).number(QStringLiteral("dr_number"));
        auto noJob = [&](int drno, const QString &msg, int minutesAgo) {
            const int id = raise(0, 0, line(QStringLiteral("Drv ") + despno(drno), QStringLiteral("despatch"), minutesAgo, msg, 0, 2),
                                 QString(), true);
            // raise reads drno from a job and these queries have none, so it is set on the record
            // afterwards and the query is published a second time to carry it.
            m_items[id].set(QStringLiteral("drno"), drno);
            publish(m_threads[id]);
        };
        noJob(first, QStringLiteral("!REQLOGOFF!"), 5);
        noJob(second, QStringLiteral("Unit Status: battery 22%, GPS ok, signal weak"), 12);
        noJob(third, QStringLiteral("Running 10 minutes late to my next pickup"), 8);
    }
    raise(0, 0, line(QStringLiteral("bookings"), QStringLiteral("despatch"), 30,
                     QStringLiteral("Who is covering the airport run this afternoon?"), 1, 2),
          QString(), true);
}

// A pace of 200 ms gives a step every 4 seconds; paces below 50 count as 50, so the interval is at
// least one second.
void QueryServer::startLive(int paceMs)
{
    // Queries come less often than the day's other changes.
    m_timer.start(std::max(50, paceMs) * 20);
}

// Takes one step of the live day and says in words what it did. The text is empty when the step
// had no job or driver to work with; the turn is used up all the same.
QString QueryServer::liveStep()
{
    // The consoles have seen the oldest of the live day's queries long enough.
    int open = 0;
    for (const auto &[id, t] : m_threads)
        open += t.open ? 1 : 0;
    // Above 60 open threads the first ones in the map are closed until 60 remain. withdraw keeps
    // the thread in m_threads, so the iterator stays valid.
    for (auto it = m_threads.begin(); open > 60 && it != m_threads.end(); ++it)
        if (it->second.open) {
            withdraw(it->first);
            --open;
        }
    const int turn = m_liveTurn++;
    QList<ListRecord> allocated;
    QList<ListRecord> drivers;
    if (m_store) {
        for (const ListRecord &j : m_store->jobs(QStringLiteral("joblist")))
            if (j.number(QStringLiteral("driver")) > 0)
                allocated.append(j);
        drivers = m_store->drivers();
    }
    Line l;
    l.created = LocalNow();
    // Turns run in fours: 0 and 2 bring an answer or a question from bookings, 1 a driver's
    // question about a job and 3 a driver's message without one.
    switch (turn % 4) {
    case 0: // bookings answer what despatch put to them, else ask something
    case 2:
        for (auto &[id, t] : m_threads) {
            if (!t.open || t.lines.isEmpty())
                continue;
            const Line &last = t.lines.last();
            // A query waits for an answer when despatch wrote its last line, raised 2, and
            // addressed bookings, 1, or a driver, 0. The first such thread is answered and the
            // step ends.
            const bool toBookings = last.destination == 1 && last.raised == 2;
            const bool toDriver = last.destination == 0 && last.raised == 2;
            if (!toBookings && !toDriver)
                continue;
            l.fromoptr = toBookings ? QStringLiteral("bookings") : QStringLiteral("Drv ") + last.tooptr;
            l.tooptr = last.fromoptr;
            l.msg = toBookings ? QueryPick(QueryBookingAnswers, turn) : QStringLiteral("Done, all sorted");
            l.raised = toBookings ? 1 : 0;
            l.destination = 2;
            // last is a reference into t.lines, so everything needed from it is read before the
            // append below, which may move the lines.
            l.subid = last.subid + 1;
            // The claim is passed on as it was: an answer from bookings or a driver does not take
            // the query over, unlike a reply in handle.
            const QString claimed = m_items[id].value(QStringLiteral("claimed"));
            t.lines.append(l);
            publish(t, claimed);
            return QStringLiteral("answer to query %1").arg(id);
        }
        if (allocated.isEmpty())
            return {};
        {
            const ListRecord &j = allocated.at(turn % allocated.size());
            l.fromoptr = QStringLiteral("bookings");
            l.tooptr = QStringLiteral("despatch");
            l.msg = QueryPick(QueryBookingAsks, turn);
            l.raised = 1;
            l.destination = 2;
            const int id = raise(j.number(QStringLiteral("book")), j.number(QStringLiteral("bday")), l, QString(), true);
            return QStringLiteral("bookings query %1").arg(id);
        }
    case 1: { // a driver asks about a job
        if (allocated.isEmpty())
            return {};
        // The factor 7 spreads the picks: with 10 jobs, turns 1, 5 and 9 choose positions 7, 5 and
        // 3.
        const ListRecord &j = allocated.at((turn * 7) % allocated.size());
        l.fromoptr = QStringLiteral("Drv ") + j.value(QStringLiteral("driver"));
        l.tooptr = QStringLiteral("despatch");
        l.msg = QueryPick(QueryDriverAsks, turn);
        l.raised = 0;
        l.destination = 2;
        const int id = raise(j.number(QStringLiteral("book")), j.number(QStringLiteral("bday")), l, QString(), true);
        return QStringLiteral("driver query %1").arg(id);
    }
    default: { // a driver's message without a job
        if (drivers.isEmpty())
            return {};
        const ListRecord &d = drivers.at((turn * 13) % drivers.size());
        l.fromoptr = QStringLiteral("Drv ") + d.value(QStringLiteral("dr_despno"));
        l.tooptr = QStringLiteral("despatch");
        l.msg = QueryPick(QueryDriverMessages, turn);
        l.raised = 0;
        l.destination = 2;
        const int id = raise(0, 0, l, QString(), true);
        m_items[id].set(QStringLiteral("drno"), d.number(QStringLiteral("dr_number")));
        publish(m_threads[id]);
        return QStringLiteral("driver message %1").arg(id);
    }
    }
}

}
