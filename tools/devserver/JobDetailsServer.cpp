/*
 * Answers the requests of the job details from the shared job store, with drawn or fixed replies
 * where a real server would fetch pictures and files. The handlers that install registers reach
 * the list commands and the driver notes through this object when a request arrives, so both may
 * be set after install, but the object must live as long as the registration. A booking load
 * copies the stored job, lays the job list's present state over the copy and then decides whether
 * a docket request may see it. Delays and estimates change the list's job instead, while job notes
 * go into the store.
 */
#include "devserver/JobDetailsServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/DevServer.h"
#include "devserver/DriverDetailsServer.h"
#include "devserver/JobStore.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>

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
    // The width is held between 60 and 500 pixels, so a request without a usable `maxwidth`, which
    // arrives as 0, still gets a picture 60 wide, and 900 gives 500. The height is 60 throughout.
    QImage img(qBound(60, width, 500), 60, QImage::Format_RGB32);
    img.fill(QColor(250, 250, 240));
    QPainter p(&img);
    p.setPen(Qt::darkBlue);
    // A one-pixel outline is drawn one pixel beyond the width and height it is given, so both are
    // reduced by one to keep the right and bottom edges inside the picture.
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    p.drawText(img.rect(), Qt::AlignCenter, label);
    // Painting has to end before the image is saved below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// What the job's list item says of its state since it was booked: the
// despatch commands change the list's job, and the details show the same.
void overlayListState(pugi::xml_node b, const QString &listJob)
{
    // An empty or unreadable list text leaves the booking just as the store holds it.
    pugi::xml_document doc;
    if (listJob.isEmpty() || !doc.load_string(listJob.toUtf8().constData()))
        return;
    const pugi::xml_node j = doc.document_element();
    // The list writes its times day first and the booking year first. A time that cannot be read
    // becomes empty text, not a made-up date.
    const auto yearFirst = [](const QString &dayFirst) {
        const QDateTime t = XMLTextToDateTime(dayFirst);
        return t.isValid() ? ConvertDateTimeToYYYYMMDDHHMMSS(t) : QString();
    };
    XMLSetAttribute(b, "allocatedTo", XMLGetString(XMLGetNodeInteger(j, "driver")));
    // Each pair is the list's name and the booking's name for the same time. The value is written
    // even when empty, so a time taken back in the list is also cleared here; loadJob relies on
    // that for `ctime`.
    for (const auto &[list, booking] : {std::pair{"timea", "atime"}, {"timep", "ptime"}, {"timec", "ctime"}})
        XMLSetAttribute(b, booking, yearFirst(XMLGetNodeString(j, list)));
    // The pickup stop carries its done time too: the job form reads it there.
    if (pugi::xml_node pickup = XMLFindChild(b, "puaddress"))
        XMLSetAttribute(pickup, "ptime", XMLGetNodeString(b, "ptime"));
    // The allocation and who made it go together.
    XMLSetAttribute(b, "allocby", XMLGetNodeString(j, "allocby"));
    // A missing `box` or `boxno` in the list means the job is in no box, so the booking's own is
    // removed. A missing `despnote` or `vehicle` says nothing, and the booking keeps what it has.
    for (const char *same : {"box", "boxno", "despnote", "vehicle"}) {
        if (XMLHasAttribute(j, same))
            XMLSetAttribute(b, same, XMLGetNodeString(j, same));
        else if (pugi::xml_attribute a = XMLFindAttribute(b, same); a && std::string_view(same).starts_with("box"))
            b.remove_attribute(a);
    }
}

