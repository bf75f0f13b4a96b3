/*
 * Builds one request in the XML document of the shared connection FZELP, exchanges it and reduces
 * the reply to a Boolean by the chosen convention. Constructors reset that document, the chained
 * setters write to the current element, and a waiting send copies the reply into the command,
 * where the status methods read it. Because the document is shared, a command must be built and
 * sent before the next one is begun. Without a connection nothing is built and the exchange counts
 * as unanswered.
 */
#include "jobs/DespatchCommand.h"

#include "jobs/DespatchCommandHooks.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

QString DCError;

namespace {

constexpr int kDefaultTimeout = 25;
int g_timeout = kDefaultTimeout;

const QString kModule = QStringLiteral("despatch");

}

void ResetDespatchCommands()
{
    DCError.clear();
    g_timeout = kDefaultTimeout;
    despatchCommandHooks() = DespatchCommandHooks();
}

int DespatchCommand::timeoutSeconds() { return g_timeout; }
void DespatchCommand::setTimeoutSeconds(int seconds) { g_timeout = seconds; }

DespatchCommand::DespatchCommand(const QString &command, const char *element)
    : DespatchCommand(kModule, element, command, -1)
{
}

DespatchCommand::DespatchCommand(const QString &module, const char *element, const QString &command,
                                 int timeoutSeconds)
    : m_module(module), m_element(QString::fromLatin1(element)), m_timeout(timeoutSeconds)
{
    if (!FZELP)
        return;
    FZELP->InitXML();
    m_current = FZELP->xml.document_element().append_child(element);
    if (!command.isEmpty())
        XMLSetAttribute(m_current, u"command", command);
}

DespatchCommand::DespatchCommand(const QString &module, RootOnly, const char *root, int timeoutSeconds)
    : m_module(module), m_element(QString::fromLatin1(root)), m_timeout(timeoutSeconds)
{
    if (!FZELP)
        return;
    FZELP->InitXML(m_element);
    m_current = FZELP->xml.document_element();
}

// Uses the name m_element holds now, so after addElement a further element takes that later name.
DespatchCommand &DespatchCommand::nextElement(const QString &command)
{
    if (FZELP) {
        m_current = FZELP->xml.document_element().append_child(m_element.toLatin1().constData());
        XMLSetAttribute(m_current, u"command", command);
    }
    return *this;
}

