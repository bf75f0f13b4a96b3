#pragma once

#include "jobactions/TZELEvent.h"
#include "link/CommandAnswer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}
class JobSplit;
class TListJob;

// The requests of the job action dialogs, each to "despatch" on the main
// connection (25 s), with the reading of their replies.

// ---- event codes ----------------------------------------------------------------------

// `eventcode` "available": the codes the job may take, none when no reply
// came or the reply holds none.
std::optional<std::vector<TZELEvent>> LoadEventCodes(int book, const QDate &day);
// The codes of the first `eventcode` down the chain of first children, when
// it has STATUS "SUCCESS" and holds any.
std::optional<std::vector<TZELEvent>> ReadEventCodes(const pugi::xml_node &root);
// `eventcode` "set": records the event with the despatcher's text.
CommandAnswer RecordEventCode(int book, int setDay, const TZELEvent &event, const QString &message);

// ---- futile jobs and permanents -------------------------------------------------------

// `job` "futileno": the next futile number; none unless the server gave one.
std::optional<int> NextFutileNumber();
// `genpermanent` of the day, for the listed permanents when numbers is given.
CommandAnswer GeneratePermanents(const std::optional<QString> &numbers, const QDate &day);

// ---- stop times ------------------------------------------------------------------------

struct StopTimeChange {
    int stopno = 0; // from 1
    int stopid = 0;
    QDateTime time;
    QString kind; // "arrive" or "leave"
};
// One `stoptime` per change; the driver goes with them when above 0.
// Accepted when every answer says "SUCCESS".
CommandAnswer SaveStopTimes(int book, const QDate &day, int driver, const std::vector<StopTimeChange> &changes);
// Every element of the reply answers one change: accepted when there is any
// and all succeeded; the reason of the first refusal.
CommandAnswer ReadStopTimeAnswers(const pugi::xml_node &root);

// ---- ready times of advanced jobs -------------------------------------------------------

// One `job` "setreqtime" per job to the new time, with the chosen service
// area's place among the named areas (from 0). The counts of the answers,
// or the reason when the whole request was refused. Accepted unless the
// server refused the request as a whole.
struct ReadyTimeCounts {
    int good = 0;
    int bad = 0;
};
CommandAnswerWith<ReadyTimeCounts> SetReadyTimes(const std::vector<const TListJob *> &jobs, const QDateTime &time,
                                                 int area);
CommandAnswerWith<ReadyTimeCounts> ReadReadyTimeAnswers(const pugi::xml_node &root);

// ---- proof of delivery ----------------------------------------------------------------------

// `query` "newquery" from the despatcher to bookings about the job.
CommandAnswer RaisePODQuery(const TListJob &job, const QString &message);

// ---- projects -----------------------------------------------------------------------------

struct ProjectRow {
    int book = 0;
    int bday = 0; // job day
    int projectid = 0;
    QStringList cells; // as the project window shows them
};
struct ProjectDetails {
    std::optional<QString> invoice;
    std::vector<ProjectRow> rows;
};
// `project` "load": the project of the job; none when no reply came or the
// server refused.
std::optional<ProjectDetails> LoadProject(int book, const QDate &day);
ProjectDetails ReadProject(const pugi::xml_node &project);
// `project` "createproject" for the job: the new project's id (0 when the
// server made none).
CommandAnswerWith<int> CreateProject(int book, const QDate &day);
// `project` "savenote": the project's invoice description.
CommandAnswer SaveProjectNote(int projectid, const QString &text);
// `project` "addjob": an existing job (with its customer) or a new one
// (customer null); the reason is the server's REASON.
CommandAnswer AddProjectJob(int projectid, int book, int jobDay, const QString &customer);

// ---- splitting ------------------------------------------------------------------------------

// `multidriver`: the job's five drivers; the reply is not examined: taken
// when one came.
CommandAnswer SendMultiDrivers(int book, int jobDay, const std::array<int, 5> &drivers);
// `advancedsplit` "loadadvancedsplit": applies the stored split to split;
// false when there is none.
bool LoadAdvancedSplit(int book, const QDate &day, JobSplit &split);
// `advancedsplit` "advancedsplit": the split's legs for the job's driver and
// the new driver (when given); reason holds a refusal's ERROR.
CommandAnswer SaveAdvancedSplit(int book, const QDate &day, int driver, std::optional<int> newdriver,
                                const JobSplit &split, int columns, int skip);
