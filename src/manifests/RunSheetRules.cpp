/*
 * Turns jobs into legs and stops, gives the grids their cell text and keeps the run-sheet grid's
 * lines in step with its stops. RunSheetLayout owns the stops and each stop owns its actions,
 * while displayList holds bare pointers to both. Edits change the stops, sequences or expanded
 * flags first and then call ConfigureDisplay(), which rebuilds the action lines and the key index.
 * A pointer or row taken before an edit may therefore no longer fit after it.
 */
#include "manifests/RunSheetRules.h"

#include "link/FieldRules.h"

#include <algorithm>

const TrsJob *ActionJob(const TrsAction &a)
{
    // The pointer form of any_cast gives null instead of throwing when the any is empty or holds
    // another type. The type must match exactly: a plain TrsJob pointer stored there would not be
    // found.
    const auto *p = std::any_cast<std::shared_ptr<TrsJob>>(&a.actionObject);
    return p ? p->get() : nullptr;
}

const TrsSEMR *ActionSEMR(const TrsAction &a)
{
    const auto *p = std::any_cast<std::shared_ptr<TrsSEMR>>(&a.actionObject);
    return p ? p->get() : nullptr;
}

namespace RunSheetRules {

std::vector<TrsJob> LegsOfJob(const TListJob &job)
{
    std::vector<TrsJob> legs;
    legs.reserve(job.stops.size());
    for (const TListJobStop &s : job.stops) {
        TrsJob leg;
        leg.refNumber = job.book;
        leg.custCode = job.CustName;
        leg.address1 = s.addr;
        leg.address2 = s.addr2;
        leg.suburb = s.sub;
        leg.suburbNo = s.subno;
        leg.postcode = s.pcode;
        // Read before the push, so the first leg gets 0 + 1 = 1.
        leg.legSeq = int(legs.size()) + 1;
        legs.push_back(std::move(leg));
    }
    return legs;
}

std::unique_ptr<TrsStop> StopFromJob(const TListJob &job, int sequence)
{
    auto stop = std::make_unique<TrsStop>();
    stop->sequence = sequence;
    stop->address1 = job.faddr;
    stop->suburb = job.fromsub;
    stop->state = job.fstate;
    stop->suburbNo = -1;
    // The pickup postcode as the list carries it; a text that is no whole
    // number falls back to the pickup suburb's postcode.
    bool whole = false;
    // " 3000 " reads as 3000, while empty text or "30a" leaves whole false and takes job.frp. A
    // plain "0" is a whole number and is kept, and StopSuburbText() then leaves it out.
    const int postcode = QString(job.fpcode).trimmed().toInt(&whole);
    stop->postcode = whole ? postcode : job.frp;
    stop->expanded = true;
    for (TrsJob &leg : LegsOfJob(job)) {
        auto action = std::make_unique<TrsAction>();
        action->actionType = actionJob;
        // Each action gets its own copy of the leg, held in the shared_ptr type that ActionJob()
        // looks for.
        action->actionObject = std::make_shared<TrsJob>(std::move(leg));
        stop->actionsList.push_back(std::move(action));
    }
    CountActions(*stop);
    return stop;
}

// Counts afresh, so it can be called repeatedly. An actionSEMR action shows up in totalActions
// only: two job actions and one of those give totalActions 3 and totalJobs 2.
void CountActions(TrsStop &stop)
{
    const auto count = [&stop](int type) {
        return int(std::count_if(stop.actionsList.begin(), stop.actionsList.end(),
                                 [type](const auto &a) { return a->actionType == type; }));
    };
    stop.totalActions = int(stop.actionsList.size());
    stop.totalJobs = count(actionJob);
    stop.totalBreaks = count(actionBreak);
    stop.totalWaypoints = count(actionWaypoint);
}

TrsPreallocJob ParkJob(const TListJob &job)
{
    TrsPreallocJob p;
    p.custCode = job.CustName;
    p.lj = job;
    p.actionsList = LegsOfJob(job);
    p.numStops = int(p.actionsList.size());
    return p;
}

QString StopAddressLine2(const TrsStop &stop)
{
    return stop.address3.isEmpty() ? stop.address2 : stop.address2 + QStringLiteral(", ") + stop.address3;
}

QString StopSuburbText(const TrsStop &stop)
{
    QString text = stop.suburb;
    if (stop.postcode > 0)
        text += QStringLiteral(", ") + PostcodeText(stop.postcode);
    if (!stop.state.isEmpty())
        text += QStringLiteral(", ") + stop.state;
    return text;
}

QString RunSheetTitle(int column)
{
    // The order here must agree with the case numbers in ActionCellText(): index 5 is "CUST" and
    // index 12 is "WGT".
    static const char *const titles[RunSheetColumns] = {"STOP", "TYPE", "#",   "PU/DEL", "CONTACTED",
                                                        "CUST", "OWN NO.", "REF 1", "REF 2", "CALLER",
                                                        "RATE", "PCS", "WGT", "CHGQTY", "REQTIME"};
    return column >= 0 && column < RunSheetColumns ? QString::fromLatin1(titles[column]) : QString();
}

// What the action carries decides the cells, not its actionType, so an action carrying neither
// kind gives blank cells throughout.
ActionCell ActionCellText(const TrsAction &action, int column)
{
    if (const TrsJob *job = ActionJob(action)) {
        switch (column) {
        case 1: return {QStringLiteral("JOB"), {}};
        case 2: return {{}, QString::number(job->refNumber)};
        case 5: return {{}, job->custCode};
        case 12: return {{}, QString::number(job->Weight)};
        default: return {};
        }
    }
    if (const TrsSEMR *semr = ActionSEMR(action)) {
        switch (column) {
        case 1: return {QStringLiteral("STOP"), {}};
        case 2: return {{}, QString::number(semr->id)};
        case 3: {
            QString text = semr->address;
            if (!semr->suburb.isEmpty())
                text += QStringLiteral(", ") + semr->suburb;
            if (semr->postcode > 0)
                text += QStringLiteral(", ") + PostcodeText(semr->postcode);
            return {QStringLiteral("ADDRESS : "), text};
        }
        default: return {};
        }
    }
    return {};
}

QString PreallocTitle(int column)
{
    static const char *const titles[PreallocColumns] = {"JOB", "LEG", "ADDRESS"};
    return column >= 0 && column < PreallocColumns ? QString::fromLatin1(titles[column]) : QString();
}

QString PreallocCellText(const TrsJob &leg, int column)
{
    switch (column) {
    case 0: return QString::number(leg.refNumber);
    case 1: return QString::number(leg.legSeq);
    case 2:
        return QStringList{leg.address1, leg.address2, leg.suburb, PostcodeText(leg.postcode)}.join(QStringLiteral(", "));
    default: return {};
    }
}

QString RunSheetListTitle(int column)
{
    static const char *const titles[RunSheetListColumns] = {"ID", "Driver", "Date", "Active", "Last Updated"};
    return column >= 0 && column < RunSheetListColumns ? QString::fromLatin1(titles[column]) : QString();
}

QString RunSheetListCell(const TRunSheet &rs, int column)
{
    switch (column) {
    case 0: return QString::number(rs.ID);
    case 1: return rs.driver;
    case 2:
        // The precision pads with zeros: day 5 of month 3 prints as 0503, followed by the
        // four-digit year.
        return rs.date.isValid() ? QString::asprintf("%.2d%.2d%.4d", rs.date.day(), rs.date.month(), rs.date.year())
                                 : QString();
    case 3: return rs.active ? QStringLiteral("ACTIVE") : QString();
    case 4: return rs.lastUpdate.toString(QStringLiteral("dd/MM/yy hh:mm"));
    default: return {};
    }
}

}

