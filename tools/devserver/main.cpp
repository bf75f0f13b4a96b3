#include "devserver/DevSite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The server draws its stand-in signatures and photos, which takes a
    // GUI application; it needs no display for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    QCommandLineOption lookupPort(QStringLiteral("lookup-port"),
                                  QStringLiteral("Address look-up service port (default 8994)."), QStringLiteral("port"),
                                  QStringLiteral("8994"));
    parser.addOption(devicePort);
    parser.addOption(lookupPort);
    QCommandLineOption ptvDb(QStringLiteral("ptv-db"),
                             QStringLiteral("Write the route planner's tours of the day into this SQLite file and "
                                            "name it in the site's layout."),
                             QStringLiteral("file"));
    parser.addOptions({jobCount, driverCount, seed, live, pace, ptvDb});
    parser.process(app);

    devserver::DevSiteOptions options;
    options.requestPort = quint16(parser.value(requestPort).toUInt());
    options.listPort = quint16(parser.value(listPort).toUInt());
    options.plan.jobs = parser.value(jobCount).toInt();
    options.plan.drivers = parser.value(driverCount).toInt();
    options.plan.seed = parser.value(seed).toUInt();
    options.live = parser.isSet(live);
    options.paceMs = parser.value(pace).toInt();
    options.ptvDb = parser.value(ptvDb);
    options.httpServices = true;
    options.updatePort = quint16(parser.value(updatePort).toUInt());
    options.locatePort = quint16(parser.value(locatePort).toUInt());
    options.devicePort = quint16(parser.value(devicePort).toUInt());
    options.lookupPort = quint16(parser.value(lookupPort).toUInt());
    devserver::DevSite site;
    QString error;
    if (!site.start(options, &error)) {
        std::fprintf(stderr, "corvane-devserver: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString &notice : site.notices())
        std::fprintf(stderr, "corvane-devserver: %s\n", qPrintable(notice));
    std::printf("corvane-devserver: requests on 127.0.0.1:%u, lists on 127.0.0.1:%u, updates on 127.0.0.1:%u\n",
                site.requestPort(), site.listPort(), site.updatePort());
    std::printf("corvane-devserver: a day of %d jobs and %d drivers%s\n", options.plan.jobs, options.plan.drivers,
                site.live() ? ", live" : "");
    std::printf("corvane-devserver: log in as \"despatch\" with the password \"despatch\"\n");
    std::fflush(stdout);
    return app.exec();
}
