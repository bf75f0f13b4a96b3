/*
 * Checks that preferences held in process-wide globals are read from an XML root, written back
 * without loss, and used by the highlight, pickup and channel lookups. A test passes XML text
 * through readRoot and then inspects the globals; the save tests take the output of writtenText,
 * reset, read it again and compare. Channel tests fill the service areas, hubs, company count and
 * chosen channels before reading, because the channel tables are worked out from those lists
 * during the read. The fixture resets preferences and reference data around each test so that
 * values do not leak between them.
 */
#include "link/PreferenceLookups.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Raw format adds no indentation or line breaks, so two results can be compared as plain strings.
QString toText(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// Reads a root element given as text.
void readRoot(const char *xml)
{
    pugi::xml_document doc;
    // A failed ASSERT returns from this helper alone; the calling test goes on with whatever
    // preferences were there before.
    ASSERT_TRUE(doc.load_string(xml));
    ReadPreferences(doc.document_element());
}

// Copies the attributes into a sorted map, so comparing two elements ignores the order in which
// their attributes were written.
std::map<std::string, std::string> attributes(const pugi::xml_node &node)
{
    std::map<std::string, std::string> out;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        out[a.name()] = a.value();
    return out;
}

// Writes the current globals under a fresh root. The text is copied out before the local document
// is destroyed.
QString writtenText()
{
    pugi::xml_document doc;
    WritePreferences(doc.append_child("zel"));
    return toText(doc.document_element());
}

// A value of the same type that differs from text, as the file would hold it.
QString otherValue(const QString &name, const QString &text)
{
    // The order of these checks matters: flags first, then times, then numbers, and plain text
    // last.
    if (text == u"True" || text == u"False")
        return text == u"True" ? QStringLiteral("False") : QStringLiteral("True");
    // Times come before the integer check because their digits also parse as a number, and adding
    // 7 would not give a time in the same form.
    if (name.contains(QLatin1String("SMSStart")) || name.contains(QLatin1String("SMSFinish")))
        return QStringLiteral("071530");
    bool isInt = false;
    const int n = text.toInt(&isInt);
    // Adding 7 moves any number off its default: a GST divisor of 11 becomes 18, which the
    // round-trip test checks by value.
    if (isInt)
        return QString::number(n + 7);
    // The last two characters of the name keep members of a family apart, so values landing in
    // each other's slots are noticed. An empty PrefVehicleMapColour5 becomes "xr5", for example.
    return (text.isEmpty() ? QStringLiteral("x") : text + QStringLiteral(" x")) + name.right(2);
}

} // namespace

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPreferences();
        ResetReferenceData();
    }
    void TearDown() override
    {
        ResetPreferences();
        ResetReferenceData();
    }
};

