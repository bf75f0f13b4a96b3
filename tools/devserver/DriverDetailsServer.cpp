/*
 * Answers the console's requests about single drivers: hours worked, rostered start, returned
 * paperwork, files, pictures and extra details. install() ties the request names to the handlers,
 * which read and change lists kept in memory. seed() derives a plausible day of hours and two
 * files per driver from the jobs and driver list in ListServer, so those lists must be filled
 * before it runs. The hours then feed both the hours pages and startOfDay(), and the set of
 * returned jobs thins out the paperwork list. A refused request gets a status element that carries
 * the reason.
 */
#include "devserver/DriverDetailsServer.h"

#include "devserver/ListServer.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>

namespace devserver {

namespace {

// Writes one attribute with a space in front, so that calls can be strung together after an
// element name. The two-argument arg() fills both places in one pass, so a value that itself holds
// "%1" stays as it is.
QString DetailsAttr(const char *name, const QString &value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), XmlEscaped(value));
}

// Builds the short answer without children. The name of the attribute that carries the reason
// differs between requests ("reason", "ERROR", "DESCRIPTION"), so the caller passes it; without a
// name or a reason it is left out.
QString DetailsStatus(const char *element, const QString &command, const QString &status, const char *reasonName = nullptr,
                      const QString &reason = QString())
{
    QString text = QStringLiteral("<%1").arg(QLatin1String(element)) + DetailsAttr("command", command) +
                   DetailsAttr("STATUS", status);
    if (reasonName && !reason.isEmpty())
        text += DetailsAttr(reasonName, reason);
    return text + QStringLiteral("/>");
}

// Hours are told apart by driver and starting minute. Seconds are ignored: 07:10:05 and 07:10:40
// are the same start.
bool SameMinute(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute();
}

// A job of the lists as the driver pages want it.
struct DetailsJob {
    // Book number and day together name a job; setReturned() and paperwork() build their key from
    // the two.
    int book = 0;
    int bday = 0;
    int driver = 0;
    QString client, from, to, rate;
    // Either time may be invalid when the job has none, so seed() tests the pickup before using
    // it.
    QDateTime pickedUp, completed;
};

// Reads a list item's XML into job. False when the text does not parse or no driver is on the job,
// as the driver pages have no use for such a job; the other fields may be filled even then.
bool DetailsJobFrom(const QString &content, DetailsJob &job)
{
    pugi::xml_document doc;
    if (!doc.load_string(content.toUtf8().constData()))
        return false;
    const pugi::xml_node j = doc.document_element();
    job.book = XMLGetNodeInteger(j, "book");
    job.bday = XMLGetNodeInteger(j, "bday");
    job.driver = XMLGetNodeInteger(j, "driver");
    job.client = XMLGetNodeString(j, "client");
    job.from = XMLGetNodeString(j, "froms");
    job.to = XMLGetNodeString(j, "tos");
    job.rate = XMLGetNodeString(j, "serv");
    job.pickedUp = XMLGetNodeDateTime(j, "timep");
    job.completed = XMLGetNodeDateTime(j, "timec");
    return job.driver > 0;
}

// Goes back by the given minutes, then down to a full five minutes. With 35 minutes, 07:48 becomes
// 07:13 and then 07:10. Near midnight the result may fall on the day before.
QDateTime FiveMinutesBefore(const QDateTime &t, int minutes)
{
    const QDateTime d = t.addSecs(-60 * minutes);
    return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute() / 5 * 5));
}

}

DriverDetailsServer::DriverDetailsServer(ListServer &lists) : m_lists(lists) {}

// Appends without looking for a clash; the check for hours with the same start is made in
// hoursCommand().
void DriverDetailsServer::addHours(const Hours &h)
{
    hours.append(h);
}

