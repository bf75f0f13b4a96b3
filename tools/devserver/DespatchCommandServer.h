#pragma once

#include "devserver/DevServer.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <utility>

namespace devserver {

class ListServer;

// The server's side of the despatch commands (module "despatch": `job`,
// `cor`, `drhours`, `query`, `recommend`, `docketlock`, `asset`). Each job
// command changes the job in the list port's "joblist" or "complete" list and
// pushes the changed item, as the real server does: an allocation changes
// the job in place, a completion moves it to the completed list, a
// cancellation deletes it.
//
// A job is found by the `book` and `bday` of its list item's job element, so
// the lists may be filled by anyone (the seeded day, a test); the
// uncompletion, the docket-lock test and the manifest commands name it by
// the day it was booked instead, as the console sends them.
class DespatchCommandServer {
public:
    static constexpr const char *ActiveList = "joblist";
    static constexpr const char *CompletedList = "complete";

    explicit DespatchCommandServer(ListServer &lists);

    // Answers the despatch module's commands on the server.
    void install(DevServer &server);

    // Puts a job on the active list and pushes it: attributes is the job
    // element's attribute text (book and bday among them).
    void addJob(const QString &attributes);

    // A docket being modified: the lock test and the manifest commands answer LOCKED.
    void setDocketLocked(int book, int jobDay, bool locked);
    // Preallocating to a banned driver is refused with "banned" in the
    // message unless the request overrides.
    void banDriver(int drno) { m_banned.insert(drno); }

    // One `job` command element applied as if a console had sent it (the
    // server's own changes go the same way); false, with the reason, when refused.
    bool applyCommand(const QString &jobElement, QString *error = nullptr);

    // The job element of a held job (either list); empty when none. Valid
    // until the next command.
    QString jobText(int book, int jobDay) const;
    // Lets change set the held job's attributes, then pushes it once; false
    // when no list holds the job.
    bool changeJob(int book, int jobDay, const std::function<void(pugi::xml_node job)> &change);
    bool docketLocked(int book, int jobDay) const { return m_locked.contains({book, jobDay}); }

    // The driver commands (log on, clear, hold, head to): whoever keeps the
    // drivers' states applies them and pushes what changed; unset, they are
    // only answered.
    std::function<void(const QString &command, const pugi::xml_node &request)> driverCommand;

private:
    struct Held;
    struct Outcome {
        QString status = QStringLiteral("SUCCESS");
        QString error;
        QString message;
        void fail(const QString &why)
        {
            status = QStringLiteral("FAILED");
            error = why;
        }
    };

    Reply handleJob(const Request &request);
    Reply handleLock(const Request &request);
    Outcome apply(const pugi::xml_node &command);
    Outcome applyToHeld(const QString &command, const pugi::xml_node &request, Held &held);

    bool findWhere(const std::function<bool(const pugi::xml_node &job)> &match, Held &held) const;
    bool find(int book, int jobDay, Held &held) const;
    // The job of that number booked on day (see BookedDayCommand), else the
    // one of that job day.
    bool findBooked(int book, int day, Held &held) const;
    static int heldJobDay(const Held &held);
    void push(Held &held);
    void moveTo(Held &held, const QString &list);
    void remove(Held &held);

    static int jobDayOf(const pugi::xml_node &request);
    static QDateTime timeOf(const pugi::xml_node &request);

    ListServer &m_lists;
    QSet<std::pair<int, int>> m_locked;
    QSet<int> m_banned;
};

}
