/*
 * Plays a working day on the development server: each timer tick runs step(), which reads the
 * active jobs afresh, draws a kind of action by weight and carries it out on a randomly picked job
 * or driver. Existing jobs are changed by commands sent through m_commands; driver changes are
 * made in the day's own records and then handed to m_store. An action that finds nothing to do, or
 * whose command is refused, returns an empty text, and step() moves a driver instead. Between
 * steps the ids of messages and queries are remembered, so that the oldest can be withdrawn.
 */
#include "devserver/LiveDay.h"

#include "devserver/DaySeeder.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DriverMessageRecord.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "devserver/NodeEdit.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace devserver {

namespace {

// Messages and queries the consoles have seen long enough; older ones are withdrawn.
constexpr std::size_t KeptMessages = 200;
constexpr std::size_t KeptQueries = 100;

// What the drivers' mobiles report besides their work: free texts, a
// request to log off, a status report, where they are and where they go.
const char *const Chatter[] = {"MESSAGE: Running 10 min late", "MESSAGE: Traffic on the bridge",
                               "MESSAGE: Customer not ready", "MESSAGE: Receiver closed",
                               "MESSAGE: Fuel stop", "MESSAGE: !REQLOGOFF! End of shift",
                               "Unit Status: battery 35%, GPS fix good, app 4.2", "Current Suburb",
                               "Relocating To"};
// Of the jobs' steps, about one in seven is reported by the mobile as a
// message, so that a busy day brings a few messages a minute.
constexpr int ReportedSteps = 15;
const char *const Asking[] = {"Customer asks for an ETA", "Where is the driver?", "Can we add a drop?",
                              "Goods not ready until later", "Wrong address, please call"};

}

// The job list must be filled before this runs, as the booking limit is worked out here once. A
// list of 41 jobs gives 41 * 3 / 2 = 61 in whole numbers, plus 20 makes 81; an empty list gives
// 20. Nothing happens until start().
LiveDay::LiveDay(DaySeeder &day, ListServer &lists, DespatchListStore &store, DespatchCommandServer &commands,
                 JobStore *jobs, QObject *parent)
    : QObject(parent)
    , m_day(day)
    , m_lists(lists)
    , m_store(store)
    , m_commands(commands)
    , m_jobs(jobs)
    , m_random(day.plan().seed + 1)
{
    // New bookings keep coming while the board is not much fuller than at the start.
    m_activeLimit = int(m_lists.listItems(QStringLiteral("joblist")).size()) * 3 / 2 + 20;
    connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
}

void LiveDay::start(int paceMs)
{
    // A pace of zero or less becomes 1 ms. Calling start again while running restarts the timer at
    // the new pace.
    m_timer.start(qMax(1, paceMs));
}

void LiveDay::stop()
{
    m_timer.stop();
}

// Turns the records of the active list into Job values, a snapshot that does not follow later
// changes. Records that do not parse are skipped.
QList<LiveDay::Job> LiveDay::activeJobs() const
{
    QList<Job> out;
    const QList<ListItem> items = m_lists.listItems(QString::fromLatin1(DespatchCommandServer::ActiveList));
    out.reserve(items.size());
    pugi::xml_document doc;
    for (const ListItem &item : items) {
        if (!doc.load_string(item.content.toUtf8().constData()))
            continue;
        const pugi::xml_node e = doc.document_element();
        Job j;
        j.book = XMLGetNodeInteger(e, "book");
        j.bday = XMLGetNodeInteger(e, "bday");
        j.driver = XMLGetNodeInteger(e, "driver");
        j.company = XMLGetNodeInteger(e, "company");
        j.pu = XMLGetNodeInteger(e, "pu");
        j.dp = XMLGetNodeInteger(e, "dp");
        // The job's stage is read from its times: a filled timea means allocated, a filled timep
        // means picked up. The actions choose their candidates by these flags.
        j.allocated = !XMLGetNodeString(e, "timea").isEmpty();
        j.pickedUp = !XMLGetNodeString(e, "timep").isEmpty();
        j.box = XMLGetNodeString(e, "box") == QLatin1String("B");
        j.advanced = XMLGetNodeInteger(e, "adv") == 1;
        j.froms = XMLGetNodeString(e, "froms");
        j.tos = XMLGetNodeString(e, "tos");
        j.userno = XMLGetNodeString(e, "userno");
        // Commands name a job by its book number, so a record without a positive one is of no use
        // here.
        if (j.book > 0)
            out.append(j);
    }
    return out;
}

