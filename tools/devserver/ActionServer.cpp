/*
 * Answers the job action commands of the despatch module from state held in memory. Installing
 * binds each command to a handler that captures this object, so it must outlive the server's use
 * of those handlers. A handler reads the request's XML, changes or looks up the state, and returns
 * reply text built mostly through one status helper. Projects, recorded requests and the two
 * number counters live here, while job contents are fetched from the despatch server when one was
 * given.
 */
#include "devserver/ActionServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

const QString kModule = QStringLiteral("despatch");

// The extra text goes in unescaped, so callers escape its values and start it with a space. A
// futile number gives <job command="futileno" STATUS="SUCCESS" failno="5001"/>.
QString status(const QString &element, const QString &command, bool ok, const QString &extra = QString())
{
    return QStringLiteral("<%1 command=\"%2\" STATUS=\"%3\"%4/>")
        .arg(element, XmlEscaped(command), ok ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"), extra);
}

// "ddmmyyyy" or the job day in decimal.
int jobDayOf(const pugi::xml_node &e)
{
    const QString text = XMLGetNodeString(e, u"bday");
    // Length alone decides: 07032024 is read as a date, 45358 as a job day. Missing or non-numeric
    // text of another length becomes 0.
    return text.size() == 8 ? JobDayFromDate(XMLGetNodeDate(e, u"bday")) : text.toInt();
}

}

void ActionServer::install(DevServer &server)
{
    server.registerHandler(kModule, QStringLiteral("job"), QStringLiteral("futileno"),
                           [this](const Request &r) { return futileNumber(r); });
    server.registerHandler(kModule, QStringLiteral("job"), QStringLiteral("setreqtime"),
                           [this](const Request &r) { return setReadyTimes(r); });
    // Registered without a command, so every project command arrives here and the handler itself
    // passes on those it does not know.
    server.registerHandler(kModule, QStringLiteral("project"), [this](const Request &r) { return project(r); });
    server.registerHandler(kModule, QStringLiteral("eventcode"), [this](const Request &r) { return eventCode(r); });
    for (const char *element : {"stoptime", "genpermanent"})
        server.registerHandler(kModule, QString::fromLatin1(element), [this](const Request &r) { return recordAll(r); });
}

Reply ActionServer::futileNumber(const Request &)
{
    return Reply::zel(status(QStringLiteral("job"), QStringLiteral("futileno"), true,
                             QStringLiteral(" failno=\"%1\"").arg(m_nextFutile++)));
}

Reply ActionServer::setReadyTimes(const Request &request)
{
    QString replies;
    for (pugi::xml_node e = XMLFindChild(request.root(), u"job"); e; e = XMLNextSibling(e, u"job")) {
        const int book = XMLGetNodeInteger(e, u"book");
        const int day = jobDayOf(e);
        // Without a despatch server the text stays empty, so the job is reported as not found
        // instead of a null pointer being used.
        const QString held = m_despatch ? m_despatch->jobText(book, day) : QString();
        pugi::xml_document doc;
        const bool found = !held.isEmpty() && doc.load_string(held.toUtf8().constData());
        if (found) {
            // The new time is set on a parsed copy, and the root's attributes are then written out
            // again for addJob. Parsing decoded the values, so they must be escaped once more. A
            // found job implies that m_despatch is not null.
            XMLSetAttribute(doc.document_element(), u"ready", XMLGetNodeString(e, u"newtime"));
            QString attributes;
            for (pugi::xml_attribute a = doc.document_element().first_attribute(); a; a = a.next_attribute())
                attributes += QStringLiteral(" %1=\"%2\"").arg(QString::fromUtf8(a.name()), XmlEscaped(QString::fromUtf8(a.value())));
            m_despatch->addJob(attributes);
        }
        replies += status(QStringLiteral("job"), QStringLiteral("setreqtime"), found,
                          found ? QString() : QStringLiteral(" ERROR=\"Job %1 not found\"").arg(book));
    }
    return Reply::zel(replies);
}

// Returns 0 when no project holds the job, which works because ids are handed out from 1. Book and
// day must both match, so the same book on another day is a different job.
int ActionServer::projectOf(int book, int jobDay) const
{
    for (auto it = projects.cbegin(); it != projects.cend(); ++it)
        if (it->jobs.contains({book, jobDay}))
            return it.key();
    return 0;
}

