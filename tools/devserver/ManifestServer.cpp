/*
 * Keeps manifests with their stops, allocation and billing in memory, and answers the consoles'
 * commands on them. A manifest does not hold its jobs: each job's own text carries manid and
 * manseq, and jobsOf gathers them from the active and completed lists. Job edits go through the
 * despatch command server's changeJob, and the code counts on the next read of the lists showing
 * them. place, unplace and renumber keep a manifest's sequence at 0, 1, 2 and so on, while
 * commands that bring their own sequence write it as sent. The seeding picks from jobs already
 * listed, so the lists must be filled first.
 */
#include "devserver/ManifestServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/ListServer.h"
#include "devserver/NodeEdit.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QHash>

#include <algorithm>

namespace devserver {

namespace {

const QString kDespatch = QStringLiteral("despatch");
// Completed jobs stay on their manifest, so a search for a manifest's jobs has to cover both
// lists.
const QString kActive = QStringLiteral("joblist");
const QString kCompleted = QStringLiteral("complete");

// A job day as the manifest family sends it (decimal, either form).
int integerDay(const pugi::xml_node &n, const char *name)
{
    return JobDayFromYearFirst(number(n, name));
}

// A job command's day: ddmmyyyy, or the decimal job day.
int commandDay(const pugi::xml_node &n, const char *name)
{
    const QString text = attr(n, name);
    // The form is told by the length of the text, not by its value, because a day such as 05
    // starts with a zero that a number would lose. Text that is no number reads as 0.
    if (text.size() == 8)
        return JobDayFromDate(XMLGetNodeDate(n, QLatin1StringView(name)));
    return JobDayFromYearFirst(text.toInt());
}

// An empty failure means success, here and in the methods that return a QString. Job commands do
// not use this function, as their reply carries the text in ERROR instead of REASON.
void status(pugi::xml_node e, const QString &failure)
{
    set(e, "STATUS", failure.isEmpty() ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"));
    if (!failure.isEmpty())
        set(e, "REASON", failure);
}

// The manifest job record's attribute and the list item's attribute it comes from.
constexpr std::pair<const char *, const char *> kJobFields[] = {
    {"book", "book"},       {"bday", "bday"},        {"cust", "client"},     {"userno", "userno"},
    {"caller", "caller"},   {"ref1", "cref1"},       {"ref2", "cref2"},      {"dws", "mandws"},
    {"dwf", "mandwf"},      {"pcs", "pcs"},          {"wgt", "wgt"},         {"dwgt", "dwgt"},
    {"time_b", "timeb"},    {"time_a", "timea"},     {"time_p", "timep"},    {"time_c", "timec"},
    {"time_pod", "podt"},   {"pod_name", "podname"}, {"goods", "goods"},     {"driver", "driver"},
    {"rate", "serv"},       {"fromsub", "froms"},    {"fname", "fname"},     {"faddr", "faddr"},
    {"finstr", "finstr"},   {"tosub", "tos"},        {"topostcode", "top"},  {"tname", "tname"},
    {"taddr", "taddr"},     {"tinstr", "tinstr"},    {"sms", "sms"},         {"bflags", "bflags"},
    {"frs", "pu"},          {"tos", "dp"},           {"company", "company"}, {"qty", "qty"},
    {"basis", "basis"},     {"arrivepu", "timeap"},  {"arrivedel", "timec"}, {"tolvan", "tolvan"},
};

// The mark letters by the names the console sends.
QChar markLetter(const QString &name)
{
    static const QHash<QString, QChar> letters{{QStringLiteral("CUSTOMER"), u'c'},
                                               {QStringLiteral("DRIVER"), u'd'},
                                               {QStringLiteral("JOBACTIONED"), u'a'},
                                               {QStringLiteral("PICKUP"), u'y'}};
    // An unknown name gives a null character, which handleMarks takes as nothing to change.
    return letters.value(name.toUpper());
}

}

ManifestServer::ManifestServer(ListServer &lists, DespatchCommandServer &despatch)
    : m_lists(lists), m_despatch(despatch)
{
}

void ManifestServer::install(DevServer &server)
{
    server.registerHandler(kDespatch, QStringLiteral("manifest"), [this](const Request &r) { return handleManifest(r); });
    // These are registered by their command, unlike "manifest" and "ptv", whose handlers take the
    // element whatever its command. All three share handleJobs, which tells them apart again.
    for (const char *command : {"manifestmanifest", "manifestunmanifest", "manifestforcesequence"})
        server.registerHandler(kDespatch, QStringLiteral("job"), QString::fromLatin1(command),
                               [this](const Request &r) { return handleJobs(r); });
    server.registerHandler(kDespatch, QStringLiteral("ptv"), [this](const Request &r) { return handlePtv(r); });
    server.registerHandler(QStringLiteral("latejobs"), QStringLiteral("version"),
                           [this](const Request &r) { return handleMarks(r); });
}

// An id of 0 asks for the next one. A given id moves the counter past itself: after id 12 the next
// automatic id is at least 13, so it cannot land on a manifest already stored. The manifest number
// is counted separately from the id.
int ManifestServer::addManifest(Manifest m)
{
    if (m.id == 0)
        m.id = m_nextId++;
    else
        m_nextId = std::max(m_nextId, m.id + 1);
    if (m.number == 0)
        m.number = m_nextNumber++;
    const int id = m.id;
    // A manifest given with an id already in use replaces the stored one, stops included.
    m_manifests[id] = std::move(m);
    return id;
}

// Gives null for an unknown id, which the commands use as their test of whether a manifest exists.
// The pointer refers to the stored manifest, so it must not be used after that manifest is erased.
const ManifestServer::Manifest *ManifestServer::manifest(int id) const
{
    const auto it = m_manifests.find(id);
    return it == m_manifests.end() ? nullptr : &it->second;
}

QList<int> ManifestServer::manifestIds() const
{
    QList<int> ids;
    for (const auto &[id, m] : m_manifests)
        ids << id;
    return ids;
}

// Parses the text of every listed job on each call, active ones first. The result is a snapshot:
// later changeJob calls do not show in it, so callers that need the new state ask again.
std::vector<ManifestServer::Job> ManifestServer::allJobs() const
{
    std::vector<Job> jobs;
    for (const QString &list : {kActive, kCompleted}) {
        for (const ListItem &item : m_lists.listItems(list)) {
            pugi::xml_document doc;
            doc.load_string(item.content.toUtf8().constData());
            const pugi::xml_node j = doc.document_element();
            jobs.push_back({list, number(j, "book"), number(j, "bday"), number(j, "manid"), number(j, "manseq")});
        }
    }
    return jobs;
}

// Finds the job day for a day sent by a console, which may be the day the booking was made. If a
// job was booked on day 100 for day 103 and the console sends 100, the search finds it by book
// number and booking date and gives 103. With no match the given day comes back, and the caller's
// own job lookup then decides.
int ManifestServer::jobDayFor(int book, int bookedDay) const
{
    // A job stored under exactly this day wins, so the slower search through the lists is left for
    // the other cases.
    if (!m_despatch.jobText(book, bookedDay).isEmpty())
        return bookedDay;
    for (const QString &list : {kActive, kCompleted}) {
        for (const ListItem &item : m_lists.listItems(list)) {
            pugi::xml_document doc;
            doc.load_string(item.content.toUtf8().constData());
            const pugi::xml_node j = doc.document_element();
            // The booking day is taken from the date part of timeb; bday alone would not match a
            // job booked ahead.
            if (number(j, "book") == book && JobDayFromDate(XMLGetNodeDateTime(j, u"timeb").date()) == bookedDay)
                return number(j, "bday");
        }
    }
    return bookedDay;
}

std::vector<ManifestServer::Job> ManifestServer::jobsOf(int manid) const
{
    std::vector<Job> jobs;
    // The test for manid above 0 keeps jobsOf(0) from returning the jobs that are on no manifest.
    for (const Job &j : allJobs())
        if (j.manid == manid && manid > 0)
            jobs.push_back(j);
    // Jobs with equal sequence numbers keep their list order, active before completed, so the
    // result does not vary between calls.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job &a, const Job &b) { return a.manseq < b.manseq; });
    return jobs;
}

// Makes the given order the stored one, numbering from 0. If the order holds the numbers 0, 2, 3,
// the first job is left alone and the others become 1 and 2.
void ManifestServer::renumber(int manid, const std::vector<Job> &order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        const Job &j = order[i];
        // Skipping jobs already in place avoids a needless change to each of them.
        if (j.manid == manid && j.manseq == int(i))
            continue;
        m_despatch.changeJob(j.book, j.bday, [&](pugi::xml_node job) {
            set(job, "manid", manid);
            set(job, "manseq", int(i));
        });
    }
}

// Puts a job on a manifest, or moves it within one, and returns the reason when it cannot. Both
// the manifest and the job are checked before anything is written, so a refusal leaves all
// sequences as they were. The new order is built in memory and renumber then writes the
// differences.
QString ManifestServer::place(int book, int bday, int manid, int position, int driver)
{
    if (!manifest(manid))
        return QStringLiteral("Manifest %1 not found").arg(manid);
    if (m_despatch.jobText(book, bday).isEmpty())
        return QStringLiteral("Job %1 not found").arg(book);
    std::vector<Job> order = jobsOf(manid);
    // A job moved within its manifest is taken out first, otherwise it would appear twice in the
    // new order.
    order.erase(std::remove_if(order.begin(), order.end(),
                               [&](const Job &j) { return j.book == book && j.bday == bday; }),
                order.end());
    auto at = order.end();
    // The position is compared with the stored sequence numbers. With jobs at 0, 1, 2 and position
    // 1, the new job goes before the second one and the result is 0 to 3. A negative position, or
    // one above the last number, appends.
    if (position >= 0)
        at = std::find_if(order.begin(), order.end(), [&](const Job &j) { return j.manseq >= position; });
    // Manifest 0 and sequence -1 match no real place, so renumber is sure to write this job.
    order.insert(at, Job{kActive, book, bday, 0, -1});
    // The job may have come from another manifest, whose places close up.
    const std::vector<Job> others = allJobs();
    // The former manifest has to be read before renumber overwrites the job's manid.
    const auto was = std::find_if(others.begin(), others.end(), [&](const Job &j) { return j.book == book && j.bday == bday; });
    const int previous = was != others.end() ? was->manid : 0;
    renumber(manid, order);
    // By now the job carries the new manid, so the former manifest's list no longer includes it
    // and its gap closes.
    if (previous > 0 && previous != manid)
        renumber(previous, jobsOf(previous));
    // With driver 0 the job keeps whatever allocation it had.
    if (driver > 0)
        m_despatch.changeJob(book, bday, [&](pugi::xml_node job) {
            set(job, "driver", driver);
            unset(job, "despno");
            set(job, "timea", now());
        });
    return {};
}

// Takes a job off its manifest and closes the gap: removing the middle one of 0, 1, 2 leaves 0, 1.
// The driver and the times stay, which is why taking a job off and deallocating it are separate
// steps.
QString ManifestServer::unplace(int book, int bday)
{
    int manid = 0;
    const bool held = m_despatch.changeJob(book, bday, [&](pugi::xml_node job) {
        // Read before the attribute is removed, since the manifest to renumber is not known
        // otherwise.
        manid = number(job, "manid");
        unset(job, "manid");
        unset(job, "manseq");
    });
    if (!held)
        return QStringLiteral("Job %1 not found").arg(book);
    // A job that was on no manifest leaves nothing to renumber, and the call still succeeds.
    if (manid > 0)
        renumber(manid, jobsOf(manid));
    return {};
}

// Clears the driver and the times of allocation and pickup but keeps manid and manseq, so the job
// stays in its place on the manifest. Both driver and timea have to go, as freeJobs takes either
// one as a sign that the job is in hand.
void ManifestServer::deallocateJob(int book, int bday)
{
    m_despatch.changeJob(book, bday, [](pugi::xml_node job) {
        for (const char *a : {"driver", "despno", "timea", "timeap", "timep"})
            unset(job, a);
    });
}

QString ManifestServer::jobRecord(const pugi::xml_node &job) const
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("job");
    // The first name of a pair is the one sent, the second the one read. Mind the names that cross
    // over: the list's "tos" is sent as "tosub", while the "tos" that is sent comes from "dp".
    // Empty values are left out of the record.
    for (const auto &[to, from] : kJobFields) {
        const QString value = attr(job, from);
        if (!value.isEmpty())
            set(e, to, value);
    }
    return XmlOf(e);
}

