#pragma once

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

// A time stamp reported for a stop ("arrivestop", "leavestop", ...).
class TStopTime {
public:
    static TStopTime fromXML(const pugi::xml_node &xml);

    QString sttype;
    QDateTime timestamp;
    double lat = 0;
    double lon = 0;
};
