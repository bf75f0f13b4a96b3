/*
 * Checks how a TListJob is built from a job element and how it behaves once held. Most tests pass
 * attribute text through Read and compare the fields, covering limits, derived amounts, area
 * redirection, stop positions, assets and numbers that do not fit. Others follow a job through
 * Assign, Update, copying, moving and a reload of the highlight rules. Texts may stay unread until
 * first use, so several tests check that a job still gives the right text after its item, or the
 * job it was copied from, has gone. Lookups go through global lists, which a test fills before it
 * reads the job.
 */
#include "ListCacheFixture.h"

#include "jobs/TDragDrop.h"
#include "jobs/TListJob.h"
#include "link/TAsset.h"

#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace {

class ListJobTest : public ListCacheTest {
protected:
    // The Item is destroyed on return, so whatever the job reads later has to come from data it
    // holds itself and not from the node.
    static TListJob Read(const QString &attrs, const QString &children = QString())
    {
        Item item(QStringLiteral("<job %1>%2</job>").arg(attrs, children));
        return TListJob(item.node(), 0);
    }
};

TEST_F(ListJobTest, ReadsAndCorrectsTheItemValues)
{
    const QDateTime ready(QDate(2026, 3, 11), QTime(9, 30));
    // Mixes values to be corrected with values to be kept: timesup above its limit, a negative
    // delay, padded texts, a postcode that is no number, and a name over its length. There is no
    // despno, driver2 or boxno, so their fallbacks are tested too.
    const TListJob j = Read(QStringLiteral(
        "BOOK=\"123\" bday=\"1260311\" ready=\"%1\" timesup=\"1500\" delay=\"-5\" driver=\"12\" mdrno2=\"40\" "
        "froms=\"  North Sydney  \" fromp=\"2060\" top=\"abc\" serv=\" OVN \" serv0=\"XTRA\" serv4=\"LAST\" "
        "bflags=\" oJD \" chg=\"1250\" pay=\"800\" dlevy=\"50\" levy=\"25\" basecharge=\"1000\" dwgt=\"7.9\" "
        "mstat=\"F\" adv=\"1\" box=\"B\" cname=\"A customer name longer than twenty\"")
                               .arg(At(ready)));
    EXPECT_EQ(j.book, 123); // attribute names in any case
    EXPECT_EQ(j.bday, 1260311);
    EXPECT_EQ(j.time, ready);
    // Timesup is capped at 1000, so 1500 is cut, and a negative delay becomes 0.
    EXPECT_EQ(j.timesup, 1000);
    EXPECT_EQ(j.delay, 0);
    // The field holds the attribute less one, so a missing boxno, read as 0, gives -1. The "box"
    // attribute goes to boxstat instead.
    EXPECT_EQ(j.boxno, -1);
    EXPECT_EQ(j.boxstat, "B");
    // Without a despno the driver number stands in as text. Driver2 is missing as well and reads
    // as 0, hence "0".
    EXPECT_EQ(j.despno, "12");
    EXPECT_EQ(j.despno2, "0");
    EXPECT_EQ(j.mdrno[2], 40);
    EXPECT_EQ(j.fromsub, "North Sydney");
    // One attribute fills two fields, a number and its text. For "abc" the number is 0 while the
    // text is kept.
    EXPECT_EQ(j.frp, 2060);
    EXPECT_EQ(j.fpcode, "2060");
    EXPECT_EQ(j.top, 0);
    EXPECT_EQ(j.tpcode, "abc");
    EXPECT_EQ(j.rate, "OVN");
    // The attributes count from serv0 but the array from 1, so serv0 lands in extra[1] and serv4
    // in extra[5].
    EXPECT_EQ(j.extra[1], "XTRA");
    EXPECT_EQ(j.extra[5], "LAST");
    EXPECT_EQ(j.bflags, "oJD");
    EXPECT_TRUE(j.isCosted);
    EXPECT_TRUE(j.isProjectJob);
    EXPECT_EQ(j.chg, Currency::fromCents(1250));
    EXPECT_EQ(j.pay, Currency::fromCents(800));
    EXPECT_EQ(j.baseCost, Currency::fromCents(800));
    // Pay plus dlevy: 800 + 50 = 850 cents. The charge below is chg plus levy: 1250 + 25 = 1275.
    EXPECT_EQ(j.nettCost, Currency::fromCents(850));
    EXPECT_EQ(j.nettCharge, Currency::fromCents(1275));
    EXPECT_EQ(j.baseCharge, Currency::fromCents(1000));
    EXPECT_EQ(j.dwgt, 7);
    EXPECT_EQ(j.mobstat, QLatin1Char('F'));
    EXPECT_TRUE(j.advanced);
    EXPECT_EQ(j.CustName, "A customer name long");
    // Minutes of the day when ready plus the allowance, 570 + 1000 = 1570. The capped timesup is
    // used, not the 1500 in the item.
    EXPECT_EQ(j.mins, 9 * 60 + 30 + 1000);
    EXPECT_FALSE(JobCountsForDriver(j));
}

