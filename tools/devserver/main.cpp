#include "devserver/DevServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development despatch server on 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption requestPort(QStringLiteral("request-port"), QStringLiteral("Request port (default 8990)."),
                                   QStringLiteral("port"), QStringLiteral("8990"));
    parser.addOption(requestPort);
    parser.process(app);

    devserver::DevServer server;
    if (!server.listen(quint16(parser.value(requestPort).toUInt()))) {
        std::fprintf(stderr, "corvane-devserver: cannot listen on the request port: %s\n",
                     qPrintable(server.errorString()));
        return 1;
    }
    std::printf("corvane-devserver: requests on 127.0.0.1:%u\n", server.requestPort());
    std::fflush(stdout);
    return app.exec();
}
