#include "jobedit/FirmFormRequests.h"

#include "jobedit/FirmFormRules.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"
#include "link/LoginGlobals.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"

namespace {

constexpr int Timeout = 25;

bool refused(const pugi::xml_node &answer)
{
    const QString status = XMLGetNodeString(answer, "STATUS");
    return status.compare(u"FAILURE", Qt::CaseInsensitive) == 0 || status.compare(u"FAILED", Qt::CaseInsensitive) == 0;
}

SaveAnswer send(const TZELJob *job)
{
    SaveAnswer a;
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, Timeout))
        return a;
    const pugi::xml_node answer = XMLFirstElement(FZELP->xml.document_element());
    a.replied = true;
    a.accepted = !refused(answer);
    a.book = job ? job->book : 0;
    a.message = XMLGetNodeString(answer, "message");
    return a;
}

}

SaveAnswer SendBroxTimes(const TZELJob &job, const BroxTimes &times)
{
    if (!FZELP)
        return {};
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node e = FZELP->xml.document_element().append_child("job");
    XMLSetAttribute(e, "command", QStringLiteral("broxtimes"));
    XMLSetAttribute(e, "book", XMLGetString(job.book));
    XMLSetAttribute(e, "bday", XMLGetStringZELDateDDMMYYYY(job.bday));
    XMLSetAttribute(e, "driver", XMLGetString(job.driver));
    XMLSetAttribute(e, "brox0", BroxTimeText(times.start1));
    XMLSetAttribute(e, "brox1", BroxTimeText(times.finish1));
    XMLSetAttribute(e, "brox2", BroxTimeText(times.start2));
    XMLSetAttribute(e, "brox3", BroxTimeText(times.finish2));
    if (times.break1)
        XMLSetAttribute(e, "break1", XMLGetString(*times.break1));
    if (times.break2)
        XMLSetAttribute(e, "break2", XMLGetString(*times.break2));
    return send(&job);
}

SaveAnswer SendFirmJobReplace(const TZELJob &job, const TNote &changeNote, bool noReprice, bool overridePay,
                              bool withDriverTimes, const std::function<void(pugi::xml_node root)> &extra)
{
    if (!FZELP)
        return {};
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node replace = FZELP->xml.document_element().append_child("job");
    XMLSetAttribute(replace, "command", QStringLiteral("replace"));
    XMLSetAttribute(replace, "book", XMLGetString(job.book));
    XMLSetAttribute(replace, "bday", XMLGetStringZELDateDDMMYYYY(job.bday));
    XMLSetAttribute(replace, "driver", XMLGetString(job.driver));
    XMLSetAttribute(replace, "optr", XMLGetString(__global_zelusername));
    pugi::xml_node booking = replace.append_child("booking");
    if (noReprice)
        XMLSetAttribute(booking, "noreprice", QStringLiteral("true"));
    if (overridePay)
        XMLSetAttribute(booking, "overridepay", QStringLiteral("true"));
    job.CreateXMLJobWithDriverTimes(booking, false, withDriverTimes);
    pugi::xml_node note = booking.append_child("note");
    XMLSetAttribute(note, "note", XMLGetString(changeNote.note));
    XMLSetAttribute(note, "optr", XMLGetString(changeNote.optr));
    XMLSetAttribute(note, "code", QString());
    if (extra)
        extra(FZELP->xml.document_element());
    return send(&job);
}

SaveAnswer SendSetVehicle(int driver, const QString &rego, const QString &trego)
{
    if (!FZELP)
        return {};
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node e = FZELP->xml.document_element().append_child("setvehicle");
    XMLSetAttribute(e, "command", QStringLiteral("setvehicle"));
    XMLSetAttribute(e, "driver", XMLGetString(driver));
    XMLSetAttribute(e, "rego", XMLGetString(rego.trimmed()));
    XMLSetAttribute(e, "trego", XMLGetString(trego.trimmed()));
    SaveAnswer a = send(nullptr);
    const pugi::xml_node answer = XMLFirstElement(FZELP->xml.document_element());
    if (a.replied) {
        a.accepted = answer && XMLGetNodeString(answer, "STATUS").compare(u"FAILED", Qt::CaseInsensitive) != 0;
        a.message = XMLGetNodeString(answer, "reason");
    }
    return a;
}

