/*
 * Serves made-up run sheets and answers requests about jobs' dangerous goods and barcodes. seed()
 * builds the sheets, and handleRunSheet() lists them or gives one in full. The two job handlers
 * keep no data of their own: they ask the job server for the held job's text on every request, so
 * their answers follow what it holds at that moment. A job that isn't held gives no lines, and the
 * reply still says SUCCESS.
 */
#include "devserver/RunSheetServer.h"

#include "devserver/DespatchCommandServer.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace devserver {

namespace {

const char *const kClassNames[][2] = {{"1", "Explosives"},          {"2.1", "Flammable Gas"},
                                      {"2.2", "Non-flammable Gas"}, {"2.3", "Toxic Gas"},
                                      {"3", "Flammable Liquids"},   {"4.1", "Flammable Solids"},
                                      {"5.1", "Oxidising Agents"},  {"6.1", "Toxic Substances"},
                                      {"8", "Corrosives"},          {"9", "Miscellaneous"}};

// Codes are compared as exact text, so 1.4 doesn't fall back to class 1; a code not in the table
// gives an empty name.
QString ClassName(const QString &cls)
{
    for (const auto &[code, name] : kClassNames)
        if (cls == QLatin1String(code))
            return QString::fromLatin1(name);
    return {};
}

// The held job's element, parsed; an empty document when none is held.
pugi::xml_node HeldJob(const DespatchCommandServer *jobs, int book, int bday, pugi::xml_document &doc)
{
    if (!jobs)
        return {};
    const QString text = jobs->jobText(book, bday);
    // The parsed text lives in the caller's doc, which must outlive the returned node.
    if (text.isEmpty() || !doc.load_string(text.toUtf8().constData()))
        return {};
    pugi::xml_node e = doc.document_element();
    // The text may be the job element itself or a wrapper around it: a root without a book
    // attribute gives way to its first child.
    return e.attribute("book") ? e : e.first_child();
}

// On a null node or a missing attribute pugixml yields an empty string, so callers needn't test
// the node first.
QString RunSheetAttr(const pugi::xml_node &e, const char *name)
{
    return QString::fromUtf8(e.attribute(name).value());
}

}

RunSheetServer::RunSheetServer(const DespatchCommandServer *jobs) : m_jobs(jobs) {}

// Install this after the server that provides the job details, since the check for an existing
// listbarcodes handler sees only what is registered by then.
void RunSheetServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("runsheet"), QStringLiteral("runsheet"),
                           [this](const Request &r) { return handleRunSheet(r); });
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("dg"),
                           [this](const Request &r) { return handleDangerousGoods(r); });
    // The site's job details answer a job's barcodes already; these stand in
    // only where this server runs alone.
    if (!server.handler(QStringLiteral("despatch"), QStringLiteral("track"), QStringLiteral("listbarcodes")))
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("track"), QStringLiteral("listbarcodes"),
                               [this](const Request &r) { return handleBarcodes(r); });
}

// Finds the UN number and class anywhere in the text: UN 1203 Class 3 gives 1203, 3 and Flammable
// Liquids. Without a match the class stays empty, which handleDangerousGoods() takes to mean no
// dangerous goods.
RunSheetServer::Goods RunSheetServer::ReadGoods(const QString &dg)
{
    Goods g;
    const auto m = QRegularExpression(QStringLiteral("UN\\s*(\\d+)\\s+Class\\s+([0-9.]+)")).match(dg);
    if (!m.hasMatch())
        return g;
    g.unNumber = m.captured(1);
    g.dgclass = m.captured(2);
    g.description = ClassName(g.dgclass);
    return g;
}

void RunSheetServer::seed(const QDate &day, const QStringList &drivers)
{
    // The three arrays are read with one index, so entry i of each must describe the same place,
    // and their length must match the 6 in the modulus below.
    const char *const streets[] = {"Freight Rd", "Dock St", "Harbour Dr", "Wharf Rd", "Station St", "Depot Ave"};
    const char *const suburbs[] = {"Botany", "Alexandria", "Mascot", "Rosebery", "Banksmeadow", "Matraville"};
    const int postcodes[] = {2019, 2015, 2020, 2018, 2019, 2036};
    const QDateTime updated(day, QTime(6, 45));
    for (int n = 0; n < 3; ++n) {
        RunSheet rs;
        rs.id = 101 + n;
        rs.driver = n < drivers.size() ? drivers[n] : QString();
        rs.date = day;
        rs.active = n != 2;
        rs.lastUpdate = updated.addSecs(n * 1800);
        // Stops come in no particular order; the console orders them.
        for (int s = 0; s < 4; ++s) {
            Stop stop;
            // Steps of 3 modulo 4 reach each value once, so a sheet's four stops get 10, 20, 30
            // and 40 without repeats. The first sheet gets 10, 40, 30, 20.
            stop.seq = ((s * 3 + n) % 4 + 1) * 10;
            const int i = (n + s) % 6;
            stop.address = QStringLiteral("%1 %2").arg(10 + s * 7).arg(QLatin1String(streets[i]));
            stop.address2 = s % 2 ? QStringLiteral("Gate %1").arg(s + 1) : QString();
            stop.address3 = s == 3 ? QStringLiteral("Loading dock B") : QString();
            stop.suburb = QString::fromLatin1(suburbs[i]);
            stop.state = QStringLiteral("NSW");
            for (int a = 0; a < (s == 0 ? 2 : 1); ++a) {
                Action act;
                act.seq = a + 1;
                // Stop and action indexes stay below 10, so ids can't clash: sheet 102, stop index
                // 3, action index 0 gives 10230.
                act.id = rs.id * 100 + s * 10 + a;
                act.address = stop.address;
                act.suburb = stop.suburb;
                act.postcode = postcodes[i];
                stop.actions.push_back(act);
            }
            rs.stops.push_back(std::move(stop));
        }
        m_sheets.push_back(std::move(rs));
    }
}