TEST_F(ListJobTest, RowColourFromOneLetter)
{
    // Only the exact single capital letter selects a colour. A small letter, a longer text or no
    // attribute gives white.
    const struct {
        const char *attr;
        int colour;
    } cases[] = {
        {"colour=\"R\"", ListJobColour::Red},   {"colour=\"B\"", ListJobColour::Blue},
        {"colour=\"C\"", ListJobColour::Aqua},  {"colour=\"G\"", ListJobColour::Lime},
        {"colour=\"M\"", ListJobColour::Purple}, {"colour=\"O\"", ListJobColour::Olive},
        {"colour=\"r\"", ListJobColour::White}, {"colour=\"RB\"", ListJobColour::White},
        {"", ListJobColour::White},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(QLatin1String(c.attr)).colour, c.colour) << c.attr;
}

// The redirection table is kept as from -> to over the areas 1..100; a job's
// area is looked up by its own number, not the one below it.
TEST_F(ListJobTest, ServiceAreaIsRedirectedByItsOwnNumber)
{
    // Starts with each area mapped to itself, so only the two entries changed below redirect
    // anything. The table needs 101 entries, as index 0 is filled too.
    for (int i = 0; i <= 100; ++i)
        __global_samap[i] = i;
    __global_samap[5] = 7;
    __global_samap[1] = 3;
    const struct {
        const char *attr;
        // Servarea keeps the number as the item gave it, while sa is the number after redirection.
        // For "0" the lookup uses area 1, which leads to 3, yet servarea stays 0.
        int servarea, sa;
    } cases[] = {
        {"sa=\"5\"", 5, 7},   // redirected
        {"sa=\"6\"", 6, 6},   // the area above a redirected one is left alone
        {"sa=\"0\"", 0, 3},   // no area is area 1, redirected too
        {"sa=\"100\"", 100, 100},
        {"sa=\"101\"", 101, 101}, // outside the table
    };
    for (const auto &c : cases) {
        const TListJob j = Read(QLatin1String(c.attr));
        EXPECT_EQ(j.servarea, c.servarea) << c.attr;
        EXPECT_EQ(j.sa, c.sa) << c.attr;
    }
}

