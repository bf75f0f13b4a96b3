#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The route planner's tours as the import reads them, without the database.
namespace PtvRules {

// A planner order id: a prefix, "_", the job number, "_", the job's date as
// yyyymmdd. None when the id has fewer than two "_" or its parts are not
// whole numbers: the row names no job and is left out. Also none, with the
// reason in problem, when the parts are whole numbers that name no job: a
// job number below 1 or past the integer range, or a date that is no day of
// the calendar from 1901 on. The import refuses such a tour.
struct OrderId {
    int book = 0;
    int jobDay = 0;
};
std::optional<OrderId> ParseOrderId(const QString &id, QString *problem = nullptr);

// How the delivery windows are set (all times HHMM, sizes in minutes):
// sized windows (mins above 0) rounded down to roundTo within open..close;
// cut-off windows (st or ft above 0): st..ft for jobs planned before the
// cut-off (roundTo), open..close for the others; otherwise none.
struct WindowMode {
    int mins = 0;
    int st = 0, ft = 0;
    int opentime = 0, closetime = 0;
    int roundTo = 0;
};
struct Window {
    int dws = 0, dwf = 0;
    bool set = false;
};
// Why no window of this mode can fit in a day (a bound that is no time of
// day, or a start not before its finish); empty when they can.
QString WindowModeProblem(const WindowMode &mode);
// Every window set lies within the day's bounds with its start before its
// finish: a sized window that would run past a bound is moved inside it, and
// one longer than the day is cut to the day. A mode with a problem sets none.
Window DeliveryWindow(const QDateTime &planned, const WindowMode &mode);

// A job of an ignored service (codes compared without case) gets no window.
bool Ignored(const QString &service, const QStringList &ignoreList);

// The name a tour is offered under: its name, a blank and its driver.
QString ImportName(const QString &tourName, const QString &driver);

}