// Without an rsid the reply lists every sheet's summary with no stops; with one it holds just that
// sheet's stops and actions, without driver or date. An unknown id leaves the list empty.
Reply RunSheetServer::handleRunSheet(const Request &r) const
{
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    pugi::xml_node list = zel.append_child("runsheet");
    list.append_attribute("STATUS") = "SUCCESS";
    const QString rsid = r.attribute(QStringLiteral("rsid"));
    for (const RunSheet &rs : m_sheets) {
        if (!rsid.isEmpty()) {
            if (QString::number(rs.id) != rsid)
                continue;
            pugi::xml_node sheet = list.append_child("rs");
            sheet.append_attribute("rsid") = rs.id;
            for (const Stop &s : rs.stops) {
                pugi::xml_node e = sheet.append_child("rss");
                e.append_attribute("seq") = s.seq;
                e.append_attribute("address") = s.address.toUtf8().constData();
                e.append_attribute("address2") = s.address2.toUtf8().constData();
                e.append_attribute("address3") = s.address3.toUtf8().constData();
                e.append_attribute("suburb") = s.suburb.toUtf8().constData();
                e.append_attribute("state") = s.state.toUtf8().constData();
                for (const Action &a : s.actions) {
                    pugi::xml_node ae = e.append_child("rsa");
                    ae.append_attribute("seq") = a.seq;
                    ae.append_attribute("id") = a.id;
                    ae.append_attribute("address") = a.address.toUtf8().constData();
                    ae.append_attribute("suburb") = a.suburb.toUtf8().constData();
                    ae.append_attribute("postcode") = a.postcode;
                }
            }
            break;
        }
        pugi::xml_node e = list.append_child("rs");
        e.append_attribute("rsid") = rs.id;
        e.append_attribute("driver") = rs.driver.toUtf8().constData();
        e.append_attribute("date") = rs.date.toString(QStringLiteral("yyyyMMdd")).toUtf8().constData();
        e.append_attribute("active") = rs.active ? "True" : "False";
        // The wall-clock time is relabelled as UTC, so the number carries the time as read off a
        // clock, with no zone offset. 06:45 gives that date's midnight in UTC plus 24300 seconds
        // on any machine.
        const QDateTime wall(rs.lastUpdate.date(), rs.lastUpdate.time(), Qt::UTC);
        e.append_attribute("lastupdate") = QByteArray::number(wall.toSecsSinceEpoch()).constData();
    }
    return Reply::xml(doc);
}

Reply RunSheetServer::handleDangerousGoods(const Request &r) const
{
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    pugi::xml_node out = zel.append_child("dg");
    out.append_attribute("STATUS") = "SUCCESS";
    for (const pugi::xml_node &asked : r.commandElement().children("job")) {
        const int book = asked.attribute("book").as_int();
        const int bday = asked.attribute("bday").as_int();
        pugi::xml_document held;
        const pugi::xml_node job = HeldJob(m_jobs, book, bday, held);
        const Goods g = ReadGoods(RunSheetAttr(job, "dg"));
        // Covers a job that isn't held as well as one without dangerous goods; the caller sees no
        // line for either.
        if (g.dgclass.isEmpty())
            continue;
        // A missing or zero piece count is taken as 1, so quantity and weight never come out as 0.
        // Three pieces give Packages and 7.50.
        const int pieces = std::max(1, job.attribute("pcs").as_int());
        pugi::xml_node line = out.append_child("job");
        line.append_attribute("book") = book;
        line.append_attribute("bday") = bday;
        line.append_attribute("dgclass") = g.dgclass.toUtf8().constData();
        line.append_attribute("dgunnumber") = g.unNumber.toUtf8().constData();
        line.append_attribute("dgqty") = QByteArray::number(pieces).constData();
        line.append_attribute("dgload") = pieces > 1 ? "Packages" : "Package";
        line.append_attribute("dgwgt") = QByteArray::number(pieces * 2.5, 'f', 2).constData();
        line.append_attribute("description") = QStringLiteral("UN%1 %2").arg(g.unNumber, g.description).toUtf8().constData();
        line.append_attribute("dgdescription") = g.description.toUtf8().constData();
    }
    return Reply::xml(doc);
}

Reply RunSheetServer::handleBarcodes(const Request &r) const
{
    const int book = r.attribute(QStringLiteral("book")).toInt();
    const int bday = r.attribute(QStringLiteral("bday")).toInt();
    pugi::xml_document held;
    const pugi::xml_node job = HeldJob(m_jobs, book, bday, held);
    pugi::xml_document doc;
    pugi::xml_node out = doc.append_child("zel").append_child("track");
    out.append_attribute("STATUS") = "SUCCESS";
    if (job) {
        const int pieces = std::clamp(job.attribute("pcs").as_int(), 1, 5);
        // The item is the book number followed by the piece padded to three digits: book 4711,
        // piece 2 gives 4711002.
        for (int p = 1; p <= pieces; ++p)
            out.append_child("barcode").append_attribute("item") =
                QStringLiteral("%1%2").arg(book).arg(p, 3, 10, QLatin1Char('0')).toUtf8().constData();
    }
    return Reply::xml(doc);
}

}
