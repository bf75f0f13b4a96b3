/*
 * Answers searches and deletes on driver-entered job modifications held in memory, and keeps the
 * file of despatch users. Records are string maps kept sorted by id; a search picks one page of
 * them by id or by day, and the key it returns as "after" is what the client sends back to get the
 * next page. A delete takes records out of the same list. The users text is held here and copied
 * to the board whenever both exist, so seeding and installing may come in either order.
 */
#include "devserver/DriverDevicesServer.h"

#include "devserver/BoardServer.h"
#include "devserver/JobStore.h"
#include "devserver/RefDataServer.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QDateTime>

#include <pugixml.hpp>

#include <algorithm>
#include <limits>

namespace devserver {

namespace {

const QString UsersFileName = QStringLiteral("despatchUsers.xml");

// Attributes of a record go out in this order. A field stored under a name missing here is never
// sent, so a new field must be added to this list as well.
const char *const FieldOrder[] = {"id",     "date",    "stamp", "drno", "doc",  "docday", "sig", "kind", "amt",
                                  "abbrev", "value",   "signame", "desc", "froms", "tos", "clno", "serv", "price"};

QString zelTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The composite key of the "date" index: the day, then the id.
qint64 dateKey(int jobDay, int id)
{
    // Day 12345 with id 1001 gives 1234500001001. Ids must stay below 100000000, or they would run
    // into the next day's keys. The day is widened before the multiplication because a 32-bit int
    // would already overflow at day 22.
    return qint64(jobDay) * 100000000 + id;
}

// The one definition of a record's place in either index: the sort, the range test and the paging
// key in search all rely on it agreeing with itself.
qint64 recordKey(const DriverDevicesServer::Record &r, bool byDate)
{
    const int id = r.value(QStringLiteral("id")).toInt();
    return byDate ? dateKey(r.value(QStringLiteral("date")).toInt(), id) : id;
}

Reply status(const char *value, const QString &description = QString())
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child("drivmods");
    XMLSetAttribute(e, "status", QString::fromLatin1(value));
    if (!description.isEmpty())
        XMLSetAttribute(e, "description", description);
    return Reply::xml(doc);
}

}

void DriverDevicesServer::install(DevServer &server, BoardServer *board, RefDataServer *refData)
{
    m_board = board;
    // A users file set before the board was known could not be passed on then, so it is handed
    // over now.
    if (m_board && !m_users.isEmpty())
        m_board->setFile(UsersFileName, m_users);
    const QString isam = QStringLiteral("zelpisam");
    server.registerHandler(isam, QStringLiteral("drivmods"), QStringLiteral("search"), [this](const Request &r) { return search(r); });
    server.registerHandler(isam, QStringLiteral("drivmods"), QStringLiteral("delete"), [this](const Request &r) { return remove(r); });
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"), [this, refData](const Request &r) {
        const QString name = r.attribute(QStringLiteral("filename")).trimmed();
        // Saves of other files share this command and are passed to the reference data server, or
        // reported as unhandled when there is none. The name is compared without case, but the
        // board always gets it in the spelling of UsersFileName.
        if (name.compare(UsersFileName, Qt::CaseInsensitive) != 0)
            return refData ? refData->saveFile(r) : DevServer::unhandled(r);
        // The first element inside the command becomes the whole new file. Without one the save
        // fails and the users already held stay as they are.
        const pugi::xml_node root = XMLFirstElement(r.commandElement());
        if (!root)
            return Reply::zel(QStringLiteral("<xmlsave STATUS=\"FAILURE\" ERROR=\"Nothing to save\"/>"));
        setUsersFile(XmlOf(root));
        pugi::xml_document reply;
        pugi::xml_node e = reply.append_child("zel").append_child("xmlsave");
        XMLSetAttribute(e, "STATUS", QStringLiteral("SUCCESS"));
        XMLSetAttribute(e, "filename", name);
        return Reply::xml(reply);
    });
}

void DriverDevicesServer::setUsersFile(const QString &xml)
{
    m_users = xml;
    if (m_board)
        m_board->setFile(UsersFileName, xml);
}

