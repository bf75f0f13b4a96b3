#include "devserver/JobDetailsServer.h"

#include "devserver/DevServer.h"
#include "devserver/JobStore.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace devserver {

namespace {

// A reply <zel> holding one element with these attributes.
Reply answer(const char *element, std::initializer_list<std::pair<const char *, QString>> attributes)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child(element);
    for (const auto &a : attributes)
        XMLSetAttribute(e, a.first, a.second);
    return Reply::xml(doc);
}

// A small picture standing in for a driver's signature or photo.
QByteArray picture(const QString &label, int width, const char *format)
{
    QImage img(qBound(60, width, 500), 60, QImage::Format_RGB32);
    img.fill(QColor(250, 250, 240));
    QPainter p(&img);
    p.setPen(Qt::darkBlue);
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    p.drawText(img.rect(), Qt::AlignCenter, label);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

Reply loadJob(const JobStore &store, const Request &r)
{
    const pugi::xml_node req = XMLFindChild(r.root(), "booking");
    const bool fromDocket = XMLGetNodeBoolean(req, "fromdocket");
    const pugi::xml_node job = store.booking(XMLGetNodeInteger(req, "book"), JobDayFromDate(XMLGetNodeDate(req, "bday")));
    // The docket records hold completed jobs only.
    if (XMLGetNodeString(req, "command").compare(u"STATUS", Qt::CaseInsensitive) != 0 || !job
        || (fromDocket && XMLGetNodeString(job, "ctime").isEmpty()))
        return answer("booking", {{"command", QStringLiteral("ERROR")}, {"error", QStringLiteral("Job not found")}});
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    XMLSetAttribute(zel.append_child("version"), "version", QStringLiteral("1.0"));
    pugi::xml_node b = zel.append_copy(job);
    XMLSetAttribute(b, "STATUS", QStringLiteral("SUCCESS"));
    XMLSetAttribute(b, "command", QStringLiteral("STATUS"));
    if (fromDocket)
        XMLSetAttribute(b, "fromdocket", QStringLiteral("True"));
    return Reply::xml(doc);
}

}

void JobDetailsServer::install(DevServer &server, JobStore &store)
{
    const QString booking = QStringLiteral("booking");
    const QString despatch = QStringLiteral("despatch");
    const QString latejobs = QStringLiteral("latejobs");
    server.registerHandler(booking, QStringLiteral("version"), [&store](const Request &r) { return loadJob(store, r); });
    server.registerHandler(booking, booking, QStringLiteral("STATUS"), [&store](const Request &r) { return loadJob(store, r); });

    server.registerHandler(QStringLiteral("signature"), QStringLiteral("signature"), [](const Request &r) {
        return Reply::file(picture(QStringLiteral("Signature ") + r.attribute(QStringLiteral("id")), 160, "PNG"));
    });
    // The attachment list opens its files through the same module.
    server.registerHandler(QStringLiteral("signature"), QStringLiteral("photo"), [](const Request &r) {
        return Reply::file(picture(QStringLiteral("File ") + r.attribute(QStringLiteral("id")), 200, "JPEG"));
    });
    server.registerHandler(QStringLiteral("photo"), QStringLiteral("photo"), [](const Request &r) {
        return Reply::file(picture(QStringLiteral("Photo ") + r.attribute(QStringLiteral("id")),
                                   r.attribute(QStringLiteral("maxwidth")).toInt(), "JPEG"));
    });
    server.registerHandler(despatch, QStringLiteral("photo"), QStringLiteral("delete"), [](const Request &) {
        return answer("job", {{"STATUS", QStringLiteral("SUCCESS")}});
    });
    server.registerHandler(QStringLiteral("addsig"), QString(), [this](const Request &r) {
        uploads.append({r.attribute(QStringLiteral("filename")), r.xmlText, r.attachment});
        return answer("sig", {{"STATUS", QStringLiteral("SUCCESS")}});
    });
    server.registerHandler(despatch, QStringLiteral("asset"), QStringLiteral("remove"), [](const Request &) {
        return answer("asset", {{"STATUS", QStringLiteral("SUCCESS")}});
    });
    server.registerHandler(despatch, QStringLiteral("email"), QStringLiteral("query"), [&store](const Request &r) {
        const pugi::xml_node job = store.booking(r.attribute(QStringLiteral("book")).toInt(), r.attribute(QStringLiteral("bday")).toInt());
        const QString cust = XMLGetNodeString(job, "cust").toLower();
        return answer("email", {{"oemail", cust.isEmpty() ? QString() : QStringLiteral("orders@%1.example").arg(cust)},
                                {"aemail", QString()},
                                {"eemail", cust.isEmpty() ? QString() : QStringLiteral("accounts@%1.example").arg(cust)}});
    });
    server.registerHandler(despatch, QStringLiteral("email"), QStringLiteral("send"), [](const Request &) {
        return answer("email", {{"STATUS", QStringLiteral("SUCCESS")}});
    });
    server.registerHandler(despatch, QStringLiteral("pdf"), [](const Request &r) {
        return answer("pdf", {{"STATUS", QStringLiteral("SUCCESS")},
                              {"filename", QStringLiteral("/tmp/job%1.pdf").arg(r.attribute(QStringLiteral("book")))}});
    });
    server.registerHandler(QStringLiteral("zelpbinaryfiles"), QStringLiteral("loadfile"), [](const Request &) {
        return Reply::file(QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
    });
    // The marks, delays and estimates open with a `version` element.
    server.registerHandler(latejobs, QStringLiteral("version"), [](const Request &r) {
        const pugi::xml_node e = XMLNextElement(XMLFindChild(r.root(), "version"));
        const QByteArray name = XMLNodeName(e).toUtf8();
        return answer(name.isEmpty() ? "latejobs" : name.constData(),
                      {{"book", XMLGetNodeString(e, "book")}, {"STATUS", QStringLiteral("SUCCESS")}});
    });
    server.registerHandler(QStringLiteral("notes"), QStringLiteral("version"), [](const Request &) {
        return answer("notes", {{"status", QStringLiteral("ok")}});
    });
}

}
