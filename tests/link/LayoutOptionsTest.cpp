/*
 * Checks how the attributes of the layout's options element and its child elements end up in
 * globals. Both the globals and the layout options are reset around each test, since
 * ApplyLayoutOptions and LoadDefaultOptions write to shared state. The cases separate absent,
 * empty and malformed values, which do not give the same result for each option.
 */
#include "link/Globals.h"
#include "link/LayoutOptions.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

class LayoutOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetLayoutOptions();
    }
    void TearDown() override { SetUp(); }

    // The returned node is only a handle into doc, so it is valid until the next call loads other
    // text into the same document.
    pugi::xml_node options(const char *xml)
    {
        doc.load_string(xml);
        return doc.first_child();
    }
    pugi::xml_document doc;
};

TEST_F(LayoutOptionsTest, AbsentEmptyAndMalformedValues)
{
    ApplyLayoutOptions(options("<options defaultcountry='' labelheight='' warnonallocationmaxdistance=''"
                               " mapping='Y' routing='1' specific=' OGU ' pdfdocument='manual.pdf' query3='Late?'/>"));
    EXPECT_EQ(__global_defaultcountry, QStringLiteral("Australia"));
    EXPECT_EQ(__global_labelheight, 0) << "present but empty reads as 0";
    EXPECT_EQ(__global_labelwidth, -1) << "absent";
    // An empty maximum distance counts as absent and gives -1, unlike the empty label height,
    // which gives 0. The unreadable 'abc' further down gives 0 here too.
    EXPECT_EQ(__global_alloc_maxdist, -1);
    EXPECT_TRUE(__global_mapping);
    EXPECT_FALSE(__global_routing) << "only True/Yes/Y/T are true";
    EXPECT_EQ(__global_specific, QStringLiteral("OGU"));
    EXPECT_EQ(__global_override_queries[3], QStringLiteral("Late?"));

    // A second options element sets everything again; only the PDF list survives its absence.
    ApplyLayoutOptions(options("<options warnonallocationmaxdistance='abc' defaultcountry='NZ'/>"));
    EXPECT_EQ(__global_alloc_maxdist, 0);
    EXPECT_FALSE(__global_mapping);
    EXPECT_EQ(__global_specific, QString());
    EXPECT_EQ(__global_defaultcountry, QStringLiteral("NZ"));
    EXPECT_EQ(__global_pdfdocuments, QStringList{QStringLiteral("manual.pdf")});
}

TEST_F(LayoutOptionsTest, DefaultEntriesAndTheRoutePlanner)
{
    const pugi::xml_node n = options("<options><default key='unalloc.bgcolor' value=' 123'/><default value='x'/>"
                                     "<DEFAULT key='alloc.show'/><ptv server='db' user='u' password='p'/></options>");
    int devicesSeen = 0;
    layoutOptionHooks().InitIOSTypes = [&](const pugi::xml_node &) { ++devicesSeen; };
    // Starts at the first child and walks its siblings. The entry without a key is skipped,
    // DEFAULT matches in capitals, and a key without a value is still stored, which makes two
    // entries. Values keep their blanks, as " 123" shows.
    LoadDefaultOptions(n.first_child());
    EXPECT_EQ(__global_defaults.value(QStringLiteral("unalloc.bgcolor")), QStringLiteral(" 123"));
    EXPECT_TRUE(__global_defaults.contains(QStringLiteral("alloc.show")));
    EXPECT_EQ(__global_defaults.size(), 2);
    EXPECT_TRUE(__global_useptv);
    EXPECT_EQ(__global_ptvserver, QStringLiteral("db"));
    // The list holds only default and ptv elements, so the device type hook must not run.
    EXPECT_EQ(devicesSeen, 0);
}
