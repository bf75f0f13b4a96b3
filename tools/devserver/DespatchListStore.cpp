/*
 * Builds list items out of attribute records and pushes them through the list port, while keeping
 * its own copy of the jobs and of the data behind the driver load. A job change stores the record
 * and makes the pushed item from that same record; changes to the driver lists are pushed without
 * being kept here. The port is given a callback that adds despatch numbers to job content, and
 * what it adds is not written back to the kept jobs. The registered handlers capture the store and
 * read its maps when a request comes in, so it must outlive their use. Seeding clears everything
 * first, then fills drivers before jobs.
 */
#include "devserver/DespatchListStore.h"

#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/PayCounter.h"
#include "devserver/RefDataServer.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace devserver {

namespace {

// Shared by the file published through RefDataServer and by the fallback xmlload handler, so both
// routes use one name.
const QString kAvailableFile = QStringLiteral("despatchAvailableDrivers.xml");

ListItem itemOf(const QString &type, int id, int subid, const QString &content)
{
    return ListItem{type, id, subid, content};
}

}

// ---- records -----------------------------------------------------------------------

ListRecord &ListRecord::set(const QString &name, const QString &value)
{
    // The first match is overwritten in place, so the attribute keeps its position and its
    // original spelling: setting DRIVER on a record that holds driver leaves one attribute, still
    // called driver.
    for (auto &a : attributes) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = value;
            return *this;
        }
    }
    attributes.append({name, value});
    return *this;
}

