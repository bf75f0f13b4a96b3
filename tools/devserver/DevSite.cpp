#include "devserver/DevSite.h"

#include "devserver/ActionServer.h"
#include "devserver/AddressLookupHttpServer.h"
#include "devserver/AllocatedListsServer.h"
#include "devserver/DriverDetailsServer.h"
#include "devserver/ManifestPlanningServer.h"
#include "devserver/RunSheetServer.h"
#include "devserver/StopSequenceServer.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "devserver/AssetServer.h"
#include "devserver/BoardServer.h"
#include "devserver/BookingServer.h"
#include "devserver/DataDir.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/DevicePeer.h"
#include "devserver/DriverDevicesServer.h"
#include "devserver/DriverListServer.h"
#include "devserver/DriverStateServer.h"
#include "devserver/FirmFormHandlers.h"
#include "devserver/GeofenceReportServer.h"
#include "devserver/HeadingServer.h"
#include "devserver/InstantPriceServer.h"
#include "devserver/JobDetailsServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "devserver/LiveDay.h"
#include "devserver/LocateHttpServer.h"
#include "devserver/LoginService.h"
#include "devserver/ManifestServer.h"
#include "devserver/MessagingServer.h"
#include "devserver/PrintServer.h"
#include "devserver/PtvTourFile.h"
#include "devserver/QueryServer.h"
#include "devserver/RefDataServer.h"
#include "devserver/SearchServer.h"
#include "devserver/SettingsServer.h"
#include "devserver/SplitServer.h"
#include "devserver/TimePriceServer.h"
#include "devserver/TrailDayServer.h"
#include "devserver/TrailServer.h"
#include "devserver/UpdateHttpServer.h"
#include "devserver/UpdateSigning.h"
#include "link/Version.h"
#include "link/XMLValues.h"

#include <QFile>
#include <QFileInfo>