Reply ActionServer::project(const Request &request)
{
    const pugi::xml_node e = request.commandElement();
    const QString command = request.command().toLower();
    const int book = XMLGetNodeInteger(e, u"book");
    const int day = jobDayOf(e);
    const int id = XMLGetNodeInteger(e, u"projectid");
    if (command == QLatin1StringView("load")) {
        const int pid = projectOf(book, day);
        // A job outside any project is a normal answer, not a failure: the reply is a success with
        // no projectid and no rows.
        if (!pid)
            return Reply::zel(QStringLiteral("<project command=\"load\" STATUS=\"SUCCESS\"/>"));
        const Project &p = projects[pid];
        QString rows;
        for (const auto &[b, d] : p.jobs) {
            QString extra;
            pugi::xml_document doc;
            const QString held = m_despatch ? m_despatch->jobText(b, d) : QString();
            if (!held.isEmpty() && doc.load_string(held.toUtf8().constData())) {
                const pugi::xml_node j = doc.document_element();
                extra = QStringLiteral(" frs=\"%1\" tos=\"%2\" rate=\"%3\"")
                            .arg(XmlEscaped(XMLGetNodeString(j, u"pu")), XmlEscaped(XMLGetNodeString(j, u"dp")), XmlEscaped(XMLGetNodeString(j, u"serv")));
            }
            // The extra text is filled in last on purpose. Each chained arg scans the whole string
            // again, so a %3 inside a job's address would otherwise be replaced by the project id.
            rows += QStringLiteral("<job book=\"%1\" bday=\"%2\" projectid=\"%3\"%4/>").arg(b).arg(d).arg(pid).arg(extra);
        }
        return Reply::zel(QStringLiteral("<project command=\"load\" STATUS=\"SUCCESS\">%1%2</project>").arg(XmlEscaped(p.description), rows));
    }
    if (command == QLatin1StringView("savenote")) {
        // The check must come before the index, since QHash's operator[] would create an empty
        // project for an unknown id.
        if (!projects.contains(id))
            return Reply::zel(status(QStringLiteral("project"), command, false));
        projects[id].description = XMLGetNodeText(e);
        return Reply::zel(status(QStringLiteral("project"), command, true));
    }
    if (command == QLatin1StringView("createproject")) {
        if (projectOf(book, day))
            return Reply::zel(status(QStringLiteral("project"), command, false, QStringLiteral(" REASON=\"Already a project\"")));
        const int pid = m_nextProject++;
        projects[pid].jobs.append({book, day});
        return Reply::zel(status(QStringLiteral("project"), command, true, QStringLiteral(" projectid=\"%1\"").arg(pid)));
    }
    if (command == QLatin1StringView("addjob")) {
        if (!projects.contains(id))
            return Reply::zel(status(QStringLiteral("project"), command, false, QStringLiteral(" REASON=\"No such project\"")));
        // Together with the same test in createproject, this keeps a job in at most one project.
        // Adding it again to the project it is already in fails too.
        if (projectOf(book, day))
            return Reply::zel(status(QStringLiteral("project"), command, false,
                                     QStringLiteral(" REASON=\"Job %1 is already in a project\"").arg(book)));
        projects[id].jobs.append({book, day});
        return Reply::zel(status(QStringLiteral("project"), command, true));
    }
    return DevServer::unhandled(request);
}

Reply ActionServer::eventCode(const Request &request)
{
    const pugi::xml_node e = request.commandElement();
    // Only this command sends the catalogue; any other eventcode command is recorded and answered
    // as a success.
    if (request.command().compare(QLatin1StringView("available"), Qt::CaseInsensitive) == 0) {
        QString codes;
        for (const Event &ev : events) {
            QString msgs;
            for (const QString &m : ev.msgs)
                msgs += QStringLiteral("<msg msg=\"%1\"/>").arg(XmlEscaped(m));
            codes += QStringLiteral("<eventcode code=\"%1\" name=\"%2\" when=\"%3\">%4</eventcode>")
                         .arg(XmlEscaped(ev.code), XmlEscaped(ev.name), XmlEscaped(ev.when), msgs);
        }
        return Reply::zel(QStringLiteral("<eventcode command=\"available\" STATUS=\"SUCCESS\">%1</eventcode>").arg(codes));
    }
    recorded.append(XmlOf(e));
    return Reply::zel(status(QStringLiteral("eventcode"), request.command(), true));
}

Reply ActionServer::recordAll(const Request &request)
{
    QString replies;
    // Elements of one request may differ in name and command, so each is recorded and answered
    // under its own, in request order.
    for (pugi::xml_node e = XMLFirstElement(request.root()); e; e = XMLNextElement(e)) {
        recorded.append(XmlOf(e));
        replies += status(XMLNodeName(e), XMLGetNodeString(e, u"command"), true);
    }
    return Reply::zel(replies);
}

}
