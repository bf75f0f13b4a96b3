/*
 * Drives the loading and saving of preferences, the smaller settings files and the channel
 * selection against XML files held by the fixture, with failures injected through the server's
 * handlers. Results land in Pref and __global_ variables shared by the whole program, so tests
 * reset them or plant marker values before reading back. A load must succeed before a save is
 * accepted, which is why nearly every test that saves preferences loads them first. Saved files
 * are compared as exact text where the layout matters.
 */
#include "RefDataFixture.h"

#include "link/SettingsFiles.h"
#include "link/SettingsServices.h"
#include "link/XMLValues.h"
#include "support/RegionalFigures.h"

#include <sstream>

using PreferenceStoreTest = RefDataFixture;

namespace {

// Raw format leaves out indentation and line breaks, so a node can be compared character by
// character with a one-line literal or an earlier save.
std::string text(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

const QString PrefFile = QStringLiteral("despatchPreferences.xml");

} // namespace

TEST_F(PreferenceStoreTest, LoadSaveLoadKeepsEveryValue)
{
    ASSERT_TRUE(InitServAreas());
    ASSERT_TRUE(InitZones());
    ASSERT_TRUE(LoadHubsAndPrinters());
    __global_companycount = 3;
    __global_channels[0] = true;

    ASSERT_TRUE(LoadPreferences());
    EXPECT_TRUE(PrefShowOwnNo);
    EXPECT_EQ(PrefLatePUDefault, 45);
    EXPECT_EQ(PrefUnallocatedMins1, 15);
    EXPECT_EQ(PrefManSMSFinish, QTime(19, 0));
    EXPECT_EQ(PrefAdminUsers, (QStringList{"admin", "supervisor", "despatch"}));
    ASSERT_EQ(PrefChannels.size(), 3);
    EXPECT_EQ(PrefChannels[1].passwd, QStringLiteral("vic"));
    EXPECT_TRUE(PrefChannelsSelected[0][7]);
    EXPECT_FALSE(PrefChannelsSelected[1][7]) << "the chosen channel covers company 0 only";
    EXPECT_TRUE(PrefHubsSelected[1]);
    EXPECT_FALSE(PrefHubsSelected[2]);
    EXPECT_TRUE(PrefSMSFormat.contains(u'\r'));
    EXPECT_EQ(PrefMixedFreightCustomerList, (QStringList{"ACME", "GLOBEX"}));

    ASSERT_TRUE(SavePreferences()) << PreferencesError().toStdString();
    // The comparison starts from the first save's output, not from the fixture's file, so
    // differences in layout between those two do not count. After the reset, the second save can
    // only repeat what LoadPreferences read back.
    const std::string saved = text(data.file(PrefFile));
    ResetPreferences();
    ASSERT_TRUE(LoadPreferences());
    ASSERT_TRUE(SavePreferences());
    EXPECT_EQ(text(data.file(PrefFile)), saved);
    EXPECT_EQ(PrefChannels[2].ExVehicle, QStringList{"BIKE"});
}

TEST_F(PreferenceStoreTest, AnEmptyFileGivesTheDefaults)
{
    data.setFile(PrefFile, QStringLiteral("<zel/>"));
    // Planted so that the 11 expected below must be set by the load and cannot be a value left
    // untouched.
    PrefGSTDivisor = 3;
    ASSERT_TRUE(LoadPreferences());
    EXPECT_EQ(PrefGSTDivisor, 11.0);
    EXPECT_EQ(PrefGSTValue, 10.0);
    EXPECT_EQ(PrefSelectedJobColour, 0xFF953D);
    EXPECT_TRUE(PrefChannels.isEmpty());
}

// The shared file is read by workstations of every region: GST 10.5 saved
// under one region is 10.5 under every other, and a file an older
// comma-region workstation wrote ("10,5") is read as it was meant.
TEST_F(PreferenceStoreTest, RealsAreWrittenOneWayAndReadInEveryRegion)
{
    ASSERT_TRUE(LoadPreferences());
    for (const auto &writer : corvane::test::FigureLocales) {
        {
            // The inner block ends the writer's scope before the file is inspected and before a
            // reader's scope begins, so the two regions never overlap.
            const corvane::test::RegionalScope scope(writer.locale);
            PrefGSTValue = 10.5;
            PrefGSTDivisor = 10.5238;
            ASSERT_TRUE(SavePreferences());
        }
        const pugi::xml_node root = data.file(PrefFile);
        EXPECT_EQ(XMLGetNodeRawString(root, "PrefGSTValue"), QStringLiteral("10.5")) << writer.name;
        for (const auto &reader : corvane::test::FigureLocales) {
            const corvane::test::RegionalScope scope(reader.locale);
            // Without this, a load that skipped the two reals would still pass on the values left
            // by the writer or the previous reader.
            PrefGSTValue = PrefGSTDivisor = 0;
            ASSERT_TRUE(LoadPreferences());
            EXPECT_EQ(PrefGSTValue, 10.5) << writer.name << " read under " << reader.name;
            // 10.5 has an exact binary form and can be compared for equality; 10.5238 has none, so
            // it gets a tolerance.
            EXPECT_NEAR(PrefGSTDivisor, 10.5238, 1e-4) << writer.name << " read under " << reader.name;
        }
    }
    XMLSetAttribute(data.file(PrefFile), "PrefGSTValue", QStringLiteral("10,5"));
    for (const auto &reader : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(reader.locale);
        PrefGSTValue = 0;
        ASSERT_TRUE(LoadPreferences());
        EXPECT_EQ(PrefGSTValue, 10.5) << reader.name;
    }
}

// A load that fails must not leave emptied lists behind, and nothing may be
// saved over the server's file before a load succeeded.
TEST_F(PreferenceStoreTest, AFailedLoadKeepsTheListsAndASaveBeforeAnyLoadIsRefused)
{
    const std::string original = text(data.file(PrefFile));
    data.removeFile(PrefFile);
    EXPECT_FALSE(LoadPreferences());
    EXPECT_FALSE(PreferencesError().isEmpty());
    EXPECT_FALSE(SavePreferences());
    EXPECT_TRUE(data.file(PrefFile).empty()) << "nothing written";

    ASSERT_TRUE(data.setFile(PrefFile, QString::fromStdString(original)));
    ASSERT_TRUE(LoadPreferences());
    // Changed in memory only; the file still gives 45, so a failed load that touched the scalars
    // would show up here.
    PrefLatePUDefault = 99;
    failModule(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload"));
    EXPECT_FALSE(LoadPreferences());
    EXPECT_EQ(PrefLatePUDefault, 99) << "scalars keep their values";
    EXPECT_EQ(PrefAdminUsers.size(), 3);
    EXPECT_EQ(PrefChannels.size(), 3);
    EXPECT_EQ(PrefHighlightServices.size(), 3u);

    // Puts the working handlers back. The save is accepted because an earlier load succeeded, and
    // the failed one in between does not withdraw that. The reload then has to find 99 in the file
    // instead of 45.
    data.install(server);
    ASSERT_TRUE(SavePreferences());
    ASSERT_TRUE(LoadPreferences());
    EXPECT_EQ(PrefLatePUDefault, 99);
    EXPECT_EQ(PrefAdminUsers.size(), 3) << "the save kept the administrators";
}

TEST_F(PreferenceStoreTest, AFailedSaveIsReported)
{
    ASSERT_TRUE(LoadPreferences());
    failModule(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"));
    EXPECT_FALSE(SavePreferences());
    EXPECT_TRUE(PreferencesError().contains(QLatin1String("down"))) << PreferencesError().toStdString();

    // The first failure is one whose text reaches PreferencesError(); here the server hangs up
    // without any answer, and the save must still return false.
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    EXPECT_FALSE(SavePreferences());
}

TEST_F(PreferenceStoreTest, TheOpenPreferencesWindowDecidesTheResultAndReloadRetiresOldRules)
{
    int reserviced = 0;
    std::shared_ptr<const THighlightService> held;
    ASSERT_TRUE(LoadPreferences());
    // This copy of the shared pointer stands for a job that keeps its rule while the list is
    // rebuilt.
    held = PrefHighlightServices.front();
    preferenceHooks().reserviceJobs = [&] {
        ++reserviced;
        EXPECT_EQ(held->code, QStringLiteral("VIP")) << "a rule a job holds stays usable";
    };
    // With both callbacks returning false, the load still runs far enough to call reserviceJobs
    // once and replace the rules, yet its result is false. The save's result follows its callback
    // in the same way.
    settingsServices().LoadAutoQuery = [] { return false; };
    settingsServices().SaveAutoQuery = [] { return false; };
    EXPECT_FALSE(LoadPreferences());
    EXPECT_EQ(reserviced, 1);
    // Compares addresses, not contents: a reload makes new rule objects instead of changing those
    // that jobs may hold.
    EXPECT_NE(PrefHighlightServices.front(), held);
    EXPECT_FALSE(SavePreferences());
}

TEST_F(PreferenceStoreTest, SettingsFilesRoundTrip)
{
    TAutoQuery query;
    ASSERT_TRUE(LoadAutoQueryFile(query));
    EXPECT_EQ(query.pickupMsg, QStringLiteral("Please confirm the pickup time"));
    EXPECT_EQ(query.dropServices, (QStringList{"VIP", "DG"}));
    // Drop comes before pickup, one service element is called x, and the message is padded. The
    // reader accepts all three; the save below writes pickup first, names each element serv and
    // trims " C " to "C".
    data.setFile(QStringLiteral("autoquery.xml"),
                 QStringLiteral("<zel><drop msg=\" d \"><x code=\"A\"/></drop><pickup msg=\"p\"><serv code=\"B\"/></pickup></zel>"));
    ASSERT_TRUE(LoadAutoQueryFile(query));
    EXPECT_EQ(query.dropMsg, QStringLiteral("d"));
    EXPECT_EQ(query.dropServices, QStringList{"A"});
    EXPECT_EQ(query.pickupServices, QStringList{"B"});
    query.pickupServices << QStringLiteral(" C ");
    ASSERT_TRUE(SaveAutoQueryFile(query));
    EXPECT_EQ(text(data.file(QStringLiteral("autoquery.xml"))),
              R"(<zel><pickup msg="p"><serv code="B"/><serv code="C"/></pickup><drop msg="d"><serv code="A"/></drop></zel>)");

    QList<TReminderService> rules;
    ASSERT_TRUE(LoadReminderFile(rules));
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[1].min1, 10);
    rules.append(TReminderService{QStringLiteral("NEW"), 3, 0, 50, 0, 0});
    ASSERT_TRUE(SaveReminderFile(rules));
    QList<TReminderService> again;
    ASSERT_TRUE(LoadReminderFile(again));
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again[2].perc2, 50);
    EXPECT_EQ(again[2].table, 3);

    TAreaRedirects map;
    ASSERT_TRUE(LoadAreaRedirectFile(map));
    EXPECT_EQ(map[10], 8);
    map[3] = 7;
    // Zero stands for no redirection: the save leaves area 5 out, and InitAreaRedirection then
    // maps it to itself. The limit of 12 gives 12 areas less one, hence 11 elements.
    map[5] = 0;
    ASSERT_TRUE(SaveAreaRedirectFile(map, 12));
    const pugi::xml_node saved = data.file(QStringLiteral("servarearedirect.xml"));
    EXPECT_EQ(std::distance(saved.begin(), saved.end()), 11) << "area 5 cleared, 11 and 12 to themselves";
    ASSERT_TRUE(InitAreaRedirection());
    EXPECT_EQ(__global_samap[3], 7);
    EXPECT_EQ(__global_samap[5], 5);

    QList<TSuburbGroup> zones;
    ASSERT_TRUE(LoadSuburbGroupFile(ZoneColourFile, zones));
    ASSERT_EQ(zones.size(), 5);
    EXPECT_EQ(zones[0].suburbs.size(), 20);
    // Codes come from list positions at save time. Prepending moves the five loaded zones to 1 to
    // 5 and the appended one gets 6, so suburb 21 is afterwards found in zone 2. Suburbs are
    // stored as number-list text, and an empty group gets no text at all.
    zones.prepend(TSuburbGroup{QStringLiteral(" New "), ColourNone, 0, {4, 5, 6, 10, 12000}});
    zones.append(TSuburbGroup{QStringLiteral("Empty"), 255, 0, {}});
    ASSERT_TRUE(SaveSuburbGroupFile(ZoneColourFile, zones));
    const pugi::xml_node first = data.file(ZoneColourFile).first_child();
    EXPECT_EQ(text(first), R"(<area code="0" name="New" color="536870911" bcolor="0">4-6,10,12000.</area>)");
    EXPECT_EQ(text(data.file(ZoneColourFile).last_child()), R"(<area code="6" name="Empty" color="255" bcolor="0"/>)");
    ASSERT_TRUE(InitZoneColours());
    EXPECT_EQ(__global_zonecolours[12000].zone, 0);
    EXPECT_EQ(__global_zonecolours[21].zone, 2);

    // The same save function leaves out both colour attributes for the rank file.
    QList<TSuburbGroup> ranks{{QStringLiteral("Rank A"), ColourNone, 0, {1, 2, 3, 5, 8, 9}}};
    ASSERT_TRUE(SaveSuburbGroupFile(RankFile, ranks));
    EXPECT_EQ(text(data.file(RankFile)), R"(<zel><area code="0" name="Rank A">1-3,5,8-9.</area></zel>)");
}

TEST_F(PreferenceStoreTest, ChannelSelectionIsStoredAndReadBackAtStartUp)
{
    ASSERT_TRUE(InitServAreas());
    ASSERT_TRUE(InitZones());
    ASSERT_TRUE(LoadHubsAndPrinters());
    ASSERT_TRUE(LoadPreferences());
    BrelvinKey().writeString(QStringLiteral("test"), QStringLiteral("test"));
    __global_companycount = 1;

    TChannelSelection sel;
    sel.ticked = {false, true, false};
    // List order is display order, and the first number is the area's index. The flags of area 4
    // come back below as colour and address, that of area 0 as sorting.
    sel.areas = {TAreaOrder{4, true, false, true}, TAreaOrder{0, false, true, false}, TAreaOrder{1, false, false, false},
                 TAreaOrder{2, false, false, false}, TAreaOrder{3, false, false, false}};
    sel.vehicles = {2, 0, 1};
    StoreChannelSelection(sel);
    EXPECT_TRUE(PrefChannelsSelected[0][9]) << "one company: row 0 only";
    EXPECT_FALSE(PrefChannelsSelected[1][9]);
    EXPECT_TRUE(PrefHubsSelected[2]);
    EXPECT_EQ(BrelvinKey().readString(QStringLiteral("Channels")), QStringLiteral("010"));

    // Wipes the results of the store, so everything checked from here on must have been read back
    // by LoadChannelInformation.
    ResetReferenceData();
    ResetGlobals();
    LoadChannelInformation();
    EXPECT_EQ(__global_channels[1], true);
    EXPECT_EQ(__global_channels[0], false);
    EXPECT_EQ(__global_servarea_order[0], 4);
    // The quick tables are the inverse of the order tables. Areas are looked up by a code one
    // above their index here, so index 4, placed first, gives quick_sa[5] = 0; vehicles use the
    // same number in both, so vehicle 2 gives quick_vehicle[2] = 0.
    EXPECT_EQ(__global_quick_sa[5], 0);
    EXPECT_EQ(__global_quick_sa[1], 1);
    EXPECT_TRUE(__global_colourareas[5]);
    EXPECT_TRUE(__global_showaddr[5]);
    EXPECT_TRUE(__global_sortareas[1]);
    EXPECT_EQ(__global_vehicle_order[0], 2);
    EXPECT_EQ(__global_quick_vehicle[2], 0);
}
