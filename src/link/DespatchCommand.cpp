#include "link/DespatchCommand.h"

#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/OwnJobChanges.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"

#include <QPointer>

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
    std::ostringstream out;
    m_request.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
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
    for (const NamedJob &j : m_jobs)
        if (j.book > 0)
            jobs.emplace_back(j.book, j.day);
    return jobs;
}

DespatchCommand &DespatchCommand::reads()
{
    m_reads = true;
    return *this;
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

DespatchCommand &DespatchCommand::serverTime() { return dateTime("time", GetTimeNow()); }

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
    load(*conn);
    const bool fileReply = m_outType != zelXML;
    // The despatcher's own change of the jobs it names, until it is answered.
    const OwnJobChanges::Change own(OwnJobs(changedJobs()));
    // The words are the command's; the connection's own wait then changes nothing.
    const platform::PressWait wait(m_saying.isEmpty() ? QStringLiteral("Waiting…") : m_saying);
    const bool answered = conn->MessageZEL(m_module, m_inType, m_outType, m_timeout < 0 ? g_timeout : m_timeout);
    takeReply(*conn, answered, fileReply);
    if (m_inType != zelXML || fileReply)
        conn->globalFilename.clear();
    return answered;
}

bool DespatchCommand::post(std::function<void(const DespatchReply &reply)> done)
{
    TFZELP *conn = connection();
    if (!conn) {
        m_sent = true;
        return false;
    }
    auto reply = std::make_shared<DespatchReply>();
    reply->m_element = m_element;
    // The despatcher's own change of the jobs it names, until it is answered
    // (or found never to go).
    auto own = std::make_shared<OwnJobChanges::Change>(OwnJobs(changedJobs()));
    if (m_inType == zelXML && m_outType == zelXML) {
        // An exchange of its own: neither the request nor its reply goes
        // through the connection's document, which a screen may be using.
        m_sent = true;
        return conn->Exchange(m_module, m_request, m_timeout < 0 ? g_timeout : m_timeout,
                              [reply, own, done = std::move(done)](bool ok, const pugi::xml_document &answer) {
                                  reply->m_answered = ok;
                                  if (ok)
                                      reply->m_reply.reset(answer);
                                  own->answered();
                                  if (done)
                                      done(*reply);
                              });
    }
    load(*conn);
    const bool fileReply = m_outType != zelXML;
    const bool clearFile = m_inType != zelXML || fileReply;
    QPointer<TFZELP> guard(conn);
    const bool started = conn->MessageZEL(m_module, m_inType, m_outType, m_timeout < 0 ? g_timeout : m_timeout,
                                          [guard, reply, own, fileReply, clearFile, done = std::move(done)](bool ok) {
                                              if (guard) {
                                                  reply->takeReply(*guard, ok, fileReply);
                                                  if (clearFile)
                                                      guard->globalFilename.clear();
                                              }
                                              own->answered();
                                              if (done)
                                                  done(*reply);
                                          });
    if (clearFile && !started)
        conn->globalFilename.clear();
    return started;
}

bool DespatchCommand::send(DCConvention convention)
{
    const bool answered = exchange();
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
