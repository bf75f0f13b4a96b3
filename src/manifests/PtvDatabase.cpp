/*
 * Reads the route planner's exported tours through Qt SQL and marks the imported ones. A
 * connection is registered under a name of its own, and the methods look it up by that name
 * instead of holding a handle, so the destructor can remove it. open() must succeed first: the
 * queries test m_open and otherwise fail with an empty optional or false, leaving the driver's
 * text in m_error. NewTours gives the references that TourRows and MarkImported take. Numbers out
 * of range do not fail a read; they are reported in the row's problem text for the import to act
 * on.
 */
#include "manifests/PtvDatabase.h"

#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "manifests/ManifestRecords.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

// The left join keeps a tour that has no resource, with a null driver, and repeats a tour once for
// each of its resources. NewTours reads columns 0 and 3 by position, so the order of the select
// list matters.
const char *const kNewTours =
    "Select EXPH_REFERENCE, EXPH_PROCESS_CODE, EXPH_ACTION_CODE, ETRE_EXTID1 from  dbo.EXPH_EXPORT_HEADER LEFT JOIN  "
    "dbo.ETRE_TOUR_RESOURCE ON ETRE_EXPH_REFERENCE = EXPH_REFERENCE where EXPH_PROCESS_CODE='20' and "
    "EXPH_ACTION_CODE = 'NEW'";
const char *const kTourHeader = "Select * from dbo.ETPT_TOUR_HEADER where ETPT_EXPH_REFERENCE = ?";
// TourRows reads these columns by position, so a column put in the middle shifts the later ones.
// The order, by stop and then by place within the stop, becomes the order of the jobs on the
// manifest.
const char *const kTourRows =
    "Select a.ETPA_ORDER_EXTID1, a.ETPA_VOLUME, a.ETPA_WEIGHT, a.ETPA_START_SERVICE_TIME, b.ETPS_LATITUDE, "
    "b.ETPS_LONGITUDE, b.ETPS_TOURPOINT_SEQUENCE, b.ETPS_DRIVING_PERIOD, b.ETPS_ROUTE_DISTANCE, b.ETPS_PRED_DISTANCE, "
    "b.ETPS_START_SERVICE_TIME, b.ETPS_SERVICE_PERIOD from dbo.ETPA_TOUR_ACTIONPOINT a INNER JOIN dbo.ETPS_TOUR_STOP b "
    "ON  (a.ETPA_ETPS_EXPH_REFERENCE = b.ETPS_EXPH_REFERENCE AND a.ETPA_ETPS_TOURPOINT_SEQUENCE = "
    "b.ETPS_TOURPOINT_SEQUENCE) where a.ETPA_ETPS_EXPH_REFERENCE = ? AND a.ETPA_LOCATION_FUNCTION='CUSTOMER' ORDER BY "
    "a.ETPA_ETPS_TOURPOINT_SEQUENCE, a.ETPA_POS_IN_TOURPOINT";
// Code '50' takes the tour out of the '20' that kNewTours asks for, so the next import does not
// offer it again.
const char *const kMarkImported = "Update dbo.EXPH_EXPORT_HEADER set EXPH_PROCESS_CODE='50' where EXPH_REFERENCE = ?";

// The planner's date-time columns: a date-time the driver has read, or the
// text "YYYY-MM-DD HH:NN:SS".
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    return AnsiDateStrToDate(v.toString());
}

// A whole number the planner gave: none for an empty value or one that is
// no number; a number outside low..high (or no finite one) is out of range.
struct Number {
    // When inRange is false, value holds the caller's "none" figure, so the field stays usable
    // beside the problem text.
    int value = 0;
    bool inRange = true;
};

// A fraction is cut towards zero, so 12.7 gives 12. With none and low both -1, an empty value
// gives -1 in range, while -5 gives -1 out of range.
Number integerOf(const QVariant &v, int none, qint64 low)
{
    // Tested before the conversion, because a null of a numeric column can convert to 0 and would
    // then pass for a figure the planner gave.
    if (v.isNull())
        return {none, true};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return {none, true};
    // Compared as a double first: converting one out of range is undefined.
    if (!std::isfinite(d) || d < double(low) || d > double(std::numeric_limits<int>::max()))
        return {none, false};
    return {int(d), true};
}

QString OutOfRange(const char *column, const QVariant &value, const QString &orderId)
{
    // The three values go into one arg call, so a "%1" inside an order id is not taken for a place
    // marker.
    return QStringLiteral("%1 %2 of order \"%3\" is out of range")
        .arg(QLatin1String(column), value.toString(), orderId);
}

// A null or a text that is no number converts to 0 and counts as in range. Only a figure beyond
// the limit, or one that is not finite, clears inRange: with limit 90, 90 passes and 90.5 gives 0
// and false.
double degreesOf(const QVariant &v, double limit, bool *inRange)
{
    const double d = v.toDouble();
    *inRange = std::isfinite(d) && std::abs(d) <= limit;
    return *inRange ? d : 0;
}

