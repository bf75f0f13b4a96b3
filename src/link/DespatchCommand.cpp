#include "link/DespatchCommand.h"

#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/OwnJobChanges.h"
#include "link/TFZELP.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/RequestDoor.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <sstream>

QString DCError;

namespace {

constexpr int kDefaultTimeout = 25;
int g_timeout = kDefaultTimeout;

const QString kModule = QStringLiteral("despatch");

std::vector<OwnJobChanges::Job> OwnJobs(const std::vector<std::pair<int, int>> &named)
{
    std::vector<OwnJobChanges::Job> jobs;
    jobs.reserve(named.size());
    for (const auto &[book, day] : named)
        jobs.push_back({book, day});
    return jobs;
}

// The jobs an answer names (a booking's new number): its root's elements
// and theirs, never a list deeper down.
std::vector<OwnJobChanges::Job> AnswerNames(const pugi::xml_node &root)
{
    std::vector<OwnJobChanges::Job> jobs;
    const auto take = [&](const pugi::xml_node &e) {
        if (const int book = e.attribute("book").as_int(); book > 0)
            jobs.push_back({book, 0});
    };
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element)
            continue;
        take(e);
        for (pugi::xml_node f = e.first_child(); f; f = f.next_sibling())
            if (f.type() == pugi::node_element)
                take(f);
    }
    return jobs;
}

// The attributes that name the record a request touches, the most
// particular first (a query before its job, a job before its driver), with
// the word for that record ("job 10852").
struct RecordName {
    const char *attribute;
    const char *noun;
};
constexpr RecordName kRecordNames[] = {
    {"queryid", "query"},  {"qid", "query"},      {"id", "id"},           {"photoid", "photo"},
    {"doc", "job"},        {"book", "job"},       {"jobno", "job"},       {"remoteId", "job"},
    {"manid", "manifest"}, {"manifestid", "manifest"}, {"driver", "driver"}, {"drno", "driver"},
    {"filename", "file"},  {"number", "job"},     {"date", "day"},        {"bday", "day"},
};

QString RecordOf(const pugi::xml_node &element)
{
    for (const RecordName &r : kRecordNames) {
        const QString value = XMLGetNodeRawString(element, QLatin1StringView(r.attribute)).trimmed();
        if (!value.isEmpty())
            return QLatin1String(r.noun) + QLatin1Char(' ') + value;
    }
    return QString();
}

QString TextOf(const pugi::xml_document &document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

}

void ResetDespatchCommands()
{
    DCError.clear();
    g_timeout = kDefaultTimeout;
}

bool HasStatus(const pugi::xml_node &element, QAnyStringView word)
{
    return element && QAnyStringView::compare(XMLGetNodeString(element, u"STATUS"), word, Qt::CaseInsensitive) == 0;
}

bool IsSuccess(const pugi::xml_node &element)
{
    return HasStatus(element, u"SUCCESS");
}

// ---- the reply ----------------------------------------------------------------------

void DespatchReply::takeReply(TFZELP &connection, bool answered, bool fileReply)
{
    m_answered = answered;
    m_reply.reset();
    m_replyFile.clear();
    if (!answered)
        return;
    // The connection's document belongs to whoever sends next: the reply is
    // taken over as our own (the connection keeps an empty document).
    if (fileReply)
        m_replyFile = connection.globalFilename;
    else
        m_reply = std::move(connection.xml);
}

pugi::xml_node DespatchReply::reply() const { return replyElement(m_element); }

pugi::xml_node DespatchReply::replyElement(const QString &name) const
{
    return replyRoot() ? TFZELP::GetFirstNode(name, replyRoot()) : pugi::xml_node();
}

pugi::xml_node DespatchReply::replyFirst() const { return XMLFirstElement(replyRoot()); }

bool DespatchReply::accepted() const { return IsSuccess(reply()); }

bool DespatchReply::refused() const { return reply() && !accepted(); }

QString DespatchReply::replyText(QAnyStringView attribute) const { return XMLGetNodeString(reply(), attribute); }

// ---- building -------------------------------------------------------------------------

int DespatchCommand::timeoutSeconds() { return g_timeout; }
void DespatchCommand::setTimeoutSeconds(int seconds) { g_timeout = seconds; }

