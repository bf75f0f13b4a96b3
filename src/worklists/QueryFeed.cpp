#include "worklists/QueryFeed.h"

#include "board/TFZELDespatch.h"
#include "jobs/TQuery.h"
#include "link/Clock.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "platform/StateReset.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueryRules.h"

#include <pugixml.hpp>

#include <algorithm>

std::unique_ptr<std::vector<std::unique_ptr<query::TQuery>>> QueryListmessages;
std::vector<TFrameQueries *> QueryListFrames;

namespace {

QDateTime g_queryListStarted;

void QueryFeedEvent(int func, const pugi::xml_node &item, int)
{
    QueriesListEvent(func, item);
}

std::vector<std::unique_ptr<query::TQuery>>::iterator FindSharedQuerySlot(int id)
{
    return std::find_if(QueryListmessages->begin(), QueryListmessages->end(),
                        [id](const std::unique_ptr<query::TQuery> &q) { return q->id == id; });
}

// A panel's rows point into the shared list: rebuild every panel after it changed.
void RebuildQueryPanels(int up = 0)
{
    const std::vector<TFrameQueries *> panels = QueryListFrames;
    for (TFrameQueries *p : panels) {
        p->UpdateGrid();
        p->restoreSelection(up);
    }
}

void InsertSharedQuery(const pugi::xml_node &item)
{
    auto record = std::make_unique<query::TQuery>(query::TQuery::fromXML(XMLFirstElement(item)));
    const auto held = FindSharedQuerySlot(record->id);
    if (QueryConcernsDespatch(*record)) {
        if (held != QueryListmessages->end()) {
            **held = *record;
            RebuildQueryPanels();
            return;
        }
        const query::TQuery *added = record.get();
        QueryListmessages->push_back(std::move(record));
        bool alertDecided = false;
        const std::vector<TFrameQueries *> panels = QueryListFrames;
        for (TFrameQueries *p : panels) {
            p->UpdateGrid();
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
    QueryListmessages->erase(held);
    RebuildQueryPanels(1);
}

void DeleteSharedQuery(const pugi::xml_node &item)
{
    const int id = XMLGetNodeInteger(XMLFirstElement(item), "id");
    const auto held = FindSharedQuerySlot(id);
    if (held != QueryListmessages->end())
        QueryListmessages->erase(held);
    for (TFrameQueries *p : QueryListFrames)
        p->manualUpdate = false;
    RebuildQueryPanels();
}

}

TListCommsHandler *QueriesHandler()
{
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
    for (TFrameQueries *p : QueryListFrames)
        p->noteSelection();
    switch (func) {
    case lcInsert: InsertSharedQuery(item); break;
    case lcDelete: DeleteSharedQuery(item); break;
    case lcClear:
        QueryListmessages->clear();
        RebuildQueryPanels();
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
    if (FZELDespatch && FZELDespatch->despatchStarted.isValid())
        return FZELDespatch->despatchStarted;
    return g_queryListStarted;
}

void ResetQueries()
{
    if (DListComms && QueryListmessages)
        DListComms->UnregisterList(QStringLiteral("query"));
    QueryListmessages.reset();
    QueryListFrames.clear();
    g_queryListStarted = QDateTime();
}

namespace {

const bool queryFeedRegistered = platform::addStateReset(platform::StateLayer::Board, ResetQueries);

}
