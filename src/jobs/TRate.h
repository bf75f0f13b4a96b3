#pragma once

#include <QString>

#include <pugixml.hpp>

// One of a customer's rates.
class TRate {
public:
    static TRate fromXML(const pugi::xml_node &xml);

    QString code;    // at most 10; the key of TCustomer::GetRate
    QString desc;    // at most 30
    QString base;    // at most 10; its first letter is a service line's basis
    QString addrop;  // at most 10; the rate of an added drop
    QString nextchg; // at most 10
    int rateno = 0;
    bool prepaid = false;
    int cost = 0;    // cents
    int per = 0;
};
