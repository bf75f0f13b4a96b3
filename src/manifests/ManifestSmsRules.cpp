/*
 * Composes SMS texts from templates, decides when a message may go and which jobs get one, and
 * converts the template list from and to XML. Nothing is sent or loaded here: CurrentSmsContext
 * gathers clock and preferences, and composing and timing work from the values handed in.
 * GetSMSText pairs the table of SmsPlaceholders with its own values by index, so the two must
 * change together. ReadSmsTemplates builds its sorted list through SmsTemplateInsertAt.
 */
#include "manifests/ManifestSmsRules.h"

#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRecords.h"

#include <algorithm>

namespace {

constexpr int SmsLength = 160;

// Titles that differ only in letter case rank as equal.
bool titleLess(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

}

const std::vector<SmsPlaceholder> &SmsPlaceholders()
{
    // The position of an entry matters: GetSMSText takes the value at the same index, so a new or
    // moved entry needs the same change in its values array.
    static const std::vector<SmsPlaceholder> list = {
        {"{JOBNO}", "Add the ZEL Job number to the message"},
        {"{SUBURB}", "Delivery suburb for the job"},
        {"{PUADDRESS1}", "First line of the pickup address"},
        {"{REFERENCE1}", "ZEL Bookings Reference 1"},
        {"{REFERENCE2}", "ZEL Bookings Reference 2"},
        {"{DATE}", "Delivery Date for the Job dd/mm/yyyy"},
        {"{DATE2}", "Delivery Date for the Job dd/mm"},
        {"{WINDOW}", "Delivery Time window"},
        {"{TIMESTAMP}", "The date and time the SMS was sent to the phone"},
        {"{CALLER}", "ZEL Booking Caller Name"},
        {"{PICKUP/DEL}", "If job is a pick up add 'pick up' otherwise if a delivery add 'del'"},
        {"{BRAND}", "Brand note attached to Job"},
    };
    return list;
}

SmsContext CurrentSmsContext()
{
    return {LocalNow(), PrefManifestDefaultStart, PrefManifestDefaultFinish};
}

QString GetSMSText(const TListJob &job, const QString &templateText, const SmsContext &context)
{
    const bool pickup = IsPickupOnly(job);
    // Zero means not set, and each end falls back by itself: a job with start 900 and no finish
    // gets 900 with the default finish.
    const int start = job.mandws != 0 ? job.mandws : context.defaultStart;
    const int finish = job.mandwf != 0 ? job.mandwf : context.defaultFinish;
    // One value for each placeholder, in table order; the loop below is bounded by the table, so a
    // missing value would be read past the array's end.
    const QString values[] = {
        QString::number(job.book),
        pickup ? QString(job.fromsub) : QString(job.tosub),
        pickup ? QString(job.tname) : QString(job.fname),
        job.cref1,
        job.cref2,
        ZELDisplayDate(job.time.date()),
        job.time.date().toString(QStringLiteral("dd/MM")),
        PrintTimeHHMM(start) + QStringLiteral(" - ") + PrintTimeHHMM(finish),
        ZELPrintDateTime(context.now),
        job.caller,
        pickup ? QStringLiteral("pick up") : QStringLiteral("del"),
        job.brand,
    };
    QString text = templateText;
    const std::vector<SmsPlaceholder> &placeholders = SmsPlaceholders();
    // The closing brace is part of the search text, so replacing {DATE} leaves {DATE2} alone for
    // its own turn.
    for (size_t i = 0; i < placeholders.size(); ++i)
        text.replace(QLatin1String(placeholders[i].text), values[i], Qt::CaseSensitive);
    return text;
}

std::optional<QDateTime> SmsSendTime(bool sendAt, const QDateTime &picked, const SmsHours &hours, const QDateTime &now)
{
    // A picked time wins over the site's hours, even when it lies outside them.
    if (sendAt)
        return picked;
    if (!hours.restrict)
        return std::nullopt;
    // With hours 08:00 to 18:00, 07:15 waits until 08:00 today and 19:30 until 08:00 tomorrow,
    // while 18:00 exactly still passes. This takes the start to be earlier in the day than the
    // finish.
    const QTime t = now.time();
    if (t < hours.start)
        return QDateTime(now.date(), hours.start);
    if (t > hours.finish)
        return QDateTime(now.date().addDays(1), hours.start);
    // Inside the hours the result is the present time, not empty, so SendSMS still writes an
    // earliest time and SmsSendTimeLine shows a time instead of ASAP.
    return now;
}

QString SmsSendTimeLine(const std::optional<QDateTime> &sendTime)
{
    if (!sendTime)
        return QStringLiteral("SMS will be sent ASAP");
    return QStringLiteral("SMS will be sent at ") + sendTime->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

std::vector<size_t> TextableJobs(const std::vector<TListJob> &jobs, bool withPickups)
{
    // The indexes point into the list passed in, so they hold only while that list keeps its order
    // and size.
    std::vector<size_t> out;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!jobs[i].sms.trimmed().isEmpty() && (withPickups || !IsPickupOnly(jobs[i])))
            out.push_back(i);
    return out;
}

QString SmsCharCount(const QString &text)
{
    return QStringLiteral("%1 Chars").arg(text.size());
}

bool SmsTooLong(const QString &text)
{
    // 160 characters still fit and 161 do not. size() counts UTF-16 units, so an emoji outside the
    // basic plane takes two.
    return text.size() > SmsLength;
}

std::vector<ttemplate> ReadSmsTemplates(const pugi::xml_node &stored)
{
    std::vector<ttemplate> templates;
    // The walk starts inside a zel root, or at the given node itself when it has another name.
    const pugi::xml_node first = XMLNameIs(stored, u"zel") ? XMLFirstElement(stored) : stored;
    for (pugi::xml_node e = first; e; e = XMLNextElement(e)) {
        if (!XMLNameIs(e, u"template"))
            continue;
        ttemplate t{XMLGetNodeString(e, u"replyTo"), XMLGetNodeString(e, u"text"), XMLGetNodeString(e, u"title")};
        // std::move is only a cast here, so t.Title is still whole when the place is worked out,
        // whichever argument is evaluated first. Inserting in place sorts the list whatever the
        // file's order.
        templates.insert(templates.begin() + qsizetype(SmsTemplateInsertAt(templates, t.Title)), std::move(t));
    }
    return templates;
}

void WriteSmsTemplates(const std::vector<ttemplate> &templates, pugi::xml_document &doc)
{
    // Clears what the document held, so that it ends with a single root.
    doc.reset();
    pugi::xml_node root = doc.append_child("zel");
    for (const ttemplate &t : templates) {
        pugi::xml_node e = root.append_child("template");
        XMLSetAttribute(e, u"replyTo", t.replyTo.trimmed());
        XMLSetAttribute(e, u"text", t.Text.trimmed());
        XMLSetAttribute(e, u"title", t.Title.trimmed());
    }
}

size_t SmsTemplateInsertAt(const std::vector<ttemplate> &templates, const QString &title)
{
    // The binary search needs a list already sorted by titleLess. Equal titles go after those
    // present: "delay" into Alpha, Delay, Late gives 2, so templates with the same title keep
    // their file order when read.
    const auto at = std::upper_bound(templates.begin(), templates.end(), title,
                                     [](const QString &t, const ttemplate &e) { return titleLess(t, e.Title); });
    return size_t(at - templates.begin());
}
