/*
 * Turns a driver's jobs and the stop sequences held for him into sorted device and despatch lists,
 * and offers the operations on such lists. ReadSequenceItem parses a sequence and DriverSequences
 * stores it by driver and slot. BuildDriverStops then makes entries job by job through
 * CreateSStop, which looks up each stop's position, and sorts both lists with CompareStop. Apart
 * from the stored sequences there is no state here: an entry keeps the seq it was made with, so a
 * changed sequence shows only in lists built afterwards.
 */
#include "worklists/StopOrderRules.h"

#include "jobs/TJobListHandler.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <algorithm>

namespace stoporderrules {

qint64 AllocatedKey(const TListJob &j)
{
    // A job without a valid allocation time gets the lowest key and so sorts ahead of those that
    // have one.
    return j.time_a.isValid() ? j.time_a.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

}

// The pointer leads into the stored table, so it must not be kept across set or clear. Once one
// slot of a driver has been set, his other slots are found as empty lists, not null.
const std::vector<int> *DriverSequences::find(int slot, int drno) const
{
    if (slot < 0 || slot >= Slots)
        return nullptr;
    const auto it = m_seq.constFind(drno);
    return it == m_seq.cend() ? nullptr : &(*it)[size_t(slot)];
}

int DriverSequences::position(int slot, int drno, int stopid) const
{
    const std::vector<int> *seq = find(slot, drno);
    if (!seq)
        return -1;
    // If an id stands in the sequence twice, its first place counts.
    const auto it = std::find(seq->begin(), seq->end(), stopid);
    return it == seq->end() ? -1 : int(it - seq->begin());
}

void DriverSequences::set(int slot, int drno, std::vector<int> stopids)
{
    if (slot < 0 || slot >= Slots || !IsDriverNumber(drno))
        return;
    // Replaces the slot's whole sequence; the driver's other slots stay as they are.
    m_seq[drno][size_t(slot)] = std::move(stopids);
}

bool StopFinished(const TListJobStop &stop)
{
    return stop.time_ld.isValid();
}

bool StopOpen(const TListJobStop &stop)
{
    // Not the opposite of StopFinished: a stop picked up but not yet left is neither open nor
    // finished.
    return !stop.time_p.isValid() && !stop.time_ld.isValid();
}

bool AnyStopsLeft(const TListJob &job)
{
    return std::any_of(job.stops.begin(), job.stops.end(), StopOpen);
}

std::optional<SStop> CreateSStop(const DriverSequences &seqs, int slot, const TListJob &job, int stopIndex, int drno,
                                 bool admitMissing)
{
    if (stopIndex < 0 || stopIndex >= int(job.stops.size()))
        return std::nullopt;
    const TListJobStop &stop = job.stops[size_t(stopIndex)];
    // With the sequence 40, 41, 42, stop 41 gets seq 1. Stop 50 gets seq 9999 when missing stops
    // are admitted, otherwise no entry.
    int seq = seqs.position(slot, drno, stop.stopid);
    if (seq < 0) {
        if (!admitMissing || StopFinished(stop) || (stopIndex == 0 && stop.time_p.isValid()))
            return std::nullopt;
        seq = StopNotInSequence;
    }
    SStop e;
    e.job = job;
    e.stop = stop;
    e.seq = seq;
    e.stopno = stopIndex;
    return e;
}

// Must stay a strict ordering, as std::stable_sort relies on it. Stops missing from the sequence
// share seq 9999 and so come after the lower positions, where allocation time decides first.
bool CompareStop(const SStop &a, const SStop &b)
{
    if (a.seq != b.seq)
        return a.seq < b.seq;
    if (a.seq == StopNotInSequence) {
        const qint64 ta = stoporderrules::AllocatedKey(a.job), tb = stoporderrules::AllocatedKey(b.job);
        if (ta != tb)
            return ta < tb;
    }
    // A job's own stops by their index; other ties by job, so that a list
    // kept up change by change holds the order of one made afresh, whatever
    // order the jobs came in.
    if (a.job.bday != b.job.bday)
        return a.job.bday < b.job.bday;
    if (a.job.book != b.job.book)
        return a.job.book < b.job.book;
    return a.stopno < b.stopno;
}

void SortStops(std::vector<SStop> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), CompareStop);
}

bool QualifiesForDespatch(const TListJob &job, int drno)
{
    return job.time_a.isValid() && job.boxstat.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0
           && job.drno == drno;
}