TEST_F(ListJobTest, StopsTakeTheSuburbPositionWhenTheyHaveNone)
{
    // The 2 and 77 match the company of the job and the subno of its first and third stops; no
    // suburb is added for 78.
    AddSuburb(2, 77, QStringLiteral("KNOWN"), -33.8, 151.2);
    const TListJob j = Read(QStringLiteral("company=\"2\""),
                            QStringLiteral("<stop sub=\"Known\" subno=\"77\" lat=\"0\" long=\"150.5\" geocode_confidence=\"85\"/>"
                                           "<stop sub=\"Unknown\" subno=\"78\" lat=\"0\" long=\"150.5\"/>"
                                           "<stop sub=\"Placed\" subno=\"77\" lat=\"-34.1\" long=\"150.9\" "
                                           "closingtime=\"1730\" routed_eta_time=\"2026-03-11 10:15:00\"/>"));
    ASSERT_EQ(j.stops.size(), 3u);
    // A latitude of 0 counts as no position, and then both coordinates are replaced, even though
    // this stop brought a longitude of 150.5.
    EXPECT_DOUBLE_EQ(j.stops[0].slat, -33.8);
    EXPECT_DOUBLE_EQ(j.stops[0].slong, 151.2);
    // With no suburb to be found the stop keeps what it came with, including the 0.
    EXPECT_DOUBLE_EQ(j.stops[1].slat, 0);
    EXPECT_DOUBLE_EQ(j.stops[1].slong, 150.5);
    // A stop with its own latitude is left alone, although its subno 77 is a known suburb.
    EXPECT_DOUBLE_EQ(j.stops[2].slat, -34.1);
    EXPECT_EQ(j.stops[2].closing, QTime(17, 30));
    // The field named etd is filled from the attribute named eta.
    EXPECT_EQ(j.stops[2].routed_etd_time, QDateTime(QDate(2026, 3, 11), QTime(10, 15)));
}

TEST_F(ListJobTest, AssetChildrenAreCopiesOfTheAssetList)
{
    TAsset truck;
    truck.id = 9;
    truck.code = QStringLiteral("TRK9");
    truck.acat = QStringLiteral("truck");
    __global_assets.append(std::make_shared<TAsset>(truck));
    // Asset 10 is not in the global list and is left out. Neither asset element counts as a stop.
    const TListJob j = Read(QString(), QStringLiteral("<ASSET id=\"9\"/><asset id=\"10\"/><stop sub=\"A\"/>"));
    ASSERT_EQ(j.assets.size(), 1u);
    EXPECT_EQ(j.stops.size(), 1u);
    // The code of the first asset in the truck category. An index past the last match, or a
    // category with no match, gives an empty text.
    EXPECT_EQ(j.truck(0), "TRK9");
    EXPECT_EQ(j.truck(1), "");
    EXPECT_EQ(j.trailer(0), "");
}

TEST_F(ListJobTest, AssignKeepsTheSourceStopsAndTheTargetsOwnFields)
{
    // Child elements named "s" become stops as well, so the element name need not be "stop".
    TListJob five = Read(QString(), QStringLiteral("<s sub=\"1\"/><s sub=\"2\"/><s sub=\"3\"/><s sub=\"4\"/><s sub=\"5\"/>"));
    five.barcodes = QStringList{QStringLiteral("B1")};
    five.fpcode = QStringLiteral("2000");
    const TListJob three = Read(QStringLiteral("book=\"7\" fromp=\"3000\""),
                                QStringLiteral("<s sub=\"a\"/><s sub=\"b\"/><s sub=\"c\"/>"));
    // Goes from five stops to three, so the two surplus stops have to disappear and not just the
    // first three be overwritten.
    five.Assign(three);
    ASSERT_EQ(five.stops.size(), 3u);
    EXPECT_EQ(five.stops[2].sub, "c");
    EXPECT_EQ(five.book, 7);
    EXPECT_EQ(five.barcodes, QStringList{QStringLiteral("B1")});
    EXPECT_EQ(five.fpcode, "2000"); // not carried by Assign

    five.Assign(TListJob());
    EXPECT_TRUE(five.stops.empty());
}

TEST_F(ListJobTest, UpdateTakesEveryValueAnItemCarries)
{
    TListJob held = Read(QStringLiteral("book=\"7\" bday=\"1\" fromp=\"2000\" lineinfo=\"old\" bflags=\"J\""));
    held.barcodes = QStringList{QStringLiteral("B1")};
    // Unlike Assign, Update also carries the postcode text and lineinfo. The empty bflags must
    // clear the project mark that the old "J" had set.
    held.Update(Read(QStringLiteral("book=\"7\" bday=\"1\" fromp=\"3000\" lineinfo=\"new\" bflags=\"\"")));
    EXPECT_EQ(held.fpcode, "3000");
    EXPECT_EQ(held.lineinfo, "new");
    EXPECT_FALSE(held.isProjectJob);
    EXPECT_EQ(held.barcodes, QStringList{QStringLiteral("B1")}); // the screen's own
}