// An id of 0 asks for the next free number; any other id is kept as given.
void DriverDetailsServer::addFile(const File &f)
{
    File kept = f;
    if (kept.id == 0)
        kept.id = m_nextFileId;
    // The next number stays above each id seen so far. If 5 is next, a file brought in with id 10
    // moves it to 11, and one with id 2 moves it to 6.
    m_nextFileId = std::max(m_nextFileId, kept.id) + 1;
    files.append(kept);
}

// The key must have the same form as the one paperwork() looks up, such as "4711/45000" for book
// 4711 on day 45000. Marking a job twice changes nothing, as the keys are a set.
void DriverDetailsServer::setReturned(int book, int jobDay)
{
    returned.insert(QStringLiteral("%1/%2").arg(book).arg(jobDay));
}

// Expects the job and driver lists to be filled. It appends, so a second run would give each
// driver his hours and files again.
void DriverDetailsServer::seed(const QDateTime &now)
{
    // Each driver's day starts when the driver list says he started, or
    // before his first pickup when that is earlier.
    std::map<int, QDateTime> dayStart;
    const auto keepEarliest = [&](int drno, const QDateTime &t) {
        // operator[] puts an invalid time in for a driver met for the first time, and the first
        // real time then replaces it.
        QDateTime &first = dayStart[drno];
        if (!first.isValid() || t < first)
            first = t;
    };
    // Both lists are read, as a driver's earliest pickup may be on a job that is already complete.
    // Jobs not picked up today say nothing about today's start.
    for (const char *list : {"joblist", "complete"})
        for (const ListItem &item : m_lists.listItems(QString::fromLatin1(list))) {
            DetailsJob j;
            if (!DetailsJobFrom(item.content, j) || !j.pickedUp.isValid() || j.pickedUp.date() != now.date())
                continue;
            // A shift of the day starts on the day, however early the first pickup.
            keepEarliest(j.driver, std::max(FiveMinutesBefore(j.pickedUp, 35), QDateTime(now.date(), QTime(0, 0))));
        }
    // The item's id is the driver number here. A start on another day or later than now is passed
    // over, so no seeded shift begins in the future. A driver without a job gets his hours from
    // this list alone.
    for (const ListItem &item : m_lists.listItems(QStringLiteral("drloc"))) {
        pugi::xml_document doc;
        if (!doc.load_string(item.content.toUtf8().constData()))
            continue;
        const QDateTime started = XMLGetNodeDateTime(doc.document_element(), "started");
        if (item.id > 0 && started.isValid() && started.date() == now.date() && started <= now)
            keepEarliest(item.id, started);
    }
    // The map runs in order of driver number, so the file ids come out the same for the same
    // drivers. The signature number is made from the driver's own, 7104 for driver 104, and a
    // number divisible by 4 also gets a reported fault.
    for (const auto &[drno, start] : dayStart) {
        Hours morning{drno, start, QDateTime(), QStringLiteral("%1XT").arg(drno), 0, 7000 + drno,
                      drno % 4 == 0 ? QStringLiteral("Left mirror cracked") : QString()};
        const QDateTime breakAt = start.addSecs(4 * 3600);
        // The day is split once a half-hour break after four hours is over. A start at 07:10 seen
        // at 14:00 gives 07:10 to 11:10 and an open shift from 11:40, which ends at 16:10 when
        // seen later than that. Seen at 11:30, it is still one open shift with a 15 minute break.
        if (breakAt.addSecs(1800) < now) {
            morning.finish = breakAt;
            Hours afternoon{drno, breakAt.addSecs(1800), QDateTime(), morning.rego, 0, 0, QString()};
            if (breakAt.addSecs(5 * 3600) < now)
                afternoon.finish = breakAt.addSecs(5 * 3600);
            addHours(morning);
            addHours(afternoon);
        } else {
            morning.breakMinutes = 15;
            addHours(morning);
        }
        // The dates are spread by driver number so that they differ: driver 104 has a licence file
        // from 34 days ago and a vehicle photo from 5 days ago. The id 0 has addFile() number
        // them.
        addFile({drno, 0, QStringLiteral("licence-%1.pdf").arg(drno), QStringLiteral("Driver licence, front and back"),
                 now.addDays(-30 - drno % 20), QByteArrayLiteral("%PDF-1.4\n%%EOF\n")});
        addFile({drno, 0, QStringLiteral("vehicle-%1.jpg").arg(drno), QStringLiteral("Vehicle inspection photo"),
                 now.addDays(-(drno % 9)), QByteArray()});
    }
}