DespatchCommand::DespatchCommand(const QString &command, const char *element)
    : DespatchCommand(kModule, element, command, -1)
{
}

DespatchCommand::DespatchCommand(const QString &module, const char *element, const QString &command,
                                 int timeoutSeconds)
    : DespatchCommand(module, timeoutSeconds)
{
    addElement(element);
    if (!command.isEmpty())
        XMLSetAttribute(m_current, u"command", command);
}

DespatchCommand::DespatchCommand(const QString &module, int timeoutSeconds, const char *root)
    : m_module(module), m_timeout(timeoutSeconds), m_inType(zelXML), m_outType(zelXML)
{
    m_current = m_request.append_child(root);
}

DespatchCommand &DespatchCommand::nextElement(const QString &command)
{
    m_current = root().append_child(m_element.toLatin1().constData());
    XMLSetAttribute(m_current, u"command", command);
    return *this;
}

DespatchCommand &DespatchCommand::addElement(const char *name)
{
    m_element = QString::fromLatin1(name);
    m_current = root().append_child(name);
    return *this;
}

QString DespatchCommand::requestText() const
{
    return TextOf(m_request);
}

platform::Request DespatchCommand::doorRequest() const
{
    platform::Request r;
    r.reads = m_reads;
    r.key.module = m_module;
    // Its element: the first that says what it does (a version element may
    // come before it), else the first, else the root itself.
    const pugi::xml_node root = m_request.document_element();
    pugi::xml_node element = XMLFirstElement(root);
    for (pugi::xml_node e = element; e; e = XMLNextElement(e))
        if (XMLHasAttribute(e, u"command")) {
            element = e;
            break;
        }
    if (!element)
        element = root;
    r.key.element = XMLNodeName(element);
    r.key.command = XMLGetNodeRawString(element, u"command");
    r.key.record = RecordOf(element);
    // What it carries, but for the times it is stamped with as it goes.
    pugi::xml_document content;
    content.reset(m_request);
    for (const auto &[node, name] : m_stamps) {
        pugi::xml_node at = content.document_element();
        if (node != root) {
            // The same place in the copy: the stamped element's place among the root's.
            int place = 0;
            for (pugi::xml_node n = root.first_child(); n && n != node; n = n.next_sibling())
                ++place;
            at = at.first_child();
            while (at && place-- > 0)
                at = at.next_sibling();
        }
        if (at)
            at.remove_attribute(name.toUtf8().constData());
    }
    r.content = TextOf(content);
    // An upload carries its file: another file is another request.
    if (m_inType != zelXML)
        r.content += QLatin1Char('\n') + m_file;
    return r;
}

DespatchCommand &DespatchCommand::reads()
{
    m_reads = true;
    return *this;
}

DespatchCommand &DespatchCommand::attribute(const char *name, const QString &value)
{
    XMLSetAttribute(m_current, QLatin1StringView(name), value);
    return *this;
}

DespatchCommand &DespatchCommand::text(const char *name, const QString &value)
{
    XMLSetAttribute(m_current, QLatin1StringView(name), XMLGetString(value));
    return *this;
}

DespatchCommand &DespatchCommand::number(const char *name, int value)
{
    XMLSetAttribute(m_current, QLatin1StringView(name), XMLGetString(value));
    return *this;
}

DespatchCommand &DespatchCommand::flag(const char *name, bool on)
{
    if (on)
        XMLSetAttribute(m_current, QLatin1StringView(name), QStringLiteral("true"));
    return *this;
}

DespatchCommand &DespatchCommand::dateTime(const char *name, const QDateTime &value)
{
    XMLSetAttribute(m_current, QLatin1StringView(name), XMLGetStringDateTime(value));
    return *this;
}

DespatchCommand::NamedJob &DespatchCommand::jobNamedHere()
{
    if (m_jobs.empty() || m_jobs.back().element != m_current)
        m_jobs.push_back({m_current});
    return m_jobs.back();
}

