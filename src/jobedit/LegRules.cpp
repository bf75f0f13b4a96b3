/*
 * Changes a job's stops and service lines for the operations on a leg, and edits the address text
 * of stops. Since leg L keeps its lines on stop L + 1, an insert, delete or swap also has to
 * settle which stop carries them. New stops are built apart and inserted last, because an insert
 * into the vector makes references to its stops invalid. The add and swap operations index stop L
 * + 1 unchecked, so the caller must pass a leg that exists.
 */
#include "jobedit/LegRules.h"

#include "jobs/TCustomer.h"
#include "jobs/TZELJob.h"

#include <QLocale>

namespace legs {

namespace {

using Iter = std::vector<TStop>::iterator;

// An index equal to the number of stops gives end(), which is valid for an insert but not for an
// erase.
Iter at(TZELJob &job, int i)
{
    return job.Stops.begin() + std::ptrdiff_t(i);
}

// A stop made by the add operations starts without an address or any
// record of having been visited.
void clearNewStop(TStop &s)
{
    s.SAddress.clear();
    s.SSigId = 0;
    s.SArrive = QDateTime();
    s.SPODName.clear();
    s.SPODTime = QDateTime();
    s.SLeave = QDateTime();
    s.StopDone = QDateTime();
    s.stopid = 0;
}

// Zeroes the amounts only; the line's code, basis and quantity stay.
void clearAmounts(TService &line)
{
    line.charge = line.scharge = line.gst = line.dpay = Currency();
}

void clearFirstAmounts(TStop &s)
{
    if (!s.SServices.empty())
        clearAmounts(s.SServices.front());
}

}

AddRefusal CanAddStop(const TZELJob &job, bool withService)
{
    // A job of 44 stops may still grow to 45; one of 45 is refused.
    if (int(job.Stops.size()) >= MaxStops)
        return AddRefusal::TooManyStops;
    if (!withService)
        return AddRefusal::None;
    // Stop 1 carries the first leg's lines. A missing stop, no lines or a blank code on the first
    // line all count as no service.
    const TStop *second = job.GetStopNo(1);
    if (!second || second->SServices.empty() || second->SServices.front().Code.trimmed().isEmpty())
        return AddRefusal::NoService;
    return AddRefusal::None;
}

void AddStopBeforeLeft(TZELJob &job, int L)
{
    TStop made = job.Stops[std::size_t(L + 1)];
    clearNewStop(made);
    job.Stops.insert(at(job, L), std::move(made));
    TStop &added = job.Stops[std::size_t(L)];
    if (L == 0) {
        // With stops A, B and L = 0 the order is now copy, A, B. The new first leg ends at A, so
        // the copy's lines move there unless A already has some.
        TStop &next = job.Stops[1];
        if (next.SServices.empty()) {
            next.SServices = std::move(added.SServices);
            added.SServices.clear();
        }
    }
    if (!added.SServices.empty()) {
        TService &first = added.SServices.front();
        first.charge = first.scharge = first.dpay = Currency();
    }
}

void AddStopBeforeRight(TZELJob &job, int L)
{
    TStop made = job.Stops[std::size_t(L + 1)];
    clearNewStop(made);
    TStop &old = job.Stops[std::size_t(L + 1)];
    if (!old.SServices.empty()) {
        // The copy was taken before this cut, so the new stop keeps all the lines and the
        // quantity, while the old stop, now one place later, keeps only its first line.
        old.SServices.resize(1);
        if (old.SServices.front().basis == QLatin1Char('T'))
            old.SServices.front().qty = Currency();
        clearFirstAmounts(made);
    }
    job.Stops.insert(at(job, L + 1), std::move(made));
}

void AddStopAfter(TZELJob &job, int L, const TCustomer *customer, bool clearServices)
{
    TStop made;
    made.AssignPrimaryServiceOnly(job.Stops[std::size_t(L + 1)], customer);
    clearNewStop(made);
    if (clearServices)
        made.SServices.clear();
    else
        clearFirstAmounts(made);
    // On the last leg L + 2 equals the number of stops, so the new stop is appended.
    job.Stops.insert(at(job, L + 2), std::move(made));
}

void AddReturnLeg(TZELJob &job, int L, const TCustomer *customer, bool clearServices)
{
    TStop made;
    made.AssignPrimaryServiceOnly(job.Stops[std::size_t(L + 1)], customer);
    clearNewStop(made);
    const TStop &first = job.Stops.front();
    // The address is set after clearNewStop, which would otherwise empty it again.
    made.SAddress = first.SAddress;
    made.SSuburb = first.SSuburb;
    made.SCode = first.SCode;
    made.SPostcode = first.SPostcode;
    if (clearServices)
        made.SServices.clear();
    job.Stops.insert(at(job, L + 2), std::move(made));
}

void DeleteLeftStop(TZELJob &job, int L)
{
    // The merged leg keeps the earlier leg's lines.
    const std::size_t from = L > 0 ? std::size_t(L) : 1;
    // With stops A, B, C and L = 0, B becomes the first stop and its lines move to C. With L = 1,
    // B goes and C takes its lines, replacing its own.
    const std::size_t to = L > 0 ? std::size_t(L + 1) : 2;
    // When no stop follows, as when the first of two is deleted, the lines stay where they are.
    if (to < job.Stops.size()) {
        job.Stops[to].SServices = std::move(job.Stops[from].SServices);
        job.Stops[from].SServices.clear();
    }
    job.Stops.erase(at(job, L));
}

void DeleteRightStop(TZELJob &job, int L)
{
    // Deleting B from A, B, C leaves the leg A to C, which takes over B's lines. For a later leg
    // the deleted stop's lines go with it.
    if (L == 0 && job.Stops.size() > 2) {
        job.Stops[2].SServices = std::move(job.Stops[1].SServices);
        job.Stops[1].SServices.clear();
    }
    job.Stops.erase(at(job, L + 1));
}

void SwapLegStops(TZELJob &job, int L)
{
    TStop &a = job.Stops[std::size_t(L)];
    TStop &b = job.Stops[std::size_t(L + 1)];
    std::swap(a, b);
    // The first swap carried the lines along with the stops; this one puts them back at their
    // positions.
    std::swap(a.SServices, b.SServices);
}

QString JoinAddressLines(const QStringList &lines)
{
    // Stays 0 when the later lines are all blank, giving the first line alone. "A", "", "B", "",
    // "" gives last = 2, so the blank between A and B survives.
    int last = 0;
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            last = i;
    QString address = lines.value(0);
    for (int i = 1; i <= last; ++i)
        address += QLatin1Char('\n') + lines[i];
    return address;
}

int SetPickupMarker(TZELJob &job, const QDateTime &time, bool usa)
{
    static const QString marker = QStringLiteral("*** P/U");
    constexpr int width = 27;
    for (int s = 0; s < 2 && s < int(job.Stops.size()); ++s) {
        QString &address = job.Stops[std::size_t(s)].SAddress;
        const int pos = address.indexOf(marker);
        if (pos < 0)
            continue;
        QString text;
        if (time.isValid()) {
            // A fixed English locale keeps the month names independent of the computer's settings.
            const QLocale english(QLocale::English);
            const QString stamp = english.toString(time, usa ? QStringLiteral("hh:mm MMM dd yy")
                                                              : QStringLiteral("hh:mm dd MMM yy"));
            text = QStringLiteral("*** P/U %1 ***").arg(stamp);
        }
        // The marker is 8 characters, a 15-character stamp and 4 more, 27 in all, so text after it
        // does not shift. An invalid time writes 27 blanks, after which the marker is no longer
        // found.
        address.replace(pos, width, text.leftJustified(width, QLatin1Char(' '), true));
        return s;
    }
    return -1;
}

}
