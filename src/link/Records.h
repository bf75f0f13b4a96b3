#pragma once

#include "link/Currency.h"

#include <QString>
#include <QStringList>

// The small reference records shared across the console. Colours are
// 0x00BBGGRR values.

// A vehicle type.
class TVehicle {
public:
    QString code; // at most 10 characters
    QString name; // at most 40
};

// A note code.
class TNoteCodes {
public:
    QString code; // at most 10
    QString name; // at most 40
};

// Minutes allowed before a pickup of a service is late.
class TLatePU {
public:
    QString serv; // at most 5
    int min = 0;
};

// A bike rider's rate for a service.
class TBikeRate {
public:
    QString serv; // at most 5
    Currency value;
};

class TServAreaName {
public:
    int servno = 0;
    QString name;
    bool sorted = false;
};

// A zone of suburbs.
class TAreaZone {
public:
    QStringList list; // suburb numbers
    int advNotice = 0;
};

// A colour zone or a rank.
class TColourZone {
public:
    QStringList list;
    int colour = 0;
    int bcolour = 0;
};

// How one service area shows in the channel selection.
class TAreaOrder {
public:
    int num = 0;
    bool colourSuburb = false;
    bool sortByZone = false;
    bool showAddr = false;
};

class TGeoFence {
public:
    int id = 0;
    QString clno;
    QString name;
    double glat = 0;
    double glong = 0;
    int gradius = 0; // metres
};

// One condition of a job filter.
class TJobFilter {
public:
    QString value;
    int filter = 0; // the filter type
};

// A driver reminder rule.
class TReminderService {
public:
    QString code;
    int table = 0;
    int perc1 = 0;
    int perc2 = 0;
    int min1 = 0;
    int min2 = 0;
};
