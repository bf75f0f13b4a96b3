#pragma once

#include "drivers/DriverMessageRequests.h"

#include <QString>

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

// One SMS of the "Send SMS" window: it asks the server to add a note to the
// job and set its contacted mark as well.
struct SmsToSend {
    QString phone;
    QString text;    // line breaks as typed; they travel as CR LF
    QString replyTo; // sent when no driver is given
    int driver = 0;  // above 0: the SMS goes to a driver
    int book = 0;    // the job, both above 0
    int bday = 0;
};

// One SMS of a broadcast to drivers' phones.
struct DriverSms {
    QString phone;  // the mobile number as stored
    QString text;
    QString driver; // the driver's number text
};

// Module "despatch", one `sms` element.
CommandAnswer SendSms(const SmsToSend &sms);
// Module "despatch", one `sms` element per driver in one request.
CommandAnswer SendDriverSms(const std::vector<DriverSms> &messages);

// A phone number the server knows for a job.
struct SmsNumber {
    QString number;
    QString desc;
};
// `job` "smsnumbers": the job's known numbers; nothing when the request failed.
std::optional<std::vector<SmsNumber>> FetchSmsNumbers(int book, int bday);
// The numbers of a reply document (its document node), wherever the server
// put the list: under `zel`, or under its `job`.
std::vector<SmsNumber> ReadSmsNumbers(const pugi::xml_node &document);
