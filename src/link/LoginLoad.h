#pragma once

#include "platform/HookRecord.h"

#include <QString>

#include <functional>

namespace pugi {
class xml_node;
}

// The reference reads of the login and the load sequence that follows a
// successful verification, in its fixed order.

// Calls from the load sequence into the job subsystem, filled at start-up.
// Empty ones do nothing; an empty InitDrivers counts as loaded.
struct LoginHooks {
    std::function<void()> InitSuburbs;
    // The `suburb` children of one company's suburb-list reply.
    std::function<void(int comp, const pugi::xml_node &list)> AddSuburbElements;
    std::function<bool()> InitDrivers;
    std::function<void()> LoadDistances;
    std::function<void()> LaunchDistanceApplication;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("InitSuburbs", InitSuburbs, HookFiller::Jobs);
        fn("AddSuburbElements", AddSuburbElements, HookFiller::Jobs);
        fn("InitDrivers", InitDrivers, HookFiller::Jobs);
        fn("LoadDistances", LoadDistances, HookFiller::Jobs);
        fn("LaunchDistanceApplication", LaunchDistanceApplication, HookFiller::Jobs);
    }
};
LoginHooks &loginHooks();

// What the login window shows while loading: step() after each step (the
// status line gains ".."), status() when a step names itself.
struct LoadProgress {
    std::function<void()> step;
    std::function<void(const QString &text)> status;
};

// The company and service-area tables; false when no reply came.
bool ReadCompanies();
bool ReadServiceAreas();
// The suburbs of every company (company 0 alone when there are none).
void LoadSuburbs();
// False when no reply came.
bool LoadCompanySuburb(int comp);

// The eight server configuration values into their globals.
void ReadConfigurationValues();
// The configured first booking number: at least 2000, 2000 when not a number.
int FirstJobNumber(const QString &configured);
// Fills __global_servs from __global_excludeservices and the counted
// companies from __global_onlycountcompany.
void ApplyCountSettings();

// The account the remote-file connection logs in with, from the machine
// settings (built-in default). Never logged or shown.
struct RemoteFileAccount {
    QString user;
    QString password;
};
RemoteFileAccount ReadRemoteFileAccount();

// Every load step in order, reporting progress. False when the drivers could
// not be loaded: the login then fails and nothing after that step runs.
bool RunLoadSequence(const LoadProgress &progress = {});

// Empties the hooks; tests call it.
void ResetLoginHooks();
