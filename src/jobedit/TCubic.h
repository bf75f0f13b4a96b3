#pragma once

#include <QString>

// One goods line of the cubic calculator; the job form keeps them and sends
// them with a job replacement.
struct TCubic {
    int items = 0;
    int length = 0, width = 0, height = 0; // whole centimetres
    double area = 0;
    int weight = 0; // grams
    QString description;
    QString dgClass, dgUN, dgQty;
    int conv = 0;
};
