/*
 * Runs the reference data loaders against the fixture's server and checks the global tables they
 * fill. The tests cover good data, entries outside the tables, unusual list entries and failing
 * replies; the last two cover settings from the registry and bike rates from XML. Handlers or
 * files changed by a test must be in place before the loader is called. Problems met while loading
 * gather in one list, which ReferenceDataProblems returns.
 */
#include "RefDataFixture.h"

#include "link/XMLValues.h"

#include <functional>

using ReferenceDataTest = RefDataFixture;

namespace {

// Keeps the list's order, so the comparisons check sorting as well as content.
QStringList assetCodes(const TAssetList &list)
{
    QStringList codes;
    for (const auto &a : list)
        codes << a->code;
    return codes;
}

} // namespace

TEST_F(ReferenceDataTest, EachLoaderFillsItsTableFromTheServer)
{
    ASSERT_TRUE(LoadVehicles());
    ASSERT_EQ(__global_vehicles.size(), 9);
    EXPECT_EQ(__global_vehicles[1].code, QStringLiteral("VAN"));
    EXPECT_EQ(__global_vehicles[1].name, QStringLiteral("Van"));
    // A blank entry follows the vehicles sent by the server, and it is part of the count of nine.
    EXPECT_EQ(__global_vehicles.last().code, QString());
    EXPECT_EQ(__global_vehicles.last().name, QStringLiteral("   --"));

    ASSERT_TRUE(LoadNoteCodes());
    EXPECT_EQ(__global_notecodes.size(), 8);
    EXPECT_EQ(__global_notecodes[5].name, QStringLiteral("Damaged goods"));

    ASSERT_TRUE(LoadAssets());
    EXPECT_EQ(__global_assets.size(), 6);
    // The six assets are divided over three category lists, two in each, ordered by code.
    EXPECT_EQ(assetCodes(__global_atruck), (QStringList{"TRK-07", "TRK-22"}));
    EXPECT_EQ(assetCodes(__global_atrailer), (QStringList{"TRL-1", "TRL-3"}));
    EXPECT_EQ(assetCodes(__global_amisc), (QStringList{"CAGE-9", "TAIL-1"}));
    ASSERT_NE(GetAsset(12), nullptr);
    // Colours keep red in the low byte, so the name Red becomes 0x0000FF.
    EXPECT_EQ(GetAsset(12)->colour, 0x0000FF) << "the colour name Red";
    EXPECT_EQ(GetAsset(12)->fontcolour, 0);
    EXPECT_EQ(GetAsset(12), __global_atruck[0]) << "the category lists share the assets";
    EXPECT_EQ(GetAsset(99), nullptr);

    ASSERT_TRUE(LoadRanks());
    EXPECT_EQ(__global_ranks, (QStringList{"Central Rank", "Airport Rank", "Harbour Rank", "Melbourne CBD Rank"}));
    // The table has 25010 entries, so 25009 is the highest suburb it can hold.
    EXPECT_EQ(__global_rankmaxsubs, 25010);
    EXPECT_EQ(__global_ranksubs[1], 0);
    // The suburb number is the index and the value is a position in __global_ranks: 52 gives 1,
    // Airport Rank, and -1 means no rank.
    EXPECT_EQ(__global_ranksubs[52], 1);
    EXPECT_EQ(__global_ranksubs[53], -1);
    EXPECT_EQ(__global_ranksubs[1005], 3);

    ASSERT_TRUE(InitZones());
    ASSERT_EQ(__global_sazones.size(), 6);
    EXPECT_EQ(__global_sazones[4].name, QStringLiteral("Melbourne"));
    EXPECT_EQ(__global_sazones[5].zone.advNotice, 120);
    // Built the same way: suburb 2080 gives 5, the position of its zone in __global_sazones, and
    // -1 stands for no zone.
    EXPECT_EQ(__global_zonemap[36], 1);
    EXPECT_EQ(__global_zonemap[2080], 5);
    EXPECT_EQ(__global_zonemap[500], -1);

    ASSERT_TRUE(InitZoneColours());
    EXPECT_EQ(__global_zonecolours[21].zone, 1);
    EXPECT_EQ(__global_zonecolours[21].bcolour, 8454143);
    EXPECT_EQ(__global_zonecolours[2001].zone, 4);
    EXPECT_EQ(__global_zonecolours[2001].colour, 0);
    EXPECT_EQ(__global_zonecolours[500].zone, -1);

    ASSERT_TRUE(InitServAreas());
    ASSERT_EQ(__global_Winservareas.size(), 10);
    EXPECT_EQ(__global_Winservareas[1].name, QStringLiteral("Inner West"));
    EXPECT_TRUE(__global_Winservareas[1].sorted);
    EXPECT_FALSE(__global_Winservareas[2].sorted);

    ASSERT_TRUE(InitAreaRedirection());
    // Area 10 is redirected to 8. Areas without a redirect map to themselves, so the table can be
    // used without a separate test.
    EXPECT_EQ(__global_samap[10], 8);
    EXPECT_EQ(__global_samap[3], 3);
    EXPECT_EQ(__global_samap[50], 50);

    ASSERT_TRUE(LoadHubsAndPrinters());
    EXPECT_EQ(__global_hubs, (QStringList{"Mascot Depot", "Parramatta Depot", "Tullamarine Depot"}));
    EXPECT_EQ(__global_printers, (QStringList{"Despatch Laser", "Mascot Labels", "Warehouse Zebra"}));

    ASSERT_TRUE(LoadLatePU());
    EXPECT_EQ(__global_latepu.value(QStringLiteral("STD")).min, 120) << "codes are kept upper case";
    EXPECT_EQ(__global_latepu.size(), 4);

    // The loader takes the file name from this global, so it has to be set first.
    __global_companyimage = QStringLiteral("logo.png");
    EXPECT_TRUE(LoadCompanyImage());
    EXPECT_EQ(companyImage.size(), QSize(48, 24));
    EXPECT_TRUE(ReferenceDataProblems().isEmpty()) << ReferenceDataProblems().join(u'\n').toStdString();
}