// Writes the manifest as the consoles read it, with its jobs in sequence when asked. The billing
// state is folded into bill_doc: the docket number if there is one, otherwise 1 for a manifest not
// to be billed, otherwise the billingdoc it was given. bill_docday stays 0 until a docket exists.
QString ManifestServer::record(const Manifest &m, bool withJobs) const
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("manifest");
    set(e, "manifestid", m.id);
    set(e, "manifestno", m.number);
    set(e, "date", m.date);
    set(e, "description", m.description);
    set(e, "company", m.company);
    set(e, "startsub", m.startsub);
    set(e, "finishsub", m.finishsub);
    set(e, "driver", m.driver);
    set(e, "note", m.note);
    // A valid allocation time is what marks a manifest as allocated; without it neither the time
    // nor the operator is sent.
    if (m.allocated.isValid()) {
        set(e, "a_time", XMLGetStringDateTime(m.allocated));
        set(e, "a_optr", m.allocatedBy);
    }
    set(e, "blobid", m.blobid);
    set(e, "bill_doc", m.billDocket > 0 ? m.billDocket : (m.dontbill ? 1 : m.billingdoc));
    set(e, "bill_docday", m.billDocket > 0 ? m.billDay : 0);
    if (m.billCreated.isValid()) {
        set(e, "bill_created", XMLGetStringDateTime(m.billCreated));
        set(e, "bill_optr", m.billOptr);
    }
    if (withJobs) {
        for (const Job &j : jobsOf(m.id)) {
            // The job's list text is translated to the manifest's attribute names by jobRecord,
            // and the result is copied into the reply because both parsed documents end with this
            // pass.
            pugi::xml_document job;
            job.load_string(m_despatch.jobText(j.book, j.bday).toUtf8().constData());
            pugi::xml_document rec;
            rec.load_string(jobRecord(job.document_element()).toUtf8().constData());
            e.append_copy(rec.document_element());
        }
    }
    return XmlOf(e);
}