// Adds a record with its default fields and returns it in place, so the caller can fill in the
// rest. The reference is good only until the next call, since appending and sorting move the
// records. Ids should be new: with a repeated one, the record added earlier is returned.
DriverDevicesServer::Record &DriverDevicesServer::addRecord(int id, const QDate &day, int drno, int doc, int kind,
                                                            const QString &value, const QString &desc)
{
    Record r;
    const int jobDay = JobDayFromDate(day);
    r[QStringLiteral("id")] = QString::number(id);
    r[QStringLiteral("date")] = QString::number(jobDay);
    // Spreads the stamps over the day by id: 1001 % 40 is 1, which gives 08:17. The largest
    // remainder, 39, gives 19:03, so the time never wraps past midnight.
    r[QStringLiteral("stamp")] = XMLGetStringDateTime(QDateTime(day, QTime(8, 0).addSecs(60 * 17 * (id % 40))));
    r[QStringLiteral("drno")] = QString::number(drno);
    r[QStringLiteral("doc")] = QString::number(doc);
    r[QStringLiteral("docday")] = QString::number(jobDay);
    r[QStringLiteral("sig")] = QStringLiteral("0");
    r[QStringLiteral("kind")] = QString::number(kind);
    // Only a positive whole number is copied to the amount: "25" stays "25", while "7.50" and
    // "VAN" do not convert and give "0".
    r[QStringLiteral("amt")] = value.toInt() > 0 ? value : QStringLiteral("0");
    r[QStringLiteral("value")] = value;
    r[QStringLiteral("desc")] = desc;
    m_records.append(r);
    std::stable_sort(m_records.begin(), m_records.end(), [](const Record &a, const Record &b) {
        return a.value(QStringLiteral("id")).toInt() < b.value(QStringLiteral("id")).toInt();
    });
    // The sort may have moved the new record away from the end, so it is looked up again by its
    // id.
    for (Record &held : m_records)
        if (held.value(QStringLiteral("id")).toInt() == id)
            return held;
    return m_records.last();
}

