#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace devserver {

class DevServer;

// The development server's GPS trails: `lochist` "list" answers the fixes
// kept for a driver on a job day (the day's integer, as the console sends it).
class TrailServer {
public:
    struct Fix {
        QDateTime time;
        double lat = 0;
        double lon = 0;
        double knots = 0;
        int heading = 0;
    };

    void addFix(int drno, int jobDay, const Fix &fix);
    // Names the place of each fix it answers (its `suburb`); none when unset.
    void setPlaceNamer(std::function<QString(double lat, double lon)> namer) { m_placeNamer = std::move(namer); }
    // The object must outlive the registration.
    void install(DevServer &server);

private:
    struct Entry {
        int drno;
        int jobDay;
        Fix fix;
    };
    QList<Entry> m_fixes;
    std::function<QString(double, double)> m_placeNamer;
};

}
