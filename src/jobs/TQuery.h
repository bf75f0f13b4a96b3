#pragma once

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

// One item of the pushed list "query": a query thread's line about a job, or a
// driver's request to log off. In its own namespace: the query history window
// has a different record of the same name.
namespace query {

class TQuery {
public:
    TQuery() = default;
    // A record of an item element of the list "query"; a driver the driver
    // cache knows shows by its displayed number.
    static TQuery fromXML(const pugi::xml_node &element);

    int id = 0;
    int subid = 0;
    QString fromoptr; // at most 10; an operator, or "Drv " and a displayed driver number
    QString tooptr;   // at most 10
    int jobno = 0;
    int date = 0;     // job day integer
    QString data;
    QDateTime time;
    QString drno;     // at most 10; the driver as shown, empty for none
    int dno = 0;      // driver number, 0 for none
    QString userno;   // at most 30
    QDateTime opened;
    bool flgNotify = false;
    bool flgDriverRequest = false;
    QString claimed;  // at most 10
    int raised = 0;
    int destination = 0;
};

}