// ODBC ends a braced value at a single "}", so one inside the value is doubled: "a}b" becomes
// "{a}}b}". Without this a password holding "};" would end early and its rest would be read as
// further keys.
QString braced(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

}

PtvConnection PtvConnection::FromSettings()
{
    PtvConnection c;
    const platform::Registry key = BrelvinKey();
    // The driver names are trimmed because they must match an installed driver's name; the server,
    // database, user and password are taken as they stand.
    c.sqlDriver = key.readString(QStringLiteral("PTVSqlDriver"), QStringLiteral("QODBC")).trimmed();
    c.odbcDriver = key.readString(QStringLiteral("PTVOdbcDriver"), QStringLiteral("FreeTDS")).trimmed();
    c.port = key.readInteger(QStringLiteral("PTVPort"), 1433);
    c.server = __global_ptvserver;
    c.database = __global_ptvdatabase;
    c.user = __global_ptvuser;
    c.password = __global_ptvpassword;
    return c;
}

// With port 1433, "db1" gives SERVER={db1};PORT={1433}; while "db1,1444" gives
// SERVER={db1};PORT={1444}; and "db1\X" keeps its whole name and gets no PORT. A port of 0 or
// below also leaves PORT out.
QString PtvConnection::OdbcConnectionString() const
{
    QString host = server, hostPort = port > 0 ? QString::number(port) : QString();
    // "host,port" names its own port; "host\instance" is found by name.
    if (const qsizetype comma = server.indexOf(QLatin1Char(',')); comma >= 0) {
        host = server.left(comma);
        hostPort = server.mid(comma + 1).trimmed();
    } else if (server.contains(QLatin1Char('\\'))) {
        hostPort.clear();
    }
    QString text = QStringLiteral("DRIVER=%1;SERVER=%2;").arg(braced(odbcDriver), braced(host));
    if (!hostPort.isEmpty())
        text += QStringLiteral("PORT=%1;").arg(braced(hostPort));
    // Filled by one arg call, so a password holding "%1" or "%2" goes in unchanged.
    text += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;").arg(braced(database), braced(user), braced(password));
    return text;
}

PtvDatabase::PtvDatabase(const PtvConnection &c)
{
    // Qt replaces a connection when another is added under the same name, so the counter gives
    // each object a different one; it is atomic so that objects made on different threads do not
    // share a number.
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("corvane-ptv-%1").arg(++serial);
    QSqlDatabase db = QSqlDatabase::addDatabase(c.sqlDriver, m_name);
    if (c.sqlDriver.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0) {
        // SQLite names the planner's schema by attaching the file as "dbo".
        db.setDatabaseName(QStringLiteral(":memory:"));
        // The file is only remembered here. The connection itself is an in-memory database, and
        // open() attaches the file to it, so the same "dbo." statements run on both kinds of
        // driver.
        m_sqliteFile = c.database;
    } else {
        // The ODBC driver takes a whole connection string in place of a data source name.
        db.setDatabaseName(c.OdbcConnectionString());
    }
}

PtvDatabase::~PtvDatabase()
{
    {
        // The handle lives in its own block because removeDatabase needs the handles to the
        // connection gone first; otherwise Qt warns and the connection's queries stop working. The
        // false keeps the lookup from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

// m_open is set only at the very end, after the attach where there is one, so a half-opened
// connection is not used by the queries.
bool PtvDatabase::open()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isValid()) {
        m_error = QStringLiteral("The SQL driver is not installed");
        return false;
    }
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    if (!m_sqliteFile.isNull()) {
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS dbo"));
        attach.addBindValue(m_sqliteFile);
        // An empty name is refused before the statement runs, since SQLite would attach a new
        // temporary database for it and the open would seem to succeed.
        if (m_sqliteFile.isEmpty() || !attach.exec()) {
            m_error = attach.lastError().text();
            db.close();
            return false;
        }
    }
    m_open = true;
    return true;
}

