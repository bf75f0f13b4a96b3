#pragma once

#include "jobs/TListJob.h"
#include "link/tman.h"

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <vector>

// The value forms of the manifest wires and the readers that turn reply
// records into manifests, manifest jobs and non-job stops.
//
// Days are job days (YYYMMDD: 1210305 is 5 March 2021) in memory; a reader
// also takes the full-year form YYYYMMDD. Times of day are HHMM integers
// (1430 is 2:30 pm), 0 = none.

// A day attribute in either form as a job day; 0 when missing or unreadable.
int ReadManifestDay(const pugi::xml_node &node, const char *name);

// Minutes since midnight of an HHMM integer, and back.
int GetMins(int hhmm);
int AddMinutes(int minutes);
// The HHMM integer of a time of day; 0 for midnight or an invalid time.
int HHMMOf(const QTime &t);

// "YYYY-MM-DD HH:NN:SS" (date in characters 1 to 10, time in 12 to 19) as a
// local date-time; invalid when either part does not read.
QDateTime AnsiDateStrToDate(const QString &text);

// A manifest's header from a reply record (every attribute the family's
// replies carry; a missing one reads as 0 or empty). Its job list stays empty.
tman ReadManifestRecord(const pugi::xml_node &record);
// One job record of a manifest, its texts cut to their widths.
tmanjob ReadManifestJob(const pugi::xml_node &record);
// A manifest record with its job records.
tman ReadManifestWithJobs(const pugi::xml_node &record);
// A non-job stop record as the builder holds it: a list job flagged isStop.
TListJob ReadManifestStop(const pugi::xml_node &record);

// A pickup-only job ("y" in its flags) stops at its pickup.
inline bool IsPickupOnly(const TListJob &job) { return job.bflags.contains(QLatin1Char('y')); }
inline bool IsPickupOnly(const tmanjob &job) { return job.bflags.contains(QLatin1Char('y')); }
// The suburb of a job's manifest stop: its pickup suburb for a pickup-only
// job, else its delivery suburb.
int ManifestStopSuburb(const TListJob &job);

// A manifest counts as not to be billed when its docket is 1 with no billing day.
inline bool IsDontBill(const tman &m) { return m.manBillingDocket == 1 && m.manBillingDate == 0; }

// A copy of a manifest's header (tman owns its jobs, so it is not copied whole).
tman ManifestHeader(const tman &m);

// A manifest as the builder keeps it: the header and copies of the live list
// jobs on it, in sequence order.
struct BuilderManifest {
    tman man;
    std::vector<TListJob> jobs;
};