DespatchCommand &DespatchCommand::addElement(const char *name)
{
    m_element = QString::fromLatin1(name);
    if (FZELP)
        m_current = FZELP->xml.document_element().append_child(name);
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

DespatchCommand &DespatchCommand::book(int book) { return number("book", book); }

DespatchCommand &DespatchCommand::bday(int jobDay)
{
    XMLSetAttribute(m_current, u"bday", XMLGetStringZELDate(jobDay));
    return *this;
}

DespatchCommand &DespatchCommand::bday(const QDate &date)
{
    XMLSetAttribute(m_current, u"bday", XMLGetStringZELDateDDMMYYYY(date));
    return *this;
}

DespatchCommand &DespatchCommand::bdayInteger(int jobDay)
{
    XMLSetAttribute(m_current, u"bday", XMLGetStringJobDay(jobDay));
    return *this;
}

// 5 March 2024 goes out as 20240305 here, but as 05032024 from bday.
DespatchCommand &DespatchCommand::bdayYearFirst(const QDate &date)
{
    XMLSetAttribute(m_current, u"bday", XMLGetStringZELDateYYYMMDD(date));
    return *this;
}

DespatchCommand &DespatchCommand::bookedDay(const QDateTime &timeB, int jobDay)
{
    return timeB.isValid() ? bday(timeB.date()) : bday(jobDay);
}

DespatchCommand &DespatchCommand::optr(const char *name) { return text(name, __global_zelusername); }

DespatchCommand &DespatchCommand::area(const TListJob &job)
{
    return number("area", job.advanced ? 0 : job.servarea);
}

DespatchCommand &DespatchCommand::companyCode(int company)
{
    // An id outside the table, such as -1, gives an empty code instead of an index outside the
    // array.
    return text("company", company >= 0 && company < CompanySlots ? __global_companyCodes[company] : QString());
}

DespatchCommand &DespatchCommand::driver(int drno, const char *name) { return number(name, drno); }

DespatchCommand &DespatchCommand::serverTime() { return dateTime("time", GetTimeNow()); }

DespatchCommand &DespatchCommand::job(const TListJob &job) { return book(job.book).bday(job.bday); }

bool DespatchCommand::exchange(int requestType, int replyType, const QString &file)
{
    Q_ASSERT(!m_sent);
    // Set before the connection is tested, so an attempt that could not be sent uses the command
    // up as well.
    m_sent = true;
    if (!FZELP || !m_current)
        return false;
    FZELP->globalFilename = file;
    // A negative time-out is resolved only now, so setTimeoutSeconds also affects commands already
    // built.
    m_answered = FZELP->MessageZEL(m_module, requestType, replyType, m_timeout < 0 ? g_timeout : m_timeout);
    // The file name sits on the shared connection and would otherwise still be there for the next
    // request.
    if (!file.isEmpty())
        FZELP->globalFilename.clear();
    // After a binary reply m_reply stays empty, so accepted() and refused() are both false and
    // only answered() tells that it came.
    if (!m_answered || replyType != zelXML)
        return m_answered;
    // The connection's document belongs to whoever sends next: keep our own copy.
    if (const pugi::xml_node root = FZELP->xml.document_element())
        m_reply.append_copy(root);
    return true;
}

// The node belongs to m_reply, so it must not be used after the command is destroyed.
pugi::xml_node DespatchCommand::reply() const
{
    return m_reply.document_element() ? TFZELP::GetFirstNode(m_element, m_reply.document_element()) : pugi::xml_node();
}

QString DespatchCommand::status() const { return XMLGetNodeString(reply(), u"STATUS"); }

bool DespatchCommand::accepted() const
{
    return reply() && status().compare(QStringLiteral("SUCCESS"), Qt::CaseInsensitive) == 0;
}

// Not the opposite of accepted(): without a reply element both are false.
bool DespatchCommand::refused() const { return reply() && !accepted(); }

QString DespatchCommand::replyText(QAnyStringView attribute) const { return XMLGetNodeString(reply(), attribute); }

// Leaves m_answered and m_reply untouched, so answered() and reply() tell nothing here; the
// outcome reaches only done.
bool DespatchCommand::sendAsync(std::function<void(const pugi::xml_node &replyRoot)> done)
{
    Q_ASSERT(!m_sent);
    m_sent = true;
    if (!FZELP || !m_current)
        return false;
    // The callback captures the connection rather than this, so the command may be destroyed
    // before the reply comes. The node given to done lies in the connection's own document, so
    // done must read it at once, before another request resets it.
    TFZELP *zelp = FZELP;
    return zelp->MessageZEL(m_module, zelXML, zelXML, m_timeout < 0 ? g_timeout : m_timeout,
                            [zelp, done = std::move(done)](bool ok) {
                                done(ok ? zelp->xml.document_element() : pugi::xml_node());
                            });
}

bool DespatchCommand::send(DCConvention convention)
{
    return sendWithFile(zelXML, zelXML, QString(), convention);
}

bool DespatchCommand::sendWithFile(int requestType, int replyType, const QString &file, DCConvention convention)
{
    const bool answered = exchange(requestType, replyType, file);
    const bool locked = status().compare(QStringLiteral("LOCKED"), Qt::CaseInsensitive) == 0;
    // A time-out gives true for LockTest and Always and false for the others. A reply with STATUS
    // "LOCKED" gives true only for Sent and Always, and under Standard it also sets DCError.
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
    // Reached only by a value outside the enumeration. With no default case, compilers can warn
    // when a new convention is not handled.
    return false;
}
