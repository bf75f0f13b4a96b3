#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace devserver {

class DespatchCommandServer;
class DevServer;
class DriverDetailsServer;
class JobStore;
struct Reply;
struct Request;

// The development server's answers to the job details: the booking load of
// an active or completed job, signature and photo pictures, attachment
// upload and removal, asset removal, the PDF document, the e-mail of a job,
// the late-jobs marks, delays and estimates, and job and driver notes.
class JobDetailsServer {
public:
    struct Upload {
        QString filename;
        QString xmlText;
        QByteArray bytes;
    };

    // store must outlive the registration. Register after the job handlers:
    // the booking load here replaces theirs.
    void install(DevServer &server, JobStore &store);
    // A delay or a new estimate changes the job the lists hold (none: only answered).
    void setJobLists(DespatchCommandServer *commands) { m_commands = commands; }
    // Who keeps the notes on drivers (none: they are refused).
    void setDriverNotes(DriverDetailsServer *drivers) { m_drivers = drivers; }
    // The late-jobs module's delays and estimates (a `version` element first).
    Reply lateJobs(const Request &r);

    QList<Upload> uploads;

private:
    DespatchCommandServer *m_commands = nullptr;
    DriverDetailsServer *m_drivers = nullptr;
};

}
