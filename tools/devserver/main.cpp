/*
 * Runs a local despatch back end in one process: a request server, a list channel, an update
 * service, a suburb locate service and a device service, all filled with a made-up day. The
 * handler objects are installed on the one request server, and most of them share the job store
 * and the despatch lists. Reference data loads first, then the two main ports open, then the day
 * is seeded into the stores, and the parts that build on that day follow. With --live the day
 * keeps changing once the event loop runs.
 */
#include "devserver/ActionServer.h"
#include "devserver/FirmFormHandlers.h"
#include "devserver/BoardServer.h"
#include "devserver/HeadingServer.h"
#include "devserver/DaySeeder.h"
#include "devserver/DevicePeer.h"
#include "devserver/DriverDevicesServer.h"
#include "devserver/BookingServer.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/PrintServer.h"
#include "devserver/PtvTourFile.h"
#include "devserver/QueryServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/DriverListServer.h"
#include "devserver/JobDetailsServer.h"
#include "devserver/TimePriceServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "devserver/LiveDay.h"
#include "devserver/MessagingServer.h"
#include "devserver/LocateHttpServer.h"
#include "devserver/DataDir.h"
#include "devserver/LoginService.h"
#include "devserver/ManifestServer.h"
#include "devserver/RefDataServer.h"
#include "devserver/SearchServer.h"
#include "devserver/SettingsServer.h"
#include "devserver/SplitServer.h"
#include "devserver/StopSequenceServer.h"
#include "devserver/InstantPriceServer.h"
#include "devserver/TrailServer.h"
#include "devserver/TrailDayServer.h"
#include "devserver/AssetServer.h"
#include "devserver/GeofenceReportServer.h"
#include "devserver/UpdateHttpServer.h"
#include "devserver/UpdateSigning.h"
#include "link/Version.h"

