#include "jobedit/JobFormRequests.h"

#include "jobedit/JobFormRules.h"
#include "jobedit/TCubic.h"
#include "jobs/TZELJob.h"
#include "link/LoginGlobals.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"

namespace {

constexpr int SaveTimeout = 25;

// The first element of the reply's root, or the root itself when it has none.
pugi::xml_node replyAnswer()
{
    const pugi::xml_node root = FZELP->xml.document_element();
    const pugi::xml_node first = XMLFirstElement(root);
    return first ? first : root;
}

void addNote(pugi::xml_node booking, const QString &text, const QString &optr, const QString &code)
{
    pugi::xml_node n = booking.append_child("note");
    XMLSetAttribute(n, "note", XMLGetString(text));
    XMLSetAttribute(n, "optr", XMLGetString(optr));
    XMLSetAttribute(n, "code", XMLGetString(code));
}

}

std::optional<TZELJob> LoadJobByJobNo(int book, int bday)
{
    const QDate day = JobDayToDate(bday);
    if (!day.isValid())
        return std::nullopt;
    std::optional<TZELJob> job = LoadZELJob(book, day);
    if (!job || job->Stops.empty())
        return std::nullopt;
    job->bday = day;
    return job;
}

SaveAnswer SendBooking(const TZELJob &job, bool overrideRating)
{
    SaveAnswer a;
    if (!FZELP)
        return a;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node booking = FZELP->xml.document_element().append_child("booking");
    XMLSetAttribute(booking, "command", QStringLiteral("ADD"));
    XMLSetAttribute(booking, "bday", XMLGetStringZELDateDDMMYYYY(job.bday));
    XMLSetAttribute(booking, "smartrating", QStringLiteral("true"));
    XMLSetAttribute(booking, "operator", XMLGetString(__global_zelusername));
    if (!job.despatchNote.isEmpty())
        XMLSetAttribute(booking, "despnote", XMLGetString(job.despatchNote));
    if (overrideRating)
        XMLSetAttribute(booking, "overriderating", QStringLiteral("true"));
    job.CreateXMLJob(booking, true);
    if (!FZELP->MessageZEL(QStringLiteral("booking"), zelXML, zelXML, SaveTimeout))
        return a;
    const pugi::xml_node answer = replyAnswer();
    a.replied = true;
    a.accepted = XMLGetNodeString(answer, "status").compare(u"BOOKED", Qt::CaseInsensitive) == 0;
    a.book = XMLGetNodeInteger(answer, "book");
    a.message = XMLGetNodeString(answer, "message");
    return a;
}

namespace {

// The job form's replacement and the Glimstrow form's, which never lets the
// server re-price, may override the pay and sends shorter cubic lines.
struct ReplaceStyle {
    bool overrideRating = false;
    bool glimstrow = false;
    bool overridePay = false;
};

SaveAnswer sendReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, const ReplaceStyle &style,
                       const std::vector<TCubic> &cubics)
{
    SaveAnswer a;
    if (!FZELP)
        return a;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node root = FZELP->xml.document_element();
    pugi::xml_node replace = root.append_child("job");
    XMLSetAttribute(replace, "command", QStringLiteral("replace"));
    XMLSetAttribute(replace, "book", XMLGetString(job.book));
    XMLSetAttribute(replace, "bday", XMLGetStringZELDateDDMMYYYY(job.bday));
    XMLSetAttribute(replace, "driver", XMLGetString(job.driver));
    XMLSetAttribute(replace, "optr", XMLGetString(__global_zelusername));
    if (style.overrideRating)
        XMLSetAttribute(replace, "overriderating", QStringLiteral("true"));
    pugi::xml_node booking = replace.append_child("booking");
    if (style.glimstrow)
        XMLSetAttribute(booking, "noreprice", QStringLiteral("true"));
    if (style.glimstrow && style.overridePay)
        XMLSetAttribute(booking, "overridepay", QStringLiteral("true"));
    job.CreateXMLJob(booking, false);
    if (usernote)
        addNote(booking, usernote->note, usernote->optr, usernote->code);
    addNote(booking, changeNote.note, __global_zelusername, QStringLiteral("MOD"));

    if (!cubics.empty()) {
        pugi::xml_node cubic = root.append_child("job");
        XMLSetAttribute(cubic, "command", QStringLiteral("cubic"));
        XMLSetAttribute(cubic, "book", XMLGetString(job.book));
        XMLSetAttribute(cubic, "bday", XMLGetStringZELDateDDMMYYYY(job.bday));
        for (const TCubic &c : cubics) {
            pugi::xml_node line = cubic.append_child("cubic");
            XMLSetAttribute(line, "items", QString::number(c.items));
            XMLSetAttribute(line, "length", XMLGetString(double(c.length) / 100.0));
            XMLSetAttribute(line, "width", XMLGetString(double(c.width) / 100.0));
            XMLSetAttribute(line, "height", XMLGetString(double(c.height) / 100.0));
            XMLSetAttribute(line, "weight", XMLGetString(c.weight));
            if (style.glimstrow) {
                XMLSetAttribute(line, "description", XMLGetString(c.description));
                continue;
            }
            XMLSetAttribute(line, "cconv", QString::number(c.conv));
            XMLSetAttribute(line, "description", XMLGetString(c.description));
            XMLSetAttribute(line, "dgclass", XMLGetString(c.dgClass));
            XMLSetAttribute(line, "dgun", XMLGetString(c.dgUN));
            XMLSetAttribute(line, "dgqty", XMLGetString(c.dgQty));
        }
    }
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, SaveTimeout))
        return a;
    const pugi::xml_node answer = replyAnswer();
    a.replied = true;
    a.accepted = XMLGetNodeString(answer, "STATUS").compare(u"FAILURE", Qt::CaseInsensitive) != 0;
    a.book = job.book;
    a.message = XMLGetNodeString(answer, "message");
    return a;
}

}

SaveAnswer SendJobReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overrideRating,
                          const std::vector<TCubic> &cubics)
{
    return sendReplace(job, usernote, changeNote, ReplaceStyle{overrideRating, false, false}, cubics);
}

SaveAnswer SendGlimstrowReplace(const TZELJob &job, const TNote *usernote, const TNote &changeNote, bool overridePay,
                                const std::vector<TCubic> &cubics)
{
    return sendReplace(job, usernote, changeNote, ReplaceStyle{false, true, overridePay}, cubics);
}
