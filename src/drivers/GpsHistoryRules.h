#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}
struct TLocation;

// The rules of the driver details window's "GPS History" page, apart from
// its widgets: the positions of a `lochist` reply, their speeds and headings
// as shown, the distance travelled, the stop detection (which the hours page
// applies to the same positions) and the batches of the address look-up.
namespace gpshistory {

// One reported position.
struct TGPS {
    QDateTime time;
    double lat = 0;
    double lon = 0;
    bool stop = false;
    int speed = 0;   // km/h, or mph with the US option; rounded down
    int heading = 0; // degrees as received
    int rawSpeed = 0; // as received (knots), whole
    QString latText;  // as received
    QString lonText;
    QString details; // the suburb, or the street address once looked up
};

// The speed from the mobile's knots: km/h, or mph under the US option,
// rounded down. The list shows none below one knot.
int ConvertSpeed(double knots, bool usa);

// The positions of a `lochist` reply (its `zel` root), in the server's order.
std::vector<TGPS> ReadPositions(const pugi::xml_node &replyRoot, bool usa);

// The columns of the position list.
enum Column { ColTime, ColLat, ColLong, ColSpeed, ColHeading, ColDetails, ColumnCount };
QString Heading(int column);
QString CellText(const TGPS &p, int column);

// The position has moved away from the reference point: 0.1 km apart, or
// 0.1 mile under the US option.
bool GPSMoved(double refLat, double refLon, double lat, double lon);

// The stop detection: every position's stop flag, runs of positions within
// the radius of the point where the driver arrived lasting minMinutes or more.
void DetectStops(std::vector<TGPS> &positions, int minMinutes);
// The same over bare times and places (the hours page's positions).
struct StopPoint {
    QDateTime time;
    double lat = 0;
    double lon = 0;
};
std::vector<bool> StopFlags(const std::vector<StopPoint> &positions, int minMinutes);

// The distance travelled as the stop detection walks the day (kilometres,
// or miles under the US option), and its text.
double Distance(const std::vector<TGPS> &positions);
QString DistanceText(double distance, bool usa);

// The address look-up covers the first run of consecutive selected rows: its
// first row and its length (0 when nothing is selected).
struct LookupRun {
    int first = -1;
    int length = 0;
};
LookupRun FirstSelectedRun(const std::vector<bool> &selected);
// Rows of a run in batches of at most this many.
inline constexpr int LookupBatchSize = 100;
// The form of one batch: lat1, lon1, lat2, lon2 ... with the rows' texts.
QList<QPair<QString, QString>> LookupForm(const std::vector<TGPS> &positions, int first, int count);
// The addresses of a reply for a batch of count rows: entry i for the batch's
// row i + 1, unset when the reply named no such row. Nothing when the reply
// is not an XML document.
std::optional<std::vector<std::optional<QString>>> ReadLookupReply(const QByteArray &body, int count);
QString LookupStatus(int done, int total);

// The points of the selected rows for the trail map, earliest first.
std::vector<TLocation> MapPoints(const std::vector<TGPS> &positions, const std::vector<bool> &selected);

}