// Handles each manifest element of the request in turn and gives each one a reply element with its
// own status, so a failure does not stop the commands after it. A branch reports trouble by
// filling failure; leaving it empty is success.
Reply ManifestServer::handleManifest(const Request &r)
{
    pugi::xml_document out;
    pugi::xml_node zel = out.append_child("zel");
    const auto appendRecord = [](pugi::xml_node to, const QString &text) {
        pugi::xml_document rec;
        rec.load_string(text.toUtf8().constData());
        to.append_copy(rec.document_element());
    };
    // Overwrites all the header fields it reads, including those the command left out, so a
    // modification has to send the whole header. The id, number, allocation, docket and stops are
    // not touched.
    const auto readHeader = [](const pugi::xml_node &c, Manifest &m) {
        m.date = integerDay(c, "date");
        m.company = number(c, "company");
        m.startsub = number(c, "startsub");
        m.finishsub = number(c, "finishsub");
        m.description = attr(c, "description");
        m.driver = number(c, "driver");
        m.billingdoc = number(c, "billingdoc");
        m.note = attr(c, "note");
        // Takes the flag in the form XMLGetNodeBoolean knows and also as the word "true".
        m.dontbill = XMLGetNodeBoolean(c, u"dontbill") || attr(c, "dontbill") == QLatin1String("true");
    };

    for (const pugi::xml_node c : r.root().children()) {
        if (!XMLNameIs(c, u"manifest"))
            continue;
        const QString command = attr(c, "command");
        pugi::xml_node e = zel.append_child("manifest");
        set(e, "command", command);
        QString failure;
        // Commands match in any case, while the reply repeats the command as it was sent.
        const QString lower = command.toLower();
        if (lower == QLatin1String("newmanifest")) {
            Manifest m;
            readHeader(c, m);
            if (m.description.isEmpty()) {
                failure = QStringLiteral("A manifest needs a name");
            } else {
                const int id = addManifest(m);
                // The record is made from the stored manifest, as the local one still has id 0 and
                // lacks its number.
                appendRecord(e, record(m_manifests[id], false));
            }
        } else if (lower == QLatin1String("modifymanifest")) {
            auto it = m_manifests.find(number(c, "manid"));
            if (it == m_manifests.end()) {
                failure = QStringLiteral("Manifest %1 not found").arg(number(c, "manid"));
            } else {
                // readHeader would replace the company as well; putting it back means a
                // modification cannot move a manifest to another company.
                const int company = it->second.company;
                readHeader(c, it->second);
                it->second.company = company;
                appendRecord(e, record(it->second, false));
            }
        } else if (lower == QLatin1String("deletemanifest")) {
            // A manifest is kept while any job, active or completed, carries its id, since
            // deleting it would leave those jobs pointing at nothing. This command names the id
            // manifestid, where modifymanifest uses manid.
            const int id = number(c, "manifestid");
            if (!manifest(id))
                failure = QStringLiteral("Manifest %1 not found").arg(id);
            else if (!jobsOf(id).empty())
                failure = QStringLiteral("Manifest %1 still has jobs").arg(id);
            else
                m_manifests.erase(id);
        } else if (lower == QLatin1String("listactive")) {
            // Active means neither allocated nor given a docket. A manifest marked not to be
            // billed is still listed.
            for (const auto &[id, m] : m_manifests)
                if (!m.allocated.isValid() && m.billDocket == 0)
                    appendRecord(e, record(m, false));
        } else if (lower == QLatin1String("listmanifest")) {
            // With manifestID the command asks for one manifest and can fail; without it, it asks
            // for a day, and a day with no manifests is a success with no records.
            if (XMLHasAttribute(c, u"manifestID")) {
                const Manifest *m = manifest(number(c, "manifestID"));
                if (!m)
                    failure = QStringLiteral("Manifest %1 not found").arg(number(c, "manifestID"));
                else
                    appendRecord(e, record(*m, true));
            } else {
                const int day = integerDay(c, "manifestDate");
                for (const auto &[id, m] : m_manifests)
                    if (m.date == day)
                        appendRecord(e, record(m, true));
            }
        } else if (lower == QLatin1String("listmanifestrange")) {
            // Both ends belong to the range, so equal days ask for a single day.
            const int from = integerDay(c, "manifestStartDate"), to = integerDay(c, "manifestFinishDate");
            // Unbilled leaves out manifests with a docket and also those marked not to be billed.
            const bool unbilled = XMLGetNodeBoolean(c, u"manifestUnbilled") || attr(c, "manifestUnbilled") == QLatin1String("true");
            if (to < from)
                failure = QStringLiteral("The range ends before it starts");
            // The check of failure inside the loop keeps a reversed range from returning records.
            for (const auto &[id, m] : m_manifests)
                if (failure.isEmpty() && m.date >= from && m.date <= to && (!unbilled || (m.billDocket == 0 && !m.dontbill)))
                    appendRecord(e, record(m, true));
        } else if (lower == QLatin1String("description")) {
            const Manifest *m = manifest(number(c, "id"));
            if (!m)
                failure = QStringLiteral("Manifest %1 not found").arg(number(c, "id"));
            else
                appendRecord(e, record(*m, false));
        } else if (lower == QLatin1String("listmanifeststops")) {
            // The element is added before the lookup, so an unknown manifest is answered with an
            // empty list of stops.
            pugi::xml_node stops = e.append_child("stops");
            if (const Manifest *m = manifest(number(c, "manid"))) {
                for (const Stop &s : m->stops) {
                    pugi::xml_node x = stops.append_child("stop");
                    set(x, "sequence", s.sequence);
                    set(x, "subsequence", s.subsequence);
                    set(x, "minutes", s.minutes);
                    set(x, "name", s.name);
                    set(x, "address1", s.address1);
                    set(x, "address2", s.address2);
                    set(x, "suburb", s.suburb);
                    set(x, "swindow", s.swindow);
                    set(x, "fwindow", s.fwindow);
                    set(x, "subno", s.subno);
                }
            }
        } else if (lower == QLatin1String("createstop")) {
            auto it = m_manifests.find(number(c, "manid"));
            if (it == m_manifests.end()) {
                failure = QStringLiteral("manifest %1 not found").arg(number(c, "manid"));
            } else {
                Stop s;
                s.sequence = number(c, "sequence");
                s.subsequence = number(c, "subsequence");
                s.name = attr(c, "name");
                s.address1 = attr(c, "address1");
                s.address2 = attr(c, "address2");
                s.suburb = attr(c, "suburb");
                s.subno = number(c, "subno");
                // Windows are clock times written as hhmm, so 730 is half past seven. The minutes
                // are worked out when the start is above 0 and a finish was sent, because a finish
                // left out reads as 0 and would pass for midnight.
                s.swindow = number(c, "swindow");
                s.fwindow = number(c, "fwindow");
                // A finish before the start crosses midnight; a finish of 0 is midnight.
                if (s.swindow > 0 && XMLHasAttribute(c, "fwindow"))
                    s.minutes = WindowMinutes(s.swindow, s.fwindow);
                // Stops are kept in the order they were created and are listed that way, not
                // sorted by sequence.
                it->second.stops.push_back(s);
            }
        } else if (lower == QLatin1String("deletestop")) {
            auto it = m_manifests.find(number(c, "manid"));
            const int seq = number(c, "sequence");
            if (it == m_manifests.end()) {
                failure = QStringLiteral("manifest %1 not found").arg(number(c, "manid"));
            } else {
                auto &stops = it->second.stops;
                // Removes the first stop with this sequence in order of creation; the subsequence
                // plays no part.
                const auto s = std::find_if(stops.begin(), stops.end(), [&](const Stop &x) { return x.sequence == seq; });
                if (s == stops.end())
                    failure = QStringLiteral("no stop %1").arg(seq);
                else
                    stops.erase(s);
            }
        } else if (lower == QLatin1String("allocatemanifest")) {
            auto it = m_manifests.find(number(c, "manid"));
            // Checked before anything is stored, so an allocation without a driver leaves the
            // manifest and its jobs unchanged.
            const int driver = number(c, "driver");
            if (it == m_manifests.end()) {
                failure = QStringLiteral("Manifest %1 not found").arg(number(c, "manid"));
            } else if (driver <= 0) {
                failure = QStringLiteral("No driver given");
            } else {
                it->second.driver = driver;
                it->second.allocated = LocalNow();
                it->second.allocatedBy = attr(c, "user");
                // The jobs named in the command are the ones written, with the sequence and window
                // sent for each. Other jobs already on the manifest keep their state.
                for (const pugi::xml_node j : c.children("job")) {
                    const int manid = it->first;
                    m_despatch.changeJob(number(j, "book"), integerDay(j, "bday"), [&](pugi::xml_node job) {
                        set(job, "manid", manid);
                        set(job, "manseq", number(j, "seq"));
                        set(job, "mandws", number(j, "dws"));
                        set(job, "mandwf", number(j, "dwf"));
                        set(job, "driver", driver);
                        // An earlier despatch of the job must not outlive its new driver, so
                        // despno goes while the driver and the time are set.
                        unset(job, "despno");
                        set(job, "timea", now());
                    });
                }
            }
        } else if (lower == QLatin1String("deallocatemanifest")) {
            auto it = m_manifests.find(number(c, "manid"));
            if (it == m_manifests.end()) {
                failure = QStringLiteral("Manifest %1 not found").arg(number(c, "manid"));
            } else {
                it->second.driver = 0;
                // A null time makes the manifest count as unallocated again, which brings it back
                // to listactive if it has no docket.
                it->second.allocated = QDateTime();
                it->second.allocatedBy.clear();
                // The jobs stay on the manifest. Completed ones also keep their driver and times,
                // since those record work already done.
                for (const Job &j : jobsOf(it->first))
                    if (j.list == kActive)
                        deallocateJob(j.book, j.bday);
            }
        } else if (lower == QLatin1String("deallocatemanifestjob")) {
            // This command sends the job's number as booking, not book.
            const int book = number(c, "booking"), day = integerDay(c, "bday");
            if (m_despatch.jobText(book, day).isEmpty()) {
                failure = QStringLiteral("Job %1 not found").arg(book);
            } else {
                // Off the manifest first: the job never shows as unallocated on it.
                failure = unplace(book, day);
                deallocateJob(book, day);
            }
        } else if (lower == QLatin1String("calculatemanifest")) {
            // Splits the jobs over as many manifests as the weight limit needs, in the order sent
            // and without reordering them to fit better. With limit 100 and weights 60, 30, 40, 50
            // the first manifest takes 60 and 30, and the second takes 40 and 50. A limit of 0
            // puts them all on one manifest.
            const int limit = number(c, "weight");
            std::vector<pugi::xml_node> jobs;
            for (const pugi::xml_node j : c.children("job"))
                jobs.push_back(j);
            if (jobs.empty()) {
                failure = QStringLiteral("No jobs to manifest");
            } else {
                int run = 0, load = 0, seq = 0, id = 0;
                for (const pugi::xml_node j : jobs) {
                    const int w = number(j, "weight");
                    // The test of seq keeps a manifest from being left without jobs: one job
                    // heavier than the limit still goes on, alone with its excess weight.
                    if (id == 0 || (limit > 0 && load + w > limit && seq > 0)) {
                        Manifest m;
                        m.date = integerDay(c, "date");
                        m.company = number(c, "company");
                        m.startsub = number(c, "startsuburb");
                        m.finishsub = number(c, "finishsuburb");
                        // The runs are numbered from 1, so "City" becomes "City 1", "City 2" and
                        // so on.
                        m.description = attr(c, "description") + QStringLiteral(" %1").arg(++run);
                        id = addManifest(m);
                        // Load and sequence start again with each manifest; the job that forced
                        // the split becomes its job 0.
                        load = 0;
                        seq = 0;
                    }
                    load += w;
                    const int at = seq++;
                    m_despatch.changeJob(number(j, "book"), integerDay(j, "bday"), [&](pugi::xml_node job) {
                        set(job, "manid", id);
                        set(job, "manseq", at);
                    });
                }
            }
        } else if (lower == QLatin1String("optimisemanifest")) {
            const int id = number(c, "manifestid");
            if (!manifest(id)) {
                failure = QStringLiteral("Manifest %1 not found").arg(id);
            } else {
                // Nearest suburb number next, from the start suburb: a
                // stand-in for the routing the real server does.
                std::vector<Job> left = jobsOf(id), order;
                // The key packs the book number into the upper 32 bits and the day into the lower
                // 32, because a book number alone does not identify a job.
                QHash<quint64, int> subno;
                // The suburb numbers come from the command, not from the jobs. A job on the
                // manifest that the command leaves out counts as suburb 0.
                for (const pugi::xml_node j : c.children("job"))
                    subno.insert(quint64(number(j, "book")) << 32 | quint32(integerDay(j, "bday")), number(j, "subno"));
                int at = number(c, "startsuburb");
                while (!left.empty()) {
                    // From start 10 with suburbs 14, 8 and 30 the distances are 4, 2 and 20, so 8
                    // comes first; from there 14 is nearer than 30. Of equally near jobs the one
                    // earlier in the present sequence wins.
                    const auto next = std::min_element(left.begin(), left.end(), [&](const Job &a, const Job &b) {
                        const int da = std::abs(subno.value(quint64(a.book) << 32 | quint32(a.bday)) - at);
                        const int db = std::abs(subno.value(quint64(b.book) << 32 | quint32(b.bday)) - at);
                        return da < db;
                    });
                    // The suburb and the job are taken through the iterator before the erase,
                    // which makes it invalid.
                    at = subno.value(quint64(next->book) << 32 | quint32(next->bday));
                    order.push_back(*next);
                    left.erase(next);
                }
                renumber(id, order);
            }
        } else if (lower == QLatin1String("manifestcreatedocket")) {
            auto it = m_manifests.find(number(c, "manifestid"));
            if (it == m_manifests.end()) {
                failure = QStringLiteral("Manifest %1 not found").arg(number(c, "manifestid"));
            } else if (it->second.billDocket > 0 || it->second.dontbill) {
                failure = QStringLiteral("Manifest %1 is already billed").arg(it->second.number);
            } else {
                // Setting the docket is what counts as billing: from here on the manifest drops
                // out of listactive and the unbilled range, and a second request for a docket is
                // refused.
                it->second.billDocket = m_nextDocket++;
                it->second.billDay = JobDayFromDate(LocalToday());
                it->second.billCreated = LocalNow();
                // At most 20 characters of the operator's name are kept.
                it->second.billOptr = attr(c, "optr").left(20);
                set(e, "doc", it->second.billDocket);
                set(e, "docday", it->second.billDay);
            }
        } else {
            failure = QStringLiteral("Unknown manifest command %1").arg(command);
        }
        status(e, failure);
    }
    return Reply::xml(out);
}

