#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

namespace devserver {

class DevServer;
class ListServer;
struct ListItem;
class RefDataServer;
struct PayShare;

// One record as the lists and the driver file carry it: an element with its
// attributes in order and, for jobs, the stop elements inside it.
struct ListRecord {
    QString element;
    QList<QPair<QString, QString>> attributes;
    QStringList children; // XML of child elements

    ListRecord() = default;
    explicit ListRecord(const QString &name) : element(name) {}
    // Replaces the attribute's value (any case) or appends it.
    ListRecord &set(const QString &name, const QString &value);
    ListRecord &set(const QString &name, int value) { return set(name, QString::number(value)); }
    QString value(const QString &name) const;
    int number(const QString &name) const { return value(name).toInt(); }
    QString xml() const;
    // A record read back from its XML (a list item's content): the element,
    // its attributes and its child elements; nothing when the text holds no
    // element.
    static std::optional<ListRecord> read(const QString &xml);
};

// The development server's job lists ("joblist", "complete") and driver
// lists ("drloc", "drvac", "counter", "mydrvs", "lastmess", "driver",
// "drrego"), kept here and pushed through the list port as the despatch
// server pushes them, and the answers of the console's driver load.
class DespatchListStore {
public:
    // The store dresses the list port's jobs with their drivers' despatch
    // numbers for as long as it lives.
    explicit DespatchListStore(ListServer &lists);
    ~DespatchListStore();
    DespatchListStore(const DespatchListStore &) = delete;
    DespatchListStore &operator=(const DespatchListStore &) = delete;

    // Replaces everything with a small day: drivers, their positions and
    // lists, active and completed jobs.
    void seed(const QDate &day);
    void clear();

    // ---- the job lists; jobs are keyed by (book, bday), the item's id and subid.
    static ListRecord job(int book, int bday);
    // One Insert item: a new job or new values of a held one.
    void putJob(const QString &list, const ListRecord &job);
    // One bulk message of Insert items.
    void putJobs(const QString &list, const QList<ListRecord> &jobs);
    void deleteJob(const QString &list, int book, int bday);
    void clearJobs(const QString &list);
    // The job leaves "joblist" and enters "complete" with its completion time.
    bool completeJob(int book, int bday, const QDateTime &completed);
    // Sends subscribers "refreshing", every item and "refreshed" in one bulk.
    void refresh(const QString &list);
    QList<ListRecord> jobs(const QString &list) const;
    const ListRecord *findJob(const QString &list, int book, int bday) const;
    // The job element the list port holds now, commands on it included;
    // empty when that list does not hold the job.
    QString heldJob(const QString &list, int book, int bday) const;

    // ---- the driver lists: one Insert or Delete item each.
    void putDriverItem(const QString &list, int id, int subid, const QString &content = QString());
    void deleteDriverItem(const QString &list, int id, int subid, const QString &content = QString());
    void putLocation(const ListRecord &drloc); // "drloc", id the driver
    void addToDespatchList(int drno, int list);      // "mydrvs"
    void removeFromDespatchList(int drno, int list);
    void setLoggedOn(int drno, bool on);             // "driver"
    // A completed job's pay moves between the drivers' counters ("counter").
    void movePay(const PayShare &from, const PayShare &to);

    // ---- the driver load
    // A driver-file record (dr_number, dr_fname…), replacing one of that number.
    void addDriver(const ListRecord &record);
    // Many at once: the available-drivers file is written once, not per driver.
    void addDrivers(const QList<ListRecord> &records);
    QList<ListRecord> drivers() const;
    // The driver file without that driver (one who left).
    void removeDriver(int drno);
    void setVehicle(int drno, const QString &vehicleType);
    // The top-up values as the server sends them (cents, minutes).
    void setTopUp(int drno, const ListRecord &values);
    // The available-drivers file; by default every driver.
    void setAvailableDrivers(const QList<int> &drnos);
    // The driver file read (zelpisam "driver"), the vehicle assignments and
    // top-ups (despatch), and the available-drivers file, through files when
    // given (else a handler of its own for that file).
    void install(DevServer &server, RefDataServer *files = nullptr);
    // Every login's reading position back to the first driver.
    void rewindDriverReads() { m_cursors.clear(); }
    QString availableDriversXml() const;

private:
    using Key = std::pair<int, int>;
    std::map<Key, ListRecord> &jobList(const QString &list);
    // Keeps the job in the list and gives the Insert item that carries it.
    ListItem keepJob(const QString &list, const ListRecord &job);
    // The available-drivers file, when the files are served.
    void publishAvailableDrivers();
    // A job record of "joblist" or "complete" as the server sends it: with
    // `despno` and `despno2`, the despatch numbers of its drivers, as the
    // driver file gives them (none without a driver).
    QString withDespatchNumbers(const QString &list, const QString &content) const;
    QString despatchNumber(int drno) const;

    ListServer &m_lists;
    std::map<QString, std::map<Key, ListRecord>> m_jobs; // by lower-case list name
    std::map<int, ListRecord> m_drivers;                 // by number
    std::map<int, QString> m_vehicles;
    std::map<int, ListRecord> m_topUps;
    // The load reply's records, made again only after a top-up changed.
    QString m_topUpsXml;
    bool m_topUpsChanged = true;
    QList<int> m_available;
    bool m_availableSet = false;
    QHash<QString, int> m_cursors; // session -> drivers already read
    RefDataServer *m_files = nullptr;
};

}
