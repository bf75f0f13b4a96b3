/*
 * Sends job text messages as despatch commands, and turns each one into a journal part and back so
 * that an unsent message can still go later. SmsPart packs what SendSMS needs into JSON;
 * SendSmsPart rebuilds a bare job from it, works out the hold-back time afresh and calls SendSMS.
 * RegisterSmsPartSender links the two by the part's kind. The template functions at the end move
 * the site's template list between the server file and memory through the XML functions of the SMS
 * rules.
 */
#include "manifests/ManifestSmsRequests.h"

#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/Preferences.h"
#include "link/ServerFiles.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QJsonObject>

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
    // Without a time the attribute is left out altogether, not sent empty. 5 March 2021 08:00 goes
    // as 050320210800.
    if (earliest)
        request.attribute("earliesttime", earliest->toString(QStringLiteral("ddMMyyyyHHmm")));
    CommandAnswer outcome;
    outcome.answered = request.send(DCConvention::Sent);
    const pugi::xml_node reply = request.replyFirst();
    // Either mark alone refuses, in whatever letter case.
    const bool refused = XMLGetNodeString(reply, u"STATUS").compare(u"FAILED", Qt::CaseInsensitive) == 0 ||
                         XMLGetNodeString(reply, u"command").compare(u"ERROR", Qt::CaseInsensitive) == 0;
    // The reply itself is tested too, so an answer without a first element does not count as
    // accepted.
    outcome.accepted = outcome.answered && reply && !refused;
    if (!outcome.accepted) {
        outcome.reason = XMLGetNodeString(reply, u"REASON");
        if (outcome.reason.isEmpty())
            outcome.reason = XMLGetNodeString(reply, u"ERROR");
    }
    return outcome;
}

namespace {

// SmsPart stores this kind in the part and RegisterSmsPartSender registers the sender under it;
// parts kept on file under a changed value would no longer match.
const char kSmsPartKind[] = "manifest-sms";
// Written by SmsPart and parsed by SendSmsPart, so both must use the one pattern. It keeps minutes
// only: 08:00:45 comes back as 08:00:00.
const QString kSmsStamp = QStringLiteral("yyyy-MM-ddTHH:mm");

}

unanswered::Part SmsPart(const TListJob &job, const QString &text, const QString &replyTo,
                         const std::optional<QDateTime> &sendAt)
{
    // Trimmed for the blank test and the wording alone; the request below keeps the number as the
    // job has it.
    const QString phone = QString(job.sms).trimmed();
    QJsonObject request{{QStringLiteral("phone"), QString(job.sms)}, {QStringLiteral("text"), text},
                        {QStringLiteral("replyTo"), replyTo},    {QStringLiteral("book"), job.book},
                        {QStringLiteral("bday"), job.bday},      {QStringLiteral("caller"), QString(job.caller)}};
    if (sendAt)
        request.insert(QStringLiteral("sendAt"), sendAt->toString(kSmsStamp));
    return {QStringLiteral("job %1").arg(job.book),
            QStringLiteral("the SMS \"%1\" for job %2 to %3")
                .arg(text.simplified())
                .arg(job.book)
                .arg(phone.isEmpty() ? QStringLiteral("no number") : phone),
            unanswered::PartState::NotSent,
            QString(),
            QLatin1String(kSmsPartKind),
            request};
}

// The rebuilt job has just the four fields SendSMS reads, the rest staying at their defaults. If
// SendSMS comes to read another field, it must be added both to SmsPart's request and here.
CommandAnswer SendSmsPart(const unanswered::Part &part)
{
    const QJsonObject &r = part.request;
    TListJob job;
    job.sms = r.value(QStringLiteral("phone")).toString();
    job.book = r.value(QStringLiteral("book")).toInt();
    job.bday = r.value(QStringLiteral("bday")).toInt();
    job.caller = r.value(QStringLiteral("caller")).toString();
    // A part without sendAt gives an invalid time here, and that validity tells SmsSendTime
    // whether a time was picked.
    const QDateTime picked = QDateTime::fromString(r.value(QStringLiteral("sendAt")).toString(), kSmsStamp);
    // The site's SMS hours apply as they stand now, as at any send.
    const std::optional<QDateTime> earliest =
        SmsSendTime(picked.isValid(), picked, {PrefManRestrictSMSTime, PrefManSMSStart, PrefManSMSFinish}, GetTimeNow());
    return SendSMS(job, r.value(QStringLiteral("text")).toString(), r.value(QStringLiteral("replyTo")).toString(),
                   earliest);
}

void RegisterSmsPartSender()
{
    unanswered::RegisterPartSender(QLatin1String(kSmsPartKind), SendSmsPart);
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