// Takes the earliest start on that day, as the hours are kept in the order they were added and a
// day may have several shifts. The result is invalid when the driver has none.
QDateTime DriverDetailsServer::startOfDay(int drno, const QDate &day) const
{
    QDateTime first;
    for (const Hours &h : hours)
        if (h.drno == drno && h.start.date() == day && (!first.isValid() || h.start < first))
            first = h.start;
    return first;
}

// A driver counts as known when the "drloc" list has an item with his number. The list is asked
// anew each time, so a driver added or removed there counts at once.
bool DriverDetailsServer::listed(int drno) const
{
    if (drno <= 0)
        return false;
    const QList<ListItem> drivers = m_lists.listItems(QStringLiteral("drloc"));
    return std::any_of(drivers.begin(), drivers.end(), [drno](const ListItem &item) { return item.id == drno; });
}

// False, with nothing stored, when the driver is not on the driver list. Texts are passed through
// KeptText with the limit for each field, and a note without a readable time is stamped with the
// present one.
bool DriverDetailsServer::addNote(const pugi::xml_node &note)
{
    const int drno = XMLGetNodeInteger(note, "driver");
    if (!listed(drno))
        return false;
    // A note of no job day comes with day 0 written out ("00001900"): no date, day 0.
    const QDateTime created = XMLGetNodeDateTime(note, "time");
    // A driver's notes are kept as a job's are: so many, the oldest going first.
    const auto his = [drno](const Note &n) { return n.drno == drno; };
    // Notes of all drivers share one list in order of arrival, so the first match is this driver's
    // oldest. It has to go before the new one is appended, which keeps his count at KeptNotes at
    // most.
    if (std::count_if(notes.cbegin(), notes.cend(), his) >= KeptNotes)
        notes.erase(std::find_if(notes.begin(), notes.end(), his));
    notes.append({drno, JobDayFromDate(XMLGetNodeDate(note, "date")),
                  KeptText(XMLGetNodeString(note, "code"), KeptNoteCodeChars),
                  KeptText(XMLGetNodeString(note, "optr"), KeptNoteWriterChars), created.isValid() ? created : LocalNow(),
                  KeptText(XMLGetNodeString(note, "note"), KeptNoteChars)});
    return true;
}