void RunSheetLayout::clear()
{
    displayList.clear();
    stops.clear();
    m_index.clear();
}

TrsStop &RunSheetLayout::appendStop(std::unique_ptr<TrsStop> stop)
{
    // The reference is taken before the move and stays good, because moving the unique_ptr does
    // not move the stop itself.
    TrsStop &s = *stop;
    stops.push_back(std::move(stop));
    TrsDisplayLine line;
    line.Linetype = lineTypeStop;
    // Stored as a plain TrsStop pointer; the any_casts on stop lines name that exact type and
    // throw on any other.
    line.LineObject = &s;
    displayList.push_back(std::move(line));
    reindex();
    return s;
}

void RunSheetLayout::ConfigureDisplay()
{
    // Only stop lines survive a rebuild, and they are collected from displayList rather than from
    // stops. A stop pushed into stops without appendStop() would never be shown.
    std::vector<TrsDisplayLine> stopLines;
    for (TrsDisplayLine &l : displayList)
        if (l.Linetype == lineTypeStop)
            stopLines.push_back(std::move(l));
    const auto stopOf = [](const TrsDisplayLine &l) { return std::any_cast<TrsStop *>(l.LineObject); };
    // Being stable, the sort leaves stops with equal sequences in their present order.
    std::stable_sort(stopLines.begin(), stopLines.end(), [&](const TrsDisplayLine &a, const TrsDisplayLine &b) {
        return stopOf(a)->sequence < stopOf(b)->sequence;
    });
    displayList.clear();
    for (TrsDisplayLine &l : stopLines) {
        TrsStop *stop = stopOf(l);
        // The stop line tells what the stop holds now: as loaded, dropped or moved.
        RunSheetRules::CountActions(*stop);
        displayList.push_back(std::move(l));
        if (!stop->expanded)
            continue;
        // This reorders the stop's own list, ascending, and not just the lines. Sequences 1, 2, 3
        // are stored that way and shown as 3, 2, 1.
        std::stable_sort(stop->actionsList.begin(), stop->actionsList.end(),
                         [](const auto &a, const auto &b) { return a->sequence < b->sequence; });
        // Each action goes in directly below the stop line, so the last
        // stands first.
        for (auto it = stop->actionsList.rbegin(); it != stop->actionsList.rend(); ++it) {
            TrsDisplayLine a;
            a.Linetype = lineTypeAction;
            a.LineObject = it->get();
            displayList.push_back(std::move(a));
        }
    }
    reindex();
}