// A missing attribute reads as empty text, which number() then turns into 0, so callers of
// number() cannot tell a missing value from a zero.
QString ListRecord::value(const QString &name) const
{
    for (const auto &a : attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return QString();
}

// Only attribute values are escaped. The element name, the attribute names and the children go out
// as they stand, so children must already be well-formed XML.
QString ListRecord::xml() const
{
    QString s = QLatin1Char('<') + element;
    for (const auto &a : attributes) {
        s += QLatin1Char(' ');
        s += a.first;
        s += QLatin1String("=\"");
        s += XmlEscaped(a.second);
        s += QLatin1Char('"');
    }
    if (children.isEmpty())
        return s + QStringLiteral("/>");
    return s + QLatin1Char('>') + children.join(QString()) + QStringLiteral("</") + element + QLatin1Char('>');
}

std::optional<ListRecord> ListRecord::read(const QString &xml)
{
    pugi::xml_document doc;
    // Text that does not parse gives no record at all, which lets a caller tell it from an element
    // without attributes.
    if (xml.isEmpty() || !doc.load_string(xml.toUtf8().constData()))
        return std::nullopt;
    const pugi::xml_node element = doc.document_element();
    ListRecord record(QString::fromUtf8(element.name()));
    // Going through set() means that two attributes differing only in case end up as one, holding
    // the later value.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        record.set(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    // Text and comments between the children are dropped, so reading a record and writing it again
    // is not a verbatim copy.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            record.children << XmlOf(child);
    return record;
}

// ---- job lists -----------------------------------------------------------------------

DespatchListStore::DespatchListStore(ListServer &lists) : m_lists(lists)
{
    m_lists.setItemDressing([this](const QString &list, const QString &content) { return withDespatchNumbers(list, content); });
}

DespatchListStore::~DespatchListStore()
{
    // The function set by the constructor captures this and would dangle, so it is replaced by an
    // empty one. The port must therefore still exist when the store is destroyed.
    m_lists.setItemDressing({});
}

// Empty means that the driver file has no such driver. A known driver with a blank dr_despno goes
// by the plain number instead; among the seeded drivers, 15 gives B15 and 12 gives 12.
QString DespatchListStore::despatchNumber(int drno) const
{
    const auto it = m_drivers.find(drno);
    if (it == m_drivers.end())
        return QString();
    const QString despno = it->second.value(QStringLiteral("dr_despno")).trimmed();
    return despno.isEmpty() ? QString::number(drno) : despno;
}

QString DespatchListStore::withDespatchNumbers(const QString &list, const QString &content) const
{
    // Normalised the same way as the keys of m_jobs; content of other lists passes through
    // untouched.
    const QString name = list.trimmed().toLower();
    if (name != QLatin1String("joblist") && name != QLatin1String("complete"))
        return content;
    pugi::xml_document doc;
    const QByteArray utf8 = content.toUtf8();
    if (!doc.load_buffer(utf8.constData(), size_t(utf8.size())))
        return content;
    pugi::xml_node job = doc.document_element();
    bool changed = false;
    // Each pair is settled on its own. With driver="15" and the seeded driver file, despno becomes
    // B15; with driver2 missing or 0, a leftover despno2 is taken off.
    for (const auto &[driverAttr, despnoAttr] : {std::pair{"driver", "despno"}, std::pair{"driver2", "despno2"}}) {
        const int drno = XMLGetNodeInteger(job, driverAttr);
        // A driver the driver file does not hold keeps what the job says.
        const QString despno = drno > 0 ? despatchNumber(drno) : QString();
        if (drno > 0 && despno.isEmpty())
            continue;
        pugi::xml_attribute held = job.attribute(despnoAttr);
        if (despno.isEmpty()) {
            // remove_attribute has to stand on the left: written the other way round, a change
            // already made for the first pair would short-circuit the expression and leave despno2
            // in place. It returns false when there was nothing to remove.
            changed = job.remove_attribute(held) || changed;
        } else if (!held || QString::fromUtf8(held.value()) != despno) {
            if (!held)
                held = job.append_attribute(despnoAttr);
            held.set_value(despno.toUtf8().constData());
            changed = true;
        }
    }
    // Handing back the original string spares a job that is already right from being serialised
    // again, which could alter its formatting.
    if (!changed)
        return content;
    return XmlOf(job);
}

// Creates the list's map on first use. The const readers use find on m_jobs instead, so asking for
// an unknown list adds nothing.
std::map<DespatchListStore::Key, ListRecord> &DespatchListStore::jobList(const QString &list)
{
    return m_jobs[list.trimmed().toLower()];
}

// The bare key element: seed starts its jobs from it, and deleteJob sends it as the content of the
// Delete item.
ListRecord DespatchListStore::job(int book, int bday)
{
    ListRecord r(QStringLiteral("job"));
    r.set(QStringLiteral("book"), book).set(QStringLiteral("bday"), bday);
    return r;
}

// The key comes from the record's own attributes, and a missing book or bday counts as 0. The new
// record replaces the held one whole, with no merging, so a caller changing one value must pass
// all the others too.
ListItem DespatchListStore::keepJob(const QString &list, const ListRecord &job)
{
    const int book = job.number(QStringLiteral("book"));
    const int bday = job.number(QStringLiteral("bday"));
    jobList(list)[{book, bday}] = job;
    return itemOf(QStringLiteral("Insert"), book, bday, job.xml());
}

void DespatchListStore::putJob(const QString &list, const ListRecord &job)
{
    m_lists.push(list, keepJob(list, job));
}

// The items keep the order of jobs. If a key occurs twice, both items are sent and the later
// record is the one kept.
void DespatchListStore::putJobs(const QString &list, const QList<ListRecord> &jobs)
{
    QList<ListItem> items;
    items.reserve(jobs.size());
    for (const ListRecord &job : jobs)
        items.append(keepJob(list, job));
    m_lists.pushBulk(list, items);
}

// The Delete item is pushed even when the store holds no such job; erasing a missing key does
// nothing.
void DespatchListStore::deleteJob(const QString &list, int book, int bday)
{
    jobList(list).erase({book, bday});
    m_lists.push(list, itemOf(QStringLiteral("Delete"), book, bday, job(book, bday).xml()));
}

void DespatchListStore::clearJobs(const QString &list)
{
    jobList(list).clear();
    m_lists.push(list, itemOf(QStringLiteral("Clear"), 0, 0, QString()));
}

bool DespatchListStore::completeJob(int book, int bday, const QDateTime &completed)
{
    // Looks in the store's own copy, not in the port. When the job is not there, nothing is
    // changed or pushed.
    const ListRecord *held = findJob(QStringLiteral("joblist"), book, bday);
    if (!held)
        return false;
    // This must be a copy taken before deleteJob, because erasing the job destroys the record that
    // held points to.
    ListRecord done = *held;
    done.set(QStringLiteral("timec"), XMLGetStringDateTime(completed));
    // The Delete goes out ahead of the Insert, so the job is not on both lists in between.
    deleteJob(QStringLiteral("joblist"), book, bday);
    putJob(QStringLiteral("complete"), done);
    return true;
}

void DespatchListStore::refresh(const QString &list)
{
    QList<ListItem> items;
    items.append(itemOf(QStringLiteral("refreshing"), 0, 0, QString()));
    // Read from the port and not from m_jobs, so this works for the driver lists too, which have
    // no copy here. The items are gathered in a separate list before anything is pushed.
    for (const ListItem &item : m_lists.listItems(list))
        items.append(item);
    items.append(itemOf(QStringLiteral("refreshed"), 0, 0, QString()));
    m_lists.pushBulk(list, items);
}

// Asks the port, whereas findJob reads the store's copy; the two can differ once something other
// than the store has changed the item.
QString DespatchListStore::heldJob(const QString &list, int book, int bday) const
{
    const ListItem *item = m_lists.findItem(list, book, bday);
    return item ? item->content : QString();
}

// Copies, ordered by book and then bday because the map is sorted by its key. An unknown list
// gives an empty result.
QList<ListRecord> DespatchListStore::jobs(const QString &list) const
{
    QList<ListRecord> out;
    const auto it = m_jobs.find(list.trimmed().toLower());
    if (it != m_jobs.end())
        for (const auto &[key, record] : it->second)
            out.append(record);
    return out;
}

// The pointer goes into the map. Adding other jobs does not move it, putting the same job again
// changes the record it points to, and deleting the job or clearing the list makes it invalid.
const ListRecord *DespatchListStore::findJob(const QString &list, int book, int bday) const
{
    const auto it = m_jobs.find(list.trimmed().toLower());
    if (it == m_jobs.end())
        return nullptr;
    const auto j = it->second.find({book, bday});
    return j == it->second.end() ? nullptr : &j->second;
}

// ---- driver lists -----------------------------------------------------------------------

void DespatchListStore::putDriverItem(const QString &list, int id, int subid, const QString &content)
{
    m_lists.push(list, itemOf(QStringLiteral("Insert"), id, subid, content));
}

void DespatchListStore::deleteDriverItem(const QString &list, int id, int subid, const QString &content)
{
    m_lists.push(list, itemOf(QStringLiteral("Delete"), id, subid, content));
}

void DespatchListStore::movePay(const PayShare &from, const PayShare &to)
{
    MovePay(m_lists, from, to);
}

void DespatchListStore::putLocation(const ListRecord &drloc)
{
    putDriverItem(QStringLiteral("drloc"), drloc.number(QStringLiteral("drno")), 0, drloc.xml());
}

// The driver is the item's id and the list number its subid, so one driver can be on several lists
// at once, and removal must name the same pair.
void DespatchListStore::addToDespatchList(int drno, int list)
{
    putDriverItem(QStringLiteral("mydrvs"), drno, list);
}

void DespatchListStore::removeFromDespatchList(int drno, int list)
{
    deleteDriverItem(QStringLiteral("mydrvs"), drno, list);
}

// Logging off is an Insert item as well, with lon="0"; no Delete is sent.
void DespatchListStore::setLoggedOn(int drno, bool on)
{
    ListRecord d(QStringLiteral("driver"));
    d.set(QStringLiteral("number"), drno).set(QStringLiteral("lon"), on ? 1 : 0);
    putDriverItem(QStringLiteral("driver"), drno, 0, d.xml());
}

// ---- the driver load -----------------------------------------------------------------------

void DespatchListStore::addDriver(const ListRecord &record)
{
    ListRecord r = record;
    r.element = QStringLiteral("record");
    // The number is parsed, so leading zeros do not matter: dr_number "0012" is stored under 12
    // and replaces an earlier "12".
    m_drivers[r.number(QStringLiteral("dr_number"))] = r;
    publishAvailableDrivers();
}

void DespatchListStore::addDrivers(const QList<ListRecord> &records)
{
    for (ListRecord r : records) {
        r.element = QStringLiteral("record");
        m_drivers[r.number(QStringLiteral("dr_number"))] = r;
    }
    // Published after the loop because the text lists every driver by default and would otherwise
    // be rebuilt in full for each record.
    publishAvailableDrivers();
}

QList<ListRecord> DespatchListStore::drivers() const
{
    QList<ListRecord> out;
    for (const auto &[n, r] : m_drivers)
        out.append(r);
    return out;
}

void DespatchListStore::removeDriver(int drno)
{
    m_drivers.erase(drno);
    publishAvailableDrivers();
}

void DespatchListStore::setVehicle(int drno, const QString &vehicleType)
{
    m_vehicles[drno] = vehicleType;
}

void DespatchListStore::setTopUp(int drno, const ListRecord &values)
{
    ListRecord r = values;
    r.element = QStringLiteral("d");
    // Overrides any drno in values, so the record sent always agrees with the key it is stored
    // under.
    r.set(QStringLiteral("drno"), drno);
    m_topUps[drno] = r;
    // Only marks the cached text as stale; the next drivertopup request rebuilds it, so setting
    // many top-ups costs one rebuild.
    m_topUpsChanged = true;
}

void DespatchListStore::setAvailableDrivers(const QList<int> &drnos)
{
    m_available = drnos;
    // A separate flag, because an empty list is a valid choice meaning that no driver is
    // available, while an unset one means every driver.
    m_availableSet = true;
    publishAvailableDrivers();
}

void DespatchListStore::publishAvailableDrivers()
{
    // Does nothing before install or when no file server was given. Earlier changes are not lost,
    // as install publishes the current state itself.
    if (m_files)
        m_files->setFile(kAvailableFile, availableDriversXml());
}

QString DespatchListStore::availableDriversXml() const
{
    QString s = QStringLiteral("<zel>");
    // A list that was set is written in its given order without checking it against the driver
    // file; the default goes by driver number.
    if (m_availableSet) {
        for (int n : m_available)
            s += QStringLiteral("<driver no=\"%1\"/>").arg(n);
    } else {
        for (const auto &[n, r] : m_drivers)
            s += QStringLiteral("<driver no=\"%1\"/>").arg(n);
    }
    return s + QStringLiteral("</zel>");
}

void DespatchListStore::install(DevServer &server, RefDataServer *files)
{
    // Kept so that later driver changes publish again, which means files must stay alive for as
    // long as drivers are being changed.
    m_files = files;
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("driver"), [this](const Request &r) {
        // The server keeps each login's reading position.
        int &position = m_cursors[r.sessionId];
        // A missing, unreadable or negative count falls back to 100 records.
        int count = r.attribute(QStringLiteral("resultcount")).toInt();
        if (count <= 0)
            count = 100;
        // Reaching the end does not rewind, so the session keeps getting EOF until
        // rewindDriverReads or clear. With the six seeded drivers and resultcount 4, the replies
        // carry 4 records, then 2, then EOF.
        if (position >= int(m_drivers.size()))
            return Reply::zel(QStringLiteral("<driver status=\"EOF\"/>"));
        QString records;
        auto it = m_drivers.begin();
        // In range because the check above has ensured that position is below the number of
        // drivers.
        std::advance(it, position);
        // position refers to the entry in m_cursors, so advancing it here is what saves the place
        // for the session's next request.
        for (int n = 0; n < count && it != m_drivers.end(); ++n, ++it, ++position)
            records += it->second.xml();
        return Reply::zel(QStringLiteral("<driver status=\"Success\">") + records + QStringLiteral("</driver>"));
    });
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("loadvehicles"), [this](const Request &) {
        QString s = QStringLiteral("<loadvehicles>");
        for (const auto &[n, veh] : m_vehicles)
            s += QStringLiteral("<d drno=\"%1\" veh=\"%2\"/>").arg(n).arg(XmlEscaped(veh));
        return Reply::zel(s + QStringLiteral("</loadvehicles>"));
    });
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("drivertopup"), [this](const Request &) {
        // Reads and lowers the flag in one step. It starts out true, so the first request builds
        // the text.
        if (std::exchange(m_topUpsChanged, false)) {
            m_topUpsXml.clear();
            for (const auto &[n, r] : m_topUps)
                m_topUpsXml += r.xml();
        }
        return Reply::zel(QStringLiteral("<drivertopup>") + m_topUpsXml + QStringLiteral("</drivertopup>"));
    });
    if (files) {
        publishAvailableDrivers();
    } else {
        // Answers for this one file only, and builds the text on each request, so nothing needs
        // publishing on this route.
        server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload"), [this](const Request &r) {
            if (r.attribute(QStringLiteral("filename")).compare(kAvailableFile, Qt::CaseInsensitive) != 0)
                return Reply::zel(QStringLiteral("<xmlload STATUS=\"ERROR\"/>"));
            return Reply::zel(QStringLiteral("<xmlload STATUS=\"SUCCESS\" filename=\"%1\">%2</xmlload>")
                                  .arg(kAvailableFile, availableDriversXml()));
        });
    }
}