std::vector<std::pair<int, int>> DespatchCommand::changedJobs() const
{
    std::vector<std::pair<int, int>> jobs;
    if (m_reads)
        return jobs;
    // Every element of the request that names a job, however its number
    // was put there; its day as book() and bday() knew it, else any day.
    const auto walk = [&](const auto &self, const pugi::xml_node &node) -> void {
        for (pugi::xml_node e = node.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element)
                continue;
            const int book = e.attribute("book").as_int();
            if (book > 0) {
                const auto named = std::find_if(m_jobs.begin(), m_jobs.end(),
                                                [&](const NamedJob &j) { return j.element == e; });
                jobs.emplace_back(book, named != m_jobs.end() && named->book == book ? named->day : 0);
            }
            self(self, e);
        }
    };
    walk(walk, m_request);
    return jobs;
}

DespatchCommand &DespatchCommand::book(int book)
{
    jobNamedHere().book = book;
    return number("book", book);
}

DespatchCommand &DespatchCommand::bday(int jobDay)
{
    jobNamedHere().day = jobDay;
    XMLSetAttribute(m_current, u"bday", XMLGetStringZELDate(jobDay));
    return *this;
}

DespatchCommand &DespatchCommand::bday(const QDate &date)
{
    jobNamedHere().day = JobDayFromDate(date);
    XMLSetAttribute(m_current, u"bday", XMLGetStringZELDateDDMMYYYY(date));
    return *this;
}

DespatchCommand &DespatchCommand::bdayInteger(int jobDay)
{
    jobNamedHere().day = jobDay;
    XMLSetAttribute(m_current, u"bday", XMLGetStringJobDay(jobDay));
    return *this;
}

DespatchCommand &DespatchCommand::bdayYearFirst(const QDate &date)
{
    jobNamedHere().day = JobDayFromDate(date);
    XMLSetAttribute(m_current, u"bday", XMLGetStringZELDateYYYMMDD(date));
    return *this;
}

DespatchCommand &DespatchCommand::bookedDay(const QDateTime &timeB, int jobDay)
{
    timeB.isValid() ? bday(timeB.date()) : bday(jobDay);
    // The wire carries the day it was booked; the job is known by its own.
    jobNamedHere().day = jobDay;
    return *this;
}

DespatchCommand &DespatchCommand::optr(const char *name) { return text(name, __global_zelusername); }

DespatchCommand &DespatchCommand::companyCode(int company)
{
    return text("company", company >= 0 && company < CompanySlots ? __global_companyCodes[company] : QString());
}

DespatchCommand &DespatchCommand::driver(int drno, const char *name) { return number(name, drno); }

DespatchCommand &DespatchCommand::serverTime() { return stamp("time", GetTimeNow()); }

DespatchCommand &DespatchCommand::stamp(const char *name, const QDateTime &value)
{
    m_stamps.emplace_back(m_current, QString::fromLatin1(name));
    return dateTime(name, value);
}

// ---- how it travels ---------------------------------------------------------------------

DespatchCommand &DespatchCommand::via(TFZELP *connection)
{
    m_connection = connection;
    return *this;
}

DespatchCommand &DespatchCommand::replyAs(int contentType, const QString &file)
{
    m_outType = contentType;
    m_file = file;
    return *this;
}

DespatchCommand &DespatchCommand::upload(int contentType, const QString &file)
{
    m_inType = contentType;
    m_file = file;
    return *this;
}

DespatchCommand &DespatchCommand::saying(const QString &words)
{
    m_saying = words;
    return *this;
}

// ---- the exchange --------------------------------------------------------------------------

TFZELP *DespatchCommand::connection() const { return m_connection ? m_connection : FZELP; }

bool DespatchCommand::load(TFZELP &connection)
{
    Q_ASSERT(!m_sent);
    m_sent = true;
    connection.xml.reset(m_request);
    // The connection names the upload, and the file a reply is written to,
    // in the one field; nothing of an earlier exchange may linger there.
    if (m_inType != zelXML || m_outType != zelXML)
        connection.globalFilename = m_file;
    return true;
}

