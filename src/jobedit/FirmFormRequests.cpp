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

SaveAnswer SendFirmJobReplace(const TZELJob &job, const TNote &changeNote, bool noReprice, bool overridePay)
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
    job.CreateXMLJob(booking, false);
    pugi::xml_node note = booking.append_child("note");
    XMLSetAttribute(note, "note", XMLGetString(changeNote.note));
    XMLSetAttribute(note, "optr", XMLGetString(changeNote.optr));
    XMLSetAttribute(note, "code", QString());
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
