#pragma once

#include "board/map/RouteMapPane.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

// The rules of the driver trail map, apart from its window: how the points of
// a driver's day are coloured by his jobs, how his messages are marked on the
// trail, and how the server's docket and message replies read.
namespace trail {

// What the trail takes of one of the driver's jobs of the day.
struct TrailJobTimes {
    int book = 0;
    int bday = 0;
    QDateTime pickup;
    QDateTime completed;
};

// A point this close (whole minutes) to a pickup or completion takes its colour.
inline constexpr int ColourMinutes = 3;
// A message is marked at a point this close to it.
inline constexpr int MessageMinutes = 2;

// Whole minutes between two times, either way round; -1 when either is not set.
qint64 WholeMinutesBetween(const QDateTime &a, const QDateTime &b);

// The colour of every point, in trail order: "green" near a job's pickup,
// "blue" near its completion, else "orange". Jobs are looked at in list
// order and the last match wins; each job time colours only the first point
// near it.
QStringList PointColours(const std::vector<TLocation> &points, std::vector<TrailJobTimes> jobs);

// The points as the page draws them: position, speed, compass heading, time
// of day and colour.
QList<TRoutePoint> TrailRoute(const std::vector<TLocation> &points, const std::vector<TrailJobTimes> &jobs);

// A docket record's job; nothing for a linked docket (d_blink 1 or more).
// The completion is the proof-of-delivery time when usePodTime and it is
// set, else the delivery time.
std::optional<TrailJobTimes> DocketJobTimes(const pugi::xml_node &record, bool usePodTime);
// The jobs of one batch of the docket search (the reply's `docket` element)
// appended to out; true when the batch says "Success" and the next may be asked for.
bool ReadDocketBatch(const pugi::xml_node &docket, bool usePodTime, std::vector<TrailJobTimes> &out);

// One of the driver's messages of the day.
struct TrailMessage {
    QDateTime stamp;
    int book = 0;
    int fromdrno = 0; // 1: the driver sent it
    QString text;
};
// The messages of a `mobmess` reply (its root), in order.
std::vector<TrailMessage> ReadTrailMessages(const pugi::xml_node &replyRoot);

// The first point within MessageMinutes of the message; -1 when none is.
int MessagePoint(const std::vector<TLocation> &points, const QDateTime &stamp);

// The message text with "<", ">", "!", "\", "&" and "/" as blanks.
QString StripSpecials(const QString &text);

// The lines of a message mark: what it is, the job, the time and text, and
// the point's speed and heading when known. Plain text, never markup.
QStringList MessageLabel(const TrailMessage &m, const TLocation &point);

// The plotDot call that marks the message at the point: the label's lines,
// each made safe for the page's script and joined by "|", as the dot's id.
QString MessageDotCall(const TrailMessage &m, const TLocation &point);

}