TEST_F(PreferencesTest, AnEmptyRootGivesTheTableDefaults)
{
    // With no attributes present, the values below are the defaults that reading itself supplies.
    readRoot("<zel/>");
    EXPECT_FALSE(PrefShowOwnNo);
    EXPECT_FALSE(PrefConfirmTimesOnAlloc);
    EXPECT_FALSE(PrefDriverNotes);
    EXPECT_TRUE(PrefShowAddr);
    EXPECT_EQ(PrefManifestDefaultStart, 900);
    EXPECT_EQ(PrefManifestDefaultFinish, 1700);
    EXPECT_EQ(PrefDriverGrayMin, 9999);
    EXPECT_EQ(PrefDriverBlackMin, 9999);
    EXPECT_EQ(PrefUnallocatedMins1, -9999);
    EXPECT_EQ(PrefUnallocatedMins2, -9999);
    EXPECT_EQ(PrefGSTDivisor, 11.0);
    EXPECT_EQ(PrefGSTValue, 10.0);
    // Red sits in the low byte and blue in the high one: 0xF0FBFF is red FF, green FB, blue F0,
    // which TColorToHex gives as FFFBF0.
    EXPECT_EQ(PrefManBackground, 0xF0FBFF);
    EXPECT_EQ(PrefSelectedJobColour, 0xFF953D);
    EXPECT_EQ(PrefPriorityColour, ColourNone);
    EXPECT_EQ(PrefUnallocatedColour1, ColourNone);
    EXPECT_EQ(PrefManSMSStart, QTime(0, 0));
    EXPECT_EQ(PrefDriverVacantColour, QStringLiteral("blue"));
    EXPECT_EQ(PrefMobileAck, QStringLiteral("-"));
    EXPECT_EQ(PrefMobileEnroute, QStringLiteral("#"));
    EXPECT_EQ(PrefQR[1], QStringLiteral("Phone or a Contact Name on Parcel?"));
    EXPECT_EQ(PrefQR[12], QStringLiteral("Roger, thank you."));
    EXPECT_EQ(PrefVehicleMapColour[4], QStringLiteral("Green"));
    // Slot 5 has no default colour, unlike slot 4. The empty-attribute case in the next test
    // relies on this difference.
    EXPECT_EQ(PrefVehicleMapColour[5], QString());
    EXPECT_EQ(PrefSMSFormat, DefaultSMSFormat());
    EXPECT_TRUE(PrefChannels.isEmpty());
}

TEST_F(PreferencesTest, StoredValuesFollowTheirSpecialRules)
{
    // Pairs a root element with the checks to run once it is read. The checks capture nothing,
    // since they look at globals.
    struct Case {
        const char *xml;
        std::function<void()> check;
    };
    // A stored 536870911 is replaced by the default colour, 16749885 or 0xFF953D, while 255 is
    // taken as it stands. An empty divisor reads as 0 and not as the default 11, which applies
    // when the attribute is absent. For the SMS format, a child element wins over the attribute of
    // the same name.
    const Case cases[] = {
        {R"(<zel PrefSelectedJobColour="536870911"/>)", [] { EXPECT_EQ(PrefSelectedJobColour, 16749885); }},
        {R"(<zel PrefSelectedJobColour="255"/>)", [] { EXPECT_EQ(PrefSelectedJobColour, 255); }},
        {R"(<zel PrefGSTDivisor=""/>)", [] { EXPECT_EQ(PrefGSTDivisor, 0.0); }},
        {R"(<zel PrefUnallocatedColour="12" PrefUnallocatedColour2="34"/>)",
         [] {
             // The attribute for the first colour carries no digit, although its variable ends in
             // 1.
             EXPECT_EQ(PrefUnallocatedColour1, 12);
             EXPECT_EQ(PrefUnallocatedColour2, 34);
         }},
        {R"(<zel PrefReccomendLatLon="True" Pref24Hour="yes" PrefManShowOldJobs="T"/>)",
         [] {
             // "True", "yes" and "T" are all read as true. The attribute names differ in letter
             // case from the variables they fill.
             EXPECT_TRUE(PrefreccomendLatLon);
             EXPECT_TRUE(Pref24hour);
             EXPECT_TRUE(prefManShowOldJobs);
         }},
        {R"(<zel PrefMobileEnroute="  " PrefMobileDrp="D" PrefDriverVacantColour=""/>)",
         [] {
             // Two blanks count as no value, so the default "#" comes back, and an empty vacant
             // colour likewise returns to "blue".
             EXPECT_EQ(PrefMobileEnroute, QStringLiteral("#"));
             EXPECT_EQ(PrefMobileDrp, QStringLiteral("D"));
             EXPECT_EQ(PrefDriverVacantColour, QStringLiteral("blue"));
         }},
        {R"(<zel PrefVehicleMapColour1="" PrefVehicleMapColour5=""/>)",
         [] {
             // An empty map colour falls back to the default of its own slot: Green for slot 1,
             // nothing for slot 5.
             EXPECT_EQ(PrefVehicleMapColour[1], QStringLiteral("Green"));
             EXPECT_EQ(PrefVehicleMapColour[5], QString());
         }},
        {R"(<zel PrefQR3="" PrefVehicleType1b="VAN" PrefVehicleType5d="TRUCK"/>)",
         [] {
             EXPECT_EQ(PrefQR[3], QString()) << "a present empty quick reply stays empty";
             // Number and letter fold into one index, four letters to a number: 1b is 0 * 4 + 2 =
             // 2, and 5d is 4 * 4 + 4 = 20.
             EXPECT_EQ(PrefVehicleType[2], QStringLiteral("VAN"));
             EXPECT_EQ(PrefVehicleType[20], QStringLiteral("TRUCK"));
         }},
        {R"(<zel PrefManSMSStart="73000" PrefManifestServArea100="True"/>)",
         [] {
             // A time whose leading zero was lost is still read from the right: 73000 is 07:30:00.
             EXPECT_EQ(PrefManSMSStart, QTime(7, 30));
             EXPECT_TRUE(PrefManifestServAreas[100]);
         }},
        {R"(<zel PrefSMSFormat="attr"><PrefSMSFormat>from child</PrefSMSFormat></zel>)",
         [] { EXPECT_EQ(PrefSMSFormat, QStringLiteral("from child")); }},
        {R"(<zel PrefSMSFormat="attr"/>)", [] { EXPECT_EQ(PrefSMSFormat, QStringLiteral("attr")); }},
        {R"(<zel PrefHideNoteCodes="A1, B2 &quot;C 3&quot;" PrefMapIgnoreServices="ovn, std , x"/>)",
         [] {
             // Note codes are split at commas and blanks, with quotes holding "C 3" together.
             // Service names are trimmed and turned to upper case.
             EXPECT_EQ(PrefHideNoteCodeList, (QStringList{"A1", "B2", "C 3"}));
             EXPECT_EQ(PrefExcludeServices, (QStringList{"OVN", "STD", "X"}));
         }},
    };
    for (const Case &c : cases) {
        // The checks sit in lambdas, so a failure there would not show which case it belongs to
        // without this trace.
        SCOPED_TRACE(c.xml);
        // Without the reset, a value left by the previous case could satisfy or upset the next
        // one.
        ResetPreferences();
        readRoot(c.xml);
        c.check();
    }
}

