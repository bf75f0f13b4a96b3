/*
 * Writes planned tours into a SQLite database and builds a sample set of them from a day's jobs.
 * WriteDevelopmentTours starts a new file, shares the jobs over fixed plans and hands the tours to
 * WritePtvTours, which creates the tables and inserts the rows in one transaction. The tour
 * reference ties the rows of the five tables together. Each piece of work opens its own
 * Connection, and database handles and queries must be gone before that is destroyed. AddPtvOption
 * separately puts the file's path into the served layout.
 */
#include "devserver/PtvTourFile.h"

#include "devserver/BoardServer.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <iterator>

namespace devserver {

namespace {

// The inserts below give values by position with no column names, so a column added or moved here
// needs the same change there. No table has a key, so writing the same tour twice adds its rows
// twice.
const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS EXPH_EXPORT_HEADER (EXPH_REFERENCE TEXT, EXPH_PROCESS_CODE TEXT, EXPH_ACTION_CODE TEXT)",
    "CREATE TABLE IF NOT EXISTS ETRE_TOUR_RESOURCE (ETRE_EXPH_REFERENCE TEXT, ETRE_EXTID1 TEXT)",
    "CREATE TABLE IF NOT EXISTS ETPT_TOUR_HEADER (ETPT_EXPH_REFERENCE TEXT, ETPT_EXTID1 TEXT, ETPT_START_DATETIME TEXT, "
    "ETPT_VEHICLE_EXTID1 TEXT, ETPT_DRIVING_TIME_FACTOR TEXT)",
    "CREATE TABLE IF NOT EXISTS ETPA_TOUR_ACTIONPOINT (ETPA_ETPS_EXPH_REFERENCE TEXT, ETPA_ETPS_TOURPOINT_SEQUENCE "
    "INTEGER, ETPA_POS_IN_TOURPOINT INTEGER, ETPA_ORDER_EXTID1 TEXT, ETPA_VOLUME TEXT, ETPA_WEIGHT TEXT, "
    "ETPA_START_SERVICE_TIME TEXT, ETPA_LOCATION_FUNCTION TEXT)",
    "CREATE TABLE IF NOT EXISTS ETPS_TOUR_STOP (ETPS_EXPH_REFERENCE TEXT, ETPS_TOURPOINT_SEQUENCE INTEGER, "
    "ETPS_LATITUDE REAL, ETPS_LONGITUDE REAL, ETPS_DRIVING_PERIOD INTEGER, ETPS_ROUTE_DISTANCE INTEGER, "
    "ETPS_PRED_DISTANCE INTEGER, ETPS_START_SERVICE_TIME TEXT, ETPS_SERVICE_PERIOD INTEGER)",
};

QString sqlTime(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

// A connection of its own for one piece of work, removed afterwards.
class Connection {
public:
    // The serial number gives each connection a name of its own, since Qt replaces an existing
    // connection when its name is added again. Nothing is opened here.
    explicit Connection(const QString &path)
    {
        static std::atomic<int> serial{0};
        m_name = QStringLiteral("devserver-ptv-%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
    }
    ~Connection()
    {
        {
            // The handle lives in its own block because removeDatabase needs every QSqlDatabase
            // copy of the connection gone. Passing false keeps a connection that was never used
            // from being opened just to be closed.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // The first call opens the file, as QSqlDatabase::database does by default, so isOpen on the
    // result tells whether that worked.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }

private:
    QString m_name;
};

bool run(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

}

bool WritePtvTours(const QString &path, const QList<PtvTour> &tours, QString *error)
{
    Connection c(path);
    QSqlDatabase db = c.db();
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The rows go in together: an early return below skips the commit, and SQLite drops
    // uncommitted rows when the connection closes.
    db.transaction();
    for (const char *table : kTables) {
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(table));
        if (!run(q, error))
            return false;
    }
    for (const PtvTour &t : tours) {
        QSqlQuery h(db);
        h.prepare(QStringLiteral("INSERT INTO EXPH_EXPORT_HEADER VALUES (?, ?, ?)"));
        h.addBindValue(t.reference);
        h.addBindValue(t.processCode);
        h.addBindValue(t.actionCode);
        if (!run(h, error))
            return false;
        for (const QString &driver : t.drivers) {
            QSqlQuery r(db);
            r.prepare(QStringLiteral("INSERT INTO ETRE_TOUR_RESOURCE VALUES (?, ?)"));
            r.addBindValue(t.reference);
            r.addBindValue(driver);
            if (!run(r, error))
                return false;
        }
        QSqlQuery p(db);
        p.prepare(QStringLiteral("INSERT INTO ETPT_TOUR_HEADER VALUES (?, ?, ?, ?, ?)"));
        p.addBindValue(t.reference);
        p.addBindValue(t.name);
        p.addBindValue(sqlTime(t.start));
        p.addBindValue(t.vehicle);
        p.addBindValue(t.driveFactor);
        if (!run(p, error))
            return false;
        // The depot the tour leaves from is a stop too, but not a customer's.
        QSqlQuery depot(db);
        depot.prepare(QStringLiteral("INSERT INTO ETPA_TOUR_ACTIONPOINT VALUES (?, 0, 0, '', '', '', ?, 'DEPOT')"));
        depot.addBindValue(t.reference);
        depot.addBindValue(sqlTime(t.start));
        if (!run(depot, error))
            return false;
        // Sequence numbers start at 1 because 0 is the depot's row. Each stop gets one action
        // point and one tour stop under the same reference and sequence; the depot has only an
        // action point.
        for (qsizetype i = 0; i < t.stops.size(); ++i) {
            const PtvTour::Stop &s = t.stops[i];
            QSqlQuery a(db);
            a.prepare(QStringLiteral("INSERT INTO ETPA_TOUR_ACTIONPOINT VALUES (?, ?, 0, ?, ?, ?, ?, 'CUSTOMER')"));
            a.addBindValue(t.reference);
            a.addBindValue(int(i + 1));
            a.addBindValue(s.orderId);
            a.addBindValue(s.volume);
            a.addBindValue(s.weight);
            a.addBindValue(sqlTime(s.serviceStart));
            if (!run(a, error))
                return false;
            QSqlQuery st(db);
            st.prepare(QStringLiteral("INSERT INTO ETPS_TOUR_STOP VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            st.addBindValue(t.reference);
            st.addBindValue(int(i + 1));
            st.addBindValue(s.lat);
            st.addBindValue(s.lon);
            st.addBindValue(s.drivingPeriod);
            // The one distance fills both the route and the predicted distance column.
            st.addBindValue(s.predDistance);
            st.addBindValue(s.predDistance);
            st.addBindValue(sqlTime(s.serviceStart));
            st.addBindValue(s.servicePeriod);
            if (!run(st, error))
                return false;
        }
    }
    return db.commit();
}

QString PtvProcessCode(const QString &path, const QString &reference)
{
    Connection c(path);
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT EXPH_PROCESS_CODE FROM EXPH_EXPORT_HEADER WHERE EXPH_REFERENCE = ?"));
    q.addBindValue(reference);
    // A failed query and an unknown reference both give the empty string.
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString();
}

bool WriteDevelopmentTours(const QString &path, const QList<std::pair<int, int>> &jobs, QString *error)
{
    // An earlier run's file goes first, since WritePtvTours would add to its tables.
    QFile::remove(path);
    struct Plan {
        const char *reference, *name;
        QStringList drivers;
        int jobs;
        QTime start;
    };
    const Plan plans[] = {{"DEV-1001", "NORTH AM", {QStringLiteral("Sam")}, 6, QTime(8, 0)},
                          {"DEV-1002", "SOUTH PM", {QStringLiteral("Lee")}, 5, QTime(12, 30)},
                          {"DEV-1003", "CITY LATE", {QStringLiteral("Kim"), QStringLiteral("Jo")}, 4, QTime(15, 0)}};
    // A day with fewer free jobs than the plans want shares them out, a job
    // to each tour in turn, so that every tour (the one of two drivers too)
    // has work to import.
    int wanted[std::size(plans)] = {};
    // Each round gives one job to every plan that still has room. Seven jobs become 3, 2 and 2;
    // twenty fill the plans at 6, 5 and 4 and leave five unused, and the round that gives nothing
    // ends the loop.
    for (qsizetype left = jobs.size(), given = 1; left > 0 && given > 0;) {
        given = 0;
        for (size_t i = 0; i < std::size(plans) && left > 0; ++i)
            if (wanted[i] < plans[i].jobs) {
                ++wanted[i];
                --left;
                ++given;
            }
    }
    QList<PtvTour> tours;
    qsizetype next = 0;
    for (size_t planIndex = 0; planIndex < std::size(plans); ++planIndex) {
        const Plan &p = plans[planIndex];
        PtvTour t;
        t.reference = QString::fromLatin1(p.reference);
        t.name = QString::fromLatin1(p.name);
        t.drivers = p.drivers;
        t.vehicle = QStringLiteral("VAN%1").arg(tours.size() + 1);
        t.driveFactor = QStringLiteral("1.1");
        // The position in jobs runs on across the plans, so each tour takes the entries after the
        // previous tour's and no entry is used twice.
        for (int i = 0; i < wanted[planIndex] && next < jobs.size(); ++i, ++next) {
            const auto [book, bday] = jobs[next];
            const QDate day = DateFromJobDay(bday);
            if (!t.start.isValid())
                t.start = QDateTime(day, p.start);
            PtvTour::Stop s;
            s.orderId = QStringLiteral("CVC_%1_%2").arg(book).arg(day.toString(QStringLiteral("yyyyMMdd")));
            // Stops are 25 minutes apart: from 8:00 they fall at 8:25, 8:50 and so on.
            s.serviceStart = QDateTime(day, p.start).addSecs(60 * 25 * (i + 1));
            s.lat = -33.87 + 0.01 * i;
            s.lon = 151.21 - 0.01 * i;
            s.drivingPeriod = 600 + 60 * i;
            s.predDistance = 4200 + 900 * i;
            s.servicePeriod = 10;
            s.weight = QString::number(20 + 5 * i);
            t.stops << s;
        }
        // Skipping empty tours also keeps the insert below valid, as position 1 needs at least one
        // stop before it.
        if (t.stops.isEmpty())
            continue;
        // An order the planner knows and the console does not.
        if (tours.isEmpty())
            t.stops.insert(1, PtvTour::Stop{QStringLiteral("CVC_999999_%1").arg(t.start.date().toString(QStringLiteral("yyyyMMdd"))),
                                            t.start.addSecs(1800), -33.9, 151.2, -1, -1, 5, {}, {}});
        tours << t;
    }
    return WritePtvTours(path, tours, error);
}

bool AddPtvOption(BoardServer &board, const QString &path, QString *error)
{
    QFile f(QDir(DataDir() + QStringLiteral("/layout")).filePath(QStringLiteral("despatch.xml")));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    // The entry goes in as text just before the first closing options tag, which leaves the rest
    // of the layout as it was.
    const qsizetype end = text.indexOf(QStringLiteral("</options>"));
    if (end < 0) {
        if (error)
            *error = QStringLiteral("The layout has no options");
        return false;
    }
    text.insert(end, QStringLiteral("  <ptv server=\"\" database=\"%1\" user=\"\" password=\"\" state=\"\"/>\n  ")
                         .arg(XmlEscaped(path)));
    // The board gets the changed text; the layout file on disk was opened for reading and stays as
    // it is.
    board.setFile(QStringLiteral("despatch.xml"), text);
    return true;
}

}
