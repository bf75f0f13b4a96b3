#pragma once

#include <QString>
#include <QtGlobal>

// One goods line of the cubic calculator; the job form keeps them and sends
// them with a job replacement.
struct TCubic {
    qint64 items = 0;
    qint64 length = 0, width = 0, height = 0; // whole centimetres
    double area = 0;    // cubic metres of all items
    double weight = 0;  // dead weight of the line in grams
    double cweight = 0; // carried with the line, never worked out here
    QString description;
    QString dgClass, dgUN, dgQty;
    qint64 conv = 0; // kg per cubic metre; 0 or less takes the default
};