// Every scalar and family attribute, changed away from its default, survives
// write -> read -> write unchanged.
TEST_F(PreferencesTest, EveryScalarSurvivesSaveAndLoad)
{
    readRoot("<zel/>");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(writtenText().toUtf8().constData()));
    pugi::xml_node root = doc.document_element();
    int changed = 0;
    // Walks whatever the writer produced, so a preference added to the writer is covered without
    // being named here.
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const QString name = QString::fromUtf8(a.name());
        a.set_value(otherValue(name, QString::fromUtf8(a.value())).toUtf8().constData());
        ++changed;
    }
    // Guards the test itself: if the writer emitted almost nothing, the comparison below would
    // still succeed.
    EXPECT_GT(changed, 270);
    // Manifest service-area flags that are off are not written at all.
    root.append_attribute("PrefManifestServArea7") = "True";
    // Taken after the extra flag is appended, so that flag must survive too.
    const auto expected = attributes(root);

    // Back to a clean state, so an attribute the reader misses shows up as a difference instead of
    // keeping its value.
    ResetPreferences();
    ReadPreferences(root);
    pugi::xml_document again;
    WritePreferences(again.append_child("zel"));
    EXPECT_EQ(attributes(again.document_element()), expected);
    // Looks at the variables as well as the text, since the text could match while a value sits in
    // the wrong place.
    EXPECT_TRUE(PrefShowOwnNo);
    EXPECT_EQ(PrefGSTDivisor, 18.0);
    EXPECT_TRUE(PrefManifestServAreas[7]);
    EXPECT_FALSE(PrefManifestServAreas[8]);
}

