#pragma once

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class TZELJob;

// Windows of other subsystems that the job details open. Each is filled when
// its subsystem starts; an empty hook does nothing and answers false.
struct JobDetailsHooks {
    // Delay dialog: minutes and reason; false when cancelled.
    std::function<bool(QPoint at, const TZELJob &job, int &minutes, QString &reason)> SetJobDelay;
    // ETD dialog: minutes, reason and the new estimate; false when cancelled.
    std::function<bool(QPoint at, const TZELJob &job, int &minutes, QString &reason, QDateTime &etd)> SetJobETD;
    // Note dialog for the job: the note text and code; false when cancelled.
    std::function<bool(int book, const QString &customerName, QString &code, QString &text)> AddNote;
    // Cancel reason dialog; false when cancelled.
    std::function<bool(QPoint at, const TZELJob &job, QString &reason)> CancelJobDetails;
    std::function<bool(QPoint at, const TZELJob &job)> ChangeDespatchNote;
    std::function<bool(const TZELJob &job, bool fromCompletedWork, bool fromDocket)> RunModifyJob;
    // The Set Time editor; not as a completion.
    std::function<bool(const TZELJob &job)> SetJobTime;
    std::function<bool(const TZELJob &job)> SetEventCode;
    std::function<bool(const TZELJob &job)> CreateModifyStopTimes;
    std::function<bool(QPoint at, const TZELJob &job)> RunQueryJob;
    std::function<void(QPoint at, int book, const QDate &bday)> ShowAllJobQueries;
    std::function<void(QPoint at, int book, const QDate &bday)> GetSplitJobDriverAdvanced;
    std::function<bool(const QString &text, const QString &description, int book, int bday)> SendAnSMS;
    std::function<void(int book, const QDate &bday)> ShowProjectWindow;
    std::function<void(const TZELJob &job)> QRPrintLabel;
    std::function<void(int book, const QDate &bday)> RunAddSignatureByJob;
    // The driver map: the job shown (nullptr clears it).
    std::function<void(const TZELJob *job)> ShowJobOnMap;
};

JobDetailsHooks &jobDetailsHooks();
void ResetJobDetailsHooks();