int RunSheetLayout::lineType(int row) const
{
    return row >= 0 && row < int(displayList.size()) ? displayList[size_t(row)].Linetype : -1;
}

TrsStop *RunSheetLayout::stopAt(int row) const
{
    return lineType(row) == lineTypeStop ? std::any_cast<TrsStop *>(displayList[size_t(row)].LineObject) : nullptr;
}

TrsAction *RunSheetLayout::actionAt(int row) const
{
    return lineType(row) == lineTypeAction ? std::any_cast<TrsAction *>(displayList[size_t(row)].LineObject) : nullptr;
}

TrsStop *RunSheetLayout::owningStop(int row) const
{
    // Walks up to the nearest stop line. A row past the end starts from the last line, and a
    // negative row finds nothing.
    for (int r = std::min(row, int(displayList.size()) - 1); r >= 0; --r)
        if (TrsStop *s = stopAt(r))
            return s;
    return nullptr;
}

int RunSheetLayout::stopNumber(int row) const
{
    int n = 0;
    for (int r = 0; r <= row && r < int(displayList.size()); ++r)
        if (displayList[size_t(r)].Linetype == lineTypeStop)
            ++n;
    return n;
}

bool RunSheetLayout::toggleExpanded(int row)
{
    // The line type is checked first because owningStop() would accept a row past the end and
    // toggle the last stop.
    TrsStop *stop = lineType(row) == lineTypeAction || lineType(row) == lineTypeStop ? owningStop(row) : nullptr;
    if (!stop)
        return false;
    stop->expanded = !stop->expanded;
    ConfigureDisplay();
    return true;
}

void RunSheetLayout::removeStopAt(int row)
{
    TrsStop *stop = stopAt(row);
    if (!stop)
        return;
    // The lines must go before the stop is freed: the test reads stop->actionsList, and leftover
    // lines would point at deleted objects.
    std::erase_if(displayList, [&](const TrsDisplayLine &l) {
        return (l.Linetype == lineTypeStop && std::any_cast<TrsStop *>(l.LineObject) == stop)
               || (l.Linetype == lineTypeAction
                   && std::any_of(stop->actionsList.begin(), stop->actionsList.end(), [&](const auto &a) {
                          return a.get() == std::any_cast<TrsAction *>(l.LineObject);
                      }));
    });
    std::erase_if(stops, [&](const auto &s) { return s.get() == stop; });
    ConfigureDisplay();
}