bool DespatchCommand::exchange()
{
    TFZELP *conn = connection();
    if (!conn) {
        m_sent = true;
        return false;
    }
    // Through the door before anything of it is loaded: a question asked
    // there may read from the server first.
    const std::unique_ptr<platform::RequestPassage> passage = EnterRequestDoor(doorRequest());
    if (passage->held() || !passage->refusal().isEmpty()) {
        m_sent = true;
        m_held = passage->held();
        m_refusal = passage->refusal();
        return false;
    }
    load(*conn);
    const bool fileReply = m_outType != zelXML;
    // The despatcher's own change of the jobs it names, until it is answered.
    OwnJobChanges::Change own(OwnJobs(changedJobs()), !m_reads);
    bool answered = false;
    {
        // The window's words, or the command's; the connection's own wait then changes nothing.
        const QString saying = !passage->saying().isEmpty() ? passage->saying() : m_saying;
        const platform::PressWait wait(saying.isEmpty() ? QStringLiteral("Waiting…") : saying);
        const platform::WirePass pass(*passage);
        passage->waiting(true);
        answered = conn->MessageZEL(m_module, m_inType, m_outType, m_timeout < 0 ? g_timeout : m_timeout);
        passage->waiting(false);
        takeReply(*conn, answered, fileReply);
        if (m_inType != zelXML || fileReply)
            conn->globalFilename.clear();
    }
    // Once the window no longer waits: a missing answer may be said. What
    // never left is in no doubt.
    const bool came = answered || !conn->lastTaken();
    m_leftUnanswered = !came && !m_reads;
    passage->answered(came);
    own.answered(AnswerNames(replyRoot()));
    return answered;
}

bool DespatchCommand::post(std::function<void(const DespatchReply &reply)> done)
{
    TFZELP *conn = connection();
    if (!conn) {
        m_sent = true;
        return false;
    }
    const std::shared_ptr<platform::RequestPassage> passage = EnterRequestDoor(doorRequest());
    if (passage->held() || !passage->refusal().isEmpty()) {
        m_sent = true;
        m_held = passage->held();
        m_refusal = passage->refusal();
        return false;
    }
    auto reply = std::make_shared<DespatchReply>();
    reply->m_element = m_element;
    // The despatcher's own change of the jobs it names, until it is answered
    // (or found never to go).
    auto own = std::make_shared<OwnJobChanges::Change>(OwnJobs(changedJobs()), !m_reads);
    const platform::WirePass pass(*passage);
    if (m_inType == zelXML && m_outType == zelXML) {
        // An exchange of its own: neither the request nor its reply goes
        // through the connection's document, which a screen may be using.
        m_sent = true;
        const bool started =
            conn->Exchange(m_module, m_request, m_timeout < 0 ? g_timeout : m_timeout,
                           [reply, passage, own, done = std::move(done)](bool ok, const pugi::xml_document &answer) {
                               reply->m_answered = ok;
                               if (ok)
                                   reply->m_reply.reset(answer);
                               passage->answered(ok);
                               own->answered(AnswerNames(reply->replyRoot()));
                               if (done)
                                   done(*reply);
                           });
        // Never written: nothing of it is in doubt.
        if (!started)
            passage->answered(true);
        return started;
    }
    load(*conn);
    const bool fileReply = m_outType != zelXML;
    const bool clearFile = m_inType != zelXML || fileReply;
    QPointer<TFZELP> guard(conn);
    const bool started = conn->MessageZEL(m_module, m_inType, m_outType, m_timeout < 0 ? g_timeout : m_timeout,
                                          [guard, reply, passage, own, fileReply, clearFile, done = std::move(done)](bool ok) {
                                              if (guard) {
                                                  reply->takeReply(*guard, ok, fileReply);
                                                  if (clearFile)
                                                      guard->globalFilename.clear();
                                              }
                                              passage->answered(ok);
                                              own->answered(AnswerNames(reply->replyRoot()));
                                              if (done)
                                                  done(*reply);
                                          });
    if (clearFile && !started)
        conn->globalFilename.clear();
    if (!started)
        passage->answered(true);
    return started;
}

bool DespatchCommand::send(DCConvention convention)
{
    const bool answered = exchange();
    // Whatever the convention, what did not go did nothing.
    if (m_held || !m_refusal.isEmpty())
        return false;
    const bool locked = HasStatus(reply(), u"LOCKED");
    switch (convention) {
    case DCConvention::Standard:
        if (refused())
            DCError = replyText(u"ERROR");
        return accepted();
    case DCConvention::Sent:
        return answered;
    case DCConvention::RefusedOnly:
        return answered && !refused();
    case DCConvention::LockTest:
        return !locked;
    case DCConvention::LockTestAnswered:
        return reply() && !locked;
    case DCConvention::Always:
        return true;
    }
    return false;
}
