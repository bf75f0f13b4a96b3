/*
 * Registers small despatch handlers that answer from fixed values or simple checks, and keeps the
 * forms' time records in memory. Records come in through a listener on every received request and
 * go out through the `version` handler. Both share one store, keyed by element, job number and
 * day.
 */
#include "devserver/FirmFormHandlers.h"

#include "devserver/DevServer.h"
#include "link/XMLValues.h"

#include <QHash>

#include <memory>

namespace devserver {

namespace {

// What every seeded customer and rate converts at.
constexpr int SeededCubic = 250;

// The attributes go into the element as they stand, so callers must pass text that is already
// valid XML.
Reply answer(const QString &element, const QString &attributes)
{
    return Reply::zel(QStringLiteral("<%1 %2/>").arg(element, attributes));
}

// The forms' time records by element, job number and day: their attributes
// as last added.
class TimeRecords {
public:
    static bool isRecord(const pugi::xml_node &e)
    {
        return XMLNameIs(e, "OGUnote") || XMLNameIs(e, "sollennote");
    }

    // Leaves out the command, which is not data, and the book and day, which form the key. A
    // second add for the same key replaces the whole record, so attributes absent from it are
    // gone.
    void keep(const pugi::xml_node &e)
    {
        QList<QPair<QString, QString>> values;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
            const QString name = QString::fromUtf8(a.name());
            if (name != QLatin1String("command") && name != QLatin1String("book") && name != QLatin1String("bday"))
                values.append({name, QString::fromUtf8(a.value())});
        }
        m_records.insert(keyOf(e), values);
    }

    Reply load(const pugi::xml_node &e) const
    {
        const auto it = m_records.constFind(keyOf(e));
        // A job without a record gets an empty answer rather than a failure.
        if (it == m_records.constEnd())
            return Reply::zel(QString());
        pugi::xml_document doc;
        pugi::xml_node out = doc.append_child("zel").append_child(e.name());
        XMLSetAttribute(out, "STATUS", QStringLiteral("SUCCESS"));
        for (const auto &[name, value] : *it)
            XMLSetAttribute(out, name.toLatin1().constData(), value);
        return Reply::xml(doc);
    }

private:
    // The separators keep book 1 on day 23 ("ogunote/1/23") apart from book 12 on day 3
    // ("ogunote/12/3"). The numbers are compared as text, so a load must spell them as the add
    // did.
    static QString keyOf(const pugi::xml_node &e)
    {
        return QString::fromUtf8(e.name()).toLower() + QLatin1Char('/') + XMLGetNodeString(e, "book") +
               QLatin1Char('/') + XMLGetNodeString(e, "bday");
    }

    QHash<QString, QList<QPair<QString, QString>>> m_records;
};

}

void installFirmFormHandlers(DevServer &server, std::function<Reply(const Request &)> versionFallback)
{
    const QString despatch = QStringLiteral("despatch");
    server.registerHandler(despatch, QStringLiteral("getcubic"), [](const Request &) {
        return answer(QStringLiteral("getcubic"), QStringLiteral("cubic=\"%1\"").arg(SeededCubic));
    });
    // Only the presence of the two attributes is checked; their values are neither read nor kept.
    server.registerHandler(despatch, QStringLiteral("job"), QStringLiteral("broxtimes"), [](const Request &r) {
        const bool complete = r.commandElement().attribute("book") && r.commandElement().attribute("brox3");
        return answer(QStringLiteral("job"), complete ? QStringLiteral("command=\"broxtimes\" STATUS=\"OK\"")
                                                      : QStringLiteral("command=\"broxtimes\" STATUS=\"FAILURE\" "
                                                                       "message=\"Incomplete times\""));
    });
    // A missing or unreadable driver number reads as 0 and is refused like a negative one; any
    // positive number is accepted without a lookup.
    server.registerHandler(despatch, QStringLiteral("setvehicle"), [](const Request &r) {
        if (r.commandElement().attribute("driver").as_int() <= 0)
            return answer(QStringLiteral("setvehicle"), QStringLiteral("STATUS=\"FAILED\" reason=\"No such driver\""));
        return answer(QStringLiteral("setvehicle"), QStringLiteral("STATUS=\"OK\""));
    });

    // Both lambdas hold a share of the records, which keeps them alive after this function
    // returns.
    auto records = std::make_shared<TimeRecords>();
    // The first record element among the request's children decides the answer. Without one the
    // request belongs to someone else and goes to the fallback, or is answered as unhandled when
    // none was given.
    server.registerHandler(despatch, QStringLiteral("version"), [records, versionFallback](const Request &r) {
        for (pugi::xml_node e = r.root().first_child(); e; e = e.next_sibling())
            if (TimeRecords::isRecord(e))
                return records->load(e);
        return versionFallback ? versionFallback(r) : DevServer::unhandled(r);
    });
    // A job replacement carries the form's record after the job: keep it
    // before the job's own handler answers.
    DevServer *s = &server;
    // This listener only watches and sends no reply. It takes the newest entry of received(), so
    // it relies on the server having stored the request before the signal is emitted.
    QObject::connect(&server, &DevServer::requestReceived, &server, [s, records](const QString &module, const QString &) {
        if (module.compare(QLatin1String("despatch"), Qt::CaseInsensitive) != 0 || s->received().isEmpty())
            return;
        pugi::xml_document doc;
        const QByteArray text = s->received().last().xmlText.toUtf8();
        if (!doc.load_buffer(text.constData(), std::size_t(text.size())))
            return;
        // The whole request is scanned, as the record may follow other elements. Only the command
        // "add" stores anything, so a record element sent to load does not overwrite what is kept.
        for (pugi::xml_node e = doc.document_element().first_child(); e; e = e.next_sibling())
            if (TimeRecords::isRecord(e) && XMLGetNodeString(e, "command").compare(u"add", Qt::CaseInsensitive) == 0)
                records->keep(e);
    });
}

}
