#pragma once

#include <QString>

#include <pugixml.hpp>

// Extra key/value information of a stop; stop 1 keeps the per-line rate
// overrides here ("hourlyPay", "hourlyCharge" with the line number in seq).
class TStopAddInfo {
public:
    static TStopAddInfo fromXML(const pugi::xml_node &xml);

    QString key;
    int seq = 0;
    QString value;
    QString kind;
};