// The handlers hold this object's address, so it must live for as long as the server may call
// them.
void DriverDetailsServer::install(DevServer &server)
{
    const QString despatch = QStringLiteral("despatch");
    // Adding and deleting share one handler, which tells them apart by the command in the request.
    server.registerHandler(despatch, QStringLiteral("drhours"), QStringLiteral("add"),
                           [this](const Request &r) { return hoursCommand(r); });
    server.registerHandler(despatch, QStringLiteral("drhours"), QStringLiteral("delete"),
                           [this](const Request &r) { return hoursCommand(r); });
    server.registerHandler(despatch, QStringLiteral("drhours"), QStringLiteral("today"),
                           [this](const Request &r) { return hoursToday(r); });
    // "search" starts a new reading of the hours and "read" fetches the next batch of it.
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("drhours"), QStringLiteral("search"),
                           [this](const Request &r) { return hoursSearch(r, true); });
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("drhours"), QStringLiteral("read"),
                           [this](const Request &r) { return hoursSearch(r, false); });
    server.registerHandler(despatch, QStringLiteral("setrosteredtime"), QStringLiteral("setrostered"), [this](const Request &r) {
        const int drno = r.attribute(QStringLiteral("driver")).toInt();
        const int start = r.attribute(QStringLiteral("starttime")).toInt();
        // The time is a number of hours and minutes, 730 for 07:30. The last two digits are
        // checked on their own, as 760 lies within the range but is no time. 0 is midnight and is
        // accepted.
        if (drno <= 0 || start < 0 || start > 2359 || start % 100 > 59)
            return Reply::zel(DetailsStatus("setrosteredtime", r.command(), QStringLiteral("FAILED"), "reason",
                                            QStringLiteral("No such start time")));
        rostered.insert(drno, start);
        return Reply::zel(DetailsStatus("setrosteredtime", r.command(), QStringLiteral("SUCCESS")));
    });
    server.registerHandler(despatch, QStringLiteral("paperwork"), QStringLiteral("paperwork"),
                           [this](const Request &r) { return paperwork(r); });
    server.registerHandler(despatch, QStringLiteral("paperwork"), QStringLiteral("setpaperwork"),
                           [this](const Request &r) { return setPaperwork(r); });
    server.registerHandler(despatch, QStringLiteral("job"), QStringLiteral("driverfilelist"),
                           [this](const Request &r) { return fileList(r); });
    server.registerHandler(despatch, QStringLiteral("job"), QStringLiteral("driverfiledelete"),
                           [this](const Request &r) { return fileDelete(r); });
    // These two, like "sendmessage" below, are acknowledged and nothing is kept.
    for (const char *command : {"drivervehicle", "mapcolour"})
        server.registerHandler(despatch, QStringLiteral("job"), QString::fromLatin1(command), [](const Request &r) {
            return Reply::zel(DetailsStatus("job", r.command(), QStringLiteral("SUCCESS")));
        });
    server.registerHandler(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), [](const Request &r) {
        return Reply::zel(DetailsStatus("sendmessage", r.command(), QStringLiteral("SUCCESS")));
    });
    server.registerHandler(QStringLiteral("adddriverdocument"), QString(), [this](const Request &r) { return upload(r); });
    server.registerHandler(QStringLiteral("zelpsavebinaryfiles"), QStringLiteral("driverpicture"), [this](const Request &r) {
        const int drno = r.attribute(QStringLiteral("drno")).toInt();
        // A picture needs both a driver and an attachment. Each accepted one is appended together
        // with the request's XML text, so an earlier picture of the same driver stays in the list.
        if (drno <= 0 || r.attachment.isEmpty())
            return Reply::zel(DetailsStatus("driverpicture", QString(), QStringLiteral("FAILED"), "ERROR",
                                            QStringLiteral("No driver or no picture")));
        pictures.append({drno, r.xmlText, r.attachment});
        return Reply::zel(DetailsStatus("driverpicture", QString(), QStringLiteral("SUCCESS")));
    });
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("driveraddinfo"),
                           [this](const Request &r) { return addInfo(r); });
}

