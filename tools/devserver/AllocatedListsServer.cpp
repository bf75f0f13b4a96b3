/*
 * Handles the job mask, box-all and mobile message requests, and can prepare completed jobs for
 * checking. install puts the handlers on the server, and mask passes modes it does not know to the
 * handler it found there before. Changes asked for by requests go through the despatch server,
 * while uncheckCompleted rewrites the completed list directly in the list server. The checked mark
 * is the letter "o" in a job's bflags, and both mask and uncheckCompleted change it through
 * AlsSetChecked.
 */
#include "devserver/AllocatedListsServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/ListServer.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

// The ERROR attribute is written only when there is a text for it, so a successful reply carries
// just the command and STATUS.
QString AlsReply(const QString &element, const QString &command, bool ok, const QString &error = QString())
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child(element.toUtf8().constData());
    XMLSetAttribute(e, "command", command);
    XMLSetAttribute(e, "STATUS", ok ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"));
    if (!error.isEmpty())
        XMLSetAttribute(e, "ERROR", error);
    return XmlOf(doc.document_element());
}

// "ddmmyyyy", or the job day in decimal.
int AlsJobDay(const pugi::xml_node &n)
{
    // The length alone decides: eight characters are read as a date, any other length as a number.
    // Text that is not a number gives 0.
    const QString text = XMLGetNodeString(n, "bday");
    return text.size() == 8 ? JobDayFromDate(XMLGetNodeDate(n, u"bday")) : text.toInt();
}

void AlsSetChecked(pugi::xml_node job, bool on)
{
    // Every "o" is removed before one is added, so setting the mark twice still leaves a single
    // letter and the other flags keep their order: "aob" becomes "abo" when set and "ab" when
    // cleared.
    QString flags = XMLGetNodeString(job, "bflags");
    flags.remove(QLatin1Char('o'));
    if (on)
        flags += QLatin1Char('o');
    XMLSetAttribute(job, "bflags", flags);
}

}

AllocatedListsServer::AllocatedListsServer(ListServer &lists, DespatchCommandServer &despatch)
    : m_lists(lists), m_despatch(despatch)
{
}

void AllocatedListsServer::install(DevServer &server)
{
    // Fetched before this object's handler is registered under the same three names, and captured
    // by value, so that mask can still hand other modes on. Looked up afterwards, it could be mask
    // itself.
    const Handler others = server.handler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"));
    // The handler captures this, so the object must live as long as the server may call it.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("mask"),
                           [this, others](const Request &r) { return mask(r, others); });
    // The despatch commands' own answer is the fuller one where it is there.
    if (!server.handler(QStringLiteral("despatch"), QStringLiteral("boxalljobs")))
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("boxalljobs"),
                               [this](const Request &r) { return boxAllJobs(r); });
    // Registered only where nothing answers yet, so a fuller handler has to be installed before
    // this one. The message is not read; the reply is a plain success.
    if (!server.handler(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage")))
        server.registerHandler(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), [](const Request &) {
            return Reply::xml(AlsReply(QStringLiteral("sendmessage"), QString(), true));
        });
}

Reply AllocatedListsServer::mask(const Request &request, const Handler &others)
{
    const pugi::xml_node c = request.commandElement();
    // The mode is tested before anything else, so a request for another mode reaches the earlier
    // handler untouched, or the server's unhandled reply when there was none.
    if (XMLGetNodeString(c, "mode").compare(QLatin1String("jobcosted"), Qt::CaseInsensitive) != 0)
        return others ? others(request) : DevServer::unhandled(request);
    const QString how = XMLGetNodeString(c, "mask").toLower();
    if (how != QLatin1String("set") && how != QLatin1String("clear"))
        return Reply::xml(AlsReply(QStringLiteral("job"), QStringLiteral("mask"), false, QStringLiteral("Unknown mask")));
    const int book = XMLGetNodeInteger(c, "book");
    const bool set = how == QLatin1String("set");
    // The edit is passed as a callback that changes the job's element in place. A false result is
    // answered as a job that was not found.
    if (!m_despatch.changeJob(book, AlsJobDay(c), [set](pugi::xml_node job) { AlsSetChecked(job, set); }))
        return Reply::xml(AlsReply(QStringLiteral("job"), QStringLiteral("mask"), false,
                                   QStringLiteral("Job %1 not found").arg(book)));
    return Reply::xml(AlsReply(QStringLiteral("job"), QStringLiteral("mask"), true));
}

Reply AllocatedListsServer::boxAllJobs(const Request &request)
{
    const pugi::xml_node c = request.commandElement();
    const int driver = XMLGetNodeInteger(c, "driver");
    const int hub = XMLGetNodeInteger(c, "hubno");
    if (driver <= 0)
        return Reply::xml(AlsReply(QStringLiteral("boxalljobs"), QStringLiteral("boxalljobs"), false,
                                   QStringLiteral("No driver")));
    for (const ListItem &item : m_lists.listItems(QString::fromLatin1(DespatchCommandServer::ActiveList))) {
        pugi::xml_document doc;
        doc.load_string(item.content.toUtf8().constData());
        const pugi::xml_node job = doc.document_element();
        // Only this driver's jobs with a timea value are boxed; the others in the active list are
        // left alone.
        if (XMLGetNodeInteger(job, "driver") != driver || XMLGetNodeString(job, "timea").isEmpty())
            continue;
        // Each job goes through the despatch server's own command, with the request's hubno as the
        // box number.
        m_despatch.applyCommand(QStringLiteral("<job command=\"forcetobox\" book=\"%1\" bday=\"%2\" driver=\"%3\" boxno=\"%4\"/>")
                                    .arg(XMLGetNodeInteger(job, "book"))
                                    .arg(XMLGetNodeInteger(job, "bday"))
                                    .arg(driver)
                                    .arg(hub));
    }
    return Reply::xml(AlsReply(QStringLiteral("boxalljobs"), QStringLiteral("boxalljobs"), true));
}

int AllocatedListsServer::uncheckCompleted(int every)
{
    // Zero would make the remainder below a division by zero.
    if (every <= 0)
        return 0;
    const QString list = QString::fromLatin1(DespatchCommandServer::CompletedList);
    QList<ListItem> items = m_lists.listItems(list);
    int seen = 0, changed = 0;
    for (ListItem &item : items) {
        // The first job is always taken: with every = 3 and seven jobs, those at 0, 3 and 6 are
        // visited and 3 is returned.
        if (seen++ % every != 0)
            continue;
        pugi::xml_document doc;
        doc.load_string(item.content.toUtf8().constData());
        pugi::xml_node job = doc.document_element();
        AlsSetChecked(job, false);
        item.content = XmlOf(job);
        ++changed;
    }
    // The loop works on a local list, so nothing reaches the list server until the whole list is
    // handed back here.
    m_lists.setListItems(list, items);
    return changed;
}

}