std::vector<SStop> DespatchEntries(const DriverSequences &seqs, int slot, const TListJob &job, int drno)
{
    std::vector<SStop> entries;
    for (int i = 0; i < int(job.stops.size()); ++i)
        if (std::optional<SStop> e = CreateSStop(seqs, slot, job, i, drno, true))
            entries.push_back(std::move(*e));
    return entries;
}

// Leaves missing stops out. Only leaving finishes a stop, so a later stop that is picked up but
// not left stays in; the first stop goes as soon as the job itself has a pickup time.
std::vector<SStop> DeviceEntries(const DriverSequences &seqs, const TListJob &job, int drno)
{
    std::vector<SStop> entries;
    if (job.drno != drno)
        return entries;
    for (int i = 0; i < int(job.stops.size()); ++i) {
        const TListJobStop &stop = job.stops[size_t(i)];
        if (std::optional<SStop> e = CreateSStop(seqs, 0, job, i, drno, false);
            e && !StopFinished(stop) && (i > 0 || !job.time_p.isValid()))
            entries.push_back(std::move(*e));
    }
    return entries;
}

// A job can feed both lists: the device list takes any job of the driver, the despatch list only
// those that qualify. Null jobs are skipped. Sorting waits until all entries are in, since stops
// of different jobs may interleave.
DriverStopLists BuildDriverStops(const DriverSequences &seqs, int drno, const std::vector<const TListJob *> &jobs)
{
    DriverStopLists lists;
    for (const TListJob *job : jobs) {
        if (!job || job->drno != drno)
            continue;
        for (SStop &e : DeviceEntries(seqs, *job, drno))
            lists.device.push_back(std::move(e));
        if (QualifiesForDespatch(*job, drno))
            for (SStop &e : DespatchEntries(seqs, 0, *job, drno))
                lists.despatch.push_back(std::move(e));
    }
    SortStops(lists.device);
    SortStops(lists.despatch);
    return lists;
}

// Adds up the legs between neighbouring entries, each asked for under the company of the earlier
// one's job. Legs of 4 and 7 give "3 stops 11kms"; an empty list, a single stop or no distance
// function gives 0kms.
QString RunDetails(const std::vector<SStop> &entries, const std::function<int(int company, int from, int to)> &distance)
{
    int kms = 0;
    for (size_t i = 1; i < entries.size() && distance; ++i)
        kms += distance(entries[i - 1].job.company, entries[i - 1].stop.subno, entries[i].stop.subno);
    return QStringLiteral("%1 stops %2kms").arg(entries.size()).arg(kms);
}

int GetLineNumber(const std::vector<SStop> &entries, int stopid)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].stop.stopid == stopid)
            return int(i);
    return -1;
}

bool MoveStopTo(std::vector<SStop> &entries, int stopid, int row)
{
    if (row < 0 || row >= int(entries.size()))
        return false;
    const int from = GetLineNumber(entries, stopid);
    if (from < 0)
        return false;
    if (from == row)
        return true;
    // The row means the place after the move, so it needs no adjusting once the entry is taken
    // out: moving A to row 2 in A B C D leaves B C D, then B C A D. The entries keep their old
    // seq, so sorting again would undo the move.
    SStop moved = std::move(entries[size_t(from)]);
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + row, std::move(moved));
    return true;
}

std::optional<SequenceItem> ReadSequenceItem(const pugi::xml_node &item)
{
    SequenceItem s;
    s.slot = XMLGetNodeInteger(item, u"id");
    s.drno = XMLGetNodeInteger(item, u"subid");
    // Checked before the rest is read, so a returned item has a slot and driver number that
    // DriverSequences::set accepts.
    if (s.slot < 0 || s.slot >= DriverSequences::Slots || !IsDriverNumber(s.drno))
        return std::nullopt;
    const pugi::xml_node record = XMLFirstElement(item);
    s.battery = XMLGetNodeString(record, u"battery").left(20);
    s.carrier = XMLGetNodeString(record, u"carrier").left(20);
    s.device = XMLGetNodeString(record, u"device").left(1);
    // The order of the child elements is the sequence. A record without children gives an empty
    // one, which is still returned.
    for (pugi::xml_node c = XMLFirstElement(record); c; c = XMLNextElement(c))
        s.stopids.push_back(XMLGetNodeInteger(c, u"stopid"));
    return s;
}
