#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pugi {
class xml_node;
}

// The job page of the driver modifications window: the job of a charge as
// the server answers a job status request (its `booking` element), headed by
// the signature the driver captured. Every text from the server or a driver
// is escaped before it goes into the page.
namespace extrachargepage {

// The whole page; sigBlock is HTML the window made (may be empty).
QString Build(const pugi::xml_node &booking, const QString &sigBlock);

// True when the stop has `stoptime` children (the times the mobile sent).
bool HasTimeNode(const pugi::xml_node &stop);
// The arrival and departure row of a stop from its `stoptime` children:
// "Arrived: ", "Departed: " and the minutes between, each only when known.
void ShowStopTimes(QStringList &lines, const pugi::xml_node &stop);
// "Arrived: a  Departed: d  (n mins)" with the parts that are known.
QString ArriveLeave(const QDateTime &arrive, const QDateTime &leave);
// "(n mins)" from two minutes, "(1 min)", nothing at 0.
QString Duration(const QDateTime &from, const QDateTime &to);

}
