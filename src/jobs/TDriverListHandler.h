#pragma once

#include "jobs/ListenerList.h"
#include "jobs/TdriverDetails.h"
#include "link/ListRefresh.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TListJob;

// An allocated job in the driver cache's index: the driver it counts for and
// the job's key (look the job up again with TDriverJob::lj()).
class TDriverJob {
public:
    int drno = 0;
    int book = 0;
    int bday = 0;
    // The held active job, null when the cache no longer has it.
    TListJob *lj() const;
};

// The driver cache: every driver of the driver file, found by number in one
// step, with the listeners told when a driver changes, the index of allocated
// jobs per driver and the drivers of each despatch list (zone).
class TDriverListHandler {
public:
    using pDriverListHandler = std::function<void(TdriverDetails *driver)>;
    using ListenerId = quint64;
    static constexpr int ChannelCount = 51;

    TDriverListHandler();
    ~TDriverListHandler();
    TDriverListHandler(const TDriverListHandler &) = delete;
    TDriverListHandler &operator=(const TDriverListHandler &) = delete;

    // Takes the driver; a number outside 1..9999 is kept in the list but
    // cannot be looked up. A number already held keeps the first record for look-ups.
    TdriverDetails *AddDriver(std::unique_ptr<TdriverDetails> driver);
    const std::vector<std::unique_ptr<TdriverDetails>> &driverList() const { return m_drivers; }
    // The drivers of a driver file read again (fresh is left empty): a
    // driver held under a number the file still has takes his new record in
    // his place (TdriverDetails::TakeRecord), a new number is added, and the
    // list takes the file's order. A number the file no longer has leaves
    // the list and the look-ups; those drivers are returned. No record is
    // freed before the cache is, so a driver pointer held anywhere stays valid.
    std::vector<TdriverDetails *> TakeRecords(TDriverListHandler &fresh);
    // How many times TakeRecords ran: a panel that remembers which drivers
    // it lists starts again when this moves.
    int recordsTaken() const { return m_recordsTaken; }

    // Null outside 1..9999 or when not loaded.
    TdriverDetails *GetDriverDetails(int drno) const;
    QString GetDriverName(int drno) const;
    // What a despatcher typed: a number 1..9999, else a display number (any case).
    TdriverDetails *ValidateDriverNumber(const QString &text) const;
    // The driver of a display number; 0 when none.
    int GetDriverNumber(const QString &despno) const;
    QString GetDriverDisplayNumber(int drno) const;
    bool GetDriverVisible(int drno) const;
    void AddCompleted(int drno, Currency amount);
    // Every driver's completed total back to 0 (the completed list was cleared).
    void ResetCompletedCharges();
    bool IsOnMyChannel(int drno) const;
    bool IsOnMyChannel(const TdriverDetails *driver) const;
    static bool IsMyZone(int zone);
    int CountVisible() const;

    ListenerId AddDriverListHandler(pDriverListHandler handler);
    void RemoveDriverListHandler(ListenerId id);
    // Tells every driver listener, in registration order, that the driver changed.
    void NotifyDriverChanged(TdriverDetails *driver);

    // ---- index of allocated jobs -----------------------------------------------
    TDriverJob *FindDriverJob(int book, int bday) const;
    TDriverJob *AddDriverJob(int drno, int book, int bday);
    void MoveDriverJob(TDriverJob *e, int drno);
    void RemoveDriverJob(int book, int bday);
    void ClearDriverJobs();
    int DriverJobCount() const { return int(m_jobs.size()); }
    // The index entries that count for a driver.
    std::vector<const TDriverJob *> DriverJobsOf(int drno) const;

    // ---- despatch lists ("mydrvs"), 0..50 ----------------------------------------
    // Keys are the driver number as four-digit text.
    bool ChannelHolds(int channel, const QString &key) const;
    void ChannelAdd(int channel, const QString &key);
    bool ChannelRemove(int channel, const QString &key);
    bool AnyChannelHolds(const QString &key) const;
    void ClearChannels();
    // The keys list channel holds; empty outside 0..50.
    QSet<QString> Channel(int channel) const;

    // ---- whole refreshes of the driver lists -----------------------------------
    // A driver list whose refresh is the whole list, and the keys of what it
    // holds, so that a refresh can take away what it no longer sends.
    struct WholeList {
        ListRefresh<quint64> refresh;
        QSet<quint64> held;
    };
    WholeList vacantList;  // "drvac": drivers standing clear
    WholeList payList;     // "counter": drivers' pay counters
    WholeList messageList; // "lastmess": drivers' last messages
    ListRefresh<quint64> despatchListRefresh; // "mydrvs": list × driver, held in the channels

private:
    static quint64 Key(int book, int bday) { return (quint64(quint32(book)) << 32) | quint32(bday); }
    void Unlink(const TDriverJob *e);

    std::vector<std::unique_ptr<TdriverDetails>> m_drivers;
    std::vector<std::unique_ptr<TdriverDetails>> m_gone; // left by TakeRecords, kept alive
    int m_recordsTaken = 0;
    std::vector<TdriverDetails *> m_lookup; // by number, 0..9999
    ListenerList<TdriverDetails *> m_listeners;
    std::unordered_map<quint64, std::unique_ptr<TDriverJob>> m_jobs;
    std::unordered_map<int, std::vector<TDriverJob *>> m_jobsByDriver;
    std::array<QSet<QString>, ChannelCount> m_channels;
};

// The cache, made by InitDrivers during the login.
extern TDriverListHandler *dlHandler;
// True while a refresh of the driver lists runs.
extern bool refreshing;

// A fresh, empty dlHandler (freeing the old one); tests and InitDrivers call it.
void ResetDriverListHandler();

// Builds dlHandler from the server: the driver file read in batches from
// zelpisam, then the vehicle assignments, the available drivers and the
// top-up values. False only when a read of the driver file got no reply.
bool InitDrivers();
// The same load again into dlHandler (TakeRecords), then every driver
// shown afresh (DriversReloaded). False, changing nothing, when the read got
// no reply or no driver.
bool ReloadDrivers();

// The look-ups every screen uses; safe before the drivers are loaded.
TdriverDetails *GetDriverDetails(int drno);
QString GetDriverName(int drno);
TdriverDetails *ValidateDriverNumber(const QString &text);
int GetDriverNumber(const QString &despno);
QString GetDriverDisplayNumber(int drno);
bool GetDriverVisible(int drno);
bool IsOnMyChannel(int drno);
bool IsMyZone(int zone);
void AddCompleted(int drno, Currency amount);
void ResetCompletedCharges();

// "%.6d%d" of job number and job day: the index key the original kept.
QString JobNumberString(int book, int bday);