#include <QCommandLineParser>
#include <QFile>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// Returns 1 when the reference data, the request port, the list port or the route planner's tours
// fail. The update, locate and device services are extras: their failure prints a line and the
// start goes on. The servers and stores are locals that refer to one another, so an object has to
// be declared before those that are handed it; destruction then runs in the reverse order.
int main(int argc, char **argv)
{
    // The server draws its stand-in signatures and photos, which takes a
    // GUI application; it needs no display for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it. A
    // value already in the environment wins over "offscreen".
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development despatch server on 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption requestPort(QStringLiteral("request-port"), QStringLiteral("Request port (default 8990)."),
                                   QStringLiteral("port"), QStringLiteral("8990"));
    QCommandLineOption listPort(QStringLiteral("list-port"), QStringLiteral("List channel port (default 9010)."),
                                QStringLiteral("port"), QStringLiteral("9010"));
    QCommandLineOption updatePort(QStringLiteral("update-port"), QStringLiteral("Update service port (default 8991)."),
                                  QStringLiteral("port"), QStringLiteral("8991"));
    QCommandLineOption locatePort(QStringLiteral("locate-port"),
                                  QStringLiteral("Suburb locate service port (default 8992)."), QStringLiteral("port"),
                                  QStringLiteral("8992"));
    QCommandLineOption devicePort(QStringLiteral("device-port"), QStringLiteral("Device service port (default 8993)."),
                                  QStringLiteral("port"), QStringLiteral("8993"));
    // The help texts and the default values of the next three options come from this one object,
    // so a change to DayPlan's own defaults shows up in both.
    const devserver::DayPlan defaults;
    QCommandLineOption jobCount(QStringLiteral("jobs"), QStringLiteral("Jobs of the day (default %1).").arg(defaults.jobs),
                                QStringLiteral("count"), QString::number(defaults.jobs));
    QCommandLineOption driverCount(QStringLiteral("drivers"),
                                   QStringLiteral("Drivers of the day (default %1).").arg(defaults.drivers),
                                   QStringLiteral("count"), QString::number(defaults.drivers));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the day (default %1).").arg(defaults.seed),
                            QStringLiteral("number"), QString::number(defaults.seed));
    QCommandLineOption live(QStringLiteral("live"), QStringLiteral("Keep the day moving: bookings, allocations, "
                                                                   "pickups, completions, drivers, messages."));
    QCommandLineOption pace(QStringLiteral("pace-ms"), QStringLiteral("Milliseconds between changes with --live (default 1000)."),
                            QStringLiteral("ms"), QStringLiteral("1000"));
    parser.addOption(requestPort);
    parser.addOption(listPort);
    parser.addOption(updatePort);
    parser.addOption(locatePort);
    parser.addOption(devicePort);
    // Has no default value, unlike the ports and counts: the tours are written when the option is
    // given, which isSet tells further down.
    QCommandLineOption ptvDb(QStringLiteral("ptv-db"),
                             QStringLiteral("Write the route planner's tours of the day into this SQLite file and "
                                            "name it in the site's layout."),
                             QStringLiteral("file"));
    parser.addOptions({jobCount, driverCount, seed, live, pace, ptvDb});
    // Ends the process itself on --help or an unknown option, so nothing below runs then. An
    // option has to be added before this call to be recognised.
    parser.process(app);

    devserver::DevServer server;
    devserver::RefDataServer refData;
    QString refError;
    if (!refData.load(&refError)) {
        std::fprintf(stderr, "corvane-devserver: reference data: %s\n", qPrintable(refError));
        return 1;
    }
    refData.install(server);
    devserver::GeofenceReportServer geofenceVisits;
    geofenceVisits.seed(QDate::currentDate());
    geofenceVisits.install(server);
    // Shared beyond its own handlers: the firm form's time check calls it through a captured
    // reference, and the tour option and the driver device windows are handed it too. It has to
    // live as long as the request server answers.
    devserver::BoardServer board;
    board.install(server);
    // The grid is at least 2 suburbs wide, even when fewer are loaded. For s2 not below s1 the
    // made-up distance runs from 1 to 40 and then starts again: suburbs 3 and 10 give 7 % 40 + 1 =
    // 8, and suburbs 3 and 50 give 47 % 40 + 1 = 8 as well.
    devserver::LoginService login;
    // A made-up grid over the seeded suburbs, for sites that use distance grids.
    login.setDistanceGrid(devserver::LoginService::MakeDistanceGrid(
        qMax(refData.suburbCount(), 2), [](int s1, int s2) { return (s2 - s1) % 40 + 1; }));
    login.install(server);
    // Handlers are installed on this store before day.seed is handed it further down, so they have
    // to look jobs up when a request comes and not copy them at install.
    devserver::JobStore jobs;
    devserver::installJobHandlers(server, jobs);
    devserver::installFirmFormHandlers(server, [&board](const devserver::Request &r) { return board.timeCheck(r); });
    devserver::JobDetailsServer jobDetails;
    jobDetails.install(server, jobs);
    devserver::installSearchHandlers(server, jobs);
    // This object is gone at the end of the statement, so what install registers must not hold on
    // to it.
    devserver::TimePriceServer().install(server, jobs);
    devserver::InstantPriceServer instantPrices;
    instantPrices.install(server, jobs);
    devserver::TrailServer trails;
    trails.install(server);
    devserver::installPrintHandlers(server);
    // Text that is not a number reads as 0, and the cast keeps the low 16 bits: 70000 becomes
    // 4464. The other ports are read the same way.
    if (!server.listen(quint16(parser.value(requestPort).toUInt()))) {
        std::fprintf(stderr, "corvane-devserver: cannot listen on the request port: %s\n",
                     qPrintable(server.errorString()));
        return 1;
    }
    devserver::ListServer lists;
    if (!lists.listen(quint16(parser.value(listPort).toUInt()))) {
        std::fprintf(stderr, "corvane-devserver: cannot listen on the list port\n");
        return 1;
    }
    devserver::DespatchListStore despatchLists(lists);
    despatchLists.install(server, &refData);
    // Options that were not given return the texts made from the defaults above, so the plan then
    // keeps DayPlan's own values. A count that is not a number becomes 0.
    devserver::DayPlan plan;
    plan.jobs = parser.value(jobCount).toInt();
    plan.drivers = parser.value(driverCount).toInt();
    plan.seed = parser.value(seed).toUInt();
    devserver::DaySeeder day(plan);
    // Has to come before the steps below that read the day back, such as the query lists, the
    // manifests and the driver numbers.
    day.seed(despatchLists, &jobs);
    devserver::publishQueries(lists, jobs);
    // The drivers' trails, messages and dockets of the day, and the assets on its jobs.
    devserver::TrailDayServer driverDays(lists);
    driverDays.seed(trails, day.now());
    driverDays.install(server);
    devserver::AssetServer assetUse(lists);
    assetUse.seed();
    assetUse.install(server);
    devserver::DespatchCommandServer despatch(lists);
    despatch.install(server);
    // Manifests over the seeded day: the site manifests service areas 1 and 8.
    devserver::ManifestServer manifests(lists, despatch);
    manifests.install(server);
    // The manifests are seeded with the number of the first driver in the lists. A day without
    // drivers gives 0, as first() must not be called on an empty list.
    const QList<devserver::ListRecord> drivers = despatchLists.drivers();
    manifests.seed(day.day(), {1, 8}, drivers.isEmpty() ? 0 : drivers.first().number(QStringLiteral("dr_number")));
    // Runs after manifests.seed because the tours are made from the jobs the manifests report as
    // free, for the same day and areas; change both area lists together. The path is made absolute
    // so that the name put in the layout does not depend on the working directory. The layout
    // option is added once the tours are written, not when writing them failed.
    if (parser.isSet(ptvDb)) {
        const QString file = QFileInfo(parser.value(ptvDb)).absoluteFilePath();
        QString error;
        if (!devserver::WriteDevelopmentTours(file, manifests.freeJobs(day.day(), {1, 8}), &error)
            || !devserver::AddPtvOption(board, file, &error)) {
            std::fprintf(stderr, "corvane-devserver: route planner tours: %s\n", qPrintable(error));
            return 1;
        }
    }
    // After the despatch commands: it answers their `query` element in full.
    devserver::QueryServer queries(lists, &despatchLists);
    queries.install(server);
    queries.seedDay(day.day());
    // Keeps to the despatch commands set up above through a pointer, so despatch has to be
    // declared first.
    devserver::ActionServer actions(&despatch);
    actions.install(server);
    devserver::HeadingServer heading(lists);
    heading.install(server);
    devserver::SplitServer splits;
    splits.install(server);
    // The drivers' stop sequences as their devices hold them, and their re-ordering.
    devserver::StopSequenceServer sequences(lists, despatchLists);
    sequences.seed();
    sequences.install(server);
    // Some allocated jobs wait for the despatcher's check.
    devserver::SettingsServer settings(&lists);
    settings.flagForChecking(9);
    settings.install(server);
    devserver::DriverListServer zoneLists(despatchLists, lists);
    zoneLists.install(server);
    // The driver device windows: extra charges against the day's jobs, the users file.
    devserver::DriverDevicesServer driverDevices;
    QList<int> driverNumbers;
    for (const auto &[number, driver] : day.drivers())
        driverNumbers.append(number);
    driverDevices.seed(jobs, day.day(), driverNumbers);
    driverDevices.install(server, &board, &refData);
    devserver::MessagingServer messaging(despatchLists, &jobs);
    messaging.install(server);
    // Built in either case, because the start message asks it whether it is running. Without
    // --live neither it nor the queries are started, and --pace-ms has no effect; with it both get
    // the same pace.
    devserver::LiveDay liveDay(day, lists, despatchLists, despatch, &jobs);
    if (parser.isSet(live)) {
        liveDay.start(parser.value(pace).toInt());
        queries.startLive(parser.value(pace).toInt());
    }
    // Takes the request server in its constructor, so there is no install call. The name keeps the
    // object alive until main returns; a temporary would be gone at once.
    devserver::BookingServer bookings(server, jobs, despatchLists);
    // The update service publishes the running build: no update is offered.
    // What it publishes is signed with the development key, which a console
    // checks when its "UpdatePublicKey" setting names the public half.
    devserver::UpdateHttpServer updates;
    // When the key file cannot be opened no key is set and the start goes on. The key goes in
    // before anything is published.
    if (QFile key(devserver::DevUpdateKeyFile()); key.open(QIODevice::ReadOnly))
        updates.setSigningKey(key.readAll());
    // Each arg call fills the lowest marker left, so the order of the three calls matters: version
    // 2, 5, 7 gives major='2' minor='5' build='7'.
    updates.publish(QStringLiteral("version.xml"),
                    QStringLiteral("<version><application name='ZEL' major='%1' minor='%2' build='%3' "
                                   "filename='corvane' filesize='' description=''/></version>")
                        .arg(corvane::version::major)
                        .arg(corvane::version::minor)
                        .arg(corvane::version::release)
                        .toUtf8());
    if (!updates.listen(quint16(parser.value(updatePort).toUInt())))
        std::fprintf(stderr, "corvane-devserver: no update service (port taken)\n");
    // The suburb locate service answers from the seeded suburbs.
    devserver::LocateHttpServer locate;
    // The port is not opened when the suburbs fail to load; both failures print the same line.
    if (!locate.loadSuburbs(devserver::DataDir()) || !locate.listen(quint16(parser.value(locatePort).toUInt())))
        std::fprintf(stderr, "corvane-devserver: no suburb locate service\n");
    // The maker's device service, with the site's devices.
    devserver::DevicePeer devices;
    devices.seed();
    if (!devices.listen(quint16(parser.value(devicePort).toUInt())))
        std::fprintf(stderr, "corvane-devserver: no device service (port taken)\n");
    std::printf("corvane-devserver: requests on 127.0.0.1:%u, lists on 127.0.0.1:%u, updates on 127.0.0.1:%u\n",
                server.requestPort(), lists.port(), updates.port());
    // The counts are those of the plan, not a count of what was seeded.
    std::printf("corvane-devserver: a day of %d jobs and %d drivers%s\n", plan.jobs, plan.drivers,
                liveDay.isRunning() ? ", live" : "");
    std::printf("corvane-devserver: log in as \"despatch\" with the password \"despatch\"\n");
    // Output to a pipe or file is buffered, and exec does not return while the server runs, so a
    // script waiting for these lines would not see them without the flush.
    std::fflush(stdout);
    return app.exec();
}
