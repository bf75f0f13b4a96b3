/*
 * Keeps the shared list of open queries in step with the pushed list "query" and hands each change
 * on to the live panels. StartQueryList makes the list and subscribes it; before that, pushed
 * items are ignored. QueriesListEvent has the panels note their selection, changes the list, then
 * has them place or drop rows and restore the selection. g_slots mirrors the positions in the list
 * and is rebuilt when a look-up finds it out of step.
 */
#include "worklists/QueryFeed.h"

#include "board/TFZELDespatch.h"
#include "jobs/TQuery.h"
#include "link/Clock.h"
#include "link/ListRefresh.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "platform/StateReset.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueryRules.h"

#include <pugixml.hpp>

#include <QHash>

#include <algorithm>

std::unique_ptr<std::vector<std::unique_ptr<query::TQuery>>> QueryListmessages;
std::vector<TFrameQueries *> QueryListFrames;

namespace {

QDateTime g_queryListStarted;
ListRefresh<int> g_queryRefresh;
// Where each query number sits in QueryListmessages, so that a look-up (one
// per painted cell) does not walk the list.
QHash<int, size_t> g_slots;

void QueryFeedEvent(int func, const pugi::xml_node &item, int)
{
    QueriesListEvent(func, item);
}

void IndexSharedQueries()
{
    g_slots.clear();
    for (size_t i = 0; i < QueryListmessages->size(); ++i)
        g_slots.insert((*QueryListmessages)[i]->id, i);
}

// Needs the shared list to exist. The index is tested by its size and then by the number of the
// record it points at, and a mismatch rebuilds it. A number missing from an index of the right
// size is taken as not held.
std::vector<std::unique_ptr<query::TQuery>>::iterator FindSharedQuerySlot(int id)
{
    std::vector<std::unique_ptr<query::TQuery>> &list = *QueryListmessages;
    // The list may have been changed behind the index's back: it is read again then.
    if (size_t(g_slots.size()) != list.size())
        IndexSharedQueries();
    auto at = g_slots.constFind(id);
    if (at != g_slots.cend() && (*at >= list.size() || list[*at]->id != id)) {
        IndexSharedQueries();
        at = g_slots.constFind(id);
    }
    return at == g_slots.cend() ? list.end() : list.begin() + qsizetype(*at);
}

// The list's order is no panel's: the last record fills the gap.
void EraseSharedQuery(std::vector<std::unique_ptr<query::TQuery>>::iterator held)
{
    std::vector<std::unique_ptr<query::TQuery>> &list = *QueryListmessages;
    const size_t slot = size_t(held - list.begin());
    g_slots.remove((*held)->id);
    // With 5, 8, 9 held and 5 erased, 9 moves to slot 0 and its index entry goes from 2 to 0. When
    // the erased record is already the last, skipping this keeps its number from being put back in
    // the index.
    if (slot + 1 != list.size()) {
        *held = std::move(list.back());
        g_slots.insert((*held)->id, slot);
    }
    list.pop_back();
}

void RestoreSelections(int up = 0)
{
    // The loop runs over a copy, so its iterators hold even if a call changes QueryListFrames.
    const std::vector<TFrameQueries *> panels = QueryListFrames;
    for (TFrameQueries *p : panels)
        p->restoreSelection(up);
}

// Each panel places, moves or drops the one row of the query.
void PlaceInPanels(const query::TQuery &q)
{
    const std::vector<TFrameQueries *> panels = QueryListFrames;
    for (TFrameQueries *p : panels)
        p->placeQuery(q);
}

void InsertSharedQuery(const pugi::xml_node &item)
{
    auto record = std::make_unique<query::TQuery>(query::TQuery::fromXML(XMLFirstElement(item)));
    const auto held = FindSharedQuerySlot(record->id);
    if (QueryConcernsDespatch(*record)) {
        // A known number is overwritten in place, so pointers to the record and its slot stay
        // good, and no alert sounds.
        if (held != QueryListmessages->end()) {
            **held = *record;
            PlaceInPanels(**held);
            RestoreSelections();
            return;
        }
        // Taken before the move below empties `record`; the query itself does not change address
        // when the vector grows.
        const query::TQuery *added = record.get();
        g_slots.insert(added->id, QueryListmessages->size());
        QueryListmessages->push_back(std::move(record));
        bool alertDecided = false;
        const std::vector<TFrameQueries *> panels = QueryListFrames;
        for (TFrameQueries *p : panels) {
            p->placeQuery(*added);
            // The first panel that shows the query is the one asked to sound it, so several panels
            // do not repeat the alert.
            if (!alertDecided && p->rowOf(added->id) >= 0) {
                alertDecided = true;
                p->soundAlert(*added);
            }
            p->restoreSelection();
        }
        return;
    }
    // The query has left despatch's hands.
    if (held == QueryListmessages->end())
        return;
    // Read before the erase, which destroys the record.
    const int id = (*held)->id;
    EraseSharedQuery(held);
    for (TFrameQueries *p : std::vector<TFrameQueries *>(QueryListFrames))
        p->dropQuery(id);
    RestoreSelections(1);
}

void DeleteSharedQuery(int id)
{
    const auto held = FindSharedQuerySlot(id);
    if (held != QueryListmessages->end())
        EraseSharedQuery(held);
    for (TFrameQueries *p : std::vector<TFrameQueries *>(QueryListFrames)) {
        p->manualUpdate = false;
        p->dropQuery(id);
    }
    RestoreSelections();
}

}