TEST_F(PreferencesTest, ListsAndChannelsSurviveSaveAndLoad)
{
    // These lists must be in place before the read, as the channel flags are sized from them:
    // three areas and three hubs give lists of four flags.
    __global_Winservareas = {TServAreaName{0, "North", false}, TServAreaName{0, "South", false},
                             TServAreaName{0, "City", false}};
    __global_sazones = {TNamedZone{"Z1", {}}, TNamedZone{"Z2", {}}};
    __global_hubs = {"Depot A", "Depot B", "Depot C"};
    // Number lists use commas and ranges and end with a dot, so "1-3,15,20." is 1, 2, 3, 15 and
    // 20. The carriage return is given as a character reference because XML parsing turns a bare
    // one into a line feed.
    readRoot(R"(<zel>
        <PrefSMSFormat>Job {JOBNO}&#13;To:{DELSUBURB}</PrefSMSFormat>
        <PrefHighlightService>
          <serv code="OVN" color="255" linecolour="65280" puminutes="45" bold="True" italic="False" grouping="2"/>
          <other code="STD" color="1" bold="False" italic="True" grouping="0" puminutes="0"/>
        </PrefHighlightService>
        <PrefIgnoreDrivers><driv name="12"/><driv name="007"/><x name="skip"/></PrefIgnoreDrivers>
        <PrefIgnoreServices><serv name="zz"/><serv name="AA"/></PrefIgnoreServices>
        <PrefAdminUsers><user name="admin"/><user name="boss"/></PrefAdminUsers>
        <PrefHighlightVehicle><serv code="VAN" color="5" bold="True" italic="True"/></PrefHighlightVehicle>
        <PrefHighlightNotes><serv code="N1" color="65535"/></PrefHighlightNotes>
        <PrefDespatchChannel>
          <area name="Day" servareas="0-2." companies="1-3,15,20." passwd="pw" drzones="1." hubs="">
            <incvehicle code="VAN"/><exvehicle code="TRK"/>
          </area>
          <area name="Night" servareas="1,7." companies="" drzones=""/>
        </PrefDespatchChannel>
      </zel>)");

    ASSERT_EQ(PrefChannels.size(), 2);
    // This reference and the one to the night channel point into PrefChannels and must not be used
    // after the reset further down.
    const TRadioChannel &day = PrefChannels[0];
    EXPECT_EQ(day.name, QStringLiteral("Day"));
    EXPECT_EQ(day.passwd, QStringLiteral("pw"));
    EXPECT_TRUE(day.companies[1] && day.companies[2] && day.companies[3]);
    EXPECT_TRUE(day.companies[15]) << "company 15 is a company like any other";
    EXPECT_FALSE(day.companies[0]);
    // "0-2." sets the first three flags; the fourth, beyond the last area, stays off.
    EXPECT_EQ(day.servarea, (QList<bool>{true, true, true, false}));
    EXPECT_EQ(day.hubs, (QList<bool>{false, false, false, false})) << "an empty hubs text has none";
    EXPECT_EQ(day.IncVehicle, QStringList{"VAN"});
    EXPECT_EQ(day.ExVehicle, QStringList{"TRK"});
    const TRadioChannel &night = PrefChannels[1];
    EXPECT_EQ(night.servarea, (QList<bool>{false, true, false, false})) << "area 7 is not in the list";
    EXPECT_EQ(night.hubs, (QList<bool>{true, true, true, true})) << "no hubs attribute means every hub";
    // Name lists come back sorted as text, so "007" precedes "12" whatever the order in the file.
    // The element called x is skipped.
    EXPECT_EQ(PrefIgnoreDrivers, (QStringList{"007", "12"}));
    EXPECT_EQ(prefIgnoreServices, (QStringList{"AA", "zz"}));
    // Highlight entries are taken whatever their element is called: "other" gives the second rule.
    // It has no linecolour, hence ColourNone.
    ASSERT_EQ(PrefHighlightServices.size(), 2u);
    EXPECT_EQ(PrefHighlightServices[0]->lineColour, 65280);
    EXPECT_EQ(PrefHighlightServices[1]->lineColour, ColourNone);
    EXPECT_EQ(PrefSMSFormat, QStringLiteral("Job {JOBNO}\rTo:{DELSUBURB}"));

    const QString first = writtenText();
    ResetPreferences();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(first.toUtf8().constData()));
    ReadPreferences(doc.document_element());
    // Comparing the whole text covers the fields and the order of the lists without naming them.
    EXPECT_EQ(writtenText().toStdString(), first.toStdString());
    EXPECT_EQ(PrefSMSFormat, QStringLiteral("Job {JOBNO}\rTo:{DELSUBURB}")) << "the carriage return survives";
    EXPECT_TRUE(PrefChannels[0].companies[15]);
    EXPECT_EQ(PrefAdminUsers, (QStringList{"admin", "boss"}));
    EXPECT_EQ(PrefHighlightVehicles[0]->code, QStringLiteral("VAN"));
    EXPECT_EQ(PrefHighlightNotes[0]->color, 65535);
}