// Highlight rules follow a reload of the preferences; a drag carries its own copy.
TEST_F(ListJobTest, HeldJobsTakeReloadedRulesAndDragsCarryCopies)
{
    ServiceRules({{"ovn", 30}});
    // No rule exists for the main service XX, so the job finds its rule through the extra service
    // OVN, and the rule's "ovn" matches whatever the case.
    Push(lcInsert, QStringLiteral("book=\"1\" bday=\"2\" serv=\"XX\" serv2=\"OVN\""));
    TListJob *held = jlHandler->GetJob(1, 2);
    ASSERT_TRUE(held->svc);
    EXPECT_EQ(held->svc->puminutes, 30);

    TDragDrop drag;
    drag.fromUnalloc = true;
    // Copies the job into the drag, so later changes to the held job or its rule do not reach it.
    drag.lj = *held;
    // From recognises a drag among general mime data; a plain QMimeData gives null, which callers
    // can test for.
    EXPECT_EQ(TDragDrop::From(&drag), &drag);
    QMimeData plain;
    EXPECT_EQ(TDragDrop::From(&plain), nullptr);

    pugi::xml_document prefs;
    pugi::xml_node root = prefs.append_child("prefs");
    pugi::xml_node rule = root.append_child("PrefHighlightService").append_child("service");
    rule.append_attribute("code") = "XX";
    rule.append_attribute("puminutes") = "45";
    // The new preferences hold a rule for XX alone. The held job must move from 30 to 45 minutes
    // without receiving a new item, and the pointer taken earlier is still used to see it.
    ReadPreferences(root);
    ASSERT_TRUE(held->svc);
    EXPECT_EQ(held->svc->puminutes, 45);
    EXPECT_EQ(drag.lj->svc->puminutes, 30); // the copy keeps the rule it was made with
    EXPECT_EQ(drag.book(), 1);
}

}

