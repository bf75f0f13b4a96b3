#pragma once

#include <QString>

#include <pugixml.hpp>

// One goods line of a job.
class TDimensions {
public:
    static TDimensions fromXML(const pugi::xml_node &xml);

    int item = 0;
    float x = 0, y = 0, z = 0;
    float itemkg = 0; // weight per item
    float kg = 0;     // total weight
    float conv = 0;   // cubic conversion
    QString description;
    int items = 0;
    QString weight; // display texts
    QString volume;
    QString instructions;
    QString dgclass;
    QString dgUN;
    QString dgqty;
};
