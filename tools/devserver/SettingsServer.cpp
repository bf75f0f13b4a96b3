/*
 * Records diary entries in memory and maintains the "D" letter in the `bflags` of the "joblist"
 * items. `flagForChecking` adds the letter to a sample of allocated jobs, and a mask request later
 * takes it off one job and pushes that item. Each item's content is XML text, so both parse it,
 * change the attribute and write the text back. The list port is held as a plain pointer and must
 * outlive this object; without one, flagging does nothing and a mask request of the known mode
 * simply succeeds.
 */
#include "devserver/SettingsServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/ListServer.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

const QString JobList = QStringLiteral("joblist");

// Builds a `zel` reply around one element and returns it as text; REASON is written only when
// there is one, so successful replies carry just STATUS.
QString replyOf(const char *element, const QString &status, const QString &reason = QString())
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child(element);
    XMLSetAttribute(e, "STATUS", status);
    if (!reason.isEmpty())
        XMLSetAttribute(e, "REASON", reason);
    return XmlOf(doc.document_element());
}

}

SettingsServer::SettingsServer(ListServer *lists)
    : m_lists(lists)
{
}

void SettingsServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("calendar"), QStringLiteral("add"),
                           [this](const Request &r) { return calendarAdd(r); });
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"),
                           [this](const Request &r) { return checkListMask(r); });
}

Reply SettingsServer::calendarAdd(const Request &request)
{
    // One request may hold several `add` elements, taken in order. The first one refused ends the
    // request with FAILED, and the entries before it stay in the diary.
    for (const pugi::xml_node &e : XMLChildElements(request.root())) {
        if (!XMLNameIs(e, "add"))
            continue;
        QMap<QString, QString> entry;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            entry.insert(XMLToQString(a.name()), XMLToQString(a.value()));
        // Both `date` and `start` are required; the other attributes are stored as they came,
        // without checks.
        if (entry.value(QStringLiteral("date")).isEmpty() || entry.value(QStringLiteral("start")).isEmpty())
            return Reply::xml(replyOf("add", QStringLiteral("FAILED"), QStringLiteral("A diary entry needs a date")));
        m_diary.append(entry);
    }
    return Reply::xml(replyOf("add", QStringLiteral("SUCCESS")));
}

Reply SettingsServer::checkListMask(const Request &request)
{
    const pugi::xml_node c = request.commandElement();
    if (XMLGetNodeString(c, "mode").compare(QLatin1String("despatchchecklist"), Qt::CaseInsensitive) != 0)
        return Reply::xml(replyOf("job", QStringLiteral("FAILED"), QStringLiteral("Unknown mask mode")));
    if (!m_lists)
        return Reply::xml(replyOf("job", QStringLiteral("SUCCESS")));
    const int book = XMLGetNodeInteger(c, "book");
    // The request gives a calendar date while the list items hold a job day number, so it is
    // converted once before comparing.
    const int day = JobDayFromDate(XMLGetNodeDate(c, u"bday"));
    // `item` is a copy, so changing it leaves the list alone until it is pushed.
    for (ListItem item : m_lists->listItems(JobList)) {
        pugi::xml_document job;
        job.load_string(item.content.toUtf8().constData());
        pugi::xml_node j = job.document_element();
        // A job is identified by number and day together; the number alone is not enough to pick
        // the item.
        if (XMLGetNodeInteger(j, "book") != book || XMLGetNodeInteger(j, "bday") != day)
            continue;
        QString flags = XMLGetNodeString(j, "bflags");
        // Every D in the text goes, and the other letters keep their order: "ADBD" becomes "AB".
        flags.remove(u'D');
        XMLSetAttribute(j, "bflags", flags);
        item.type = QStringLiteral("Insert");
        item.content = XmlOf(j);
        m_lists->push(JobList, item);
        return Reply::xml(replyOf("job", QStringLiteral("SUCCESS")));
    }
    return Reply::xml(replyOf("job", QStringLiteral("FAILED"), QStringLiteral("Job %1 not found").arg(book)));
}

// Only jobs with a driver and an allocation time are counted, so unallocated ones between them do
// not shift the sampling.
int SettingsServer::flagForChecking(int every)
{
    if (!m_lists || every <= 0)
        return 0;
    int seen = 0, flagged = 0;
    QList<ListItem> items = m_lists->listItems(JobList);
    for (ListItem &item : items) {
        pugi::xml_document job;
        job.load_string(item.content.toUtf8().constData());
        pugi::xml_node j = job.document_element();
        if (XMLGetNodeInteger(j, "driver") <= 0 || XMLGetNodeString(j, "timea").isEmpty())
            continue;
        // The count is tested before it is raised, so the first allocated job is always picked.
        // With `every` 3 and ten allocated jobs, the 1st, 4th, 7th and 10th are flagged and the
        // result is 4.
        if (seen++ % every != 0)
            continue;
        XMLSetAttribute(j, "bflags", XMLGetNodeString(j, "bflags") + QLatin1Char('D'));
        item.content = XmlOf(j);
        ++flagged;
    }
    // The loop edits a local copy of the list; it is handed back whole, once, after all the flags
    // are set.
    m_lists->setListItems(JobList, items);
    return flagged;
}

}