// Whatever text the server puts into a numeric attribute, the job's fields
// stay within their rules: a value a 32-bit field cannot hold is refused (0),
// never wrapped or converted with undefined behaviour.
TEST_F(ListJobTest, HostileNumbersStayWithinTheFieldRules)
{
    struct Case {
        const char *text;
        // An integer field refuses any fraction, so "2147483647.5" reads as 0 there, while dwgt
        // rounds it down to 2147483647. Rounding "-2147483648.5" down leaves the 32-bit range, so
        // that is 0 in both.
        int asInteger; // what a 32-bit field reads
        int dwgt;      // what dwgt, rounded down, reads (a comma is no point in an answer)
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int
    // and the minus sign is applied only afterwards.
    const Case cases[] = {
        {"1301202610601213", 0, 0}, {"2147483647", 2147483647, 2147483647}, {"2147483648", 0, 0},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1}, {"-2147483649", 0, 0}, {"2147483647.5", 0, 2147483647},
        {"-2147483648.5", 0, 0}, {"1e308", 0, 0}, {"1e400", 0, 0}, {"-1e400", 0, 0}, {"nan", 0, 0}, {"inf", 0, 0},
        {"99999999999999999999", 0, 0}, {"", 0, 0}, {" 12 ", 12, 12}, {"1,5", 0, 0}, {"\xC3\xA9", 0, 0},
    };
    // Attributes whose fields take a plain 32-bit number. Those with a limit, an offset or a
    // fraction are added in the second loop below.
    const char *integers[] = {"book", "bday", "sa", "driver", "driver2", "mdrno1", "mdrno5", "company", "pu", "dp",
                              "fromp", "top", "mandws", "mandwf", "qty", "pcs", "wgt", "sd1", "sd3", "wtpu",
                              "wtdel", "remotebook", "manid", "manseq"};
    for (const Case &c : cases) {
        const std::string where = std::string("\"") + c.text + "\"";
        QString attrs;
        for (const char *name : integers)
            attrs += QStringLiteral("%1=\"%2\" ").arg(QLatin1String(name), QString::fromUtf8(c.text));
        for (const char *name : {"timesup", "delay", "boxno", "dwgt", "vol", "chg", "pay", "levy", "dlevy"})
            attrs += QStringLiteral("%1=\"%2\" ").arg(QLatin1String(name), QString::fromUtf8(c.text));
        const QString stop = QStringLiteral("<stop lat=\"%1\" long=\"%1\" subno=\"%1\" handletime=\"%1\" "
                                            "closingtime=\"%1\" geocode_confidence=\"%1\"/>")
                                 .arg(QString::fromUtf8(c.text));
        const TListJob j = Read(attrs, stop);
        EXPECT_EQ(j.book, c.asInteger) << where;
        EXPECT_EQ(j.drno, c.asInteger) << where;
        EXPECT_EQ(j.wgt, c.asInteger) << where;
        EXPECT_EQ(j.sd[3], c.asInteger) << where;
        EXPECT_EQ(j.dwgt, c.dwgt) << where;
        // Only the upper side of timesup is limited, so a negative value passes through. Delay is
        // the reverse: raised to 0 but with no upper limit here.
        EXPECT_EQ(j.timesup, std::min(c.asInteger, 1000)) << where;
        EXPECT_EQ(j.delay, std::max(c.asInteger, 0)) << where;
        // Taking one from the lowest int would overflow, so that value is expected to give -1, the
        // same as a missing number.
        EXPECT_EQ(j.boxno, c.asInteger == std::numeric_limits<int>::min() ? -1 : c.asInteger - 1) << where;
        EXPECT_TRUE(std::isfinite(j.vol)) << where;
        // Money need not match an exact value here, only stay within this amount on either side of
        // zero, sums such as nettCost included.
        const Currency bound = Currency::fromUnits(100000000000000);
        for (const Currency &money : {j.chg, j.pay, j.nettCost, j.nettCharge})
            EXPECT_TRUE(money <= bound && money >= Currency() - bound) << where;
        ASSERT_EQ(j.stops.size(), 1u) << where;
        EXPECT_TRUE(std::isfinite(j.stops[0].slat) && std::isfinite(j.stops[0].slong)) << where;
        EXPECT_EQ(j.stops[0].subno, c.asInteger) << where;
        // Whatever the text, closing must end up a real time of day, since an invalid QTime would
        // fail here.
        EXPECT_TRUE(j.stops[0].closing.isValid()) << where;
    }
}

// Texts most jobs leave empty are held as no text; set, they read as the
// text itself, through every way a reader may look at them.
TEST_F(ListJobTest, ItemTextsReadAsTheirText)
{
    TListJob j = Read(QStringLiteral("despnote=\" Ring first \" box=\"B\" serv1=\"OVN\" tolvan=\"\""));
    EXPECT_EQ(j.despnote, "Ring first");
    EXPECT_EQ(j.despnote.str() + QStringLiteral("!"), QStringLiteral("Ring first!"));
    EXPECT_EQ(j.despnote + QStringLiteral("!"), QStringLiteral("Ring first!"));
    EXPECT_TRUE(j.despnote.startsWith(QLatin1String("Ring")));
    EXPECT_TRUE(j.boxstat == QLatin1String("B"));
    EXPECT_FALSE(j.boxstat != QStringLiteral("B"));
    EXPECT_EQ(j.extra[2].left(2), "OV");
    EXPECT_TRUE(j.tolvanCode.isEmpty());
    // An empty attribute is held as a null text, not merely an empty one.
    EXPECT_TRUE(j.tolvanCode.isNull());
    // Uses the conversion to QString through a reference, as a reader that expects a QString
    // would.
    const QString &asText = j.extra[2];
    EXPECT_EQ(asText, "OVN");

    TListJob copy = j;
    // Clearing the original must not reach the copy. Assign afterwards does carry the cleared text
    // over, so an empty source text overwrites a filled one.
    j.despnote = QString();
    EXPECT_TRUE(j.despnote.isEmpty());
    EXPECT_EQ(copy.despnote, "Ring first");
    copy.Assign(j);
    EXPECT_TRUE(copy.despnote.isEmpty());
    EXPECT_EQ(copy.extra[2], "OVN");
}