// Finds the job by number and day, then builds the reply from a copy in three steps: list state,
// docket check, status. commands may be null, and the stored state is then shown alone.
Reply loadJob(const JobStore &store, const DespatchCommandServer *commands, const Request &r)
{
    const pugi::xml_node req = XMLFindChild(r.root(), "booking");
    const bool fromDocket = XMLGetNodeBoolean(req, "fromdocket");
    const pugi::xml_node job = store.booking(XMLGetNodeInteger(req, "book"), JobDayFromDate(XMLGetNodeDate(req, "bday")));
    const auto notFound = [] {
        return answer("booking", {{"command", QStringLiteral("ERROR")}, {"error", QStringLiteral("Job not found")}});
    };
    // The `version` route is chosen before anyone has looked at the booking's command, so it is
    // checked here. A wrong command and an unknown job get the same answer.
    if (XMLGetNodeString(req, "command").compare(u"STATUS", Qt::CaseInsensitive) != 0 || !job)
        return notFound();
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    XMLSetAttribute(zel.append_child("version"), "version", QStringLiteral("1.0"));
    // The reply works on a copy: the overlay and the status attributes below must not reach the
    // stored booking.
    pugi::xml_node b = zel.append_copy(job);
    // This comes before the docket check because `ctime` may change here: a job completed only in
    // the list passes that check, and one whose list time is empty fails it.
    if (commands)
        overlayListState(b, commands->jobText(XMLGetNodeInteger(job, "book"), JobDayFromDate(XMLGetNodeDate(req, "bday"))));
    // The docket records hold the jobs completed by now, however they were completed.
    if (fromDocket && XMLGetNodeString(b, "ctime").isEmpty())
        return notFound();
    XMLSetAttribute(b, "STATUS", QStringLiteral("SUCCESS"));
    XMLSetAttribute(b, "command", QStringLiteral("STATUS"));
    if (fromDocket)
        XMLSetAttribute(b, "fromdocket", QStringLiteral("True"));
    return Reply::xml(doc);
}

}

Reply JobDetailsServer::lateJobs(const Request &r)
{
    // The element after `version` names the operation, and its name is also used for the answer's
    // element.
    const pugi::xml_node e = XMLNextElement(XMLFindChild(r.root(), "version"));
    const QByteArray name = XMLNodeName(e).toUtf8();
    const int book = XMLGetNodeInteger(e, "book");
    const int day = JobDayFromDate(XMLGetNodeDate(e, "bday"));
    const int minutes = XMLGetNodeInteger(e, "minutes");
    const bool delay = name == "delayjob", estimate = name == "setetd";
    // A delay adds to the job's allowance; a new estimate replaces it.
    if ((delay || estimate) && m_commands
        && !m_commands->changeJob(book, day, [&](pugi::xml_node job) {
               // With a delay of 10 held, `delayjob` with 15 minutes leaves 25.
               if (delay) {
                   XMLSetAttribute(job, "delay", XMLGetString(XMLGetNodeInteger(job, "delay") + minutes));
               } else {
                   XMLSetAttribute(job, "timesup", XMLGetString(minutes));
                   // The old delay goes with the old estimate, so later delays count from nothing:
                   // `setetd` 30 followed by `delayjob` 10 leaves `timesup` 30 and `delay` 10.
                   XMLSetAttribute(job, "delay", XMLGetString(0));
               }
           }))
        return answer(name.constData(), {{"command", QStringLiteral("ERROR")},
                                          {"error", QStringLiteral("Job %1 not found").arg(book)}});
    // Marks other than the two above reach this answer without changing a job. The answer's
    // element needs a name, so `latejobs` stands in when the request had no element after
    // `version`.
    return answer(name.isEmpty() ? "latejobs" : name.constData(),
                  {{"book", XMLGetNodeString(e, "book")}, {"STATUS", QStringLiteral("SUCCESS")}});
}

