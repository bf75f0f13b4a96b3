#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <pugixml.hpp>

#include <optional>
#include <vector>

class TListJob;

// One SMS template of the site's templates file.
struct ttemplate {
    QString replyTo;
    QString Text;
    QString Title;
};

// A placeholder of the templates and the legend beside its button, in the
// order they are replaced.
struct SmsPlaceholder {
    const char *text;
    const char *legend;
};
const std::vector<SmsPlaceholder> &SmsPlaceholders();

// What a message is composed with besides the job.
struct SmsContext {
    QDateTime now;            // the console's own clock, for {TIMESTAMP}
    int defaultStart = 0;     // HHMM, when the job has no window of its own
    int defaultFinish = 0;
};
// The context of the site's preferences and the console's clock.
SmsContext CurrentSmsContext();

// The template with every placeholder replaced, each everywhere it occurs
// and with the letter case as written.
QString GetSMSText(const TListJob &job, const QString &templateText, const SmsContext &context);

// The time messages are held back to, if any: the picked time when "Send at"
// is ticked, else with restricted SMS hours the present time moved to the
// start of the next window when it lies outside (start and finish included).
struct SmsHours {
    bool restrict = false;
    QTime start, finish;
};
std::optional<QDateTime> SmsSendTime(bool sendAt, const QDateTime &picked, const SmsHours &hours,
                                     const QDateTime &now);
// "SMS will be sent at 05/03/2021 08:00" or "SMS will be sent ASAP".
QString SmsSendTimeLine(const std::optional<QDateTime> &sendTime);

// The jobs of a manifest that get a message: a number that is not blank, and
// not pickup-only unless pickups are asked for. Indexes, in list order.
std::vector<size_t> TextableJobs(const std::vector<TListJob> &jobs, bool withPickups);

// "%d Chars", and whether the count is over one message.
QString SmsCharCount(const QString &text);
bool SmsTooLong(const QString &text);

// The templates file "despatchSMSTemplates.xml"; the list is kept sorted by title.
inline constexpr const char *SmsTemplatesFile = "despatchSMSTemplates.xml";
std::vector<ttemplate> ReadSmsTemplates(const pugi::xml_node &stored);
void WriteSmsTemplates(const std::vector<ttemplate> &templates, pugi::xml_document &doc);
// Where a template of that title goes in a list sorted by title.
size_t SmsTemplateInsertAt(const std::vector<ttemplate> &templates, const QString &title);
