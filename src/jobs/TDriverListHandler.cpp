/*
 * Keeps the driver records and answers look-ups by number, display number and despatch list. One
 * list owns the records in file order and a table indexed by driver number points into it, so the
 * two must change together. Two further maps index the allocated jobs, one owning the entries by
 * job key, the other pointing to them by driver. Entries hold keys instead of jobs, and the job is
 * fetched from the job cache when asked for. The free functions at the end forward to the handler,
 * and those that need the global object give a neutral answer while it is null.
 */
#include "jobs/TDriverListHandler.h"

#include "jobs/LateCounts.h"
#include "jobs/ListRefData.h"
#include "link/Preferences.h"
#include "jobs/TJobListHandler.h"

#include <algorithm>

TDriverListHandler *dlHandler = nullptr;
bool refreshing = false;

void ResetDriverListHandler()
{
    // Frees the records, the listeners and the job index with the handler, so driver pointers
    // taken before this call are no longer valid and listeners must register again.
    delete dlHandler;
    dlHandler = new TDriverListHandler;
    refreshing = false;
    latecounts::Reset();
}

QString JobNumberString(int book, int bday)
{
    // Only the job number is padded: book 123 and bday 45000 give "00012345000".
    return QStringLiteral("%1%2").arg(book, 6, 10, QLatin1Char('0')).arg(bday);
}

TListJob *TDriverJob::lj() const
{
    // Looked up afresh at each call, since the active job may have been deleted or cleared since
    // the last one.
    return jlHandler ? jlHandler->GetActiveJob(book, bday) : nullptr;
}

// One slot more than the highest number lets a driver number index the table directly.
TDriverListHandler::TDriverListHandler() : m_lookup(MaxDriverNumber + 1, nullptr) {}

TDriverListHandler::~TDriverListHandler() = default;

TdriverDetails *TDriverListHandler::AddDriver(std::unique_ptr<TdriverDetails> driver)
{
    // Taken before the move empties driver. The record stays at its heap address when m_drivers
    // grows, so the pointers in m_lookup hold.
    TdriverDetails *d = driver.get();
    m_drivers.push_back(std::move(driver));
    if (IsDriverNumber(d->drNumber) && !m_lookup[d->drNumber])
        m_lookup[d->drNumber] = d;
    return d;
}

std::vector<TdriverDetails *> TDriverListHandler::TakeRecords(TDriverListHandler &fresh)
{
    // Remembers the old list order, which the hash map loses, so that the drivers who left are
    // returned in that order.
    std::vector<const TdriverDetails *> before;
    std::unordered_map<const TdriverDetails *, std::unique_ptr<TdriverDetails>> held;
    for (auto &d : m_drivers) {
        before.push_back(d.get());
        held.emplace(d.get(), std::move(d));
    }
    m_drivers.clear();
    std::vector<TdriverDetails *> lookup(MaxDriverNumber + 1, nullptr);
    for (auto &record : fresh.m_drivers) {
        const int n = record->drNumber;
        const bool first = IsDriverNumber(n) && !lookup[n];
        // Only the first new record of a number takes over the held one; a duplicate becomes a
        // record of its own. With 12, 40 and 50 held and a file of 40, 12, 77, drivers 40 and 12
        // keep their addresses, 77 is added and 50 is gone.
        TdriverDetails *kept = first ? m_lookup[n] : nullptr;
        if (kept) {
            kept->TakeRecord(std::move(*record));
            // Moves the ownership, not the object, so kept stays valid. Since first holds once per
            // number, the same entry is not taken from held twice.
            m_drivers.push_back(std::move(held[kept]));
            held.erase(kept);
        } else {
            m_drivers.push_back(std::move(record));
        }
        if (first)
            lookup[n] = m_drivers.back().get();
    }
    fresh.m_drivers.clear();
    // The old pointers would lead to records that are now owned here or already freed.
    fresh.m_lookup.assign(fresh.m_lookup.size(), nullptr);
    m_lookup = std::move(lookup);
    std::vector<TdriverDetails *> gone;
    // What is still in held found no successor, which includes old records the look-up table did
    // not point to, such as duplicates.
    for (const TdriverDetails *d : before)
        if (const auto it = held.find(d); it != held.end()) {
            gone.push_back(it->second.get());
            m_gone.push_back(std::move(it->second));
        }
    ++m_recordsTaken;
    return gone;
}

TdriverDetails *TDriverListHandler::GetDriverDetails(int drno) const
{
    return IsDriverNumber(drno) ? m_lookup[drno] : nullptr;
}

