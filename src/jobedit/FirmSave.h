#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

class TNote;
class TZELJob;

// What the firms' job-modify forms hold when OK is pressed: the four job
// times (first start, first finish, second start, second finish), the texts
// they showed when the form opened and, on forms that keep them, the breaks
// and the driver's registrations.
struct FirmSaveInput {
    std::array<QDate, 4> days;
    std::array<QString, 4> times;
    std::array<QString, 4> oldTimes;
    bool completeJob = false;

    bool keepsBreaks = false;
    QString break1, break2;
    QString oldBreak1, oldBreak2;

    bool keepsVehicle = false;
    QString rego, trego;
    QString originalRego, originalTRego;

    bool noReprice = false;
    bool overridePay = false;
};

// Which of the four time edits wants the focus when the save stops there.
struct FirmSaveOutcome {
    bool closed = false;
    bool unanswered = false; // a request got no answer (nothing said yet)
    std::optional<int> focusTime;
};

// OK on a firm's job-modify form: the completion checks, the driver's
// registrations, the job times when they changed, then the job replacement
// with its change note. The form stays open, keeping its input, on any
// refusal (said here) and on any request left without a reply (left to the
// form to say, since the change may have gone through).
FirmSaveOutcome SaveFirmJob(TZELJob &job, const FirmSaveInput &in, const TNote &changeNote);