std::optional<FirmNoteValues> LoadFirmNote(const char *element, int book, const QDate &day,
                                           const std::vector<const char *> &names)
{
    if (!FZELP)
        return std::nullopt;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node root = FZELP->xml.document_element();
    pugi::xml_node version = root.append_child("version");
    XMLSetAttribute(version, "version", QStringLiteral("1.0"));
    XMLSetAttribute(version, "id", QString());
    pugi::xml_node e = root.append_child(element);
    XMLSetAttribute(e, "book", XMLGetString(book));
    XMLSetAttribute(e, "bday", XMLGetStringZELDateDDMMYYYY(day));
    XMLSetAttribute(e, "command", QStringLiteral("load"));
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 10))
        return std::nullopt;
    const pugi::xml_node answer = XMLFirstElement(FZELP->xml.document_element());
    FirmNoteValues values;
    for (const char *name : names)
        values.emplace_back(QString::fromLatin1(name), answer ? XMLGetNodeString(answer, name).trimmed() : QString());
    return values;
}

void AppendFirmNote(pugi::xml_node root, const char *element, const TZELJob &job, const FirmNoteValues &values)
{
    pugi::xml_node e = root.append_child(element);
    XMLSetAttribute(e, "command", QStringLiteral("add"));
    XMLSetAttribute(e, "book", XMLGetString(job.book));
    XMLSetAttribute(e, "bday", XMLGetStringZELDateDDMMYYYY(FirmNoteDay(job.timeB, job.bday)));
    XMLSetAttribute(e, "driver", XMLGetString(job.driver));
    XMLSetAttribute(e, "optr", XMLGetString(__global_zelusername));
    for (const auto &[name, value] : values)
        XMLSetAttribute(e, name.toLatin1().constData(), value);
}

QDate FirmNoteDay(const QDateTime &booked, const QDate &jobDay)
{
    return booked.isValid() ? booked.date() : jobDay;
}

bool SendNewStopTimes(const TZELJob &job)
{
    if (!FZELP)
        return false;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node root = FZELP->xml.document_element();
    bool any = false;
    const auto add = [&](const TStop &stop, int stopno, const char *kind, const QDateTime &time) {
        pugi::xml_node e = root.append_child("stoptime");
        XMLSetAttribute(e, "command", QStringLiteral("stoptime"));
        XMLSetAttribute(e, "kind", QString::fromLatin1(kind));
        XMLSetAttribute(e, "time", time.toString(QStringLiteral("ddMMyyyyHHmm")));
        XMLSetAttribute(e, "driver", XMLGetString(job.driver));
        XMLSetAttribute(e, "stopno", XMLGetString(stopno));
        XMLSetAttribute(e, "stopid", XMLGetString(stop.stopid));
        XMLSetAttribute(e, "book", XMLGetString(job.book));
        XMLSetAttribute(e, "optr", XMLGetString(__global_zelusername));
        XMLSetAttribute(e, "bday", XMLGetStringZELDateDDMMYYYY(job.bday));
        any = true;
    };
    for (std::size_t i = 0; i < job.Stops.size(); ++i) {
        const TStop &s = job.Stops[i];
        if (s.NArrive.isValid() && s.NArrive != s.SArrive)
            add(s, int(i), "arrivestop", s.NArrive);
        if (s.NLeave.isValid() && s.NLeave != s.SLeave)
            add(s, int(i), "leavestop", s.NLeave);
    }
    if (any)
        FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, Timeout);
    return any;
}
