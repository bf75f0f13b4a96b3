#pragma once

// What the manifest planning tests share: list jobs read from XML as the job
// list pushes them, and the development server's planning side with a small
// file store for the templates files.

#include "ManifestFixture.h"

#include "board/MapHttp.h"

#include "devserver/ManifestPlanningServer.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "manifests/ManifestPlanningInstall.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFManifestMapJobs.h"

#include <QAction>
#include <QHash>
#include <QMenu>

#include <memory>

namespace planningtest {

// A list job from its attributes and stop elements.
inline TListJob Job(const QString &attributes, const QString &stops = QString())
{
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<job %1>%2</job>").arg(attributes, stops).toUtf8().constData());
    return TListJob(doc.document_element(), 0);
}

// Every call a map page would receive from bridge, polling in the page's
// place until the queue is empty; sizes gets each answer's count of calls.
inline QStringList PollMap(TMapBridge &bridge, QList<int> *sizes = nullptr)
{
    QStringList out;
    for (int i = 0; i < 20; ++i) {
        const BridgeAnswer a = BridgeGet(bridge, QStringLiteral("/updates.php?lat=-33.9&lon=151.2&zoom=11"));
        const QString body = QString::fromLatin1(a.body);
        if (body == QLatin1String("var C = new Array();"))
            break;
        const QStringList calls = body.mid(19, body.size() - 22).split(QStringLiteral("\",\""));
        if (sizes)
            *sizes << int(calls.size());
        out << calls;
    }
    return out;
}

// "ready" of today at the time given.
inline QString ReadyAt(int hour, int minute)
{
    return QStringLiteral("ready=\"%1\"").arg(XMLGetStringDateTime(QDateTime(LocalToday(), QTime(hour, minute))));
}

}

class PlanningServerTest : public ManifestServerTest {
protected:
    void SetUp() override
    {
        ManifestServerTest::SetUp();
        planning.install(server);
        const QString small = QStringLiteral("zelpsmallfiles");
        server.registerHandler(small, QStringLiteral("xmlload"), [this](const devserver::Request &r) {
            const QString name = r.attribute(QStringLiteral("filename"));
            if (!files.contains(name))
                return devserver::Reply::zel(QStringLiteral("<xmlload STATUS=\"FAILED\"/>"));
            return devserver::Reply::zel(QStringLiteral("<xmlload STATUS=\"SUCCESS\">%1</xmlload>").arg(files.value(name)));
        });
        server.registerHandler(small, QStringLiteral("xmlsave"), [this](const devserver::Request &r) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            const pugi::xml_node save = XMLFindChild(doc.document_element(), u"xmlsave");
            ++saves;
            files.insert(XMLGetNodeString(save, u"filename"), ElementText(XMLFirstElement(save)));
            return devserver::Reply::zel(QStringLiteral("<xmlsave STATUS=\"SUCCESS\"/>"));
        });
        PrefManifestServAreas[1] = true;
        InstallManifestPlanning();
    }
    void TearDown() override
    {
        CloseManifestMaps();
        FManifestBuilder = nullptr;
        builder.reset();
        ManifestServerTest::TearDown();
    }

    static QString ElementText(const pugi::xml_node &e)
    {
        struct Writer : pugi::xml_writer {
            QByteArray out;
            void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
        } w;
        e.print(w, "", pugi::format_raw);
        return QString::fromUtf8(w.out);
    }

    // A job of today with its stops on the server's active list, once cached.
    void addStopJob(int book, const QString &more, const QString &stops)
    {
        devserver::ListItem item;
        item.id = book;
        item.subid = today();
        item.content = QStringLiteral("<job %1>%2</job>").arg(manifesttest::JobAttributes(book, today(), more), stops);
        lists.push(QStringLiteral("joblist"), item);
        ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->GetJob(book, today()) != nullptr; }));
    }
    static int today() { return JobDayFromDate(LocalToday()); }

    void openBuilder()
    {
        builder = std::make_unique<TFManifestBuilder>();
        // Map clicks reach the builder of the run.
        FManifestBuilder = builder.get();
        builder->show();
        builder->ShowBuilder();
    }

    devserver::ManifestPlanningServer planning{despatch};
    QHash<QString, QString> files; // the stored files by name
    int saves = 0;
    std::unique_ptr<TFManifestBuilder> builder;
};