// Carries out the "drhours" elements of one request in their order and stops at the first refusal.
// Elements with another name are skipped.
Reply DriverDetailsServer::hoursCommand(const Request &r)
{
    const QString command = r.command();
    // New hours wait here until the whole request has been read, so a refused add leaves the hours
    // file as it was.
    QList<Hours> adding;
    QSet<int> changed;
    QString refusal;
    for (pugi::xml_node e = XMLFirstElement(r.root()); e; e = XMLNextElement(e)) {
        if (!XMLNameIs(e, "drhours"))
            continue;
        const int drno = XMLGetNodeInteger(e, "drno");
        const QDateTime start = XMLGetNodeDateTime(e, "start");
        // refuseHours names drivers whose hours are to be refused. An element without a readable
        // start gets the same answer, as there would be nothing to find or compare it by.
        if (refuseHours.contains(drno) || !start.isValid()) {
            refusal = QStringLiteral("The hours file is locked");
            break;
        }
        if (command.compare(u"delete", Qt::CaseInsensitive) == 0) {
            const auto at = std::find_if(hours.begin(), hours.end(),
                                         [&](const Hours &h) { return h.drno == drno && SameMinute(h.start, start); });
            if (at == hours.end()) {
                refusal = QStringLiteral("No hours start at %1").arg(start.toString(QStringLiteral("HH:mm")));
                break;
            }
            hours.erase(at);
            changed.insert(drno);
            continue;
        }
        Hours h{drno, start, XMLGetNodeDateTime(e, "finish"), KeptText(XMLGetNodeString(e, "rego"), KeptRegoChars),
                XMLGetNodeInteger(e, "break"), 0, QString()};
        // A start must be free both on file and among the rows of this request; without the second
        // check, two rows for 07:10 sent together would both go in.
        const auto taken = [&](const Hours &o) { return o.drno == drno && SameMinute(o.start, start); };
        if (std::any_of(hours.begin(), hours.end(), taken) || std::any_of(adding.begin(), adding.end(), taken)) {
            refusal = QStringLiteral("Hours starting then are on file already");
            break;
        }
        adding.append(h);
    }
    if (!refusal.isEmpty())
        return Reply::zel(DetailsStatus("drhours", command, QStringLiteral("FAILED"), "ERROR", refusal));
    hours.append(adding);
    for (const Hours &h : std::as_const(adding))
        changed.insert(h.drno);
    // The callback is optional. It runs after the hours are in place, so it may ask startOfDay()
    // for the new value, and the set makes it one call per driver however many rows changed.
    if (hoursChanged)
        for (const int drno : std::as_const(changed))
            hoursChanged(drno);
    return Reply::zel(DetailsStatus("drhours", command, QStringLiteral("SUCCESS")));
}

// The allocation's question reads the driver's start from the hours file,
// as the hours page does; without hours on file it keeps the console's own.
Reply DriverDetailsServer::hoursToday(const Request &r) const
{
    // A missing or unreadable driver number becomes 0, and the answer then depends on there being
    // hours on file under 0.
    const QDateTime started = startOfDay(r.attribute(QStringLiteral("drno")).toInt(), LocalNow().date());
    QString text = QStringLiteral("<drhours") + DetailsAttr("command", r.command()) + DetailsAttr("STATUS", QStringLiteral("SUCCESS"));
    if (started.isValid())
        text += DetailsAttr("started", XMLGetStringDateTime(started));
    return Reply::zel(text + DetailsAttr("mins", QStringLiteral("0")) + QStringLiteral("/>"));
}

// Answers with up to HoursBatch records and keeps the rest for the session's next "read". A search
// without matches succeeds with no records; a read with nothing left answers EOF.
Reply DriverDetailsServer::hoursSearch(const Request &r, bool first)
{
    QList<Hours> found;
    if (first) {
        const pugi::xml_node e = r.commandElement();
        // The search key carries the date as a job day number, so each start is turned into one
        // for the comparison.
        const int day = XMLGetNodeInteger(e.child("fromkey").child("date"), "value");
        const int drno = XMLGetNodeInteger(e.child("fromkey").child("driver"), "value");
        for (const Hours &h : std::as_const(hours))
            if (h.drno == drno && JobDayFromDate(h.start.date()) == day)
                found.append(h);
        // The hours are in the order they were added, so they are sorted by start before being cut
        // into batches.
        std::sort(found.begin(), found.end(), [](const Hours &a, const Hours &b) { return a.start < b.start; });
    } else {
        // The rest is a copy made at the search, so hours added or deleted in between do not show
        // until the next search.
        found = m_unreadHours.value(r.sessionId);
        if (found.isEmpty())
            return Reply::zel(DetailsStatus("drhours", r.command(), QStringLiteral("EOF")));
    }
    // Replaces what the session had left, also when that is now nothing. A new search therefore
    // drops an unfinished one, and after the last batch the next read finds an empty list.
    m_unreadHours.insert(r.sessionId, found.mid(HoursBatch));
    QString records;
    // Hours still running have no finish, and the attribute is then sent empty.
    for (const Hours &h : found.mid(0, HoursBatch))
        records += QStringLiteral("<record") + DetailsAttr("start", XMLGetStringDateTime(h.start, true)) +
                   DetailsAttr("finish", h.finish.isValid() ? XMLGetStringDateTime(h.finish, true) : QString()) +
                   DetailsAttr("rego", h.rego) + DetailsAttr("break", QString::number(h.breakMinutes)) +
                   DetailsAttr("signo", QString::number(h.signature)) + DetailsAttr("faults", h.faults) +
                   QStringLiteral("/>");
    return Reply::zel(QStringLiteral("<drhours") + DetailsAttr("command", r.command()) + DetailsAttr("status", QStringLiteral("Success")) +
                      QLatin1Char('>') + records + QStringLiteral("</drhours>"));
}