QString LiveDay::step()
{
    ++m_steps;
    const QList<Job> jobs = activeJobs();
    enum { Book, Preallocate, Confirm, Pickup, Complete, Move, State, Message, Query };
    // The weights stand in the order of the enum above and add up to 100, so each reads as a
    // percentage: 12 for Book, 16 for Move. A new action needs an entry at the same place in both.
    // Moves happen more often than 16 in 100, since they also replace actions that came to
    // nothing.
    const int action = m_random.weighted({12, 14, 14, 14, 14, 16, 6, 5, 5});
    QString done;
    switch (action) {
    case Book:
        // On a full board the text stays empty, so this turn becomes a move.
        if (jobs.size() < m_activeLimit)
            done = book();
        break;
    case Preallocate: done = preallocate(jobs); break;
    case Confirm: done = confirm(jobs); break;
    case Pickup: done = pickup(jobs); break;
    case Complete: done = complete(jobs); break;
    case State: done = changeState(); break;
    case Message: done = message(); break;
    case Query: done = query(jobs); break;
    default: break;
    }
    // Nothing to do of that kind: a driver moves instead.
    return done.isEmpty() ? move() : done;
}

// Builds the command element and returns whether it was applied; callers change the driver only
// after a true. A driver of 0 or an empty despatcher leaves that attribute out. The name is
// inserted unescaped, so pass plain command words.
bool LiveDay::command(const QString &name, const Job &job, int driver, const QString &despatcher)
{
    QString text = QStringLiteral("<job command=\"%1\" book=\"%2\" bday=\"%3\"").arg(name).arg(job.book).arg(job.bday);
    if (driver)
        text += QStringLiteral(" driver=\"%1\"").arg(driver);
    if (!despatcher.isEmpty())
        text += QStringLiteral(" optr=\"%1\"").arg(XmlEscaped(despatcher));
    return m_commands.applyCommand(text + QStringLiteral("/>"));
}

// Prefers drivers of the given company and falls back to all with a fitting status. If drivers 5
// (company 1) and 7 (company 2) are both clear, company 2 gets just 7; once 7 is logged off it
// gets 5. The result is empty when nobody has one of the statuses.
QList<int> LiveDay::driversIn(const QList<int> &statuses, int company) const
{
    QList<int> all, ofCompany;
    for (const auto &[number, d] : m_day.drivers()) {
        if (!statuses.contains(d.status()))
            continue;
        all.append(number);
        if (d.company == company)
            ofCompany.append(number);
    }
    return ofCompany.isEmpty() ? all : ofCompany;
}

// Updates a driver's location record and publishes it. When suburbAt finds no suburb the position
// stays, and a status of 0 keeps the present one. The time is stamped and the record stored even
// then, which is how move() and changeState() send out edits they made in the record beforehand.
// An unknown driver is ignored.
void LiveDay::placeDriver(int drno, int company, int suburb, int status)
{
    auto it = m_day.drivers().find(drno);
    if (it == m_day.drivers().end())
        return;
    ListRecord &loc = it->second.location;
    if (const DaySeeder::Suburb *s = m_day.suburbAt(company, suburb)) {
        const double lat = s->lat + m_random.jitter() * 0.005;
        const double lng = s->lng + m_random.jitter() * 0.005;
        DaySeeder::PlaceIn(loc, *s, lat, lng);
    }
    if (status)
        loc.set(QStringLiteral("status"), status);
    loc.set(QStringLiteral("updated"), XMLGetStringDateTime(LocalNow()));
    m_store.putLocation(loc);
}