void RunSheetLayout::dropJob(const TListJob &job)
{
    // The sequence is the number of lines, not stops. On an empty grid a job with two legs gets 0
    // and fills three lines, so the next job gets 3.
    appendStop(RunSheetRules::StopFromJob(job, int(displayList.size())));
    ConfigureDisplay();
}

bool RunSheetLayout::moveAction(const TrsAction *action, int dropRow)
{
    int from = -1;
    for (size_t i = 0; i < displayList.size(); ++i)
        if (displayList[i].Linetype == lineTypeAction && std::any_cast<TrsAction *>(displayList[i].LineObject) == action)
            from = int(i);
    TrsStop *oldStop = from >= 0 ? owningStop(from) : nullptr;
    if (!oldStop)
        return false;
    // The target is counted as if the dragged line had already left.
    int target = dropRow;
    if (target > from)
        --target;
    // Turns a row counted without the dragged line back into a real row. With from = 1, a drop on
    // row 3 gives target 2 and real row 3; a drop on row 1 itself gives real row 2, the line that
    // would move up.
    const auto lineAfter = [&](int row) { return row < from ? row : row + 1; };
    // One line fewer counts here: with five lines the valid targets are 0 to 3, so a drop past the
    // end at row 5 becomes 4 and is refused.
    if (target < 0 || target >= int(displayList.size()) - 1)
        return false;
    const int targetRow = lineAfter(target);
    TrsStop *newStop = owningStop(targetRow);
    TrsAction *targetAction = actionAt(targetRow);
    TrsStop *targetStop = stopAt(targetRow);
    // A collapsed stop or no line: nowhere to put it, so it stays.
    if (!newStop || (!targetAction && !(targetStop && targetStop->expanded)))
        return false;

    auto it = std::find_if(oldStop->actionsList.begin(), oldStop->actionsList.end(),
                           [&](const auto &a) { return a.get() == action; });
    // Nothing has been changed up to here, so the refusals above leave the layout untouched. The
    // action keeps its address while ownership moves, so its line in displayList stays valid for
    // the loop below.
    std::unique_ptr<TrsAction> moving = std::move(*it);
    oldStop->actionsList.erase(it);
    moving->sequence = (targetAction ? targetAction->sequence : targetStop->sequence) + 1;
    // Raises the sequences of the action lines under the target until the next stop line. The
    // dragged line is passed over, as its new sequence is already set.
    for (int r = targetRow + 1; r < int(displayList.size()); ++r) {
        if (r == from)
            continue;
        TrsAction *below = actionAt(r);
        if (!below)
            break;
        ++below->sequence;
    }
    newStop->actionsList.push_back(std::move(moving));
    ConfigureDisplay();
    return true;
}

quintptr RunSheetLayout::keyOf(const TrsDisplayLine &line)
{
    // The object's address is the key, so it stays the same when rows shift but ends with the
    // object. Lines that are neither stop nor action share key 0.
    if (line.Linetype == lineTypeStop)
        return quintptr(std::any_cast<TrsStop *>(line.LineObject));
    if (line.Linetype == lineTypeAction)
        return quintptr(std::any_cast<TrsAction *>(line.LineObject));
    return 0;
}

const TrsDisplayLine *RunSheetLayout::lineOf(quintptr key) const
{
    const auto it = m_index.constFind(key);
    // The stored row is used without a range check, so each change to displayList has to be
    // followed by reindex() before a lookup.
    return it == m_index.cend() ? nullptr : &displayList[size_t(*it)];
}

void RunSheetLayout::reindex()
{
    m_index.clear();
    for (size_t i = 0; i < displayList.size(); ++i)
        m_index.insert(keyOf(displayList[i]), int(i));
}
