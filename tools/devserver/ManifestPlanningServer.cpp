/*
 * Answers the planning requests for jobs on manifests and remembers what was asked, so that a
 * caller can look at texted and checkedStops afterwards. The address check and the pay estimate
 * read nothing but the request, while seed and sms change jobs through the despatch command
 * server. seed takes its jobs from the manifests, so these must have their jobs before it runs.
 */
#include "devserver/ManifestPlanningServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/ManifestServer.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

QString planningAttr(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeRawString(n, QLatin1StringView(name));
}

// The reason is written whenever it is not empty; the success replies here pass none.
Reply planningStatus(const char *element, bool ok, const QString &reason = QString())
{
    pugi::xml_document out;
    pugi::xml_node e = out.append_child("zel").append_child(element);
    XMLSetAttribute(e, u"STATUS", ok ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"));
    if (!reason.isEmpty())
        XMLSetAttribute(e, u"REASON", reason);
    return Reply::xml(out);
}

}

ManifestPlanningServer::ManifestPlanningServer(DespatchCommandServer &despatch) : m_despatch(despatch) {}

void ManifestPlanningServer::install(DevServer &server, Handler otherSms)
{
    m_otherSms = std::move(otherSms);
    const QString despatch = QStringLiteral("despatch");
    server.registerHandler(despatch, QStringLiteral("address"), QStringLiteral("check"),
                           [this](const Request &r) { return address(r); });
    server.registerHandler(despatch, QStringLiteral("driverpay"), [this](const Request &r) { return driverPay(r); });
    server.registerHandler(despatch, QStringLiteral("sms"), [this](const Request &r) { return sms(r); });
}

void ManifestPlanningServer::seed(const ManifestServer &manifests)
{
    // The count runs on across manifests, so no two jobs get the same number.
    int n = 0;
    for (const int id : manifests.manifestIds()) {
        for (const ManifestServer::Job &j : manifests.jobsOf(id)) {
            const int which = n++;
            m_despatch.changeJob(j.book, j.bday, [which](pugi::xml_node job) {
                // The value is padded to eight digits: the third job, with which 2, gets 04
                // followed by 12345014.
                XMLSetAttribute(job, u"sms", QStringLiteral("04%1").arg(12345000 + which * 7, 8, 10, QLatin1Char('0')));
                // Picks the jobs with which 3, 8, 13 and so on; the flag is added beside the
                // others and not doubled.
                if (which % 5 == 3) {
                    QString flags = XMLGetNodeRawString(job, u"bflags");
                    if (!flags.contains(u'y'))
                        XMLSetAttribute(job, u"bflags", flags + QLatin1Char('y'));
                }
                if (which % 3 == 0)
                    XMLSetAttribute(job, u"brand", QStringLiteral("Brelvin Express"));
            });
        }
    }
}

Reply ManifestPlanningServer::address(const Request &r)
{
    // The stops are noted and no address is compared with anything, so the reply is a success for
    // whatever stops were sent.
    for (const pugi::xml_node &s : XMLChildElements(r.commandElement()))
        if (XMLNameIs(s, u"address"))
            checkedStops << planningAttr(s, "book") + QLatin1Char('/') + planningAttr(s, "stopno");
    return planningStatus("address", true);
}

// The pay depends on the book number alone, so asking again gives the same figure: book 1234
// leaves 34 after division by 40 and gives 1850 + 35 * 34 = 3040. The range is 1850 to 3215.
Reply ManifestPlanningServer::driverPay(const Request &r)
{
    const pugi::xml_node job = XMLFindChild(r.commandElement(), u"job");
    const int book = XMLGetNodeInteger(job, u"book");
    const int bday = XMLGetNodeInteger(job, u"bday");
    if (book <= 0)
        return planningStatus("driverpay", false, QStringLiteral("No job"));
    // A made-up rate: a base with something for the job's number.
    const int pay = 1850 + 35 * (book % 40);
    pugi::xml_document out;
    pugi::xml_node e = out.append_child("zel").append_child("driverpay").append_child("job");
    XMLSetAttribute(e, u"book", QString::number(book));
    XMLSetAttribute(e, u"bday", QString::number(bday));
    XMLSetAttribute(e, u"pay", QString::number(pay));
    return Reply::xml(out);
}

Reply ManifestPlanningServer::sms(const Request &r)
{
    const pugi::xml_node e = XMLFindChild(r.root(), u"sms");
    // A text that names no job is passed on with the whole request, before any field is read for
    // recording.
    if (XMLGetNodeInteger(e, u"book") <= 0) {
        if (m_otherSms)
            return m_otherSms(r);
        return planningStatus("sms", false, QStringLiteral("No job"));
    }
    // The values follow the member order of Sms: phone, text, replyTo, earliest, book, bday.
    Sms s{planningAttr(e, "phone"), planningAttr(e, "text"), planningAttr(e, "replyTo"), planningAttr(e, "earliesttime"),
          XMLGetNodeInteger(e, u"book"), XMLGetNodeInteger(e, u"bday")};
    // A number of spaces alone counts as missing; the text is then neither recorded nor marked on
    // the job.
    if (s.phone.trimmed().isEmpty())
        return planningStatus("sms", false, QStringLiteral("No phone number"));
    texted.append(s);
    // The mark is made on request and once: flags "y" become "yc", and a second text leaves them
    // as they are.
    if (XMLGetNodeBoolean(e, u"setcontacted"))
        m_despatch.changeJob(s.book, s.bday, [](pugi::xml_node job) {
            QString flags = XMLGetNodeRawString(job, u"bflags");
            if (!flags.contains(u'c'))
                XMLSetAttribute(job, u"bflags", flags + QLatin1Char('c'));
        });
    return planningStatus("sms", true);
}

}
