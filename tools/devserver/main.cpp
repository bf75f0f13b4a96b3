#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/LoginService.h"
#include "devserver/UpdateHttpServer.h"
#include "link/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

quint16 portOption(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return quint16(parser.value(option).toUInt());
}

bool report(bool listening, const char *what, quint16 port, const QString &error)
{
    if (listening)
        std::printf("corvane-devserver: %s on 127.0.0.1:%u\n", what, port);
    else
        std::fprintf(stderr, "corvane-devserver: cannot listen for %s: %s\n", what, qPrintable(error));
    return listening;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development despatch server on 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption requestPort(QStringLiteral("request-port"), QStringLiteral("Request port (default 8990)."),
                                   QStringLiteral("port"), QStringLiteral("8990"));
    QCommandLineOption listPort(QStringLiteral("list-port"), QStringLiteral("List-channel port (default 9010)."),
                                QStringLiteral("port"), QStringLiteral("9010"));
    QCommandLineOption updatePort(QStringLiteral("update-port"), QStringLiteral("Update service port (default 8991)."),
                                  QStringLiteral("port"), QStringLiteral("8991"));
    parser.addOptions({requestPort, listPort, updatePort});
    parser.process(app);

    devserver::DevServer server;
    devserver::LoginService login;
    login.install(server);

    devserver::ListServer lists;

    // The update service publishes the running build: no update is offered.
    devserver::UpdateHttpServer updates;
    updates.publish(QStringLiteral("version.xml"),
                    QStringLiteral("<version><application name='ZEL' major='%1' minor='%2' build='%3' "
                                   "filename='corvane' filesize='' description=''/></version>")
                        .arg(corvane::version::major)
                        .arg(corvane::version::minor)
                        .arg(corvane::version::release)
                        .toUtf8());

    const bool requestsUp = server.listen(portOption(parser, requestPort));
    if (!report(requestsUp, "requests", server.requestPort(), server.errorString()))
        return 1;
    const bool listsUp = lists.listen(portOption(parser, listPort));
    if (!report(listsUp, "lists", lists.port(), QStringLiteral("port in use")))
        return 1;
    const bool updatesUp = updates.listen(portOption(parser, updatePort));
    if (!report(updatesUp, "updates", updates.port(), QStringLiteral("port in use")))
        return 1;
    std::printf("corvane-devserver: log in as \"despatch\" with the password \"despatch\"\n");
    std::fflush(stdout);
    return app.exec();
}