TEST_F(ReferenceDataTest, EntriesOutsideTheTablesAreSkippedAndReported)
{
    // The range straddles the end of the colour table: 24999 and 25000 fit, 25001 and 25002 do
    // not.
    data.setFile(QStringLiteral("zonecolours.xml"),
                 QStringLiteral("<zel><area color=\"1\" bcolor=\"2\">12000,24999-25002.</area></zel>"));
    // The rank table ends later than the zone tables, so 25009 is still accepted here.
    data.setFile(QStringLiteral("ranks.xml"), QStringLiteral("<zel><area name=\"R\">25009-25011.</area></zel>"));
    data.setFile(QStringLiteral("zonenames.xml"), QStringLiteral("<zel><zone name=\"Z\">12000,25000-25001.</zone></zel>"));
    // Three redirects have a number outside the table, two in from and one in to. The valid one
    // comes last, showing that a bad entry does not stop the loading.
    data.setFile(QStringLiteral("servarearedirect.xml"),
                 QStringLiteral("<zel><map from=\"0\" to=\"5\"/><map from=\"101\" to=\"5\"/><map from=\"4\" to=\"200\"/>"
                                "<map from=\"3\" to=\"7\"/></zel>"));
    // Both spellings of exp end up under one upper-case key, and the element called other is
    // ignored.
    data.setFile(QStringLiteral("wox.xml"), QStringLiteral("<zel><service code=\"exp\" mins=\"60\"/>"
                                                           "<service code=\"EXP\" mins=\"90\"/><other code=\"X\"/></zel>"));

    ASSERT_TRUE(InitZoneColours());
    EXPECT_EQ(__global_zonecolours[12000].zone, 0) << "suburbs above 10,000 take their zone colours too";
    EXPECT_EQ(__global_zonecolours[12000].bcolour, 2);
    EXPECT_EQ(__global_zonecolours[25000].zone, 0);
    ASSERT_TRUE(LoadRanks());
    EXPECT_EQ(__global_ranksubs[25009], 0);
    ASSERT_TRUE(InitZones());
    EXPECT_EQ(__global_zonemap[12000], 0);
    EXPECT_EQ(__global_zonemap[25000], 0);
    ASSERT_TRUE(InitAreaRedirection());
    EXPECT_EQ(__global_samap[3], 7);
    // The redirect to 200 was refused, so area 4 still maps to itself.
    EXPECT_EQ(__global_samap[4], 4);
    ASSERT_TRUE(LoadLatePU());
    // The repeated code and the ignored element do not count as problems; the total of eight below
    // leaves them out.
    EXPECT_EQ(__global_latepu.size(), 1);
    EXPECT_EQ(__global_latepu.value(QStringLiteral("EXP")).min, 60) << "a repeated code keeps the first";

    // 25001 and 25002 of the colours, 25010 and 25011 of the ranks, 25001 of
    // the zones, and three redirects.
    EXPECT_EQ(ReferenceDataProblems().size(), 8) << ReferenceDataProblems().join(u'\n').toStdString();
}

