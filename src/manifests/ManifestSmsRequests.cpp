#include "manifests/ManifestSmsRequests.h"

#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/ServerFiles.h"
#include "link/XMLValues.h"

CommandAnswer SendSMS(const TListJob &job, const QString &text, const QString &replyTo,
                      const std::optional<QDateTime> &earliest)
{
    DespatchCommand request(QStringLiteral("despatch"), "sms", QString(), -1);
    request.attribute("phone", job.sms)
        .attribute("text", text)
        .text("replyTo", replyTo)
        .number("book", job.book)
        .bdayInteger(job.bday)
        .text("caller", job.caller)
        .optr("optr")
        .attribute("setcontacted", QStringLiteral("true"))
        .attribute("addnote", QStringLiteral("true"));
    if (earliest)
        request.attribute("earliesttime", earliest->toString(QStringLiteral("ddMMyyyyHHmm")));
    CommandAnswer outcome;
    outcome.answered = request.send(DCConvention::Sent);
    const pugi::xml_node reply = request.replyFirst();
    const bool refused = XMLGetNodeString(reply, u"STATUS").compare(u"FAILED", Qt::CaseInsensitive) == 0 ||
                         XMLGetNodeString(reply, u"command").compare(u"ERROR", Qt::CaseInsensitive) == 0;
    outcome.accepted = outcome.answered && reply && !refused;
    if (!outcome.accepted) {
        outcome.reason = XMLGetNodeString(reply, u"REASON");
        if (outcome.reason.isEmpty())
            outcome.reason = XMLGetNodeString(reply, u"ERROR");
    }
    return outcome;
}

std::vector<ttemplate> LoadSmsTemplates()
{
    pugi::xml_document file;
    if (!LoadServerFile(QString::fromLatin1(SmsTemplatesFile), file))
        return {};
    return ReadSmsTemplates(file.document_element());
}

bool SaveSmsTemplates(const std::vector<ttemplate> &templates)
{
    pugi::xml_document doc;
    WriteSmsTemplates(templates, doc);
    return SaveServerFileSaying(QString::fromLatin1(SmsTemplatesFile), doc.document_element());
}