// Lists the driver's completed jobs whose paperwork is not back yet. It reads the "complete" list
// afresh, so a job finished a moment ago is included and one marked by setPaperwork() is gone.
Reply DriverDetailsServer::paperwork(const Request &r)
{
    const int drno = r.attribute(QStringLiteral("drno")).toInt();
    QString jobs;
    for (const ListItem &item : m_lists.listItems(QStringLiteral("complete"))) {
        DetailsJob j;
        if (!DetailsJobFrom(item.content, j) || j.driver != drno || returned.contains(QStringLiteral("%1/%2").arg(j.book).arg(j.bday)))
            continue;
        jobs += QStringLiteral("<job") + DetailsAttr("doc", QString::number(j.book)) +
                DetailsAttr("docday", QString::number(j.bday)) + DetailsAttr("client", j.client) + DetailsAttr("from", j.from) +
                DetailsAttr("to", j.to) + DetailsAttr("rate", j.rate) +
                DetailsAttr("pickup", XMLGetStringDateTime(j.pickedUp)) + DetailsAttr("complete", XMLGetStringDateTime(j.completed)) +
                QStringLiteral("/>");
    }
    return Reply::zel(QStringLiteral("<paperwork command=\"paperwork\">") + jobs + QStringLiteral("</paperwork>"));
}

Reply DriverDetailsServer::setPaperwork(const Request &r)
{
    const int book = r.attribute(QStringLiteral("doc")).toInt();
    // The day is converted before it goes into the key. It has to come out equal to the job's
    // "bday" on the list, or the job would stay among the open paperwork.
    const int day = JobDayFromYearFirst(r.attribute(QStringLiteral("docday")).toInt());
    // A name must come with the request, though it is only tested and not stored.
    if (book <= 0 || day <= 0 || r.attribute(QStringLiteral("name")).isEmpty())
        return Reply::zel(DetailsStatus("paperwork", r.command(), QStringLiteral("FAILED"), "DESCRIPTION",
                                        QStringLiteral("The paperwork of job %1 could not be marked").arg(book)));
    setReturned(book, day);
    return Reply::zel(DetailsStatus("paperwork", r.command(), QStringLiteral("SUCCESS")));
}

Reply DriverDetailsServer::fileList(const Request &r)
{
    const int drno = r.attribute(QStringLiteral("driver")).toInt();
    QString list;
    for (const File &f : std::as_const(files))
        if (f.drno == drno)
            list += QStringLiteral("<file") + DetailsAttr("filename", f.filename) + DetailsAttr("description", f.description) +
                    DetailsAttr("added", XMLGetStringDateTime(f.added)) + DetailsAttr("id", QString::number(f.id)) +
                    QStringLiteral("/>");
    return Reply::zel(QStringLiteral("<job command=\"driverfilelist\" STATUS=\"SUCCESS\">") + list + QStringLiteral("</job>"));
}

