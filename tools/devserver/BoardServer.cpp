/*
 * Serves layout files as XML and answers the clock check. install registers xmlFile and timeCheck
 * on the server. xmlFile looks first among the texts given to setFile, then in the layout folder,
 * and wraps the parsed file in a reply. timeCheck reports the machine's time shifted by the set
 * offset, together with the set mail count, and counts the checks it answers.
 */
#include "devserver/BoardServer.h"

#include "link/Clock.h"
#include "link/XMLValues.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace devserver {

namespace {

// One reply serves a refused name, a file that cannot be opened and text that does not parse.
Reply notFound(const QString &name)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child("xml");
    XMLSetAttribute(e, "command", QStringLiteral("ERROR"));
    XMLSetAttribute(e, "filename", name);
    XMLSetAttribute(e, "ERROR", QStringLiteral("File not found: %1").arg(name));
    return Reply::xml(doc);
}

}

BoardServer::BoardServer(const QString &layoutDir) : m_dir(layoutDir) {}

void BoardServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xml"),
                           [this](const Request &r) { return xmlFile(r); });
    // The clock check's command element is the empty `version` before `timecheck`.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("version"),
                           [this](const Request &r) { return timeCheck(r); });
}

void BoardServer::setFile(const QString &name, const QString &xml)
{
    // Keys are lower-cased here, in removeFile and in xmlFile, so held files are found whatever
    // the case of the request.
    m_files.insert(name.toLower(), xml);
}

void BoardServer::removeFile(const QString &name)
{
    m_files.remove(name.toLower());
}

Reply BoardServer::xmlFile(const Request &r) const
{
    const QString name = r.attribute(QStringLiteral("filename"));
    // A null string means that no text is held under this name, and only then is the folder read,
    // with the name spelt as requested.
    QString text = m_files.value(name.toLower());
    if (text.isNull()) {
        // Only plain names: the request cannot reach outside the folder.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            return notFound(name);
        QFile f(QDir(m_dir).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return notFound(name);
        text = QString::fromUtf8(f.readAll());
    }
    pugi::xml_document file;
    const QByteArray utf8 = text.toUtf8();
    if (!file.load_buffer(utf8.constData(), size_t(utf8.size())))
        return notFound(name);
    // The file's own root goes inside the reply's `xml` element.
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child("xml");
    XMLSetAttribute(e, "filename", name);
    // The root is copied because it belongs to another document, which ends with this function.
    e.append_copy(file.document_element());
    return Reply::xml(doc);
}

Reply BoardServer::timeCheck(const Request &r)
{
    // Other requests may lead with a `version` element too; only the clock check is ours.
    if (!XMLFindChild(r.root(), "timecheck"))
        return DevServer::unhandled(r);
    // Counted only after the test above, so requests passed on as unhandled do not raise the
    // number.
    ++m_timeChecks;
    // An offset of 60000 makes the reply one minute ahead; a negative one puts it behind.
    const QDateTime now = LocalNow().addMSecs(m_offsetMs);
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child("timecheck");
    XMLSetAttribute(e, "timecheck", XMLGetStringDateTime(now, true));
    XMLSetAttribute(e, "newmail", XMLGetString(m_newMail));
    return Reply::xml(doc);
}

}