TEST_F(ReferenceDataTest, ListEntriesAreReadAsTheServerSendsThem)
{
    // Registering again for the same module and element replaces the handler the fixture
    // installed.
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("vehicle"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral(
            "<vehicle><vehicle desc=\"No code\"/><vehicle code=\"ABCDEFGHIJKLMN\" desc=\"Long\"/><car code=\"C\"/></vehicle>"));
    });
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("asset"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<asset><asset id=\"1\" code=\"t2\" acat=\"trailer\"/>"
                                                    "<asset id=\"2\" code=\"T1\" acat=\"Trailer\" colour=\"Blue\"/></asset>"));
    });
    ASSERT_TRUE(LoadVehicles());
    // Two entries: the long code and the blank one added at the end.
    ASSERT_EQ(__global_vehicles.size(), 2) << "skipped: no code, and not a vehicle element";
    // Codes are cut to ten characters, so the fourteen sent end at J.
    EXPECT_EQ(__global_vehicles[0].code, QStringLiteral("ABCDEFGHIJ"));
    ASSERT_TRUE(LoadAssets());
    // The category matches in any letter case, and the list is sorted although the server sent t2
    // first.
    EXPECT_EQ(assetCodes(__global_atrailer), (QStringList{"T1", "t2"}));
    // T1 was sent with a colour but no font colour, and gets white text on its blue.
    EXPECT_EQ(__global_atrailer[0]->fontcolour, 0xFFFFFF);
    EXPECT_TRUE(__global_atruck.isEmpty());
}

TEST_F(ReferenceDataTest, AFailingServerLeavesEveryTableEmptyOrAtItsStart)
{
    for (const char *element : {"vehicle", "notecodes", "asset", "xmlload"})
        failModule(QStringLiteral("zelpsmallfiles"), QString::fromLatin1(element));
    // A dropped connection is a different failure from a reply with a failure status; the printer
    // list covers this one.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("printerlist"), [](const devserver::Request &) {
        return devserver::Reply::hangUp();
    });
    // Pairs the loaders with their names, so a failed check says which one returned true.
    const std::pair<const char *, std::function<bool()>> loaders[] = {
        {"LoadNoteCodes", LoadNoteCodes}, {"LoadAssets", LoadAssets},         {"LoadRanks", LoadRanks},
        {"InitZones", InitZones},         {"InitZoneColours", InitZoneColours}, {"InitServAreas", InitServAreas},
        {"InitAreaRedirection", InitAreaRedirection}, {"LoadHubsAndPrinters", LoadHubsAndPrinters},
        {"LoadLatePU", LoadLatePU},
    };
    for (const auto &[name, load] : loaders)
        EXPECT_FALSE(load()) << name;
    // Kept out of the table above because a failure reply still leaves one entry in the vehicle
    // list.
    EXPECT_FALSE(LoadVehicles());
    EXPECT_EQ(__global_vehicles.size(), 1) << "a reply came, so the blank entry is there";
    EXPECT_TRUE(__global_notecodes.isEmpty());
    EXPECT_TRUE(__global_assets.isEmpty());
    EXPECT_TRUE(__global_ranks.isEmpty());
    // The suburb tables keep their full size after a failure and are filled with -1, so an index
    // valid after a good load remains valid.
    EXPECT_EQ(__global_ranksubs.size(), 25010u);
    EXPECT_TRUE(std::all_of(__global_ranksubs.begin(), __global_ranksubs.end(), [](int r) { return r == -1; }));
    EXPECT_TRUE(std::all_of(__global_zonemap.begin(), __global_zonemap.end(), [](int z) { return z == -1; }));
    EXPECT_TRUE(std::all_of(__global_zonecolours.begin(), __global_zonecolours.end(),
                            [](const TSuburbZoneColour &c) { return c.zone == -1 && c.colour == -1 && c.bcolour == -1; }));
    EXPECT_TRUE(__global_Winservareas.isEmpty());
    EXPECT_EQ(__global_samap[42], 42);
    EXPECT_TRUE(__global_hubs.isEmpty());
    EXPECT_TRUE(__global_latepu.isEmpty());

    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("vehicle"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    // The vehicle list still holds the blank entry from the failed load above, so this also shows
    // that the loader clears it before asking.
    EXPECT_FALSE(LoadVehicles());
    EXPECT_TRUE(__global_vehicles.isEmpty()) << "no reply, no blank entry";

    __global_companyimage = QStringLiteral("missing.png");
    // A missing picture does not make the loader fail; it leaves a null image instead.
    EXPECT_TRUE(LoadCompanyImage());
    EXPECT_TRUE(companyImage.isNull());
}

