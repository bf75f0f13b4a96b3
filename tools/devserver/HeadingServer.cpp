/*
 * Answers the despatch request for permanents and turns chat messages from the list channel into
 * records on the list "chat". The two share no state: the first logs its callers and can be told
 * to fail once, the second only counts up record ids.
 */
#include "devserver/HeadingServer.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace devserver {

HeadingServer::HeadingServer(ListServer &lists, QObject *parent) : QObject(parent), m_lists(lists)
{
    connect(&m_lists, &ListServer::requestReceived, this, &HeadingServer::onListRequest);
}

void HeadingServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("permanent"), [this](const Request &r) {
        // Logged before the outcome is decided, so refused requests are in the list too.
        m_permanents << r.attribute(QStringLiteral("from"));
        QString reply;
        QXmlStreamWriter w(&reply);
        w.writeStartElement(QStringLiteral("permanent"));
        if (m_failReason.isEmpty()) {
            w.writeAttribute(QStringLiteral("STATUS"), QStringLiteral("SUCCESS"));
        } else {
            w.writeAttribute(QStringLiteral("STATUS"), QStringLiteral("FAILED"));
            w.writeAttribute(QStringLiteral("ERROR"), m_failReason);
            // The reason serves one request; the next one succeeds again.
            m_failReason.clear();
        }
        w.writeEndElement();
        return Reply::zel(reply);
    });
}

void HeadingServer::onListRequest(const ListRequest &r)
{
    if (r.type.compare(QLatin1String("chatmsg"), Qt::CaseInsensitive) != 0)
        return;
    // The request's attributes come back as the chat record.
    QString from, message;
    QXmlStreamReader in(r.text);
    // Only the first element is read. Text that does not parse ends the loop as well, with
    // whatever was not found left empty, and the record is still pushed.
    while (!in.atEnd())
        if (in.readNext() == QXmlStreamReader::StartElement) {
            from = in.attributes().value(QLatin1String("from")).toString();
            message = in.attributes().value(QLatin1String("message")).toString();
            break;
        }
    QString record;
    // The writer escapes the sender and message, so quotes or angle brackets typed in a chat
    // cannot break the record.
    QXmlStreamWriter w(&record);
    w.writeStartElement(QStringLiteral("chat"));
    w.writeAttribute(QStringLiteral("from"), from);
    w.writeAttribute(QStringLiteral("to"), QStringLiteral("*"));
    w.writeAttribute(QStringLiteral("message"), message);
    w.writeEndElement();
    // The id goes up with each message, so a new one is a new item on the list and does not share
    // an earlier one's id.
    m_lists.push(QStringLiteral("chat"), ListItem{QStringLiteral("Insert"), m_nextChat++, 0, record});
}

}