// Stores two records: the message under a new id of its own, and the driver's latest text under
// the driver's number. A driver the day does not know gets a message without a suburb, and a null
// job leaves out the job number and day.
void LiveDay::pushMessage(int drno, const QString &text, const Job *job)
{
    const auto it = m_day.drivers().find(drno);
    const QDateTime now = LocalNow();
    ListRecord m(QStringLiteral("drmsg"));
    m.set(QStringLiteral("driver"), drno).set(QStringLiteral("time"), XMLGetStringDateTime(now));
    SetMessageText(m, text);
    if (it != m_day.drivers().end())
        m.set(QStringLiteral("suburb"), it->second.location.value(QStringLiteral("name")));
    if (job)
        m.set(QStringLiteral("jobno"), job->book).set(QStringLiteral("bday"), job->bday);
    const int id = m_day.nextMessageId();
    m_store.putDriverItem(QStringLiteral("drmsg"), id, 0, m.xml());
    m_messages.push_back(id);
    // Ids are added at the back, so the front is the oldest. The 201st message withdraws the
    // first, and 200 remain.
    if (m_messages.size() > KeptMessages) {
        m_store.deleteDriverItem(QStringLiteral("drmsg"), m_messages.front(), 0);
        m_messages.pop_front();
    }
    ListRecord last(QStringLiteral("lastmess"));
    last.set(QStringLiteral("msg"), text).set(QStringLiteral("timestamp"), XMLGetStringDateTime(now));
    m_store.putDriverItem(QStringLiteral("lastmess"), drno, 0, last.xml());
}

QString LiveDay::book()
{
    return QStringLiteral("booked %1").arg(m_day.book(LocalNow(), m_store, m_jobs));
}

QString LiveDay::preallocate(const QList<Job> &jobs)
{
    QList<Job> waiting;
    // Candidates have no driver yet and are neither box nor advanced jobs.
    for (const Job &j : jobs)
        if (!j.driver && !j.box && !j.advanced)
            waiting.append(j);
    if (waiting.isEmpty())
        return {};
    const Job &j = m_random.pick(waiting);
    const QList<int> drivers = driversIn({DaySeeder::Clear, DaySeeder::LoggedOn, DaySeeder::HeadingTo}, j.company);
    if (drivers.isEmpty())
        return {};
    const int drno = m_random.pick(drivers);
    // The driver's own record stays unchanged here; the status moves on when confirm() succeeds.
    return command(QStringLiteral("preallocate"), j, drno) ? QStringLiteral("preallocated %1 to %2").arg(j.book).arg(drno)
                                                           : QString();
}

QString LiveDay::confirm(const QList<Job> &jobs)
{
    QList<Job> offered;
    // A job that has a driver but no allocation time is still an offer, as preallocate() leaves
    // it.
    for (const Job &j : jobs)
        if (j.driver && !j.allocated)
            offered.append(j);
    if (offered.isEmpty())
        return {};
    const Job &j = m_random.pick(offered);
    if (!command(QStringLiteral("confirm"), j, j.driver, DaySeeder::AllocatingDespatcher(j.book)))
        return {};
    // Suburb 0 is meant to leave the driver where he is; the status alone changes.
    placeDriver(j.driver, j.company, 0, DaySeeder::HeadingTo);
    if (m_random.chance(ReportedSteps))
        pushMessage(j.driver, QStringLiteral("Accept %1").arg(j.book), &j);
    return QStringLiteral("allocated %1 to %2").arg(j.book).arg(j.driver);
}

QString LiveDay::pickup(const QList<Job> &jobs)
{
    QList<Job> allocated;
    for (const Job &j : jobs)
        if (j.driver && j.allocated && !j.pickedUp)
            allocated.append(j);
    if (allocated.isEmpty())
        return {};
    const Job &j = m_random.pick(allocated);
    if (!command(QStringLiteral("pickup"), j))
        return {};
    // The driver is put in the pickup suburb but gets the status Drop, since delivering is what he
    // does next.
    placeDriver(j.driver, j.company, j.pu, DaySeeder::Drop);
    // Of the reported pickups about three in ten say Arrive instead: 15% of 30%, or some 4 to 5 in
    // 100 pickups. The command sent is the same either way.
    if (m_random.chance(ReportedSteps))
        pushMessage(j.driver, QStringLiteral("%1 %2").arg(m_random.chance(30) ? QStringLiteral("Arrive") : QStringLiteral("Pickup")).arg(j.book), &j);
    return QStringLiteral("%1 picked up by %2").arg(j.book).arg(j.driver);
}

