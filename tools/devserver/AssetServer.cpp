/*
 * Puts assets on jobs of the active list, both as seed data and on request. seed reads the site's
 * assets and spreads them over the listed jobs by position, so the job list has to be filled
 * before it runs. Both seed and the request handler go through addAsset, which edits the job's XML
 * and pushes the item back to the list server. The list m_assets, filled by seed, supplies the
 * code and category written beside an asset's id.
 */
#include "devserver/AssetServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/XmlText.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QFile>

#include <pugixml.hpp>

namespace devserver {

namespace {

constexpr const char *AssetJobList = "joblist";

QString AssetReply(const QString &status, const QString &error = QString())
{
    QString r = QStringLiteral("<asset command=\"add\" STATUS=\"%1\"").arg(status);
    // The reply is built as text, so the error is escaped to keep a quote or an ampersand from
    // breaking the XML.
    if (!error.isEmpty())
        r += QStringLiteral(" ERROR=\"%1\"").arg(XmlEscaped(error));
    return r + QStringLiteral("/>");
}

}

AssetServer::AssetServer(ListServer &lists) : m_lists(lists) {}

void AssetServer::seed(const QString &dataDir)
{
    // Cleared first, so seeding again replaces the known assets rather than doubling them.
    m_assets.clear();
    QFile f(dataDir + QStringLiteral("/assets.xml"));
    pugi::xml_document doc;
    // Without a readable file the document stays empty, no assets are known, and the loops below
    // add nothing.
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        doc.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    }
    for (pugi::xml_node a = XMLFirstElement(doc.document_element()); a; a = XMLNextElement(a))
        m_assets.append({XMLGetNodeInteger(a, "id"), XMLGetNodeString(a, "code"), XMLGetNodeString(a, "acat")});
    QList<SiteAsset> trucks, trailers, others;
    // The nested choice yields a reference to one of the three lists. Case is ignored, and
    // whatever is neither truck nor trailer counts as equipment.
    for (const SiteAsset &a : std::as_const(m_assets))
        (a.category.compare(QLatin1String("TRUCK"), Qt::CaseInsensitive) == 0     ? trucks
         : a.category.compare(QLatin1String("TRAILER"), Qt::CaseInsensitive) == 0 ? trailers
                                                                                   : others)
            .append(a);
    // A truck on every tenth job, a trailer on every twentieth, equipment on every thirtieth.
    int n = 0;
    // Jobs are counted from 1, and the quotient rotates through each list. With four trucks, job
    // 10 gets index 1 and job 40 index 0. Job 60 is a multiple of 10, 20 and 30, so it can get one
    // asset of each kind.
    for (const ListItem &item : m_lists.listItems(QString::fromLatin1(AssetJobList))) {
        ++n;
        if (!trucks.isEmpty() && n % 10 == 0)
            addAsset(item.id, item.subid, trucks[(n / 10) % trucks.size()].id);
        if (!trailers.isEmpty() && n % 20 == 0)
            addAsset(item.id, item.subid, trailers[(n / 20) % trailers.size()].id);
        if (!others.isEmpty() && n % 30 == 0)
            addAsset(item.id, item.subid, others[(n / 30) % others.size()].id);
    }
}

bool AssetServer::addAsset(int book, int bday, int assetId)
{
    // Each item is a copy, because the match is changed before it is pushed. The function returns
    // straight after the push, so the walk never goes on over a list that has just changed.
    for (ListItem item : m_lists.listItems(QString::fromLatin1(AssetJobList))) {
        if (item.id != book || item.subid != bday)
            continue;
        pugi::xml_document doc;
        if (!doc.load_string(item.content.toUtf8().constData()))
            return false;
        pugi::xml_node job = doc.document_element();
        // An asset already on the job counts as success, and nothing is pushed again.
        for (pugi::xml_node a = job.child("asset"); a; a = a.next_sibling("asset"))
            if (XMLGetNodeInteger(a, "id") == assetId)
                return true;
        pugi::xml_node a = job.append_child("asset");
        XMLSetAttribute(a, "id", QString::number(assetId));
        // An id that is not among the known assets is still added, but without code and cat.
        for (const SiteAsset &known : std::as_const(m_assets))
            if (known.id == assetId) {
                XMLSetAttribute(a, "code", known.code);
                XMLSetAttribute(a, "cat", known.category);
            }
        // The item keeps its id and subid, so the changed content is pushed under the same job
        // key.
        item.type = QStringLiteral("Insert");
        item.content = XmlOf(job);
        m_lists.push(QString::fromLatin1(AssetJobList), item);
        return true;
    }
    return false;
}

void AssetServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("asset"), QStringLiteral("add"),
                           [this](const Request &r) {
                               const int book = r.attribute(QStringLiteral("book")).toInt();
                               // The request gives the day year-first, while addAsset compares it
                               // with the list's subid, so it is converted to a job day here.
                               const int bday = JobDayFromYearFirst(r.attribute(QStringLiteral("bday")).toInt());
                               const int id = r.attribute(QStringLiteral("asset")).toInt();
                               if (!addAsset(book, bday, id))
                                   return Reply::zel(AssetReply(QStringLiteral("FAILED"),
                                                                QStringLiteral("Job %1 is not active").arg(book)));
                               return Reply::zel(AssetReply(QStringLiteral("SUCCESS")));
                           });
}

}
