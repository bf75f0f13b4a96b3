#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One tour the route planner exported and the console has not imported.
struct TPTV {
    QString ptvid;     // EXPH_REFERENCE
    QString ptvname;   // ETPT_EXTID1; the import name once chosen
    QDateTime ptvdate; // ETPT_START_DATETIME
    QString ptvdriver; // ETRE_EXTID1 of the tour's resource, empty when none
    QString ptvvehicle;
    QString ptvmanifest;
    QString ptvdrivefactor;
};

// One job of a tour: its action point and the stop it lies on.
struct PtvTourRow {
    QString orderId;    // ETPA_ORDER_EXTID1
    QString volume, weight;
    QDateTime serviceStart; // ETPA_START_SERVICE_TIME, the planned service start
    double lat = 0, lon = 0;
    int tourpointSequence = -1, drivingPeriod = -1, predDistance = -1, servicePeriod = 0;
    QDateTime stopServiceStart; // ETPS_START_SERVICE_TIME
    // Why the row's numbers cannot be taken (one out of its range); empty when they can.
    QString problem;
};

// Where the planner's export tables are: the site's `ptv` layout option
// (server, database, user, password) and this machine's settings: the Qt SQL
// driver ("PTVSqlDriver", "QODBC" unless set), and for ODBC the driver's name
// ("PTVOdbcDriver", "FreeTDS") and port ("PTVPort", 1433). With "QSQLITE" the
// database names a SQLite file holding the same tables.
struct PtvConnection {
    QString sqlDriver, odbcDriver;
    QString server, database, user, password;
    int port = 1433;

    static PtvConnection FromSettings();
    // The ODBC connection string; every value braced, so none can add keys.
    QString OdbcConnectionString() const;
};

// The planner's export tables through Qt SQL, every value bound, never
// pasted. One connection per object, closed and removed with it.
class PtvDatabase {
public:
    explicit PtvDatabase(const PtvConnection &connection);
    ~PtvDatabase();
    PtvDatabase(const PtvDatabase &) = delete;
    PtvDatabase &operator=(const PtvDatabase &) = delete;

    bool open();
    // The driver's text of the last failure.
    QString lastError() const { return m_error; }

    // The new tours (process code '20', action 'NEW') whose name contains
    // state (same case; empty takes every tour), once per resource row of
    // each (each with its driver); none after an SQL error.
    std::optional<QList<TPTV>> NewTours(const QString &state);
    // A tour's customer stops in planned order; none after an SQL error.
    std::optional<QList<PtvTourRow>> TourRows(const QString &reference);
    // The tour leaves the new tours (process code '50').
    bool MarkImported(const QString &reference);

private:
    QString m_name;
    QString m_sqliteFile; // null unless the tables are in a SQLite file
    QString m_error;
    bool m_open = false;
};
