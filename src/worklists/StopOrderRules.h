#pragma once

#include "jobs/ListJobRecords.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

// The rules of a driver's stop sequence, without widgets: the stop ids the
// driver's mobile holds in each sequence slot, the entries of the device
// and despatch lists made from the driver's jobs, their order and the
// run's length.

// The stop ids of each driver's sequences, by slot 0 to 2 (slot 0 is the
// order the device shows), kept in sequence order.
class DriverSequences {
public:
    static constexpr int Slots = 3;

    // The sequence of slot s for driver drno; null when none came.
    const std::vector<int> *find(int slot, int drno) const;
    // The position of stopid in it; -1 when the sequence does not hold it.
    int position(int slot, int drno, int stopid) const;
    void set(int slot, int drno, std::vector<int> stopids);
    void clear() { m_seq.clear(); }

private:
    QHash<int, std::array<std::vector<int>, Slots>> m_seq;
};

// The seq of an entry whose stop the sequence does not hold.
inline constexpr int StopNotInSequence = 9999;

// A stop the driver has left (its left-the-drop time is set).
bool StopFinished(const TListJobStop &stop);
// A stop neither picked up nor left.
bool StopOpen(const TListJobStop &stop);
// The job has a stop that is neither picked up nor left.
bool AnyStopsLeft(const TListJob &job);

// The entry of the job's stop at index for driver drno in slot's sequence.
// A stop the sequence lacks gets no entry, unless admitMissing: then it is
// an entry with seq StopNotInSequence, except for a finished stop and the
// pickup of a job already picked up.
std::optional<SStop> CreateSStop(const DriverSequences &seqs, int slot, const TListJob &job, int stopIndex, int drno,
                                 bool admitMissing);
// Entry order: by seq; entries missing from the sequence by the job's
// allocation time, a job's own by their index; other ties by job day, job
// number and index.
bool CompareStop(const SStop &a, const SStop &b);
void SortStops(std::vector<SStop> &entries);

// The jobs whose stops the despatch list holds: allocated to drno and not
// in a depot box.
bool QualifiesForDespatch(const TListJob &job, int drno);
// The despatch entries of one job (every stop the slot holds, the missing
// ones that are still to be done).
std::vector<SStop> DespatchEntries(const DriverSequences &seqs, int slot, const TListJob &job, int drno);

// The device entries of one job of driver drno: its open stops the slot-0
// sequence holds, without the pickup of a job already picked up. None for
// another driver's job.
std::vector<SStop> DeviceEntries(const DriverSequences &seqs, const TListJob &job, int drno);

struct DriverStopLists {
    std::vector<SStop> device;   // the open stops the device's sequence holds
    std::vector<SStop> despatch; // every stop of the allocated work
};
// Both lists of driver drno from the active jobs (in list order), by slot
// 0, sorted.
DriverStopLists BuildDriverStops(const DriverSequences &seqs, int drno, const std::vector<const TListJob *> &jobs);

// "%d stops %dkms": the entries and the distance along them, stop to stop.
QString RunDetails(const std::vector<SStop> &entries, const std::function<int(int company, int from, int to)> &distance);

// The first entry of that stop id; -1 when none.
int GetLineNumber(const std::vector<SStop> &entries, int stopid);
// Moves the entry of stopid to row. False when row is outside the list or
// no entry has the id; true (nothing moved) when it is there already.
bool MoveStopTo(std::vector<SStop> &entries, int stopid, int row);

// One item of the list "seq": a driver's sequence of one slot with the
// device's details.
struct SequenceItem {
    int slot = 0;
    int drno = 0;
    QString battery, carrier, device;
    std::vector<int> stopids;
};
// The item's sequence; none for a slot outside 0 to 2 or a driver number
// outside 1 to 9999.
std::optional<SequenceItem> ReadSequenceItem(const pugi::xml_node &item);
