#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace pugi {
class xml_node;
}

// One message a driver's mobile sent, as the list "drmsg" pushes it: a job
// accepted or picked up, an arrival, a log-on or log-off, a free text, a
// request to log off or a status report. id and subid together are its key
// on the server.
struct TDriverQuery {
    int id = 0;
    int subid = 0;
    int drno = 0;     // 0: no driver
    QString despno;   // the driver's display number when the message came, at most 10
    QString cust;     // at most 10; kept, never shown
    int jobno = 0;    // 0: no job
    int bday = 0;     // the job's day as the job-day integer
    QString data;     // the body, or the mobile's report
    QDateTime time;   // when the driver sent it; invalid when unknown
    QString suburb;
    QString mtype;    // the message line; its first characters give the kind
};

// The driver messages panel's rules: what kind a message is, which panels
// show it, its colour and the texts of its row.
namespace drivermessages {

enum class Kind {
    LogOffRequest,
    Accept,
    Pickup,
    LogOn,
    CompleteJob,
    CompleteStop,
    LogOff,
    Arrive,
    Relocating,
    CurrentSuburb,
    Message,
    Clear,
    Other,
};

Kind KindOf(const QString &mtype);
bool IsLogOffRequest(const QString &mtype);
// The mobile's answer to a status query ("Unit Status:").
bool IsUnitStatus(const QString &data);

// The visibility boxes of a panel, in the order they are tested.
enum Box {
    BoxAccept,
    BoxPickup,
    BoxLogOn,
    BoxComplete,
    BoxCompleteStop,
    BoxLogOff,
    BoxArrive,
    BoxGoingTo,
    BoxCurrentLocation,
    BoxMessages,
    BoxCount,
};
using Boxes = std::array<bool, BoxCount>;

// The box that hides a kind; -1 for the kinds always shown.
int BoxOf(Kind kind);
// Whether a panel with these boxes shows the message.
bool Shown(const QString &mtype, const Boxes &boxes);

// A panel's kind colours, as 0x00BBGGRR.
struct Colours {
    int pickup = 0x00C0FEDF;
    int drop = 0x00FEE8D6;
    int message = 0x00D9D9FF;
    int accept = 0x009DF4F7;
    int clear = 0x00F0FBFF;
};
// The row's colour by its message line; -1 when its kind has none.
int KindColour(const QString &mtype, const Colours &colours);

enum Column { ColTime, ColDriver, ColJobno, ColMessage, ColumnCount };
QString Heading(int column);
int DesignWidth(int column);
// The cell's text; now is the server time.
QString CellText(const TDriverQuery &m, int column, const QDateTime &now, bool usa);
// Bold: sent fewer than `minutes` whole minutes ago (minutes above 0).
bool Recent(const TDriverQuery &m, int minutes, const QDateTime &now);

// A message from a pushed item: the item element carries id and subid, its
// first child element the message. despno gives a driver's display number.
TDriverQuery ReadDriverQuery(const pugi::xml_node &item, const std::function<QString(int drno)> &despno);

// A message's key on the server.
using MessageKey = QPair<int, int>; // id, subid
// A panel's messages after a whole refresh of the list, which sent these
// keys in this order: only the messages it sent, placed as a panel filled
// by that refresh alone places them (the first sending of a key gives its
// place; newest first puts later sendings above).
void KeepSent(std::vector<TDriverQuery> &messages, const QList<MessageKey> &order, bool newestFirst);

// The messages a driver's messages clear: his, with an id up to maxid
// (every one of his when maxid is below 1), as indexes into messages.
std::vector<int> MessagesOfDriver(const std::vector<TDriverQuery> &messages, int drno, int maxid);

}