void DriverDevicesServer::seed(JobStore &store, const QDate &day, const QList<int> &drivers)
{
    const int jobDay = JobDayFromDate(day);
    const QDateTime at(day, QTime(7, 0));
    // Minutes count from 07:00, so t(-60) is 06:00. The first drop is reached at t(70), 08:10, and
    // left at t(95), 08:35: the 25 minutes that the WAIT service and the first record also show,
    // so these must change together.
    const auto t = [&](int minutes) { return zelTime(at.addSecs(60 * minutes)); };
    const int book = store.takeBookNumber();
    const int drno = drivers.value(0, 101);
    // A delivery with waiting, a toll and a signature, as a driver's mobile
    // reports one.
    store.putBooking(book, jobDay, QStringLiteral(
        "<booking book=\"%1\" cust=\"ACME\" name=\"Acme &amp; Sons Pty Ltd\" caller=\"Jo\" userno=\"PO-%1\" ref1=\"R-%1\" "
        "ref2=\"DOCK 3\" vehicle=\"VAN\" sa=\"1\" company=\"1\" allocatedTo=\"%2\" btime=\"%3\" fortime=\"%4\" atime=\"%5\" "
        "etatime=\"%6\" arrivepu=\"%7\" leavepu=\"%8\" ptime=\"%8\" fee=\"86.50\" gst=\"8.65\" pieces=\"3\" weight=\"42\">"
        "<puaddress subno=\"1\" postcode=\"2048\" suburb=\"KENFORD\" stopid=\"%9\">Acme Warehouse\n10 Pitt St</puaddress>"
        "<stopaddress subno=\"2\" postcode=\"2100\" suburb=\"MARLFORD\" stopid=\"%10\" stoptime=\"%11\">Beta House\n3 Church St"
        "<service servno=\"0\" number=\"1\" code=\"STD\" name=\"Standard\" basis=\"F\" units=\"1\" dunits=\"1\" fee=\"2500\" gst=\"250\" pay=\"1500\"/>"
        "<service servno=\"1\" number=\"6\" code=\"WAIT\" name=\"Waiting\" basis=\"T\" units=\"25\" dunits=\"25\" fee=\"3000\" gst=\"300\" pay=\"1800\"/>"
        "<stoptime type=\"arrivestop\" time=\"%12\"/><stoptime type=\"leavestop\" time=\"%11\"/></stopaddress>"
        "<stopaddress subno=\"3\" postcode=\"\" suburb=\"LANGWOOD\" stopid=\"%13\" arrivedrp=\"%14\" leavedrp=\"%15\">Gamma Pty\n5 Devlin St</stopaddress>"
        "<note code=\"CHG\" name=\"anna\" time=\"%16\">Driver waited 25 minutes for the dock\nSignature ID: 88\n</note>"
        "<note code=\"GEN\" name=\"anna\" time=\"%17\">Toll on the M2</note>"
        "</booking>")
        .arg(book).arg(drno).arg(t(-60), t(0), t(-40), t(180), t(10), t(18), QString::number(store.takeStopId()))
        .arg(QString::number(store.takeStopId()), t(95), t(70), QString::number(store.takeStopId()), t(120), t(121), t(100), t(101)));

    // One entry for each kind from 0 to 11, with whole, decimal and text values among them.
    static const struct { int kind; const char *value; const char *desc; } Charges[] = {
        {6, "25", "Waited at the dock"}, {3, "7.50", "M2 toll"}, {0, "12", "Extra 12 kg"}, {1, "2", "Two more cartons"},
        {2, "1", "Called the customer twice"}, {9, "1", "Hand unload, no forklift"}, {5, "15.00", "After-hours fee"},
        {8, "45", "Job took 45 minutes"}, {4, "1", "Cancelled at the door"}, {10, "VAN", "Changed to a van"},
        {11, "1", "Second man to carry"}, {7, "10", "Waited at pickup"}};
    const QList<int> jobs = store.jobNumbers(jobDay);
    int id = 1001;
    Record &first = addRecord(id++, day, drno, book, 6, QStringLiteral("25"), QStringLiteral("Waited at the dock"));
    // The same number as the "Signature ID" in the booking's note, which ties the record to that
    // signature.
    first[QStringLiteral("sig")] = QStringLiteral("88");
    first[QStringLiteral("signame")] = QStringLiteral("J Smith");
    first[QStringLiteral("froms")] = QStringLiteral("KENFORD");
    first[QStringLiteral("tos")] = QStringLiteral("MARLFORD");
    first[QStringLiteral("clno")] = QStringLiteral("ACME");
    first[QStringLiteral("serv")] = QStringLiteral("STD");
    Record &toll = addRecord(id++, day, drno, book, 3, QStringLiteral("7.50"), QStringLiteral("M2 toll"));
    toll[QStringLiteral("froms")] = QStringLiteral("KENFORD");
    toll[QStringLiteral("tos")] = QStringLiteral("MARLFORD");
    toll[QStringLiteral("clno")] = QStringLiteral("ACME");
    toll[QStringLiteral("serv")] = QStringLiteral("STD");
    for (int i = 0; i < int(std::size(Charges)); ++i) {
        // Steps through the day's jobs by 37 to scatter the records: with 10 jobs the picks start
        // 0, 7, 4, 1. Without jobs they all go to the booking made above.
        const int doc = jobs.isEmpty() ? book : jobs.at((i * 37) % jobs.size());
        const pugi::xml_node job = store.booking(doc, jobDay);
        // Every fourth record, from i = 3, is dated the day before, so a search by date has two
        // days to tell apart. Drivers rotate through the list from the second on; with fewer than
        // two, index 1 is out of range and drno is used instead.
        Record &r = addRecord(id++, i % 4 == 3 ? day.addDays(-1) : day, drivers.value(1 + i % qMax(1, int(drivers.size()) - 1), drno),
                              doc, Charges[i].kind, QString::fromLatin1(Charges[i].value), QString::fromLatin1(Charges[i].desc));
        r[QStringLiteral("froms")] = XMLGetNodeString(XMLFindChild(job, "puaddress"), "suburb");
        r[QStringLiteral("tos")] = XMLGetNodeString(XMLFindChild(job, "stopaddress"), "suburb");
        r[QStringLiteral("clno")] = XMLGetNodeString(job, "cust");
        r[QStringLiteral("serv")] = XMLGetNodeString(XMLFindChild(XMLFindChild(job, "stopaddress"), "service"), "code");
    }

    setUsersFile(QStringLiteral(
        "<zel><user user=\"depot\" password=\"dep0t-Key\" customers=\"ACME,BETA\" drivers=\"101,102,103\"/>"
        "<user user=\"nightshift\" password=\"n1ght\" customers=\"\" drivers=\"104,105\"/>"
        "<user user=\"acme\" password=\"acme2024\" customers=\"ACME\" drivers=\"\"/></zel>"));
}