// A job's texts wait as the item's bytes until first read: whatever the
// text, each reads as the value helpers read it, cut to its field.
TEST_F(ListJobTest, TextsReadLaterReadAsTheValueHelpersDo)
{
    // Includes characters of two, three and four UTF-8 bytes, so a cut counted in bytes would
    // differ from one counted in QString units. The last text has 35 characters: cut for fname at
    // 31, whole in finstr.
    const char *texts[] = {"", " ", "  Acme  ", "\tTab\t", "A", "ÉLODIE É", "naïve café société générale 0123456789",
                           "日本語のテキスト", "emoji \xF0\x9F\x98\x80 end", "&amp;&lt;x&gt;", "12345678901234567890123456789012345"};
    // Exactly one of the two member pointers is set, depending on whether the field is a QString
    // or an ItemText. A max of 0 means the text is not cut.
    struct Field {
        const char *name;
        int max;
        QString TListJob::*text = nullptr;
        ItemText TListJob::*item = nullptr;
    };
    const Field fields[] = {{"client", 20, nullptr, &TListJob::client},   {"cname", 20, nullptr, &TListJob::CustName},
                            {"fname", 31, nullptr, &TListJob::fname},     {"finstr", 91, nullptr, &TListJob::finstr},
                            {"bflags", 20, nullptr, &TListJob::bflags},   {"despnote", 60, nullptr, &TListJob::despnote},
                            {"brand", 0, nullptr, &TListJob::brand},      {"despno", 5, &TListJob::despno, nullptr}};
    for (const char *text : texts) {
        QString attrs = QStringLiteral("driver=\"7\" ");
        for (const Field &f : fields)
            attrs += QStringLiteral("%1=\"%2\" ").arg(QLatin1String(f.name), QString::fromUtf8(text));
        Item item(QStringLiteral("<job %1><stop sub=\"%2\" name=\"%2\"/></job>").arg(attrs, QString::fromUtf8(text)));
        const pugi::xml_node e = item.node();
        // Gives the expected text straight from the node, which stays alive through the whole
        // check.
        auto read = [&](const char *name, int max) {
            const QString t = XMLGetNodeString(e, name);
            return max > 0 ? t.left(max) : t;
        };
        // Read from a copy, from a moved job and from the original after it
        // was copied: each holds its texts whatever became of the others.
        std::optional<TListJob> original(std::in_place, item.node(), 0);
        const TListJob copy = *original;
        TListJob moved = std::move(*original);
        // Destroys the first job before anything is compared, so a copy or moved job that still
        // leaned on it would fail.
        original.reset();
        const std::string where = std::string("\"") + text + "\"";
        for (const TListJob *j : {&copy, const_cast<const TListJob *>(&moved)}) {
            for (const Field &f : fields) {
                // Despno falls back to the driver number when its text is empty, so the blank
                // cases expect "7".
                const QString expected = f.text && read(f.name, f.max).isEmpty() ? QStringLiteral("7") : read(f.name, f.max);
                EXPECT_EQ(f.text ? j->*f.text : (j->*f.item).str(), expected) << where << " " << f.name;
            }
            ASSERT_EQ(j->stops.size(), 1u);
            // The stop's sub and name hold the same text as fname, so that attribute serves as the
            // reference, cut to 21 and 31.
            EXPECT_EQ(j->stops[0].sub, read("fname", 21)) << where;
            EXPECT_EQ(j->stops[0].name, read("fname", 31)) << where;
            EXPECT_EQ(j->isCosted, read("bflags", 20).contains(QLatin1Char('o'))) << where;
        }
    }
}