Reply DriverDetailsServer::fileDelete(const Request &r)
{
    const int drno = r.attribute(QStringLiteral("driver")).toInt();
    const int id = r.attribute(QStringLiteral("id")).toInt();
    // Driver and id must both match, so a file cannot be deleted under another driver's number.
    const auto at = std::find_if(files.begin(), files.end(), [&](const File &f) { return f.drno == drno && f.id == id; });
    if (at == files.end())
        return Reply::zel(DetailsStatus("job", r.command(), QStringLiteral("FAILED"), "ERROR", QStringLiteral("No such file")));
    files.erase(at);
    return Reply::zel(DetailsStatus("job", r.command(), QStringLiteral("SUCCESS")));
}

// Stores an attached file for a driver. The checks run in order and the first that fails gives the
// reason; nothing is stored then.
Reply DriverDetailsServer::upload(const Request &r)
{
    const pugi::xml_node sig = r.root();
    const int drno = XMLGetNodeInteger(sig, "drno");
    QString refusal;
    if (drno <= 0)
        refusal = QStringLiteral("No driver named");
    else if (r.attachment.isEmpty())
        refusal = QStringLiteral("No file came");
    else if (r.attachment.size() > 5000000)
        refusal = QStringLiteral("The file is larger than 5 MB");
    if (!refusal.isEmpty())
        return Reply::zel(DetailsStatus("sig", QString(), QStringLiteral("FAILED"), "ERROR", refusal));
    const bool pdf = XMLGetNodeBoolean(sig, "pdf");
    const bool photo = XMLGetNodeBoolean(sig, "photo");
    // A file flagged both as PDF and as photo is described as a PDF, and one with neither flag as
    // a picture. addFile() gives the number that fileList() shows and fileDelete() expects.
    addFile({drno, 0, XMLGetNodeString(sig, "filename"),
             pdf ? QStringLiteral("PDF document") : photo ? QStringLiteral("Photo") : QStringLiteral("Picture"),
             LocalNow(), r.attachment});
    return Reply::zel(DetailsStatus("sig", QString(), QStringLiteral("SUCCESS")));
}

// Makes up the details from the driver number alone, so a driver gets the same answer each time.
// Driver 60 is current on safety, has class HR, dangerous goods and a forklift ticket, and the
// phone number ends in 000420 (60 times 7, filled up to six digits). Driver 101 gets the other
// choice in all four. Without a driver number the element comes back empty.
Reply DriverDetailsServer::addInfo(const Request &r)
{
    const int drno = r.attribute(QStringLiteral("drno")).toInt();
    if (drno <= 0)
        return Reply::zel(QStringLiteral("<driveraddinfo/>"));
    const auto value = [](const QString &name, const QString &v) {
        return QStringLiteral("<value") + DetailsAttr("name", name) + DetailsAttr("value", v) + QStringLiteral("/>");
    };
    const QString body =
        QStringLiteral("<label name=\"Induction\">") + value(QStringLiteral("Site induction"), QStringLiteral("Completed")) +
        value(QStringLiteral("Safety refresher"), drno % 2 ? QStringLiteral("Due next month") : QStringLiteral("Current")) +
        QStringLiteral("</label><label name=\"Licences and tickets\">") +
        value(QStringLiteral("Licence class"), drno % 3 ? QStringLiteral("MR") : QStringLiteral("HR")) +
        value(QStringLiteral("Dangerous goods"), drno % 5 ? QStringLiteral("No") : QStringLiteral("Yes")) +
        value(QStringLiteral("Forklift"), drno % 4 ? QStringLiteral("No") : QStringLiteral("LF ticket")) +
        QStringLiteral("</label><label name=\"Emergency contact\">") +
        value(QStringLiteral("Name"), QStringLiteral("Next of kin %1").arg(drno)) +
        value(QStringLiteral("Phone"), QStringLiteral("0400 %1").arg(drno * 7 % 1000000, 6, 10, QLatin1Char('0'))) +
        QStringLiteral("</label>");
    return Reply::zel(QStringLiteral("<driveraddinfo>") + body + QStringLiteral("</driveraddinfo>"));
}

}