QString TDriverListHandler::GetDriverName(int drno) const
{
    const TdriverDetails *d = GetDriverDetails(drno);
    return d ? d->drname : QString();
}

TdriverDetails *TDriverListHandler::ValidateDriverNumber(const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return nullptr;
    bool ok = false;
    const int n = t.toInt(&ok);
    // A number in range ends the search even when no driver holds it; it is not tried as a display
    // number. A number out of range goes on to the comparison by text.
    if (ok && IsDriverNumber(n))
        return m_lookup[n];
    for (const auto &d : m_drivers)
        if (d->despno.compare(t, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

int TDriverListHandler::GetDriverNumber(const QString &despno) const
{
    if (despno.isEmpty())
        return 0;
    const int a = DisplayNumberValue(despno);
    for (const auto &d : m_drivers) {
        const int b = DisplayNumberValue(d->despno);
        // Values are compared only when both are at least 1; otherwise the texts must match,
        // without regard to case. The first match in list order wins.
        const bool match = (a < 1 || b < 1) ? d->despno.compare(despno, Qt::CaseInsensitive) == 0 : a == b;
        if (match)
            return d->drNumber;
    }
    return 0;
}

QString TDriverListHandler::GetDriverDisplayNumber(int drno) const
{
    const TdriverDetails *d = GetDriverDetails(drno);
    // The plain number is shown for an unknown driver, for one whose display number has the same
    // value, and for one without display text.
    if (!d || d->despnono == d->drNumber || d->despno.isEmpty())
        return QString::number(drno);
    return d->despno;
}

bool TDriverListHandler::GetDriverVisible(int drno) const
{
    const TdriverDetails *d = GetDriverDetails(drno);
    return d && d->drAvailable;
}

void TDriverListHandler::AddCompleted(int drno, Currency amount)
{
    // The amount may be negative: the job cache takes a completed job's old charge back this way.
    // An unknown driver is passed over.
    if (TdriverDetails *d = GetDriverDetails(drno))
        d->drCharge += amount;
}

void TDriverListHandler::ResetCompletedCharges()
{
    for (const auto &d : m_drivers)
        d->drCharge = Currency();
}

bool TDriverListHandler::IsOnMyChannel(int drno) const
{
    return IsOnMyChannel(GetDriverDetails(drno));
}

bool TDriverListHandler::IsOnMyChannel(const TdriverDetails *driver) const
{
    // Tested before the preference, so a null driver is on no channel even when the preference is
    // off.
    if (!driver)
        return false;
    if (!PrefDriversByChannel)
        return true;
    // The lists are keyed by the four-digit number; the driver's number text
    // from the driver file is what is looked up.
    const int zones = std::min(listref::ZoneCount(), ChannelCount);
    // One worked list that holds the driver is enough. The smaller of the two counts keeps j
    // inside m_channels.
    for (int j = 0; j < zones; ++j)
        if (listref::ZoneWorked(j) && m_channels[j].contains(driver->drno))
            return true;
    return false;
}

bool TDriverListHandler::IsMyZone(int zone)
{
    // With the preference off, any zone passes, even one out of range.
    if (!PrefDriversByChannel)
        return true;
    return zone >= 0 && zone <= listref::ZoneCount() && listref::ZoneWorked(zone);
}

int TDriverListHandler::CountVisible() const
{
    return int(std::count_if(m_drivers.begin(), m_drivers.end(), [](const auto &d) { return d->visible; }));
}

TDriverListHandler::ListenerId TDriverListHandler::AddDriverListHandler(pDriverListHandler handler)
{
    return m_listeners.add(std::move(handler));
}

void TDriverListHandler::RemoveDriverListHandler(ListenerId id)
{
    m_listeners.remove(id);
}

void TDriverListHandler::NotifyDriverChanged(TdriverDetails *driver)
{
    m_listeners.callAll(driver);
}

// ---- index of allocated jobs -----------------------------------------------------

TDriverJob *TDriverListHandler::FindDriverJob(int book, int bday) const
{
    // The entry is held by unique_ptr, so the pointer survives growth of the map and lasts until
    // the job is removed, added again or cleared.
    const auto it = m_jobs.find(Key(book, bday));
    return it == m_jobs.end() ? nullptr : it->second.get();
}

TDriverJob *TDriverListHandler::AddDriverJob(int drno, int book, int bday)
{
    auto e = std::make_unique<TDriverJob>();
    e->drno = drno;
    e->book = book;
    e->bday = bday;
    TDriverJob *p = e.get();
    // Adding a key already held replaces its entry. The old one must leave its driver's list
    // first, because the assignment below frees it and would leave a dangling pointer there.
    if (const auto old = m_jobs.find(Key(book, bday)); old != m_jobs.end())
        Unlink(old->second.get());
    m_jobs[Key(book, bday)] = std::move(e);
    m_jobsByDriver[drno].push_back(p);
    return p;
}

void TDriverListHandler::Unlink(const TDriverJob *e)
{
    // Finds the list through e->drno, which must still be the driver the entry is filed under.
    const auto it = m_jobsByDriver.find(e->drno);
    if (it == m_jobsByDriver.end())
        return;
    std::erase(it->second, e);
    // Empty lists are dropped, so the map holds only drivers with jobs.
    if (it->second.empty())
        m_jobsByDriver.erase(it);
}

void TDriverListHandler::MoveDriverJob(TDriverJob *e, int drno)
{
    // Must come before drno changes, or the entry would be sought under the new driver and stay in
    // the old one's list.
    Unlink(e);
    e->drno = drno;
    m_jobsByDriver[drno].push_back(e);
}

void TDriverListHandler::RemoveDriverJob(int book, int bday)
{
    const auto it = m_jobs.find(Key(book, bday));
    if (it == m_jobs.end())
        return;
    // Unlink reads the entry, so it has to run before erase frees it.
    Unlink(it->second.get());
    m_jobs.erase(it);
}

void TDriverListHandler::ClearDriverJobs()
{
    // The plain pointers go first, then the map that owns the entries.
    m_jobsByDriver.clear();
    m_jobs.clear();
}

std::vector<const TDriverJob *> TDriverListHandler::DriverJobsOf(int drno) const
{
    const auto it = m_jobsByDriver.find(drno);
    if (it == m_jobsByDriver.end())
        return {};
    // A copy of the list, so the caller may move jobs between drivers while walking it. The
    // entries still belong to the index and end when their job is removed.
    return std::vector<const TDriverJob *>(it->second.begin(), it->second.end());
}

// ---- despatch lists --------------------------------------------------------------

bool TDriverListHandler::ChannelHolds(int channel, const QString &key) const
{
    return channel >= 0 && channel < ChannelCount && m_channels[channel].contains(key);
}

void TDriverListHandler::ChannelAdd(int channel, const QString &key)
{
    if (channel >= 0 && channel < ChannelCount)
        m_channels[channel].insert(key);
}

bool TDriverListHandler::ChannelRemove(int channel, const QString &key)
{
    // True only when the key was in the list.
    return channel >= 0 && channel < ChannelCount && m_channels[channel].remove(key);
}

bool TDriverListHandler::AnyChannelHolds(const QString &key) const
{
    return std::any_of(m_channels.begin(), m_channels.end(), [&](const QSet<QString> &c) { return c.contains(key); });
}

void TDriverListHandler::ClearChannels()
{
    for (auto &c : m_channels)
        c.clear();
}

QSet<QString> TDriverListHandler::Channel(int channel) const
{
    return channel >= 0 && channel < ChannelCount ? m_channels[channel] : QSet<QString>();
}

// ---- free look-ups -------------------------------------------------------------------

TdriverDetails *GetDriverDetails(int drno)
{
    return dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr;
}

QString GetDriverName(int drno)
{
    return dlHandler ? dlHandler->GetDriverName(drno) : QString();
}

TdriverDetails *ValidateDriverNumber(const QString &text)
{
    return dlHandler ? dlHandler->ValidateDriverNumber(text) : nullptr;
}

int GetDriverNumber(const QString &despno)
{
    return dlHandler ? dlHandler->GetDriverNumber(despno) : 0;
}

QString GetDriverDisplayNumber(int drno)
{
    // Falls back to the number itself, as the handler does for a driver it does not know.
    return dlHandler ? dlHandler->GetDriverDisplayNumber(drno) : QString::number(drno);
}

bool GetDriverVisible(int drno)
{
    return dlHandler && dlHandler->GetDriverVisible(drno);
}

bool IsOnMyChannel(int drno)
{
    return dlHandler && dlHandler->IsOnMyChannel(drno);
}

bool IsMyZone(int zone)
{
    // Needs no handler, since the test uses only preferences and zone data.
    return TDriverListHandler::IsMyZone(zone);
}

void AddCompleted(int drno, Currency amount)
{
    if (dlHandler)
        dlHandler->AddCompleted(drno, amount);
}

void ResetCompletedCharges()
{
    if (dlHandler)
        dlHandler->ResetCompletedCharges();
}