// Works in two passes: the list of references and drivers first, then the headers. Two resource
// rows for tour A and one for B give three tours from two header reads. A failure in either pass
// gives no list at all, not a partial one.
std::optional<QList<TPTV>> PtvDatabase::NewTours(const QString &state)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery exports(db);
    exports.setForwardOnly(true);
    if (!m_open || !exports.exec(QString::fromLatin1(kNewTours))) {
        m_error = exports.lastError().text();
        return std::nullopt;
    }
    // Read whole before the next statement: a SQL Server connection over
    // ODBC carries one open result at a time.
    QList<std::pair<QString, QString>> resources;
    while (exports.next())
        resources.append({exports.value(0).toString().trimmed(), exports.value(3).toString().trimmed()});
    // next() returns false both at the end and on a failed fetch, so the error is asked for to
    // tell a short list from a complete one.
    if (exports.lastError().isValid()) {
        m_error = exports.lastError().text();
        return std::nullopt;
    }
    exports.finish();

    QList<TPTV> tours;
    // Each tour's header is read once; a tour with several resources is
    // offered once per resource, under each driver's name.
    QHash<QString, std::optional<TPTV>> headers;
    QSqlQuery header(db);
    header.setForwardOnly(true);
    header.prepare(QString::fromLatin1(kTourHeader));
    for (const auto &[reference, driver] : resources) {
        auto known = headers.find(reference);
        if (known == headers.end()) {
            header.bindValue(0, reference);
            if (!header.exec()) {
                m_error = header.lastError().text();
                return std::nullopt;
            }
            // Stays empty when the tour has no header or its name does not contain state. The
            // empty result is stored as well, so the tour's other resource rows skip it without
            // another read.
            std::optional<TPTV> read;
            if (header.next()) {
                const QSqlRecord r = header.record();
                TPTV t;
                t.ptvid = reference;
                // The header is selected with "*", so its columns are found by name and their
                // order in the table does not matter.
                t.ptvname = header.value(r.indexOf(QStringLiteral("ETPT_EXTID1"))).toString().trimmed();
                t.ptvdate = dateTimeOf(header.value(r.indexOf(QStringLiteral("ETPT_START_DATETIME"))));
                t.ptvvehicle = header.value(r.indexOf(QStringLiteral("ETPT_VEHICLE_EXTID1"))).toString().trimmed();
                t.ptvmanifest = t.ptvname;
                t.ptvdrivefactor = header.value(r.indexOf(QStringLiteral("ETPT_DRIVING_TIME_FACTOR"))).toString().trimmed();
                if (state.isEmpty() || t.ptvname.contains(state, Qt::CaseSensitive))
                    read = t;
            }
            // Frees the result before the prepared statement runs again for the next reference.
            header.finish();
            known = headers.insert(reference, read);
        }
        if (!*known)
            continue;
        // A copy, so that setting the driver leaves the stored header unchanged for the tour's
        // next resource.
        TPTV t = **known;
        t.ptvdriver = driver;
        tours << t;
    }
    return tours;
}

std::optional<QList<PtvTourRow>> PtvDatabase::TourRows(const QString &reference)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    q.prepare(QString::fromLatin1(kTourRows));
    q.addBindValue(reference);
    if (!m_open || !q.exec()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    QList<PtvTourRow> rows;
    while (q.next()) {
        PtvTourRow row;
        row.orderId = q.value(0).toString().trimmed();
        row.volume = q.value(1).toString().trimmed();
        row.weight = q.value(2).toString().trimmed();
        row.serviceStart = dateTimeOf(q.value(3));
        bool latOk = false, lonOk = false;
        row.lat = degreesOf(q.value(4), 90, &latOk);
        row.lon = degreesOf(q.value(5), 180, &lonOk);
        // When both degrees are out of range the latitude is the one named.
        if (!latOk || !lonOk)
            row.problem = OutOfRange(latOk ? "ETPS_LONGITUDE" : "ETPS_LATITUDE", q.value(latOk ? 5 : 4), row.orderId);
        // -1 stands for a figure the planner did not give.
        const struct {
            int column;
            const char *name;
            int *field;
            // Serves twice: as the value for a missing figure and as the lowest one accepted, so a
            // service period must be 0 or more and the others -1 or more.
            int none;
        } figures[] = {{6, "ETPS_TOURPOINT_SEQUENCE", &row.tourpointSequence, -1},
                       {7, "ETPS_DRIVING_PERIOD", &row.drivingPeriod, -1},
                       {9, "ETPS_PRED_DISTANCE", &row.predDistance, -1},
                       {11, "ETPS_SERVICE_PERIOD", &row.servicePeriod, 0}};
        for (const auto &f : figures) {
            const Number n = integerOf(q.value(f.column), f.none, f.none);
            *f.field = n.value;
            // The first problem found is kept, so a bad coordinate is reported ahead of a bad
            // figure.
            if (!n.inRange && row.problem.isEmpty())
                row.problem = OutOfRange(f.name, q.value(f.column), row.orderId);
        }
        row.stopServiceStart = dateTimeOf(q.value(10));
        rows << row;
    }
    // A fetch that breaks off must not pass for a shorter tour, whose missing jobs would be left
    // off the manifest without a word.
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    return rows;
}

// True says that the statement ran; the number of rows it changed is not looked at.
bool PtvDatabase::MarkImported(const QString &reference)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QString::fromLatin1(kMarkImported));
    q.addBindValue(reference);
    if (!m_open || !q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}