Reply DriverDevicesServer::search(const Request &r) const
{
    const pugi::xml_node e = r.commandElement();
    const bool byDate = XMLGetNodeString(e, "key").compare(u"date", Qt::CaseInsensitive) == 0;
    const bool next = XMLGetNodeString(e, "seek").compare(u"next", Qt::CaseInsensitive) == 0;
    // A page holds at least one record and at most m_batch, whatever the client asks for.
    const int count = std::clamp(XMLGetNodeInteger(e, "resultcount"), 1, m_batch);
    const pugi::xml_node from = XMLFindChild(e, "fromkey");
    const pugi::xml_node to = XMLFindChild(e, "tokey");
    // The limits stay fully open for a search by id; the range keys narrow only a search by date.
    // Both ends are included, so day 500 with ids 0 to 99999999 covers that whole day.
    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();
    if (byDate) {
        low = dateKey(XMLGetNodeInteger(XMLFindChild(from, "date"), "value"), XMLGetNodeInteger(XMLFindChild(from, "id"), "value"));
        high = dateKey(XMLGetNodeInteger(XMLFindChild(to, "date"), "value"), XMLGetNodeInteger(XMLFindChild(to, "id"), "value"));
    }
    // The value is a key of the index being searched, so a client must keep the same "key" from
    // page to page. A search that is not "next" starts from the beginning.
    const qint64 after = next ? XMLGetNodeString(e, "after").toLongLong() : std::numeric_limits<qint64>::min();

    QList<const Record *> order;
    for (const Record &rec : m_records)
        order.append(&rec);
    std::stable_sort(order.begin(), order.end(),
                     [byDate](const Record *a, const Record *b) { return recordKey(*a, byDate) < recordKey(*b, byDate); });

    pugi::xml_document doc;
    pugi::xml_node reply = doc.append_child("zel").append_child("drivmods");
    XMLSetAttribute(reply, "command", QStringLiteral("search"));
    XMLSetAttribute(reply, "key", byDate ? QStringLiteral("date") : QStringLiteral("id"));
    XMLSetAttribute(reply, "seek", QStringLiteral("next"));
    XMLSetAttribute(reply, "resultcount", QString::number(count));
    if (from)
        reply.append_copy(from);
    if (to)
        reply.append_copy(to);
    int sent = 0;
    qint64 last = after;
    for (const Record *rec : order) {
        const qint64 key = recordKey(*rec, byDate);
        // The key must be greater than "after", because the record with that key ended the
        // previous page.
        if (key < low || key > high || (next && key <= after))
            continue;
        if (sent == count)
            break;
        pugi::xml_node out = reply.append_child("record");
        for (const char *field : FieldOrder)
            if (rec->contains(QString::fromLatin1(field)))
                XMLSetAttribute(out, field, rec->value(QString::fromLatin1(field)));
        last = key;
        ++sent;
    }
    // With nothing sent, this repeats the position the search started from.
    XMLSetAttribute(reply, "after", QString::number(last));
    // A short page still counts as a success; the end is reported only by a page without records.
    // Five matches at two a page come as 2, 2 and 1, and the fourth request gets "EOF".
    XMLSetAttribute(reply, "status", sent > 0 ? QStringLiteral("Success") : QStringLiteral("EOF"));
    return Reply::xml(doc);
}

Reply DriverDevicesServer::remove(const Request &r)
{
    QList<int> ids;
    // One request may carry several drivmods elements, each naming one record to delete.
    for (pugi::xml_node e = XMLFindChild(r.root(), "drivmods"); e; e = XMLNextSibling(e, "drivmods"))
        ids.append(XMLGetNodeInteger(e, "id"));
    // All ids are checked before anything is erased, so a request naming one unknown id deletes
    // nothing. The reply names the first id not found.
    for (int id : ids) {
        const bool held = std::any_of(m_records.begin(), m_records.end(),
                                      [id](const Record &rec) { return rec.value(QStringLiteral("id")).toInt() == id; });
        if (!held)
            return status("Failure", QStringLiteral("No modification %1").arg(id));
    }
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&ids](const Record &rec) { return ids.contains(rec.value(QStringLiteral("id")).toInt()); }),
                    m_records.end());
    return status("Success");
}

}