QString LiveDay::complete(const QList<Job> &jobs)
{
    QList<Job> onBoard;
    for (const Job &j : jobs)
        if (j.driver && j.pickedUp)
            onBoard.append(j);
    if (onBoard.isEmpty())
        return {};
    const Job &j = m_random.pick(onBoard);
    if (!command(QStringLiteral("complete"), j))
        return {};
    // The snapshot was taken before the command, so the job just completed is still in it and must
    // be left out by number. Offers not yet confirmed do not count as more work.
    bool moreWork = false;
    for (const Job &other : jobs)
        moreWork = moreWork || (other.book != j.book && other.driver == j.driver && other.allocated);
    // If driver 7 completes job 10 while job 11 is allocated to him, he goes to Pickup. If job 11
    // is merely offered, he becomes Clear and the block below records him as vacant in the drop
    // suburb.
    placeDriver(j.driver, j.company, j.dp, moreWork ? DaySeeder::Pickup : DaySeeder::Clear);
    if (!moreWork) {
        ListRecord vac(QStringLiteral("drvac"));
        vac.set(QStringLiteral("drno"), j.driver).set(QStringLiteral("suburb"), j.tos).set(QStringLiteral("subno"), j.dp)
            .set(QStringLiteral("comp"), j.company).set(QStringLiteral("updated"), XMLGetStringDateTime(LocalNow()));
        m_store.putDriverItem(QStringLiteral("drvac"), j.driver, 0, vac.xml());
    }
    if (m_random.chance(ReportedSteps))
        pushMessage(j.driver, QStringLiteral("Complete Job %1").arg(j.book), &j);
    return QStringLiteral("%1 completed by %2").arg(j.book).arg(j.driver);
}

// The fallback of step(), so it returns a text even when there is no driver to move.
QString LiveDay::move()
{
    const QList<int> drivers = driversIn({DaySeeder::Pickup, DaySeeder::Drop, DaySeeder::HeadingTo, DaySeeder::Clear,
                                          DaySeeder::LoggedOn});
    if (drivers.isEmpty())
        return QStringLiteral("nothing moved");
    const int drno = m_random.pick(drivers);
    // The number comes from driversIn(), so the entry exists; indexing with an unknown number
    // would add an empty driver.
    DaySeeder::Driver &d = m_day.drivers()[drno];
    // Mostly a little further along; now and then into the next suburb.
    if (m_random.chance(25)) {
        // The suburb is drawn for the driver's own company, and the final 0 keeps his status.
        const DaySeeder::Suburb &s = m_day.suburbs()[m_day.suburbIndex(d.company)];
        placeDriver(drno, s.company, s.code, 0);
    } else {
        ListRecord &loc = d.location;
        // The coordinates are changed in the record itself; the placeDriver call after it stamps
        // the time and stores the result.
        loc.set(QStringLiteral("lat"), QString::number(loc.value(QStringLiteral("lat")).toDouble() + m_random.jitter() * 0.003, 'f', 5))
            .set(QStringLiteral("long"), QString::number(loc.value(QStringLiteral("long")).toDouble() + m_random.jitter() * 0.003, 'f', 5));
        placeDriver(drno, d.company, 0, 0);
    }
    return QStringLiteral("%1 moved").arg(drno);
}

// Changes the record in memory and does not store it, so a placeDriver call has to follow, as in
// changeState().
void LiveDay::setBreak(int drno, bool on)
{
    ListRecord &loc = m_day.drivers()[drno].location;
    if (on) {
        loc.set(QStringLiteral("startbreak"), XMLGetStringDateTime(LocalNow()));
    } else {
        loc.set(QStringLiteral("startbreak"), QString());
        // Goes up by one for each finished break: a count of breaks, not their length.
        loc.set(QStringLiteral("totalbreaks"), loc.number(QStringLiteral("totalbreaks")) + 1);
    }
}

