#pragma once

// Requests to a map bridge over real loopback HTTP, as its page or another
// program on the machine would make them.

#include "board/map/TMapBridge.h"
#include "support/TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

struct BridgeAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

// A GET as the page makes it: the bridge's token added to the query.
inline BridgeAnswer BridgeGet(const TMapBridge &bridge, const QString &pathAndQuery, bool withToken = true)
{
    QString target = pathAndQuery;
    if (withToken)
        target += (target.contains(u'?') ? u'&' : u'?') + QStringLiteral("token=") + bridge.token();
    QNetworkAccessManager manager;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(bridge.port()).arg(target));
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    EXPECT_TRUE(corvane::test::waitFor([&] { return reply->isFinished(); }, 10000)) << target.toStdString();
    BridgeAnswer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                 reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    delete reply;
    return a;
}

// Sends the request bytes as they are and returns the whole answer (until the
// bridge closes the connection); the status code is read from its first line.
inline BridgeAnswer RawRequest(quint16 port, const QByteArray &request)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(corvane::test::waitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000));
    s.write(request);
    QByteArray all;
    corvane::test::waitFor(
        [&] {
            all += s.readAll();
            return s.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    all += s.readAll();
    BridgeAnswer a;
    const QList<QByteArray> statusLine = all.left(all.indexOf("\r\n")).split(' ');
    a.status = statusLine.size() >= 2 ? statusLine[1].toInt() : 0;
    a.body = all.mid(all.indexOf("\r\n\r\n") + 4);
    return a;
}

// What the bridge reported, received on this thread as the window would.
struct BridgeReports {
    explicit BridgeReports(TMapBridge &bridge)
    {
        QObject::connect(&bridge, &TMapBridge::viewReported, &context, [this] { ++views; });
        QObject::connect(&bridge, &TMapBridge::clickReported, &context, [this](const QStringList &p) { clicks << p; });
        QObject::connect(&bridge, &TMapBridge::pathReported, &context,
                         [this](const QString &, const QStringList &p) { paths << p; });
    }
    QObject context;
    int views = 0;
    QList<QStringList> clicks;
    QList<QStringList> paths;
};