// A held job takes a newer item's texts unread; what it had read stays read.
TEST_F(ListJobTest, UpdatedJobsHoldTheNewItemsTexts)
{
    TListJob held = Read(QStringLiteral("fname=\"Old Co\" faddr=\"1 Old St\" tinstr=\"Back door\""));
    // Reading fname here leaves the copy below with one text already read and the others perhaps
    // not, and both kinds must survive the update.
    EXPECT_EQ(held.fname, "Old Co");
    TListJob copy = held;
    held.Update(Read(QStringLiteral("fname=\"New Co\" faddr=\"2 New St\"")));
    EXPECT_EQ(held.fname, "New Co");
    EXPECT_EQ(held.faddr, "2 New St");
    // The newer item has no tinstr, so the old text must go. The copy still reads all texts of the
    // item it was made from.
    EXPECT_TRUE(held.tinstr.isEmpty());
    EXPECT_EQ(copy.faddr, "1 Old St");
    EXPECT_EQ(copy.tinstr, "Back door");
    // A text that is set replaces the one that came with the item.
    copy.faddr = QStringLiteral("Typed in");
    EXPECT_EQ(copy.faddr, "Typed in");
}

// Unread service texts find their highlight rule as the read text would.
TEST_F(ListJobTest, UnreadServicesFindTheirRulesAsTheirText)
{
    // Service texts are cut to ten characters, so "OVERNIGHTSX" becomes "OVERNIGHTS" and finds 40.
    // "OVNX" is short enough to stay whole and matches nothing, as the beginning of a text is not
    // enough.
    ServiceRules({{"OVN", 30}, {"OVERNIGHTS", 40}});
    // Added by hand to check that case is ignored for accented letters too, not only for A to Z.
    auto accented = std::make_shared<THighlightService>();
    accented->code = QStringLiteral("ÉCLAIR");
    accented->puminutes = 50;
    PrefHighlightServices.push_back(accented);
    struct Case {
        const char *serv;
        int puminutes; // 0: no rule
    };
    const Case cases[] = {{"OVN", 30},         {"ovn", 30},   {" Ovn ", 30}, {"OVNX", 0},   {"OVERNIGHTSX", 40},
                          {"overnights", 40},  {"éclair", 50}, {"ÉCLAIR", 50}, {"ÉCLAIRS", 0}, {"", 0}};
    for (const Case &c : cases) {
        const TListJob j = Read(QStringLiteral("serv=\"%1\"").arg(QString::fromUtf8(c.serv)));
        EXPECT_EQ(j.svc ? j.svc->puminutes : 0, c.puminutes) << c.serv;
    }
}

// A copy of a job may be read on another thread while the cache reads its own.
TEST_F(ListJobTest, CopiesReadTheirTextsOnAnotherThread)
{
    const TListJob held = Read(QStringLiteral("fname=\"Acme\" client=\"ACME1\" froms=\"SOUTHBANK\""),
                               QStringLiteral("<stop sub=\"FOOTSCRAY\"/>"));
    // The copy is made before the thread starts. From then on the thread touches only the copy and
    // this thread only held, so any clash would come from data the two jobs share.
    TListJob copy = held;
    QString fname, client, sub;
    std::thread reader([&] {
        fname = copy.fname;
        client = copy.client;
        sub = copy.stops.at(0).sub;
    });
    EXPECT_EQ(held.fromsub, "SOUTHBANK");
    // The results are written by the other thread and may be looked at only after the join.
    reader.join();
    EXPECT_EQ(fname, "Acme");
    EXPECT_EQ(client, "ACME1");
    EXPECT_EQ(sub, "FOOTSCRAY");
    EXPECT_EQ(held.fname, "Acme");
}