TEST_F(ReferenceDataTest, ChannelsAndDisplayOrdersComeFromTheRegistry)
{
    platform::Registry key = BrelvinKey();
    // The character position is the channel number, and 1 means chosen: "0101" picks channels 1
    // and 3.
    key.writeString(QStringLiteral("Channels"), QStringLiteral("0101"));
    // The counts tell how many numbered entries of the orders key belong to the lists: sa0 to sa3,
    // and v0 and v1.
    key.writeInteger(QStringLiteral("areaCount"), 4);
    key.writeInteger(QStringLiteral("vehicleCount"), 2);
    platform::Registry orders = key.subKey(QStringLiteral("orders"));
    orders.writeInteger(QStringLiteral("sa0"), 2);
    orders.writeInteger(QStringLiteral("sa1"), 0);
    orders.writeInteger(QStringLiteral("sa2"), 1);
    orders.writeInteger(QStringLiteral("sa3"), 500); // outside the table
    orders.writeBool(QStringLiteral("colour0"), true);
    orders.writeBool(QStringLiteral("addr1"), false);
    orders.writeString(QStringLiteral("sort2"), QStringLiteral("garbage"));
    orders.writeInteger(QStringLiteral("v0"), 1);
    orders.writeInteger(QStringLiteral("v1"), 0);
    // Starts as true so that the stored false for addr1 has a visible effect.
    __global_showaddr[2] = true;

    LoadChannelInformation();
    EXPECT_FALSE(__global_channels[0]);
    EXPECT_TRUE(__global_channels[1]);
    EXPECT_TRUE(__global_channels[3]);
    EXPECT_EQ(__global_servarea_order[0], 2);
    EXPECT_EQ(__global_servarea_order[1], 0);
    EXPECT_EQ(__global_servarea_order[3], 3) << "a bad order keeps the identity";
    // The order table goes from display position to area index, and the quick table goes back from
    // the area number, which is one higher. sa0 = 2 therefore gives order[0] = 2 and quick_sa[3] =
    // 0.
    EXPECT_EQ(__global_quick_sa[3], 0) << "service area 3 shows first";
    EXPECT_EQ(__global_quick_sa[1], 1);
    // The flags are stored from 0 but kept by area number from 1: colour0 fills entry 1, addr1
    // entry 2 and sort2 entry 3.
    EXPECT_TRUE(__global_colourareas[1]);
    EXPECT_FALSE(__global_showaddr[2]);
    // Text that is not a flag reads as false.
    EXPECT_FALSE(__global_sortareas[3]);
    EXPECT_EQ(__global_vehicle_order[0], 1);
    // Vehicles have no such shift: v0 = 1 gives order[0] = 1 and quick_vehicle[1] = 0.
    EXPECT_EQ(__global_quick_vehicle[1], 0);
    EXPECT_EQ(__global_quick_vehicle[0], 1);
    // Two of the stored values are unusable, yet one problem is reported.
    EXPECT_EQ(ReferenceDataProblems().size(), 1);
}

TEST_F(ReferenceDataTest, BikeRatesComeInCents)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<fyrelbikes default="1250"><service code=" EXP " value="2000"/>
                                   <other code="STD" value="1"/></fyrelbikes>)"));
    LoadFyrelValues(doc.document_element());
    // Blanks around the stored code are trimmed, and the lookup ignores letter case.
    EXPECT_EQ(GetFyrelBikePay(QStringLiteral("exp")), Currency::fromCents(2000));
    // STD stands in an element that is not a service, so its value of 1 is ignored and the default
    // of 1250 cents applies.
    EXPECT_EQ(GetFyrelBikePay(QStringLiteral("STD")), Currency::fromCents(1250));
    // A null node clears the rates of the earlier load.
    LoadFyrelValues(pugi::xml_node());
    EXPECT_TRUE(__global_fyrel_bikerates.isEmpty());
}