TListCommsHandler *QueriesHandler()
{
    // One object for the whole run, so a repeated subscription passes the same handler.
    static TListCommsFunction handler(QueryFeedEvent);
    return &handler;
}

void StartQueryList()
{
    if (QueryListmessages)
        return;
    QueryListmessages = std::make_unique<std::vector<std::unique_ptr<query::TQuery>>>();
    g_queryListStarted = LocalNow();
    if (DListComms)
        DListComms->RegisterList(QStringLiteral("query"), QueriesHandler(), true);
}

void QueriesListEvent(int func, const pugi::xml_node &item)
{
    if (!QueryListmessages)
        return;
    // Must come before the list changes, while the rows still match what is selected.
    for (TFrameQueries *p : QueryListFrames)
        p->noteSelection();
    switch (func) {
    case lcInsert:
        g_queryRefresh.sent(XMLGetNodeInteger(XMLFirstElement(item), "id"));
        InsertSharedQuery(item);
        break;
    case lcDelete: DeleteSharedQuery(XMLGetNodeInteger(XMLFirstElement(item), "id")); break;
    case lcStart: g_queryRefresh.start(); break;
    case lcFinish:
        // Queries answered or closed while the list was not fed leave as a
        // pushed delete would take them.
        if (const auto sent = g_queryRefresh.finish(bool(item))) {
            // Collected first, because DeleteSharedQuery reorders the list being walked. With 4,
            // 7, 9 held and only 4 and 9 sent, 7 is deleted.
            std::vector<int> gone;
            for (const auto &q : *QueryListmessages)
                if (!sent->contains(q->id))
                    gone.push_back(q->id);
            for (int id : gone)
                DeleteSharedQuery(id);
        }
        break;
    case lcClear:
        QueryListmessages->clear();
        g_slots.clear();
        for (TFrameQueries *p : std::vector<TFrameQueries *>(QueryListFrames))
            p->UpdateGrid();
        RestoreSelections();
        break;
    default: break;
    }
}

query::TQuery *FindSharedQuery(int id)
{
    if (!QueryListmessages)
        return nullptr;
    const auto held = FindSharedQuerySlot(id);
    return held == QueryListmessages->end() ? nullptr : held->get();
}

QDateTime QueryAlertsSince()
{
    // Despatch's own start counts when it is valid; otherwise it is the moment the shared list was
    // made.
    if (FZELDespatch && FZELDespatch->despatchStarted.isValid())
        return FZELDespatch->despatchStarted;
    return g_queryListStarted;
}

void ResetQueries()
{
    // The list is subscribed only when it is made, so without one there is nothing to unregister.
    // This test has to come before the reset below.
    if (DListComms && QueryListmessages)
        DListComms->UnregisterList(QStringLiteral("query"));
    QueryListmessages.reset();
    g_slots.clear();
    QueryListFrames.clear();
    g_queryListStarted = QDateTime();
    g_queryRefresh = ListRefresh<int>();
}

namespace {

const bool queryFeedRegistered = platform::addStateReset(platform::StateLayer::Board, ResetQueries);

}