// Drivers with the status Pickup, Drop or HeadingTo are left out, so nobody is logged off or sent
// on a break in the middle of a run.
QString LiveDay::changeState()
{
    const QList<int> drivers = driversIn({DaySeeder::LoggedOff, DaySeeder::Holding, DaySeeder::Clear, DaySeeder::LoggedOn});
    if (drivers.isEmpty())
        return {};
    const int drno = m_random.pick(drivers);
    const DaySeeder::Driver &d = m_day.drivers()[drno];
    // Logged off leads to logged on, and holding leads to clear. A clear or logged-on driver takes
    // a break in about 70 of 100 cases and logs off in the rest.
    switch (d.status()) {
    case DaySeeder::LoggedOff:
        placeDriver(drno, d.company, 0, DaySeeder::LoggedOn);
        m_store.setLoggedOn(drno, true);
        pushMessage(drno, QStringLiteral("Log On"));
        return QStringLiteral("%1 logged on").arg(drno);
    case DaySeeder::Holding:
        setBreak(drno, false);
        placeDriver(drno, d.company, 0, DaySeeder::Clear);
        return QStringLiteral("%1 back from a break").arg(drno);
    default:
        if (m_random.chance(70)) {
            setBreak(drno, true);
            placeDriver(drno, d.company, 0, DaySeeder::Holding);
            return QStringLiteral("%1 on a break").arg(drno);
        }
        placeDriver(drno, d.company, 0, DaySeeder::LoggedOff);
        m_store.setLoggedOn(drno, false);
        pushMessage(drno, QStringLiteral("Log Off"));
        return QStringLiteral("%1 logged off").arg(drno);
    }
}

QString LiveDay::message()
{
    // Drivers on a break may write too, but logged-off ones are not in the list. The text is sent
    // without a job.
    const QList<int> drivers = driversIn({DaySeeder::Pickup, DaySeeder::Drop, DaySeeder::HeadingTo, DaySeeder::Clear,
                                          DaySeeder::LoggedOn, DaySeeder::Holding});
    if (drivers.isEmpty())
        return {};
    const int drno = m_random.pick(drivers);
    pushMessage(drno, pickText(m_random, Chatter));
    return QStringLiteral("%1 sent a message").arg(drno);
}

// Any active job may be asked about, whatever its stage, so the driver number in the record can be
// 0.
QString LiveDay::query(const QList<Job> &jobs)
{
    if (jobs.isEmpty())
        return {};
    const Job &j = m_random.pick(jobs);
    const int id = m_day.nextQueryId();
    const QDateTime now = LocalNow();
    ListRecord q(QStringLiteral("query"));
    q.set(QStringLiteral("id"), id).set(QStringLiteral("subid"), 1).set(QStringLiteral("fromoptr"), QStringLiteral("bookings"))
        .set(QStringLiteral("tooptr"), QStringLiteral("despatch")).set(QStringLiteral("book"), j.book)
        .set(QStringLiteral("bday"), XMLGetStringZELDate(m_day.day())).set(QStringLiteral("drno"), j.driver)
        .set(QStringLiteral("ownno"), j.userno)
        .set(QStringLiteral("msg"), pickText(m_random, Asking)).set(QStringLiteral("time"), XMLGetStringDateTime(now))
        .set(QStringLiteral("opened"), XMLGetStringDateTime(now)).set(QStringLiteral("raised"), 1).set(QStringLiteral("destination"), 2);
    // Stored under subid 1, the value also written in the record. The withdrawal below must use
    // the same pair to hit the same item.
    m_store.putDriverItem(QStringLiteral("query"), id, 1, q.xml());
    m_queries.push_back(id);
    // Works like the message queue: the 101st query withdraws the first.
    if (m_queries.size() > KeptQueries) {
        // The consoles read the number of a withdrawn query from its record.
        m_store.deleteDriverItem(QStringLiteral("query"), m_queries.front(), 1,
                                 QStringLiteral("<query id=\"%1\"/>").arg(m_queries.front()));
        m_queries.pop_front();
    }
    return QStringLiteral("query on %1").arg(j.book);
}

}