void JobDetailsServer::install(DevServer &server, JobStore &store)
{
    const QString booking = QStringLiteral("booking");
    const QString despatch = QStringLiteral("despatch");
    const QString latejobs = QStringLiteral("latejobs");
    // The load is registered twice because a request may open with a `version` element or with the
    // `booking` itself; loadJob finds the booking by name in both cases.
    server.registerHandler(booking, QStringLiteral("version"), [this, &store](const Request &r) { return loadJob(store, m_commands, r); });
    server.registerHandler(booking, booking, QStringLiteral("STATUS"),
                           [this, &store](const Request &r) { return loadJob(store, m_commands, r); });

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
    // Uploads are kept in order of arrival with their XML text and bytes, and nothing here empties
    // the list.
    server.registerHandler(QStringLiteral("addsig"), QString(), [this](const Request &r) {
        uploads.append({r.attribute(QStringLiteral("filename")), r.xmlText, r.attachment});
        return answer("sig", {{"STATUS", QStringLiteral("SUCCESS")}});
    });
    server.registerHandler(despatch, QStringLiteral("asset"), QStringLiteral("remove"), [](const Request &) {
        return answer("asset", {{"STATUS", QStringLiteral("SUCCESS")}});
    });
    server.registerHandler(despatch, QStringLiteral("email"), QStringLiteral("query"), [&store](const Request &r) {
        // `bday` is read here as the job day number, while the booking load reads a date and
        // converts it. An unknown job leaves `cust` empty, and the addresses then go out empty
        // too.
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
        // The answer only names a path made from the job number; no file is written here.
        return answer("pdf", {{"STATUS", QStringLiteral("SUCCESS")},
                              {"filename", QStringLiteral("/tmp/job%1.pdf").arg(r.attribute(QStringLiteral("book")))}});
    });
    server.registerHandler(QStringLiteral("zelpbinaryfiles"), QStringLiteral("loadfile"), [](const Request &) {
        // Whatever file is asked for, the reply is the same few bytes: a PDF header and an end
        // mark.
        return Reply::file(QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
    });
    // The marks, delays and estimates open with a `version` element.
    server.registerHandler(latejobs, QStringLiteral("version"), [this](const Request &r) { return lateJobs(r); });
    // A job's labels: one barcode a piece.
    server.registerHandler(despatch, QStringLiteral("track"), QStringLiteral("listbarcodes"), [&store](const Request &r) {
        const pugi::xml_node e = r.commandElement();
        const int book = XMLGetNodeInteger(e, "book");
        const pugi::xml_node job = store.booking(book, XMLGetNodeInteger(e, "bday"));
        pugi::xml_document doc;
        pugi::xml_node track = doc.append_child("zel").append_child("track");
        XMLSetAttribute(track, "command", QStringLiteral("listbarcodes"));
        if (!job) {
            XMLSetAttribute(track, "STATUS", QStringLiteral("FAILED"));
            XMLSetAttribute(track, "ERROR", QStringLiteral("Job %1 not found").arg(book));
            return Reply::zel(XmlOf(track));
        }
        XMLSetAttribute(track, "STATUS", QStringLiteral("SUCCESS"));
        // A job with no piece count, or a count of 0, still gets one label.
        const int pieces = std::max(1, XMLGetNodeInteger(job, "pieces"));
        // The piece number is padded to three digits: job 1002 with 4 pieces gives CV1002001 to
        // CV1002004.
        for (int i = 1; i <= pieces; ++i)
            XMLSetAttribute(track.append_child("barcode"), "item", QStringLiteral("CV%1%2").arg(book).arg(i, 3, 10, QLatin1Char('0')));
        return Reply::zel(XmlOf(track));
    });
    const auto note = [this, &store](const Request &r) {
        const pugi::xml_node e = XMLFindChild(r.root(), "notes");
        // A driver's note names him and no job.
        if (XMLGetNodeString(e, "command").compare(u"adddrivernote", Qt::CaseInsensitive) == 0) {
            // Without a driver notes server the note is refused with `failed`.
            const bool kept = m_drivers && m_drivers->addNote(e);
            return answer("notes", {{"status", kept ? QStringLiteral("ok") : QStringLiteral("failed")}});
        }
        // The store refuses the note when it holds no job with this number on this day.
        const bool kept = store.addNote(XMLGetNodeInteger(e, "number"), JobDayFromDate(XMLGetNodeDate(e, "date")),
                                        XMLGetNodeString(e, "code"), XMLGetNodeString(e, "optr"),
                                        XMLGetNodeDateTime(e, "time"), XMLGetNodeString(e, "note"));
        return answer("notes", {{"status", kept ? QStringLiteral("ok") : QStringLiteral("failed")}});
    };
    // A note travels in a document of its own, root `notes`.
    server.registerHandler(QStringLiteral("notes"), QStringLiteral("notes"), note);
    // The same handler serves a request that opens with `version`, since it looks up the `notes`
    // element by name.
    server.registerHandler(QStringLiteral("notes"), QStringLiteral("version"), note);
}

}
