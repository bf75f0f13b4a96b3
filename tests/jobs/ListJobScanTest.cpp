/*
 * Builds each job twice from the same item text, once from the parsed tree and once from
 * ScannedXml's reading of the UTF-8 bytes, and expects equal results. The first test compares
 * single jobs through describe, which turns a job into one string. The second feeds one sequence
 * of inserts and deletes to two TJobListHandler objects and compares their counts, callbacks and
 * remaining jobs. The parsed tree is the reference in both, so a value that both ways read wrongly
 * would not show here.
 */
#include "ListCacheFixture.h"

#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/ScannedXml.h"
#include "link/TAsset.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"

#include <QStringList>

namespace {

// Flattens the job into one string, so a single comparison covers the listed fields and a failure
// prints both jobs in full. A field left out of this list is not compared by either test, so a new
// TListJob field has to be added here to be covered.
QString describe(const TListJob &j)
{
    QStringList f;
    // Milliseconds are kept so that times differing by less than a second still compare as
    // different. An invalid date gives an empty text, so two unset times are equal.
    const auto t = [&](const QDateTime &d) { f << d.toString(Qt::ISODateWithMs); };
    f << QString::number(j.book) << QString::number(j.bday) << QString::number(j.sa) << QString::number(j.servarea)
      << QString::number(j.drno) << QString::number(j.drno2) << j.despno << j.despno2 << QString::number(j.boxno)
      << j.boxstat;
    // The slots run from 1 to 5; index 0 is not compared.
    for (int i = 1; i <= 5; ++i)
        f << QString::number(j.mdrno[i]) << j.extra[i];
    f << j.remoteId << j.remoteSite << j.userno << j.cref1 << j.cref2 << j.caller << j.despnote << j.vehicle
      << j.tolvanCode << j.tolvanLSC << j.todepot << j.connote << j.podname << QString::number(j.manid)
      << QString::number(j.manseq);
    for (const QDateTime &d : {j.time, j.time_ap, j.time_p, j.time_b, j.time_a, j.time_c, j.time_mc, j.time_pod})
        t(d);
    // Volume is written with 17 significant digits, enough to tell any two doubles apart, where
    // the default of six would hide small reading differences. The number of assets ends this
    // part, so a missing asset shows even before the codes are compared.
    f << QString::number(j.company) << j.client << j.CustName << j.fromsub << j.tosub << QString::number(j.frs)
      << QString::number(j.tos) << QString::number(j.frp) << QString::number(j.top) << j.fpcode << j.tpcode
      << j.fstate << j.tstate << j.rate << j.basis << QString::number(j.mandws) << QString::number(j.mandwf)
      << j.pickupbat << j.deliverbat << QString::number(j.timesup) << QString::number(j.delay) << j.fname << j.faddr
      << j.finstr << j.tname << j.taddr << j.tinstr << j.bflags << QString::number(j.isCosted)
      << QString::number(j.isProjectJob) << j.lineinfo << QString::number(j.remotebook) << QString::number(j.qty)
      << j.chg.toString(4) << j.pay.toString(4) << QString::number(j.pcs) << QString::number(j.wgt)
      << QString::number(j.dwgt) << QString::number(j.vol, 'g', 17) << QString::number(j.sd[1])
      << QString::number(j.sd[2]) << QString::number(j.sd[3]) << j.sms << j.dg << QString::number(j.wtpu)
      << QString::number(j.wtdel) << j.baseCost.toString(4) << j.nettCost.toString(4) << j.baseCharge.toString(4)
      << j.brand << j.nettCharge.toString(4) << QString::number(j.advanced) << QString(j.mobstat)
      << QString::number(j.pri) << QString::number(j.highlight) << QString::number(j.colour)
      << QString::number(j.mins) << QString::number(j.assets.size());
    for (const TAsset &a : j.assets)
        f << a.code;
    // The word "stop" opens each group, so a difference in the number of stops shows and values
    // cannot slide unnoticed from one stop to the next.
    for (const TListJobStop &s : j.stops) {
        f << "stop" << s.sub << s.name << s.addr << s.addr2 << QString::number(s.pcode) << QString::number(s.subno)
          << QString::number(s.slat, 'g', 17) << QString::number(s.slong, 'g', 17) << QString::number(s.stopid)
          << QString::number(s.handletime) << QString::number(s.handletimemod)
          << QString::number(s.geocode_confidence) << s.closing.toString() << QString::number(s.stopAccuracy);
        for (const QDateTime &d : {s.time_p, s.time_ad, s.time_ap, s.time_ld, s.routed_etd_time})
            t(d);
    }
    return f.join(QLatin1Char('|'));
}

class ListJobScanTest : public ListCacheTest {};

// A job read from the channel's scan of an item is the job read from the
// parsed item, field for field, over items that stress the reading.
TEST_F(ListJobScanTest, AScannedItemMakesTheSameJobAsTheParsedOne)
{
    // The job's asset child gives only an id, which is looked up in the global list. Without this
    // entry both readings would drop the asset and the comparison would prove nothing about
    // assets.
    TAsset truck;
    truck.id = 9;
    truck.code = QStringLiteral("TRK9");
    truck.acat = QStringLiteral("truck");
    __global_assets.append(std::make_shared<TAsset>(truck));
    const QString full = QStringLiteral(
        "book=\"100123\" bday=\"1260311\" ready=\"110320260930\" timeb=\"110320260855\" timea=\"110320260940\" "
        "driver=\"12\" driver2=\"3\" despno=\"D12\" mdrno1=\"4\" sa=\"3\" company=\"1\" client=\"ACME\" "
        "cname=\"Acme Freight Pty Ltd\" connote=\"CN1\" froms=\"SOUTHBANK\" tos=\"FOOTSCRAY\" pu=\"120\" dp=\"340\" "
        "fromp=\"3006\" top=\"3011\" fromstate=\"VIC\" serv=\"STD\" basis=\"F\" serv0=\"XTRA\" timesup=\"180\" "
        "delay=\"5\" fname=\"Acme Warehouse\" faddr=\"12 Dock Rd\" finstr=\"Ring on arrival\" bflags=\"oTJ\" "
        "qty=\"1\" chg=\"4550\" pay=\"2875\" pcs=\"2\" wgt=\"14\" dwgt=\"14.5\" vol=\"0.12\" sms=\"0400111222\" "
        "levy=\"120\" dlevy=\"7\" baseCharge=\"4400\" adv=\"1\" mstat=\"P\" pri=\"True\" hlght=\"yes\" colour=\"R\" "
        "userno=\"PO88\" cref1=\"REF-1\" caller=\"JANE\" vehicle=\"VAN\" manid=\"7\" manseq=\"2\"");
    // An asset sits between two stops and the second stop is in capitals, so the order of children
    // and the case of element names are both tested.
    const QString stops = QStringLiteral(
        "<stop sub=\"SOUTHBANK\" subno=\"120\" name=\"Acme\" addr=\"12 Dock Rd\" pcode=\"3006\" lat=\"-37.8230\" "
        "long=\"144.9640\" stopid=\"7\" geocode_confidence=\"90\" closingtime=\"1730\" timep=\"110320261000\"/>"
        "<asset id=\"9\"/><STOP sub=\"FOOTSCRAY\" da=\"3\"/>");
    struct Case {
        const char *what;
        QString job;
    };
    // Each case is named for the trace of a failure. The references spell ordinary values:
    // "&#49;&#x32;" is the book number 12 and "&#111;" is the flag o. "&#128512;" lies beyond 16
    // bits and so takes two QString units. Among the numbers, 99999999999 does not fit 32 bits and
    // -2147483648 is the lowest value that does.
    const Case cases[] = {
        {"a busy day's job", QStringLiteral("<job %1>%2</job>").arg(full, stops)},
        {"entities in texts", QStringLiteral("<job book=\"1\" bday=\"2\" cname=\"Smith &amp; Sons\" "
                                             "finstr=\"&lt;gate&gt; &quot;B&quot; it&apos;s\" froms=\"&amp;\"/>")},
        {"character references",
         QStringLiteral("<job book=\"&#49;&#x32;\" bday=\"2\" fname=\"Caf&#233; &#x20AC;5 &#128512;\" "
                        "tinstr=\"line&#10;two&#13;&#9;end\" bflags=\"&#111;\"/>")},
        {"missing and empty values",
         QStringLiteral("<job book=\"5\" bday=\"\" ready=\"\" driver=\"\" chg=\"\" dwgt=\"\" pri=\"\" mstat=\"\"/>")},
        {"no attributes at all", QStringLiteral("<job/>")},
        {"odd blanks",
         QStringLiteral("<job\n\tbook=\" 7 \"  bday=\"1260311\"\r\n froms=\"  North  Sydney \" "
                        "finstr=\"a\r\nb\nc\td\" chg=\" 12 \" >\n <stop\tsub=\" X \" lat=\" -1.5 \"/>\n</job >")},
        {"names in other cases and twice",
         QStringLiteral("<JOB BOOK=\"8\" Bday=\"9\" CName=\"First\" cname=\"Second\" FROMS=\"Up\"/>")},
        {"hostile numbers",
         QStringLiteral("<job book=\"99999999999\" bday=\"-1\" timesup=\"-5\" delay=\"abc\" dwgt=\"1e308\" "
                        "vol=\"1,5\" chg=\"12.345\" boxno=\"-2147483648\" sa=\"0\"/>")},
        {"long texts cut", QStringLiteral("<job cname=\"%1\" finstr=\"%2\"/>")
                               .arg(QString(40, QLatin1Char('c')), QString(120, QLatin1Char('i')))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QStringLiteral("<item type=\"Insert\" list=\"joblist\">%1</item>").arg(c.job);
        // The scan works on UTF-8 bytes while Item takes the QString, so the accented and emoji
        // cases also test the scan's decoding. The array is declared before the scan and therefore
        // outlives it.
        const QByteArray bytes = text.toUtf8();
        Item parsed(text);
        ScannedXml scan;
        ASSERT_TRUE(scan.scan(bytes.constData(), bytes.size()));
        // Both sides start at the first element inside the item. The blanks and line breaks in the
        // "odd blanks" case lie inside the job, around its stop, and must not be taken for
        // children.
        const TListJob fromTree(XMLFirstElement(parsed.node()), 0);
        const TListJob fromScan(scan.root().firstChild(), 0);
        EXPECT_EQ(describe(fromScan), describe(fromTree));
    }
}

// Items applied to the cache from the scan leave it as the parsed items do:
// the same jobs in the same order after inserts, updates and deletes.
TEST_F(ListJobScanTest, ScannedItemsKeepTheCacheAsParsedOnesDo)
{
    // The number fills both book and driver, since %1 stands twice in the text.
    const auto job = [](int book, const char *name) {
        return QStringLiteral("<job book=\"%1\" bday=\"1260311\" cname=\"%2\" driver=\"%1\"/>").arg(book).arg(name);
    };
    // The fourth item repeats book 1 on the same bday, so it meets a job already held. The deletes
    // then cover a key written in capitals with blanks around the value, a book that was never
    // inserted, and an item without a job; the last insert has no job either.
    const QStringList items = {
        QStringLiteral("<item type=\"Insert\">%1</item>").arg(job(1, "One")),
        QStringLiteral("<item type=\"Insert\">%1</item>").arg(job(2, "Two &amp; Co")),
        QStringLiteral("<item type=\"Insert\">%1</item>").arg(job(3, "Three")),
        QStringLiteral("<item type=\"Insert\">%1</item>").arg(job(1, "One again")),
        QStringLiteral("<item type=\"Delete\"><job book=\"2\" BDAY=\" 1260311 \"/></item>"),
        QStringLiteral("<item type=\"Delete\"><job book=\"99\" bday=\"1260311\"/></item>"),
        QStringLiteral("<item type=\"Delete\"/>"),
        QStringLiteral("<item type=\"Insert\"/>"),
    };
    // Runs parallel to items, entry by entry, and the loop indexes both with one counter. An item
    // added above needs its function added at the same place here.
    const int funcs[] = {lcInsert, lcInsert, lcInsert, lcInsert, lcDelete, lcDelete, lcDelete, lcInsert};
    TJobListHandler fromTree, fromScan;
    // Index 0 belongs to the parsed side and index 1 to the scanned side, here and in jobs below.
    // Each callback is noted as function:book, so the number and order of notifications are
    // compared as well as the final state.
    QStringList told[2];
    fromTree.AddJobListHandler([&](int f, int b, int, TListJob *) { told[0] << QStringLiteral("%1:%2").arg(f).arg(b); },
                               false);
    fromScan.AddJobListHandler([&](int f, int b, int, TListJob *) { told[1] << QStringLiteral("%1:%2").arg(f).arg(b); },
                               false);
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].toStdString());
        const QByteArray bytes = items[i].toUtf8();
        Item parsed(items[i]);
        ScannedXml scan;
        ASSERT_TRUE(scan.scan(bytes.constData(), bytes.size()));
        fromTree.JobListHandler(funcs[i], parsed.node(), 0);
        fromScan.JobListHandler(funcs[i], scan.root(), 0);
        // Checked after every item, so a difference is reported at the item that caused it and not
        // only at the end.
        EXPECT_EQ(fromScan.ActiveCount(), fromTree.ActiveCount());
    }
    QStringList jobs[2];
    fromTree.ForEachActiveJob([&](const TListJob &j) { jobs[0] << describe(j); });
    fromScan.ForEachActiveJob([&](const TListJob &j) { jobs[1] << describe(j); });
    // The lists compare element by element, so the same jobs in another order fail too.
    EXPECT_EQ(jobs[1], jobs[0]);
    EXPECT_EQ(told[1], told[0]);
    EXPECT_EQ(jobs[0].size(), 3); // "One again" an update, one deleted
}

}
