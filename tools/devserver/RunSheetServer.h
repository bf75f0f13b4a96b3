#pragma once

#include "devserver/DevServer.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace devserver {

class DespatchCommandServer;

// The development server's run sheets and printed-report lists: the
// `runsheet` list and content requests (module "runsheet"), and, on the
// despatch module, the dangerous-goods lines of jobs (`dg` "list", read
// from each held job's `dg` text such as "UN1203 Class 3") and a job's
// barcodes (`track` "listbarcodes", one per piece).
class RunSheetServer {
public:
    struct Action {
        int seq = 0, id = 0, postcode = 0;
        QString address, suburb;
    };
    struct Stop {
        int seq = 0;
        QString address, address2, address3, suburb, state;
        std::vector<Action> actions;
    };
    struct RunSheet {
        int id = 0;
        QString driver;
        QDate date;
        bool active = false;
        QDateTime lastUpdate; // written as seconds since 1970 of its wall clock
        std::vector<Stop> stops;
    };

    explicit RunSheetServer(const DespatchCommandServer *jobs = nullptr);

    void install(DevServer &server);
    // A few run sheets of the day for drivers (their despatch numbers).
    void seed(const QDate &day, const QStringList &drivers);
    void addRunSheet(RunSheet rs) { m_sheets.push_back(std::move(rs)); }
    const std::vector<RunSheet> &runSheets() const { return m_sheets; }

    // The class, UN number and description of a job's `dg` text; empty
    // class when it names none.
    struct Goods {
        QString dgclass, unNumber, description;
    };
    static Goods ReadGoods(const QString &dg);

private:
    Reply handleRunSheet(const Request &r) const;
    Reply handleDangerousGoods(const Request &r) const;
    Reply handleBarcodes(const Request &r) const;

    const DespatchCommandServer *m_jobs;
    std::vector<RunSheet> m_sheets;
};

}
