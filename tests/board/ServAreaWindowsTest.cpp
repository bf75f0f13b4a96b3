/*
 * Checks the service area names window, and the functions that read and write zone files, against
 * the fixture's development server. The window tests load the names, edit them with dialog answers
 * queued beforehand, save, and then look at the window's result, the messages shown and what
 * reached the server. Two of them replace a server reply with a failure, to show that a failed
 * read blocks saving and a refused save leaves the window unaccepted. The zone test calls the load
 * and save functions directly, and its area map depends on the zone names saved just before.
 */
#include "GeofenceFixture.h"

#include "board/Screens/TFServAreaNames.h"
#include "jobs/ServAreaFiles.h"
#include "link/XMLValues.h"

#include <QListWidget>

using corvane::test::dialogs;
using platform::DialogAnswer;

using ServAreaWindowsTest = GeofenceFixture;

TEST_F(ServAreaWindowsTest, ServiceAreasAreEditedAndSaved)
{
    TFServAreaNames window;
    window.Load();
    ASSERT_TRUE(window.loaded);
    // Two are needed because the first is deleted below and the next must then be first in the
    // saved file.
    ASSERT_GE(window.names.size(), 2);
    EXPECT_EQ(window.list->item(0)->text(), QStringLiteral("City"));
    EXPECT_TRUE(window.names[0].sorted);

    // Answers are queued before the click that uses them. The blank one is refused with a message
    // and the second is taken by the same AddClick.
    dialogs().queueText(QStringLiteral("   "));
    dialogs().queueText(QStringLiteral("Airport "));
    window.AddClick();
    EXPECT_EQ(dialogs().shownTexts().at(1), QStringLiteral("You must enter a name"));
    EXPECT_EQ(window.names.last().name, QStringLiteral("Airport ")) << "kept as typed";
    EXPECT_FALSE(window.names.last().sorted);

    window.list->setCurrentRow(0);
    dialogs().queueAnswer(DialogAnswer::Yes);
    window.DeleteClick();
    window.SaveClick();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    QList<TServAreaName> saved;
    ASSERT_TRUE(LoadServAreaNames(saved));
    EXPECT_EQ(saved.first().name, QStringLiteral("Inner West"));
    // Trimmed, so the check holds whether or not the file keeps the trailing space.
    EXPECT_EQ(saved.last().name.trimmed(), QStringLiteral("Airport"));
}

TEST_F(ServAreaWindowsTest, NothingIsSavedOverAFileThatWasNotRead)
{
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<xmlload STATUS=\"FAILED\" ERROR=\"busy\"/>"));
    });
    TFServAreaNames window;
    window.Load();
    EXPECT_FALSE(window.loaded);
    EXPECT_EQ(window.list->count(), 0);
    dialogs().queueText(QStringLiteral("Only one"));
    window.AddClick();
    // Drops the record of the failed load, so that any request found afterwards could only come
    // from SaveClick.
    server.clearReceived();
    window.SaveClick();
    EXPECT_EQ(dialogs().shownTexts().last(), NotLoadedMessage(QStringLiteral("areanames.xml")));
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(server.received().isEmpty()) << "no save was sent";
    EXPECT_TRUE(data.file(QStringLiteral("areanames.xml")).child("area")) << "the server's file is untouched";
}

TEST_F(ServAreaWindowsTest, ASaveTheServerRefusesKeepsTheWindowOpenAndSaysWhy)
{
    TFServAreaNames window;
    window.Load();
    ASSERT_TRUE(window.loaded);
    // Registered after Load so that the names are read normally and only the save is refused.
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<xmlsave STATUS=\"FAILED\" ERROR=\"disk full\"/>"));
    });
    window.SaveClick();
    EXPECT_EQ(dialogs().shownTexts().last(),
              QStringLiteral("Unable to save areanames.xml: The server did not save areanames.xml: disk full"));
    EXPECT_NE(window.result(), QDialog::Accepted);
}

TEST_F(ServAreaWindowsTest, ZoneFilesReadAndWrite)
{
    QList<TZoneDefinition> zones;
    ASSERT_TRUE(data.setFile(QStringLiteral("zonenames.xml"),
                             QStringLiteral("<zel><area name=\"A\" adv=\"30\">1-3,9.</area><area name=\"B\" adv=\"x\">3,5.</area>"
                                            "<area name=\"C\" adv=\"5\"></area></zel>")));
    ASSERT_TRUE(LoadZoneDefinitions(zones));
    ASSERT_EQ(zones.size(), 3);
    // The text lists single suburbs and ranges and ends with a full stop: 1-3,9. gives 1, 2, 3 and
    // 9.
    EXPECT_EQ(zones[0].suburbs, (QList<int>{1, 2, 3, 9}));
    EXPECT_EQ(zones[1].advNotice, 0);
    // The limit itself is excluded: with 9, suburb 9 of the first zone is left out. Suburb 3 is in
    // the first two zones, and the later one, index 1, wins.
    const QHash<int, int> zoneOf = ZoneOfSuburbs(zones, 9);
    EXPECT_EQ(zoneOf.value(3), 1) << "a later zone takes the suburb";
    EXPECT_FALSE(zoneOf.contains(9)) << "beyond the limit";

    zones[0].suburbs = {9, 2, 1};
    ASSERT_TRUE(SaveZoneDefinitions(zones));
    const pugi::xml_node root = data.file(QStringLiteral("zonenames.xml"));
    // Saving sorts the suburbs and joins neighbours into ranges, so 9, 2, 1 becomes 1-2,9.
    EXPECT_STREQ(root.first_child().child_value(), "1-2,9.");
    EXPECT_STREQ(root.first_child().attribute("code").value(), "0");
    EXPECT_STREQ(root.last_child().child_value(), "") << "an empty zone has empty text";

    ASSERT_TRUE(data.setFile(QStringLiteral("areazonemap.xml"),
                             QStringLiteral("<zel><zm frm=\"0\" to=\"1\" sa=\"4\"/><zm frm=\"2\" to=\"3\" sa=\"7\"/></zel>")));
    TZoneAreaMap map;
    ASSERT_TRUE(LoadZoneAreaMap(map));
    EXPECT_EQ(map.zones, (QStringList{"A", "B", "C"}));
    // The grid is stored row by row, at from * 3 + to for three zones. The pair 0 to 1 puts area 4
    // at index 1; the pair 2 to 3 is dropped because zones run from 0 to 2.
    EXPECT_EQ(map.area, (QList<int>{0, 4, 0, 0, 0, 0, 0, 0, 0})) << "pairs naming no zone are ignored";
    // A negative area is saved as 0. This cell is index 2 * 3 + 0 = 6, the element checked below.
    map.at(2, 0) = -3;
    ASSERT_TRUE(SaveZoneAreaMap(map));
    const pugi::xml_node saved = data.file(QStringLiteral("areazonemap.xml"));
    // Every pair is written, including those without an area, so three zones give nine elements.
    EXPECT_EQ(XMLChildElements(saved).size(), 9);
    EXPECT_STREQ(XMLChildElements(saved)[6].attribute("sa").value(), "0");
    EXPECT_STREQ(XMLChildElements(saved)[1].attribute("sa").value(), "4");
}