// Answers each job element separately, so one refused or locked job does not hold up the rest.
// Commands other than the three manifest ones are passed on to the despatch commands.
Reply ManifestServer::handleJobs(const Request &r)
{
    pugi::xml_document out;
    pugi::xml_node zel = out.append_child("zel");
    for (const pugi::xml_node c : r.root().children()) {
        if (!XMLNameIs(c, u"job"))
            continue;
        const QString command = attr(c, "command").toLower();
        pugi::xml_node e = zel.append_child("job");
        set(e, "command", attr(c, "command"));
        // The day is resolved first, so that the lock check and the change below look at the same
        // job.
        const int book = number(c, "book"), day = jobDayFor(book, commandDay(c, "bday"));
        QString failure;
        // A locked docket has its own status and no error text; the job is left unchanged.
        if (m_despatch.docketLocked(book, day)) {
            set(e, "STATUS", QStringLiteral("LOCKED"));
            continue;
        }
        if (command == QLatin1String("manifestmanifest")) {
            failure = place(book, day, number(c, "manifestid"), number(c, "manifestseq"), number(c, "driver"));
        } else if (command == QLatin1String("manifestunmanifest")) {
            failure = unplace(book, day);
        } else if (command == QLatin1String("manifestforcesequence")) {
            // Writes the number as sent and leaves the other jobs alone, unlike place, so a
            // console that reorders a manifest sends one such command for each job it moves.
            const int manid = number(c, "manifestid"), seq = number(c, "manifestseq");
            if (!m_despatch.changeJob(book, day, [&](pugi::xml_node job) {
                    set(job, "manid", manid);
                    set(job, "manseq", seq);
                }))
                failure = QStringLiteral("Job %1 not found").arg(book);
        } else if (!m_despatch.applyCommand(XmlOf(c), &failure) && failure.isEmpty()) {
            // A refusal that comes without a reason needs some text, because an empty failure is
            // reported as a success below.
            failure = QStringLiteral("Refused");
        }
        set(e, "STATUS", failure.isEmpty() ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"));
        if (!failure.isEmpty())
            set(e, "ERROR", failure);
    }
    return Reply::xml(out);
}

// Applies a planned route: each job gets its manifest, sequence and, if sent, window. One status
// covers the whole request.
Reply ManifestServer::handlePtv(const Request &r)
{
    pugi::xml_document out;
    pugi::xml_node e = out.append_child("zel").append_child("ptv");
    const pugi::xml_node c = r.commandElement();
    set(e, "command", attr(c, "command"));
    QString failure;
    for (const pugi::xml_node j : c.children("job")) {
        const int manid = number(j, "manifestid");
        if (!manifest(manid)) {
            failure = QStringLiteral("Manifest %1 not found").arg(manid);
            // Ends the request at the first unknown manifest. Jobs handled before it keep their
            // new places, and the ones after it are not touched.
            break;
        }
        const int book = number(j, "book"), day = jobDayFor(book, commandDay(j, "bday"));
        m_despatch.changeJob(book, day, [&](pugi::xml_node job) {
            set(job, "manid", manid);
            set(job, "manseq", number(j, "manifestseq"));
            // Without a dws the job keeps the window it had, where reading the missing values
            // would overwrite it.
            if (XMLHasAttribute(j, u"dws")) {
                set(job, "mandws", number(j, "dws"));
                set(job, "mandwf", number(j, "dwf"));
            }
        });
    }
    status(e, failure);
    return Reply::xml(out);
}

// Sets or clears one mark letter in a job's flags. The name of the element tells setting from
// clearing, and its command attribute names the mark.
Reply ManifestServer::handleMarks(const Request &r)
{
    const pugi::xml_node c = XMLNextElement(XMLFindChild(r.root(), "version"));
    const QString kind = XMLNodeName(c).toLower();
    const QChar letter = markLetter(attr(c, "command"));
    // Other elements and unknown marks change no job and go straight to the reply.
    if ((kind == QLatin1String("setmask") || kind == QLatin1String("clearmask")) && !letter.isNull()) {
        const int book = number(c, "book");
        m_despatch.changeJob(book, jobDayFor(book, commandDay(c, "bday")), [&](pugi::xml_node job) {
            QString flags = attr(job, "bflags");
            // The letter is removed in either case, so setting it twice does not double it:
            // setting c on "cy" gives "yc", and clearing it gives "y".
            flags.remove(letter);
            if (kind == QLatin1String("setmask"))
                flags.append(letter);
            set(job, "bflags", flags);
        });
    }
    pugi::xml_document out;
    // The reply takes the element's name in the case it was sent, or "latejobs" when there was no
    // element.
    pugi::xml_node e = out.append_child("zel").append_child(kind.isEmpty() ? "latejobs" : XMLNodeName(c).toUtf8().constData());
    set(e, "book", attr(c, "book"));
    set(e, "STATUS", QStringLiteral("SUCCESS"));
    return Reply::xml(out);
}

QList<std::pair<int, int>> ManifestServer::freeJobs(const QDate &day, const QList<int> &serviceAreas) const
{
    const int today = JobDayFromDate(day);
    QList<std::pair<int, int>> free;
    for (const ListItem &item : m_lists.listItems(kActive)) {
        pugi::xml_document doc;
        doc.load_string(item.content.toUtf8().constData());
        const pugi::xml_node j = doc.document_element();
        // A job is free when it is for this day, has no allocation time, driver or manifest, is
        // not marked adv, and lies in one of the given service areas. Results keep the list's
        // order, so the same lists seed the same manifests.
        if (number(j, "bday") == today && attr(j, "timea").isEmpty() && number(j, "driver") == 0 && number(j, "manid") == 0
            && number(j, "adv") == 0 && serviceAreas.contains(number(j, "sa")))
            free.append({number(j, "book"), number(j, "bday")});
    }
    return free;
}

// Creates three manifests from the free jobs, gives the last one to the driver, adds a depot stop
// and then builds a finished run. The free jobs are collected once at the start, before any of
// them is placed.
void ManifestServer::seed(const QDate &day, const QList<int> &serviceAreas, int driver)
{
    const int today = JobDayFromDate(day);
    const QList<std::pair<int, int>> free = freeJobs(day, serviceAreas);
    struct Plan {
        const char *description;
        int jobs;
        bool allocate;
        int firstWindow;
    };
    // Each plan gives the name, the number of jobs, whether it is allocated, and the hhmm start of
    // its first window; a start of 0 means no windows.
    const Plan plans[] = {{"Northern suburbs run", 6, false, 0},
                          {"City deliveries", 5, false, 900},
                          {"Airport freight", 4, true, 1000}};
    // Runs on through all plans, so no job lands on two manifests. When the free jobs run out, the
    // remaining manifests are still created, with fewer jobs or none.
    qsizetype next = 0;
    for (const Plan &p : plans) {
        Manifest m;
        m.date = today;
        m.description = QString::fromLatin1(p.description);
        m.note = QStringLiteral("Load at the depot dock");
        const int id = addManifest(m);
        for (int i = 0; i < p.jobs && next < free.size(); ++i, ++next) {
            const auto [book, bday] = free[next];
            // Adding 100 to an hhmm time is one hour: with a first window of 900, the job with i =
            // 2 starts at 1100 and, with the 200 added below, finishes at 1300.
            const int window = p.firstWindow > 0 ? p.firstWindow + 100 * i : 0;
            m_despatch.changeJob(book, bday, [&](pugi::xml_node job) {
                set(job, "manid", id);
                set(job, "manseq", i);
                if (window > 0) {
                    set(job, "mandws", window);
                    set(job, "mandwf", window + 200);
                }
                // Without a driver the plan stays an unallocated manifest, here for its jobs and
                // below for the manifest itself.
                if (p.allocate && driver > 0) {
                    set(job, "driver", driver);
                    set(job, "timea", now());
                }
            });
        }
        if (p.allocate && driver > 0) {
            // addManifest stored a copy, so the allocation has to be written to the entry in the
            // map and not to m.
            m_manifests[id].driver = driver;
            m_manifests[id].allocated = LocalNow();
            m_manifests[id].allocatedBy = QStringLiteral("despatch");
        }
    }
    Stop depot;
    depot.sequence = 1;
    depot.name = QStringLiteral("Depot");
    depot.address1 = QStringLiteral("12 Freight Road");
    depot.swindow = 730;
    depot.fwindow = 800;
    // Set by hand to match the window from 730 to 800, since createstop, which works it out, is
    // not used here.
    depot.minutes = 30;
    if (!m_manifests.empty())
        m_manifests.begin()->second.stops.push_back(depot);
    seedClosed(day, serviceAreas);
}

// Builds an already finished manifest from completed jobs, choosing the driver with the most of
// them. If no completed job qualifies, no manifest is made.
void ManifestServer::seedClosed(const QDate &day, const QList<int> &serviceAreas)
{
    const int today = JobDayFromDate(day);
    // The run of the driver who finished the most of the manifested work.
    std::map<int, std::vector<std::pair<int, int>>> byDriver;
    // The earliest allocation time seen for each driver, used as the time the whole run was
    // allocated.
    std::map<int, QDateTime> firstAllocated;
    for (const ListItem &item : m_lists.listItems(kCompleted)) {
        pugi::xml_document doc;
        doc.load_string(item.content.toUtf8().constData());
        const pugi::xml_node j = doc.document_element();
        const int driver = number(j, "driver");
        // Jobs of another day, already on a manifest, without a driver or outside the service
        // areas are passed over.
        if (number(j, "bday") != today || number(j, "manid") != 0 || driver <= 0 || !serviceAreas.contains(number(j, "sa")))
            continue;
        byDriver[driver].push_back({number(j, "book"), number(j, "bday")});
        const QDateTime allocated = XMLGetNodeDateTime(j, u"timea");
        // Looking up a driver for the first time creates an invalid time, so the first valid one
        // is taken as it is and later ones replace it if earlier.
        if (allocated.isValid() && (!firstAllocated[driver].isValid() || allocated < firstAllocated[driver]))
            firstAllocated[driver] = allocated;
    }
    int driver = 0;
    // Drivers come in ascending number and a later one needs strictly more jobs, so with four jobs
    // each, driver 3 wins over driver 7.
    for (const auto &[d, jobs] : byDriver)
        if (driver == 0 || jobs.size() > byDriver[driver].size())
            driver = d;
    std::vector<std::pair<int, int>> done = driver > 0 ? byDriver[driver] : std::vector<std::pair<int, int>>();
    // Keeps the first six in list order; any further completed jobs of the driver stay off the
    // manifest.
    if (done.size() > 6)
        done.resize(6);
    const QDateTime allocated = firstAllocated[driver];
    if (done.empty())
        return;
    Manifest m;
    m.date = today;
    m.description = QStringLiteral("Morning parcels run");
    m.note = QStringLiteral("Returned with the signed run sheet");
    m.driver = driver;
    // When none of the jobs has a usable allocation time, six hours before now stands for it, so
    // that the manifest still counts as allocated.
    m.allocated = allocated.isValid() ? allocated : LocalNow().addSecs(-6 * 3600);
    m.allocatedBy = QStringLiteral("despatch");
    m.blobid = 4201;
    const int id = addManifest(m);
    const QString signers[] = {QStringLiteral("J SMITH"), QStringLiteral("A NGUYEN"), QStringLiteral("RECEPTION"),
                               QStringLiteral("K PATEL"), QStringLiteral("M ROSSI"), QStringLiteral("L CHEN")};
    for (size_t i = 0; i < done.size(); ++i) {
        // One-hour windows follow each other: the first job gets 700 to 800 and a sixth one 1200
        // to 1300.
        const int window = 700 + 100 * int(i);
        m_despatch.changeJob(done[i].first, done[i].second, [&](pugi::xml_node job) {
            set(job, "manid", id);
            set(job, "manseq", int(i));
            set(job, "mandws", window);
            set(job, "mandwf", window + 100);
            // A name already recorded at delivery is kept; the made-up ones fill the gaps by the
            // job's place in the run.
            if (attr(job, "podname").isEmpty())
                set(job, "podname", signers[i % std::size(signers)]);
        });
    }
}

}
