#pragma once

// What the board's panel tests share: a fresh job and driver cache, the
// despatcher's service areas, and the despatch module on loopback pushing
// its changed jobs back through the job list.

#include "support/TestClock.h"
#include "support/TestMain.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"

#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <memory>

namespace corvane::test {

// Preferences, layout, reference data and login back to the start, the
// clock at midday (the panels' jobs of today are ready in the morning) with
// the server's time the same, and empty job and driver caches.
inline void ResetBoardState()
{
    ResetPreferences();
    ResetLayoutOptions();
    ResetReferenceData();
    ResetLoginGlobals();
    FixClockAt();
    SetClockSkew(0);
    InitJobListHandler();
    ResetDriverListHandler();
}

// What a panel test leaves behind, cleared: connection, login, preferences,
// layout and reference data.
inline void ClearBoardState()
{
    ResetGlobals();
    ResetLoginGlobals();
    ResetPreferences();
    ResetLayoutOptions();
    ResetReferenceData();
}

// A driver of the driver file's record, in dlHandler and visible.
inline TdriverDetails *AddVisibleDriver(const QString &record)
{
    pugi::xml_document doc;
    doc.load_string(record.toUtf8().constData());
    TdriverDetails *d = dlHandler->AddDriver(std::make_unique<TdriverDetails>(doc.document_element()));
    d->visible = true;
    return d;
}

// Service areas 1 to 5 for the despatcher, all selected on company 0's channels.
inline void SelectServiceAreas()
{
    __global_Winservareas.clear();
    for (int sa = 1; sa <= 5; ++sa) {
        TServAreaName area;
        area.servno = sa;
        __global_Winservareas << area;
        PrefChannelsSelected[0][size_t(sa - 1)] = true;
    }
}

}

// The development server's despatch module and list server on loopback,
// FZELP and the list connection pointed at them, and the job list
// subscribed so that the server's changes reach jlHandler. A fixture
// derives from it beside its gtest base.
class DespatchJobsServer {
protected:
    // installMore registers the suite's further handlers before FZELP is
    // pointed at the server. False when a port would not open or the job
    // list was not subscribed.
    bool startDespatchServer(const std::function<void()> &installMore = {})
    {
        if (!server.listen() || !lists.listen())
            return false;
        despatch.install(server);
        if (installMore)
            installMore();
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        comms.RegisterList(QStringLiteral("joblist"), &active, true);
        comms.StartComms();
        return corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("joblist")) == 1; });
    }
    void stopDespatchServer()
    {
        comms.FinishComms();
        FZELP = nullptr;
    }

    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchCommandServer despatch{lists};
    TFZELP zelp;
    TDListComms comms;
    TListCommsFunction active{[](int f, const pugi::xml_node &item, int id) { jlHandler->JobListHandler(f, item, id); }};
};