TEST_F(PreferencesTest, ChosenChannelsMarkTheirAreasPerCompanyAndTheirHubs)
{
    __global_Winservareas = {TServAreaName{}, TServAreaName{}, TServAreaName{}};
    __global_hubs = {"A", "B"};
    const char *xml = R"(<zel><PrefDespatchChannel>
        <area name="One" servareas="0." companies="0,15." hubs="1."/>
        <area name="Two" servareas="2." companies="1." hubs="0."/>
      </PrefDespatchChannel></zel>)";
    // Channels are chosen by position, so this picks "One". Choice and company count must be set
    // before reading, because the read fills the selection tables.
    __global_channels[0] = true;

    __global_companycount = 1;
    readRoot(xml);
    EXPECT_TRUE(PrefChannelsSelected[0][0]);
    EXPECT_FALSE(PrefChannelsSelected[15][0]) << "one company: row 0 only";
    EXPECT_FALSE(PrefChannelsSelected[0][2]) << "channel Two is not chosen";
    // Hubs are marked by position as well: channel One lists just hub 1.
    EXPECT_FALSE(PrefHubsSelected[0]);
    EXPECT_TRUE(PrefHubsSelected[1]);

    __global_companycount = 16;
    __global_channels[1] = true;
    readRoot(xml);
    EXPECT_TRUE(PrefChannelsSelected[0][0]);
    EXPECT_TRUE(PrefChannelsSelected[15][0]) << "the last company counts and nothing runs past it";
    EXPECT_FALSE(PrefChannelsSelected[1][0]);
    // Rows are companies and columns are areas. Channel Two adds area 2 for company 1, while area
    // 0 stays off there because One serves companies 0 and 15.
    EXPECT_TRUE(PrefChannelsSelected[1][2]);
    // The hubs of the chosen channels are joined: One brings hub 1 and Two brings hub 0.
    EXPECT_TRUE(PrefHubsSelected[0] && PrefHubsSelected[1]);

    // A new read replaces the earlier selection and does not add to it, even though both channels
    // are still chosen.
    readRoot("<zel/>");
    EXPECT_TRUE(PrefChannels.isEmpty());
    for (const auto &row : PrefChannelsSelected)
        EXPECT_TRUE(std::none_of(row.begin(), row.end(), [](bool b) { return b; }));
    EXPECT_FALSE(PrefHubsSelected[0] || PrefHubsSelected[1]);
}