namespace devserver {

namespace {

// The site manifests the work of these service areas.
const QList<int> ManifestAreas = {1, 8};

}

DevSite::DevSite() = default;

DevSite::~DevSite()
{
    // The live day and the bookings watch the stores: they go first.
    m_liveDay.reset();
    m_bookings.reset();
}

bool DevSite::fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool DevSite::live() const
{
    return m_liveDay && m_liveDay->isRunning();
}

quint16 DevSite::requestPort() const
{
    return m_server ? m_server->requestPort() : 0;
}

quint16 DevSite::listPort() const
{
    return m_lists ? m_lists->port() : 0;
}

quint16 DevSite::updatePort() const
{
    return m_updates ? m_updates->port() : 0;
}

bool DevSite::start(const DevSiteOptions &options, QString *error)
{
    m_server = std::make_unique<DevServer>();
    m_refData = std::make_unique<RefDataServer>();
    QString refError;
    if (!m_refData->load(&refError))
        return fail(error, QStringLiteral("reference data: %1").arg(refError));
    m_refData->install(*m_server);
    m_board = std::make_unique<BoardServer>();
    m_board->install(*m_server);
    m_login = std::make_unique<LoginService>();
    // A made-up grid over the seeded suburbs, for sites that use distance grids.
    m_login->setDistanceGrid(LoginService::MakeDistanceGrid(
        qMax(m_refData->suburbCount(), 2), [](int s1, int s2) { return (s2 - s1) % 40 + 1; }));
    m_login->install(*m_server);
    m_jobs = std::make_unique<JobStore>();
    installJobHandlers(*m_server, *m_jobs);
    BoardServer *board = m_board.get();
    installFirmFormHandlers(*m_server, [board](const Request &r) { return board->timeCheck(r); });
    m_jobDetails = std::make_unique<JobDetailsServer>();
    m_jobDetails->install(*m_server, *m_jobs);
    installSearchHandlers(*m_server, *m_jobs);
    TimePriceServer().install(*m_server, *m_jobs);
    m_instantPrices = std::make_unique<InstantPriceServer>();
    m_instantPrices->install(*m_server, *m_jobs);
    m_trails = std::make_unique<TrailServer>();
    m_trails->install(*m_server);
    installPrintHandlers(*m_server, m_refData.get());
    if (!m_server->listen(options.requestPort))
        return fail(error, QStringLiteral("cannot listen on the request port: %1").arg(m_server->errorString()));
    m_lists = std::make_unique<ListServer>();
    if (!m_lists->listen(options.listPort))
        return fail(error, QStringLiteral("cannot listen on the list port"));

    m_despatchLists = std::make_unique<DespatchListStore>(*m_lists);
    m_despatchLists->install(*m_server, m_refData.get());
    m_instantPrices->followLists(*m_despatchLists);
    m_day = std::make_unique<DaySeeder>(options.plan);
    m_day->seed(*m_despatchLists, m_jobs.get());
    publishQueries(*m_lists, *m_jobs);
    // The geofence visits are the day's own drivers at its customers' sites.
    m_geofenceVisits = std::make_unique<GeofenceReportServer>();
    m_geofenceVisits->seed(*m_day);
    m_geofenceVisits->install(*m_server);
    // The drivers' trails, messages and dockets of the day, and the assets on its jobs.
    m_driverDays = std::make_unique<TrailDayServer>(*m_lists);
    m_driverDays->seed(*m_trails, m_day->now());
    m_driverDays->install(*m_server);
    // Each position of a trail names the suburb it is nearest.
    m_trails->setPlaceNamer([day = m_day.get()](double lat, double lon) {
        QString name;
        double best = 0;
        for (const DaySeeder::Suburb &s : day->suburbs()) {
            const double d = (s.lat - lat) * (s.lat - lat) + (s.lng - lon) * (s.lng - lon);
            if (name.isEmpty() || d < best) {
                name = s.name;
                best = d;
            }
        }
        return name;
    });
    // The driver details window's hours, files, paperwork and more.
    m_driverDetails = std::make_unique<DriverDetailsServer>(*m_lists);
    m_driverDetails->seed(m_day->now());
    m_driverDetails->install(*m_server);
    m_jobDetails->setDriverNotes(m_driverDetails.get());
    // A driver's day starts where his hours on file start, and the driver
    // list says so too: the hours board and the allocation's question
    // agree with the hours page.
    const auto startWithHours = [this](int drno) {
        const auto driver = m_day->drivers().find(drno);
        const QDateTime start = m_driverDetails->startOfDay(drno, LocalNow().date());
        if (driver == m_day->drivers().end() || !start.isValid())
            return;
        driver->second.location.set(QStringLiteral("started"), XMLGetStringDateTime(start));
        m_despatchLists->putLocation(driver->second.location);
    };
    for (const auto &[number, driver] : m_day->drivers())
        startWithHours(number);
    m_driverDetails->hoursChanged = startWithHours;
    // A signed start of shift comes in as a message naming its signature.
    for (const DriverDetailsServer::Hours &h : std::as_const(m_driverDetails->hours))
        if (h.signature > 0)
            m_driverDays->addMessage(h.drno, JobDayFromDate(h.start.date()),
                                     {h.start.addSecs(120), 0, 1, QString(),
                                      QStringLiteral("Start of shift checks done. Signature ID: %1").arg(h.signature)});
    m_assetUse = std::make_unique<AssetServer>(*m_lists);
    m_assetUse->seed();
    m_assetUse->install(*m_server);
    m_despatch = std::make_unique<DespatchCommandServer>(*m_lists);
    m_despatch->install(*m_server);
    // A despatcher's driver commands reach the driver lists as the drivers' own reports do.
    m_driverStates = std::make_unique<DriverStateServer>(*m_day, *m_despatchLists);
    m_despatch->driverCommand = [states = m_driverStates.get()](const QString &command, const pugi::xml_node &request) {
        states->apply(command, request);
    };
    m_jobDetails->setJobLists(m_despatch.get());
    m_manifests = std::make_unique<ManifestServer>(*m_lists, *m_despatch);
    m_manifests->install(*m_server);
    // The late-jobs module answers the contacted marks and the delays and
    // estimates, all behind a `version` element.
    m_server->registerHandler(QStringLiteral("latejobs"), QStringLiteral("version"), [this](const Request &r) {
        const QString kind = XMLNodeName(XMLNextElement(XMLFindChild(r.root(), "version"))).toLower();
        return kind == QLatin1String("setmask") || kind == QLatin1String("clearmask") ? m_manifests->handleMarks(r)
                                                                                      : m_jobDetails->lateJobs(r);
    });
    const QList<ListRecord> drivers = m_despatchLists->drivers();
    m_manifests->seed(m_day->day(), ManifestAreas, drivers.isEmpty() ? 0 : drivers.first().number(QStringLiteral("dr_number")));
    // Run sheets of the day for the first drivers, the dangerous goods of
    // the jobs that carry them and the jobs' barcodes.
    m_runSheets = std::make_unique<RunSheetServer>(m_despatch.get());
    m_runSheets->install(*m_server);
    QStringList runSheetDrivers;
    for (qsizetype i = 0; i < drivers.size() && i < 3; ++i)
        runSheetDrivers << QString::number(drivers[i].number(QStringLiteral("dr_number")));
    m_runSheets->seed(m_day->day(), runSheetDrivers);
    if (!options.ptvDb.isEmpty()) {
        const QString file = QFileInfo(options.ptvDb).absoluteFilePath();
        QString ptvError;
        if (!WriteDevelopmentTours(file, m_manifests->freeJobs(m_day->day(), ManifestAreas), &ptvError)
            || !AddPtvOption(*m_board, file, &ptvError))
            return fail(error, QStringLiteral("route planner tours: %1").arg(ptvError));
    }
    // After the despatch commands: it answers their `query` element in full.
    m_queries = std::make_unique<QueryServer>(*m_lists, m_despatchLists.get());
    m_queries->install(*m_server);
    m_queries->seedDay(m_day->day());
    m_actions = std::make_unique<ActionServer>(m_despatch.get());
    m_actions->install(*m_server);
    m_heading = std::make_unique<HeadingServer>(*m_lists);
    m_heading->install(*m_server);
    m_splits = std::make_unique<SplitServer>();
    m_splits->install(*m_server);
    // The drivers' stop sequences as their devices hold them, and their re-ordering.
    m_sequences = std::make_unique<StopSequenceServer>(*m_lists, *m_despatchLists);
    m_sequences->seed();
    m_sequences->install(*m_server);
    // Some allocated jobs wait for the despatcher's check.
    m_settings = std::make_unique<SettingsServer>(m_lists.get());
    m_settings->flagForChecking(9);
    m_settings->install(*m_server);
    // Every third completed job waits for its check; the work lists' commands.
    m_allocatedLists = std::make_unique<AllocatedListsServer>(*m_lists, *m_despatch);
    m_allocatedLists->uncheckCompleted(3);
    m_allocatedLists->install(*m_server);
    m_zoneLists = std::make_unique<DriverListServer>(*m_despatchLists, *m_lists);
    m_zoneLists->install(*m_server);
    // The driver device windows: extra charges against the day's jobs, the users file.
    m_driverDevices = std::make_unique<DriverDevicesServer>();
    QList<int> driverNumbers;
    for (const auto &[number, driver] : m_day->drivers())
        driverNumbers.append(number);
    m_driverDevices->seed(*m_jobs, m_day->day(), driverNumbers);
    m_driverDevices->install(*m_server, m_board.get(), m_refData.get());
    m_messaging = std::make_unique<MessagingServer>(*m_despatchLists, m_jobs.get());
    m_messaging->install(*m_server);
    // What despatch sends a driver is in his message history from then on.
    m_messaging->toDriver = [days = m_driverDays.get()](int drno, const QString &text, const QString &from) {
        const QDateTime now = LocalNow();
        days->addMessage(drno, JobDayFromDate(now.date()), {now, 0, 0, from, text});
    };
    // After messaging: the customers' SMS of a manifest, other texts handed on.
    m_planning = std::make_unique<ManifestPlanningServer>(*m_despatch);
    m_planning->seed(*m_manifests);
    MessagingServer *messaging = m_messaging.get();
    m_planning->install(*m_server, [messaging](const Request &r) { return messaging->sms(r); });
    m_liveDay = std::make_unique<LiveDay>(*m_day, *m_lists, *m_despatchLists, *m_despatch, m_jobs.get());
    if (options.live) {
        m_liveDay->start(options.paceMs);
        m_queries->startLive(options.paceMs);
    }
    m_bookings = std::make_unique<BookingServer>(*m_server, *m_jobs, *m_despatchLists);
    if (options.httpServices)
        startHttpServices(options);
    return true;
}

bool DevSite::startHttpServices(const DevSiteOptions &options)
{
    // The update service publishes the running build: no update is offered.
    // What it publishes is signed with the development key, which a console
    // checks when its "UpdatePublicKey" setting names the public half.
    m_updates = std::make_unique<UpdateHttpServer>();
    if (QFile key(DevUpdateKeyFile()); key.open(QIODevice::ReadOnly))
        m_updates->setSigningKey(key.readAll());
    m_updates->publish(QStringLiteral("version.xml"),
                       QStringLiteral("<version><application name='ZEL' major='%1' minor='%2' build='%3' "
                                      "filename='corvane' filesize='' description=''/></version>")
                           .arg(corvane::version::major)
                           .arg(corvane::version::minor)
                           .arg(corvane::version::release)
                           .toUtf8());
    bool all = true;
    if (!m_updates->listen(options.updatePort)) {
        m_notices << QStringLiteral("no update service (port taken)");
        all = false;
    }
    // The suburb locate service answers from the seeded suburbs.
    m_locate = std::make_unique<LocateHttpServer>();
    if (!m_locate->loadSuburbs(DataDir()) || !m_locate->listen(options.locatePort)) {
        m_notices << QStringLiteral("no suburb locate service");
        all = false;
    }
    // The maker's address look-up service, naming streets in the seeded suburbs.
    m_addressLookup = std::make_unique<AddressLookupHttpServer>();
    if (!m_addressLookup->loadSuburbs(DataDir()) || !m_addressLookup->listen(options.lookupPort)) {
        m_notices << QStringLiteral("no address look-up service (port taken)");
        all = false;
    }
    // The maker's device service, with the site's devices.
    // Its drivers are the day's, under the names the board shows.
    m_devices = std::make_unique<DevicePeer>();
    const QList<ListRecord> drivers = m_despatchLists->drivers();
    m_devices->seed([&drivers](int number) {
        for (const ListRecord &d : drivers)
            if (d.number(QStringLiteral("dr_number")) == number)
                return (d.value(QStringLiteral("dr_fname")) + QLatin1Char(' ') + d.value(QStringLiteral("dr_sname"))).trimmed();
        return QString();
    });
    if (!m_devices->listen(options.devicePort)) {
        m_notices << QStringLiteral("no device service (port taken)");
        all = false;
    }
    return all;
}

}
