#pragma once

#include "link/CommandAnswer.h"
#include "link/UnansweredJournal.h"
#include "manifests/ManifestSmsRules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class TListJob;

// One `sms` request for a job: the server texts the number, marks the job
// customer-contacted and notes the message on it. Taken when the reply's
// first element neither says "FAILED" nor is an "ERROR" answer; the reason
// is its REASON, else its ERROR.
CommandAnswer SendSMS(const TListJob &job, const QString &text, const QString &replyTo,
                      const std::optional<QDateTime> &earliest);

// One SMS of those the despatcher confirmed together, as it is kept on file
// until its answer comes: the job, the number and the text as composed,
// with what a send of it needs; sendAt is the time he picked, if any (else
// the SMS hours of the site rule when it goes).
unanswered::Part SmsPart(const TListJob &job, const QString &text, const QString &replyTo,
                         const std::optional<QDateTime> &sendAt);
// Sends such an SMS that was never sent, as the window would have.
CommandAnswer SendSmsPart(const unanswered::Part &part);
void RegisterSmsPartSender();

// The site's SMS templates, sorted by title; none when the file cannot be read.
std::vector<ttemplate> LoadSmsTemplates();
// Writes the whole file; a write the server did not confirm is said.
bool SaveSmsTemplates(const std::vector<ttemplate> &templates);