TEST_F(PreferencesTest, AJobsServiceAreaIsWorkedByItsPositionInTheAreaList)
{
    __global_Winservareas = {TServAreaName{}, TServAreaName{}, TServAreaName{}};
    __global_companycount = 3;
    __global_channels[0] = true;
    readRoot(R"(<zel><PrefDespatchChannel><area name="One" servareas="0,2." companies="1."/></PrefDespatchChannel></zel>)");
    // A job's area number is one above its list position, so positions 0 and 2 are worked as areas
    // 1 and 3. Area numbers 0 and 202 and companies -1 and 16 fall outside the tables and must
    // give false.
    const struct {
        int company, sa;
        bool worked;
    } cases[] = {
        {1, 1, true}, {1, 2, false}, {1, 3, true}, {0, 1, false},
        {1, 0, false}, {1, 202, false}, {-1, 1, false}, {16, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsChannelSelected(c.company, c.sa), c.worked) << "company " << c.company << " sa " << c.sa;
}

TEST_F(PreferencesTest, HighlightLookups)
{
    readRoot(R"(<zel PrefLatePUDefault="30"><PrefHighlightService>
        <serv code="ovn" puminutes="45" color="1"/><serv code="OVN" puminutes="5" color="2"/>
        <serv code="ZERO" puminutes="0"/><serv code="NEG" puminutes="-5"/><serv code="DAY" puminutes="1500"/>
      </PrefHighlightService>
      <PrefHighlightVehicle><serv code="Van" color="3"/></PrefHighlightVehicle>
      <PrefHighlightNotes><serv code="N1" color="65535"/></PrefHighlightNotes></zel>)");

    std::shared_ptr<const THighlightService> rule;
    EXPECT_TRUE(HighlightService(QStringLiteral("OVN"), rule));
    EXPECT_EQ(rule->color, 1) << "the first of two rules wins, case ignored";
    EXPECT_TRUE(HighlightVehicle(QStringLiteral("VAN"), rule));
    // The same code exists as a vehicle rule, but the lists are searched separately. A miss also
    // clears the pointer left by the previous hit.
    EXPECT_FALSE(HighlightService(QStringLiteral("VAN"), rule));
    EXPECT_EQ(rule, nullptr);

    using std::chrono::minutes;
    EXPECT_EQ(GetServicePickupTime(QStringLiteral("OVN")), minutes(45));
    // A rule with 0 minutes counts as having no time of its own, so the default of 30 applies, as
    // it does for a code without a rule.
    EXPECT_EQ(GetServicePickupTime(QStringLiteral("ZERO")), minutes(30));
    EXPECT_EQ(GetServicePickupTime(QStringLiteral("NONE")), minutes(30));
    EXPECT_EQ(GetServicePickupTime(QStringLiteral("DAY")), minutes(1500)) << "one day and one hour";
    PrefLatePUDefault = 0;
    EXPECT_EQ(GetServicePickupTime(QStringLiteral("NONE")), minutes(0));
    PrefLatePUDefault = -10;
    // Neither the rule's -5 nor the default's -10 may come out as a negative duration.
    EXPECT_EQ(GetServicePickupTime(QStringLiteral("NEG")), minutes(0));

    EXPECT_EQ(TColorToHex(0x0000FF), QStringLiteral("FF0000"));
    EXPECT_EQ(TColorToHex(0xF0FBFF), QStringLiteral("FFFBF0"));
    // The top byte is dropped, and the remaining 00FF00 reads the same in either byte order.
    EXPECT_EQ(TColorToHex(0x1F00FF00), QStringLiteral("00FF00"));
    // 65535 is 0x00FFFF, full red and green, hence FFFF00. The leading blank lets the result be
    // appended directly to a tag name.
    EXPECT_EQ(HighlightNoteColour(QStringLiteral("n1")), QStringLiteral(" style=\"background-color:#FFFF00\""));
    EXPECT_EQ(HighlightNoteColour(QStringLiteral("N2")), QString());

    ResetPreferences();
    EXPECT_EQ(GetServicePickupTime(QStringLiteral("OVN")), minutes(0)) << "nothing loaded yet";
}
