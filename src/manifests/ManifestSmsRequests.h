#pragma once

#include "jobs/CommandAnswer.h"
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

// The site's SMS templates, sorted by title; none when the file cannot be read.
std::vector<ttemplate> LoadSmsTemplates();
// Writes the whole file; a write the server did not confirm is said.
bool SaveSmsTemplates(const std::vector<ttemplate> &templates);
