/*
 * Checks the lookup tables that link configuration file names to type names, and the reading of
 * alignment attributes. Three separate lists are built from sibling XML nodes, and each has its
 * own pair of lookups, one per direction. The lists are global, so the fixture resets them around
 * each test.
 */
#include "link/AppTools.h"
#include "link/IosTools.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {
struct IosTools : ::testing::Test {
    void SetUp() override { ResetIOSTypes(); }
    void TearDown() override { ResetIOSTypes(); }
};
}

TEST_F(IosTools, BuildsTypesFromTheLayoutElements)
{
    // A lookup before any Init call must give an empty string, although the optional list has no
    // value yet.
    EXPECT_EQ(GetConfigTypeFromFile(QStringLiteral("std.xml")), QString()) << "nothing before the layout is read";

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<layout>
        <ios><type name="Standard" filename="std.xml"/><!-- note --><type name="Tail lift" filename=" TAIL.XML "/>
             <type name="Standard" filename="second.xml"/></ios>
        <iossales/>
        <brelvindespatch><d name="Depot" filename="depot.xml"/></brelvindespatch></layout>)"));
    const pugi::xml_node layout = doc.child("layout");
    // Each Init function takes the first node and walks its siblings. The comment node among them
    // makes no entry, which leaves three.
    InitIOSTypes(layout.child("ios").first_child());
    InitIOSSTypes(layout.child("iossales").first_child());
    InitIOSDTypes(layout.child("brelvindespatch").first_child());

    ASSERT_TRUE(iosTypes.has_value());
    EXPECT_EQ(iosTypes->size(), 3u);
    // An element without children passes a null node, which still sets the list: read but empty
    // differs from never read.
    EXPECT_TRUE(iosSTypes.has_value() && iosSTypes->empty());
    // File names are trimmed and compared without regard to case, so " TAIL.XML " is found as
    // "tail.xml".
    EXPECT_EQ(GetConfigTypeFromFile(QStringLiteral("tail.xml")), QStringLiteral("Tail lift"));
    EXPECT_EQ(GetConfigFileFromType(QStringLiteral("Standard")), QStringLiteral("std.xml")) << "the first entry wins";
    EXPECT_EQ(GetConfigFileFromType(QStringLiteral("standard")), QString()) << "type names compare exactly";
    EXPECT_EQ(GetConfigDTypeFromFile(QStringLiteral("DEPOT.xml")), QStringLiteral("Depot"));
    EXPECT_EQ(GetConfigFileFromDType(QStringLiteral("Depot")), QStringLiteral("depot.xml"));
    EXPECT_EQ(GetConfigSTypeFromFile(QStringLiteral("std.xml")), QString());
    EXPECT_EQ(GetConfigFileFromSType(QStringLiteral("Standard")), QString());

    // The depot entries replace the earlier list, so std.xml is no longer found.
    InitIOSTypes(layout.child("brelvindespatch").first_child());
    EXPECT_EQ(GetConfigTypeFromFile(QStringLiteral("std.xml")), QString()) << "rebuilt, not added to";
}

TEST(XMLAlign, NamedAlignments)
{
    const struct { const char *xml; XMLAlign align; } cases[] = {
        {R"(<p align="top"/>)", XMLAlign::Top},      {R"(<p align="BOTTOM"/>)", XMLAlign::Bottom},
        {R"(<p align="Left"/>)", XMLAlign::Left},    {R"(<p align="right"/>)", XMLAlign::Right},
        {R"(<p align="Client"/>)", XMLAlign::Client}, {R"(<p/>)", XMLAlign::None},
        {R"(<p align="centre"/>)", XMLAlign::None},  {R"(<p align=""/>)", XMLAlign::None},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        EXPECT_EQ(GetXMLAlign(doc.first_child()), c.align) << c.xml;
    }
    // A null node is accepted and reads like a missing attribute.
    EXPECT_EQ(GetXMLAlign(pugi::xml_node()), XMLAlign::None);
}