// ---- the seeded day -----------------------------------------------------------------------

void DespatchListStore::clear()
{
    // The port's lists are emptied along with the maps below because heldJob and refresh read from
    // the port.
    for (const char *list : {"joblist", "complete", "drloc", "drvac", "counter", "mydrvs", "lastmess", "driver", "drrego"})
        m_lists.setListItems(QLatin1String(list), {});
    m_jobs.clear();
    m_drivers.clear();
    m_vehicles.clear();
    m_topUps.clear();
    // Raised, not lowered: m_topUpsXml still holds the old records, and only a rebuild empties it.
    m_topUpsChanged = true;
    m_available.clear();
    m_availableSet = false;
    m_cursors.clear();
}

void DespatchListStore::seed(const QDate &day)
{
    clear();
    const int bday = JobDayFromDate(day);
    // Counts from midnight, so minutes may run past 59: job 1006 is ready at 6:45 and its timep is
    // at(6, 65), which comes out as 7:05. QTime(6, 65) would be invalid.
    const auto at = [&](int h, int m) { return XMLGetStringDateTime(QDateTime(day, QTime(0, 0)).addSecs((h * 60 + m) * 60)); };

    struct Driver {
        int number;
        const char *despno, *first, *last, *mobid, *vehicle, *suburb;
        double lat, lng;
        int state;
    };
    const Driver seeded[] = {
        {12, "12", "Anna", "Kovac", "M-12", "VAN", "Mascot", -33.9288, 151.1871, 5},
        {14, "14", "Ben", "Oduya", "M-14", "1T", "Alexandria", -33.9050, 151.1960, 3},
        {15, "B15", "Chloe", "Nguyen", "M-15", "SEMI", "Parramatta", -33.8150, 151.0011, 1},
        {22, "22", "Dev", "Patel", "M-22", "VAN", "Ryde", -33.8150, 151.1040, 2},
        {31, "31", "Eli", "Rossi", "", "BIKE", "Sydney", -33.8688, 151.2093, 4},
        {40, "40", "Faye", "Walsh", "M-40", "1T", "Botany", -33.9460, 151.1960, 5},
    };
    for (const Driver &d : seeded) {
        ListRecord r;
        // Numbers are padded with zeros: driver 12 gets dr_number 0012 and dr_mobile 0400000012.
        r.set(QStringLiteral("dr_number"), QStringLiteral("%1").arg(d.number, 4, 10, QLatin1Char('0')))
            .set(QStringLiteral("dr_despno"), QLatin1String(d.despno))
            .set(QStringLiteral("dr_fname"), QLatin1String(d.first))
            .set(QStringLiteral("dr_sname"), QLatin1String(d.last))
            .set(QStringLiteral("dr_mobid"), QLatin1String(d.mobid))
            .set(QStringLiteral("dr_vehicle"), QLatin1String(d.vehicle))
            .set(QStringLiteral("dr_mobile"), QStringLiteral("04%1").arg(d.number, 8, 10, QLatin1Char('0')))
            .set(QStringLiteral("dr_rosteredstart"), 700);
        addDriver(r);
        setVehicle(d.number, QLatin1String(d.vehicle));
        ListRecord topUp;
        topUp.set(QStringLiteral("min"), 15000).set(QStringLiteral("dr"), 22000).set(QStringLiteral("hr"), 3500)
            .set(QStringLiteral("charge"), 0).set(QStringLiteral("tothours"), 0).set(QStringLiteral("daysworked"), 0)
            .set(QStringLiteral("maxweight"), d.number == 15 ? 20000 : 1000);
        setTopUp(d.number, topUp);

        ListRecord loc(QStringLiteral("drloc"));
        loc.set(QStringLiteral("drno"), d.number).set(QStringLiteral("status"), d.state)
            .set(QStringLiteral("name"), QLatin1String(d.suburb)).set(QStringLiteral("gpsname"), QLatin1String(d.suburb))
            .set(QStringLiteral("lastsub"), QLatin1String(d.suburb)).set(QStringLiteral("company"), 0)
            .set(QStringLiteral("lat"), QString::number(d.lat, 'f', 4)).set(QStringLiteral("long"), QString::number(d.lng, 'f', 4))
            .set(QStringLiteral("updated"), at(8, 0)).set(QStringLiteral("started"), at(7, 0));
        putLocation(loc);
        addToDespatchList(d.number, 0);
        // Puts 12, 14 and 15 on list 1 as well as on list 0.
        if (d.number < 20)
            addToDespatchList(d.number, 1);
        // State 4 also stands for logged off here, which leaves only driver 31 with lon="0".
        setLoggedOn(d.number, d.state != 4);
    }

    struct Job {
        int book;
        const char *client, *cname, *serv, *from, *to;
        int pu, dp, driver;
        int readyH, readyM;
        bool allocated, completed;
    };
    // A suburb keeps one number throughout, so pu and dp must match the names: Mascot is 12 as the
    // pickup of 1001 and as the delivery of 1004. Job 1004 names driver 22 without being
    // allocated, so it gets a driver but no timea.
    const Job seededJobs[] = {
        {1001, "ACME", "Acme Pty Ltd", "STD", "Mascot", "Ryde", 12, 40, 0, 9, 0, false, false},
        {1002, "ACME", "Acme Pty Ltd", "OVN", "Alexandria", "Parramatta", 20, 41, 12, 8, 30, true, false},
        {1003, "BETA", "Beta Freight", "HR", "Botany", "Sydney", 30, 1, 15, 7, 0, true, false},
        {1004, "BETA", "Beta Freight", "STD", "Sydney", "Mascot", 1, 12, 22, 10, 15, false, false},
        {1005, "ACME", "Acme Pty Ltd", "STD", "Ryde", "Botany", 40, 30, 0, 11, 0, false, false},
        {1006, "BETA", "Beta Freight", "OVN", "Parramatta", "Alexandria", 41, 20, 14, 6, 45, true, true},
        {1007, "ACME", "Acme Pty Ltd", "STD", "Mascot", "Sydney", 12, 1, 12, 6, 30, true, true},
    };
    QList<ListRecord> active, done;
    for (const Job &j : seededJobs) {
        ListRecord r = job(j.book, bday);
        r.set(QStringLiteral("ready"), at(j.readyH, j.readyM))
            .set(QStringLiteral("timeb"), at(j.readyH - 1, j.readyM))
            .set(QStringLiteral("client"), QLatin1String(j.client)).set(QStringLiteral("cname"), QLatin1String(j.cname))
            .set(QStringLiteral("serv"), QLatin1String(j.serv)).set(QStringLiteral("basis"), QStringLiteral("F"))
            .set(QStringLiteral("froms"), QLatin1String(j.from)).set(QStringLiteral("tos"), QLatin1String(j.to))
            .set(QStringLiteral("pu"), j.pu).set(QStringLiteral("dp"), j.dp).set(QStringLiteral("sa"), 1)
            .set(QStringLiteral("company"), 0).set(QStringLiteral("timesup"), 180).set(QStringLiteral("qty"), 1)
            .set(QStringLiteral("chg"), 4550).set(QStringLiteral("pay"), 2875).set(QStringLiteral("pcs"), 2)
            .set(QStringLiteral("wgt"), 14).set(QStringLiteral("bflags"), QStringLiteral("o"));
        // 0 in the table means no driver; the attribute is then left off instead of being sent as
        // 0.
        if (j.driver)
            r.set(QStringLiteral("driver"), j.driver);
        if (j.allocated)
            r.set(QStringLiteral("timea"), at(j.readyH, j.readyM + 5));
        if (j.completed)
            r.set(QStringLiteral("timep"), at(j.readyH, j.readyM + 20)).set(QStringLiteral("timec"), at(j.readyH + 1, j.readyM));
        // Children are written out as they are, so the suburb names in the table must not contain
        // characters that need escaping in XML.
        r.children << QStringLiteral("<stop sub=\"%1\" subno=\"%2\" name=\"Pickup\" addr=\"1 Main St\"/>")
                          .arg(QLatin1String(j.from)).arg(j.pu)
                   << QStringLiteral("<stop sub=\"%1\" subno=\"%2\" name=\"Delivery\" addr=\"2 High St\"/>")
                          .arg(QLatin1String(j.to)).arg(j.dp);
        (j.completed ? done : active).append(r);
    }
    // The jobs go out after the drivers were added, so their despatch numbers can be looked up:
    // job 1003 with driver 15 can be given despno B15.
    putJobs(QStringLiteral("joblist"), active);
    putJobs(QStringLiteral("complete"), done);
}

}
