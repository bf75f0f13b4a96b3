#pragma once

#include "devserver/DaySeeder.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace devserver {

class ActionServer;
class AddressLookupHttpServer;
class AllocatedListsServer;
class AssetServer;
class BoardServer;
class BookingServer;
class DespatchCommandServer;
class DespatchListStore;
class DevServer;
class DevicePeer;
class DriverDetailsServer;
class DriverDevicesServer;
class DriverListServer;
class DriverStateServer;
class GeofenceReportServer;
class HeadingServer;
class InstantPriceServer;
class JobDetailsServer;
class JobStore;
class ListServer;
class LiveDay;
class LocateHttpServer;
class LoginService;
class ManifestPlanningServer;
class ManifestServer;
class MessagingServer;
class QueryServer;
class RefDataServer;
class RunSheetServer;
class SettingsServer;
class SplitServer;
class StopSequenceServer;
class TrailDayServer;
class TrailServer;
class UpdateHttpServer;

// How a site is started. Port 0 picks a free one.
struct DevSiteOptions {
    quint16 requestPort = 0;
    quint16 listPort = 0;
    DayPlan plan;
    bool live = false;
    int paceMs = 1000;
    // The route planner's tours of the day go into this SQLite file (none when empty).
    QString ptvDb;
    // The update, suburb locate and device services on their own ports;
    // a site without them answers only the request and list ports.
    bool httpServices = false;
    quint16 updatePort = 0;
    quint16 locatePort = 0;
    quint16 devicePort = 0;
    quint16 lookupPort = 0;
};

// The whole development site: the request and list ports with every family
// of the console's requests answered, the reference data, and the seeded
// day of jobs, drivers, manifests, queries, trails and assets. The program
// runs one; tests start one in-process on loopback. It reads the
// workstation's clock (link/Clock.h), so a test that sets that clock sets the
// site's day and every time it stamps.
class DevSite {
public:
    DevSite();
    ~DevSite();
    DevSite(const DevSite &) = delete;
    DevSite &operator=(const DevSite &) = delete;

    // Loads, seeds and listens; false with the reason when it cannot.
    bool start(const DevSiteOptions &options, QString *error = nullptr);

    DevServer &server() { return *m_server; }
    ListServer &lists() { return *m_lists; }
    JobStore &jobs() { return *m_jobs; }
    DespatchListStore &despatchLists() { return *m_despatchLists; }
    DespatchCommandServer &despatch() { return *m_despatch; }
    ManifestServer &manifests() { return *m_manifests; }
    RefDataServer &refData() { return *m_refData; }
    BoardServer &board() { return *m_board; }
    GeofenceReportServer &geofenceVisits() { return *m_geofenceVisits; }
    TrailDayServer &driverDays() { return *m_driverDays; }
    // The drivers' hours file, notes, documents and more.
    DriverDetailsServer &driverDetails() { return *m_driverDetails; }
    DaySeeder &day() { return *m_day; }
    // What keeps the day moving; it runs only when the site was started live.
    LiveDay &liveDay() { return *m_liveDay; }
    // The maker's device service; null without the HTTP services.
    DevicePeer *devices() { return m_devices.get(); }
    bool live() const;

    quint16 requestPort() const;
    quint16 listPort() const;
    quint16 updatePort() const;
    // What did not start but leaves the site usable (a service whose port is taken).
    const QStringList &notices() const { return m_notices; }

private:
    bool fail(QString *error, const QString &why);
    bool startHttpServices(const DevSiteOptions &options);

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<RefDataServer> m_refData;
    std::unique_ptr<GeofenceReportServer> m_geofenceVisits;
    std::unique_ptr<BoardServer> m_board;
    std::unique_ptr<LoginService> m_login;
    std::unique_ptr<JobStore> m_jobs;
    std::unique_ptr<JobDetailsServer> m_jobDetails;
    std::unique_ptr<InstantPriceServer> m_instantPrices;
    std::unique_ptr<TrailServer> m_trails;
    std::unique_ptr<ListServer> m_lists;
    std::unique_ptr<DespatchListStore> m_despatchLists;
    std::unique_ptr<DaySeeder> m_day;
    std::unique_ptr<TrailDayServer> m_driverDays;
    std::unique_ptr<DriverDetailsServer> m_driverDetails;
    std::unique_ptr<AssetServer> m_assetUse;
    std::unique_ptr<DriverStateServer> m_driverStates;
    std::unique_ptr<DespatchCommandServer> m_despatch;
    std::unique_ptr<ManifestServer> m_manifests;
    std::unique_ptr<RunSheetServer> m_runSheets;
    std::unique_ptr<QueryServer> m_queries;
    std::unique_ptr<ActionServer> m_actions;
    std::unique_ptr<HeadingServer> m_heading;
    std::unique_ptr<SplitServer> m_splits;
    std::unique_ptr<StopSequenceServer> m_sequences;
    std::unique_ptr<SettingsServer> m_settings;
    std::unique_ptr<AllocatedListsServer> m_allocatedLists;
    std::unique_ptr<DriverListServer> m_zoneLists;
    std::unique_ptr<DriverDevicesServer> m_driverDevices;
    std::unique_ptr<MessagingServer> m_messaging;
    std::unique_ptr<ManifestPlanningServer> m_planning;
    std::unique_ptr<LiveDay> m_liveDay;
    std::unique_ptr<BookingServer> m_bookings;
    std::unique_ptr<UpdateHttpServer> m_updates;
    std::unique_ptr<LocateHttpServer> m_locate;
    std::unique_ptr<DevicePeer> m_devices;
    std::unique_ptr<AddressLookupHttpServer> m_addressLookup;
    QStringList m_notices;
};

}
