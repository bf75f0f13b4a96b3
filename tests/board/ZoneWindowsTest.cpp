/*
 * Drives the zone maintenance window and the zone map window through their own handlers, against a
 * test server and its data files, and checks the grids, the zones held in memory and the XML a
 * save writes. The fixture supplies six suburbs of company 0 and a zonenames.xml of three zones;
 * the tests that need a zone map set one themselves. Load() comes before any other step, because a
 * window refuses to save a file it could not read. Answers to dialogs are queued before the click
 * that asks for them.
 */
#include "GeofenceFixture.h"

#include "board/Screens/SuburbListModel.h"
#include "board/Screens/TFServAreaZoneMap.h"
#include "board/Screens/TFServZoneMaint.h"
#include "jobs/ServAreaFiles.h"
#include "jobs/Suburbs.h"
#include "link/XMLValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using corvane::test::dialogs;
using platform::DialogAnswer;

namespace {

// The names come out in the list's own order, so a comparison checks the sorting as well as the
// members.
QStringList Names(const QList<TSuburbName> &list)
{
    QStringList out;
    for (const TSuburbName &s : list)
        out << s.suburb->name;
    return out;
}

// Reads column 0 through the model, row by row, so the order found is the one the window has
// sorted its list into.
QStringList GridNames(const QTableView *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 0).data().toString();
    return out;
}

// Each child element becomes one line of code, name, adv and text. Nothing is trimmed: a zone
// without suburbs ends in a space ("1 East 15 "), and a name kept as "West " shows two spaces
// before its notice.
QStringList ZoneFile(const pugi::xml_node &root)
{
    QStringList out;
    for (const pugi::xml_node &e : XMLChildElements(root))
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(XMLGetNodeRawString(e, "code"), XMLGetNodeRawString(e, "name"), XMLGetNodeRawString(e, "adv"),
                        QString::fromUtf8(e.child_value()));
    return out;
}

}

// The zones overlap and are partly wrong on purpose: suburb 3 is in both North and South, 9 names
// no suburb, and South's adv is not a number.
class ZoneWindowsTest : public GeofenceFixture {
protected:
    void SetUp() override
    {
        GeofenceFixture::SetUp();
        // The suburbs are kept outside the fixture, so any left by an earlier test must go before
        // these are added.
        InitSuburbs();
        // number, name, postcode: names and postcodes in different orders.
        const std::tuple<int, const char *, int> suburbs[] = {
            {1, "ASHDALE", 2300}, {2, "BLACKFIELD", 2100}, {3, "CLAREWOOD", 2200},
            {4, "DALTON", 2050},  {5, "ELM PARK", 0},      {6, "FAIRBURY", 2100},
        };
        // BLACKFIELD and FAIRBURY share postcode 2100 to give the postcode order a tie, and ELM
        // PARK's 0 stands for no postcode.
        for (const auto &[code, name, postcode] : suburbs) {
            auto s = std::make_unique<TSuburb>();
            s->code = code;
            s->name = QString::fromLatin1(name);
            s->postcode = postcode;
            AddSuburb(0, std::move(s));
        }
        // A fatal failure here keeps the test body from running, so no test works on missing
        // zones.
        ASSERT_TRUE(data.setFile(QStringLiteral("zonenames.xml"),
                                 QStringLiteral("<zel><area code=\"0\" name=\"North\" adv=\"30\">1-3,9.</area>"
                                                "<area code=\"1\" name=\"South\" adv=\"x\">3,5.</area>"
                                                "<area code=\"2\" name=\"East\" adv=\"15\"></area></zel>")));
    }
    void TearDown() override
    {
        InitSuburbs();
        GeofenceFixture::TearDown();
    }
};

// A suburb is in one zone or in the available list, not in both. North's 1-3 first takes 1, 2 and
// 3, then South's 3,5 takes 3 away from it, which leaves 4 and 6 available.
TEST_F(ZoneWindowsTest, ZonesTakeTheirSuburbsFromTheAvailableList)
{
    TFServZoneMaint window;
    window.Load();
    ASSERT_TRUE(window.loaded);
    ASSERT_EQ(window.zoneList->count(), 3);
    EXPECT_EQ(window.zoneList->currentRow(), -1) << "no zone selected at opening";
    EXPECT_EQ(Names(window.data.zones[0].suburbs), (QStringList{"ASHDALE", "BLACKFIELD"}));
    EXPECT_EQ(Names(window.data.zones[1].suburbs), (QStringList{"CLAREWOOD", "ELM PARK"}))
        << "a later zone takes a suburb from an earlier one";
    EXPECT_EQ(GridNames(window.availableGrid), (QStringList{"DALTON", "FAIRBURY"}));

    window.zoneList->setCurrentRow(1);
    EXPECT_EQ(window.advNotice->text(), QStringLiteral("0")) << "an advance notice that is not a number reads 0";
    EXPECT_EQ(GridNames(window.zoneGrid), (QStringList{"CLAREWOOD", "ELM PARK"}));
    EXPECT_EQ(window.zoneGrid->model()->index(1, 1).data().toString(), QString()) << "no postcode shows empty";

    // North has to be selected first, since the suburb goes to the selected zone. Row 0 of the
    // available list is DALTON.
    window.zoneList->setCurrentRow(0);
    window.availableGrid->setCurrentIndex(window.availableGrid->model()->index(0, 0));
    QTest::keyClick(window.availableGrid, Qt::Key_Return);
    EXPECT_EQ(GridNames(window.zoneGrid), (QStringList{"ASHDALE", "BLACKFIELD", "DALTON"})) << "kept in name order";
    EXPECT_EQ(window.zoneGrid->currentIndex().row(), 2) << "the zone grid selects the suburb";
    EXPECT_EQ(GridNames(window.availableGrid), QStringList{"FAIRBURY"});

    // Column 1 is the postcode. The order chosen by the heading stays in force for suburbs that
    // come back later.
    window.AvailableHeadingClicked(1);
    // Row 1 goes back first: with row 0 gone, DALTON would have moved up into row 1. BLACKFIELD
    // (2100) lands before FAIRBURY (2100) and ASHDALE (2300) after it.
    for (int row : {1, 0}) {
        window.zoneGrid->setCurrentIndex(window.zoneGrid->model()->index(row, 0));
        window.ZoneSuburbChosen();
    }
    EXPECT_EQ(GridNames(window.availableGrid), (QStringList{"BLACKFIELD", "FAIRBURY", "ASHDALE"}))
        << "returns keep postcode order, ties by name";
    EXPECT_EQ(window.availableGrid->currentIndex().row(), 2) << "the available grid selects it";
    window.AvailableHeadingClicked(0);
    EXPECT_EQ(GridNames(window.availableGrid), (QStringList{"ASHDALE", "BLACKFIELD", "FAIRBURY"}));

    const std::pair<const char *, int> notices[] = {{"45", 45}, {"", 0}, {"soon", 0}, {" 20 ", 20}};
    for (const auto &[text, minutes] : notices) {
        window.advNotice->setText(QString::fromLatin1(text));
        // Setting the text moves no focus, so the handler for leaving the box is called by hand.
        // It stores the number in the selected zone, still North.
        window.AdvanceNoticeLeft();
        EXPECT_EQ(window.data.zones[0].advNotice, minutes) << text;
    }
}

TEST_F(ZoneWindowsTest, AddDeleteAndSaveWriteTheZoneFile)
{
    TFServZoneMaint window;
    window.Load();
    window.zoneList->setCurrentRow(1);
    dialogs().queueAnswer(DialogAnswer::No);
    window.DeleteClick();
    EXPECT_EQ(window.data.zones.size(), 3);
    dialogs().queueAnswer(DialogAnswer::Yes);
    // South's suburbs 3 and 5 return to the available list. North does not get 3 back, although
    // its text in the file named it.
    window.DeleteClick();
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Are you sure you want to delete this zone?"));
    ASSERT_EQ(window.zoneList->count(), 2);
    EXPECT_EQ(window.zoneList->currentRow(), 1);
    EXPECT_EQ(window.advNotice->text(), QStringLiteral("15")) << "the zone now at the selected place is shown";
    EXPECT_EQ(Names(window.data.zones[0].suburbs), (QStringList{"ASHDALE", "BLACKFIELD"}));
    EXPECT_EQ(GridNames(window.availableGrid), (QStringList{"CLAREWOOD", "DALTON", "ELM PARK", "FAIRBURY"}));

    // The space at the end of the name is kept, and shows again in the saved file.
    dialogs().queueText(QStringLiteral("West "));
    window.AddClick();
    EXPECT_EQ(window.zoneList->currentRow(), 2);
    EXPECT_EQ(window.advNotice->text(), QString());
    // Row 3 is FAIRBURY, number 6. It goes to West, which adding has selected.
    window.availableGrid->setCurrentIndex(window.availableGrid->model()->index(3, 0));
    window.AvailableChosen();
    window.zoneList->setCurrentRow(0);
    dialogs().queueText(QStringLiteral("Northern"));
    window.ModifyClick();

    window.SaveClick();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Codes are written anew from the zones' places, so East goes from 2 to 1 once South is
    // deleted. North's 1-3 shrinks to 1-2 without suburb 3, and West's blank notice is written as
    // 0.
    EXPECT_EQ(ZoneFile(data.file(QStringLiteral("zonenames.xml"))),
              (QStringList{"0 Northern 30 1-2.", "1 East 15 ", "2 West  0 6."}))
        << "suburb 9, which company 0 does not have, is dropped";

    TFServZoneMaint again;
    again.Load();
    EXPECT_TRUE(again.data.zones[1].suburbs.isEmpty()) << "an empty zone reads back empty";
}

TEST_F(ZoneWindowsTest, WindowsNeverSaveOverFilesTheyCouldNotRead)
{
    ASSERT_TRUE(data.setFile(QStringLiteral("areazonemap.xml"), QStringLiteral("<zel><zm frm=\"0\" to=\"1\" sa=\"4\"/></zel>")));
    // From here a load is answered with a failure, while the files themselves stay as they were
    // set.
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<xmlload STATUS=\"FAILED\" ERROR=\"busy\"/>"));
    });
    TFServZoneMaint zones;
    zones.Load();
    EXPECT_FALSE(zones.loaded);
    EXPECT_EQ(GridNames(zones.availableGrid).size(), 6) << "every suburb is available";
    // The added zone is an unsaved change, so the refusal below cannot come from having nothing to
    // save.
    dialogs().queueText(QStringLiteral("New"));
    zones.AddClick();
    TFServAreaZoneMap map;
    map.Load();
    EXPECT_FALSE(map.loaded);

    // The loads reached the server too. They are cleared so that a request found afterwards could
    // only come from the two saves.
    server.clearReceived();
    zones.SaveClick();
    map.OkClick();
    // One text was shown before the saves and is left out; each save then adds its own refusal.
    EXPECT_EQ(dialogs().shownTexts().mid(1), (QStringList{NotLoadedMessage(QStringLiteral("zonenames.xml")),
                                                          NotLoadedMessage(QStringLiteral("areazonemap.xml"))}));
    EXPECT_NE(zones.result(), QDialog::Accepted);
    EXPECT_TRUE(server.received().isEmpty()) << "no save was sent";
    EXPECT_EQ(XMLChildElements(data.file(QStringLiteral("zonenames.xml"))).size(), 3);
    EXPECT_EQ(XMLChildElements(data.file(QStringLiteral("areazonemap.xml"))).size(), 1);
}

// Two zones make four pairs, the zone gone from changing slowest: the row is from × 2 + to, so row
// 1 is North to South, map.at(0, 1).
TEST_F(ZoneWindowsTest, ZoneMapEditsTheAreaOfEachPair)
{
    ASSERT_TRUE(data.setFile(QStringLiteral("zonenames.xml"),
                             QStringLiteral("<zel><area name=\"North\" adv=\"0\"/><area name=\"South\" adv=\"0\"/></zel>")));
    // Only the first entry is usable. The area of -2 shows as empty, and the pair from zone 5 has
    // no row, as there are just two zones.
    ASSERT_TRUE(data.setFile(QStringLiteral("areazonemap.xml"),
                             QStringLiteral("<zel><zm frm=\"0\" to=\"1\" sa=\"4\"/><zm frm=\"1\" to=\"0\" sa=\"-2\"/>"
                                            "<zm frm=\"5\" to=\"0\" sa=\"3\"/></zel>")));
    TFServAreaZoneMap window;
    window.Load();
    ASSERT_TRUE(window.loaded);
    ASSERT_EQ(window.grid->rowCount(), 4);
    const char *rows[][3] = {{"North", "North", ""}, {"North", "South", "4"}, {"South", "North", ""}, {"South", "South", ""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(window.grid->item(r, c)->text(), QString::fromLatin1(rows[r][c])) << r << "," << c;
    EXPECT_EQ(window.grid->currentRow(), 0);
    EXPECT_EQ(window.pairLabel->text(), QStringLiteral("North -> North"));
    EXPECT_EQ(window.areas->item(1)->text(), QStringLiteral("2 - Inner West"));

    window.grid->setCurrentCell(1, 0);
    EXPECT_EQ(window.areaEdit->text(), window.grid->item(1, 2)->text()) << "the row's own area";
    EXPECT_EQ(window.pairLabel->text(), QStringLiteral("North -> South"));

    // A refused entry changes neither the map nor the selection, and the text stays in the box to
    // be corrected.
    window.areaEdit->setText(QStringLiteral("x"));
    QTest::keyClick(window.areaEdit, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentRow(), 1) << "refused: the pair stays selected";
    EXPECT_EQ(window.map.at(0, 1), 4);
    EXPECT_EQ(window.areaEdit->text(), QStringLiteral("x"));

    // An accepted area is stored and the next pair selected. Row 2 has no area, so the box
    // empties.
    window.areaEdit->setText(QStringLiteral("7"));
    QTest::keyClick(window.areaEdit, Qt::Key_Return);
    EXPECT_EQ(window.grid->item(1, 2)->text(), QStringLiteral("7"));
    EXPECT_EQ(window.grid->currentRow(), 2);
    EXPECT_EQ(window.areaEdit->text(), QString());
    EXPECT_EQ(window.areaEdit->selectedText(), window.areaEdit->text());

    // Row 3 has no row after it, so the selection and the text stay while the 9 is still stored,
    // as the saved file shows.
    window.grid->setCurrentCell(3, 0);
    window.areaEdit->setText(QStringLiteral("9"));
    window.AreaEntered();
    EXPECT_EQ(window.grid->currentRow(), 3) << "the last pair stays selected";
    EXPECT_EQ(window.areaEdit->text(), QStringLiteral("9"));

    window.OkClick();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    QStringList saved;
    for (const pugi::xml_node &e : XMLChildElements(data.file(QStringLiteral("areazonemap.xml"))))
        saved << QStringLiteral("%1>%2=%3").arg(XMLGetNodeRawString(e, "frm"), XMLGetNodeRawString(e, "to"),
                                                 XMLGetNodeRawString(e, "sa"));
    // Every pair is written, those without an area as 0. That replaces the -2, and the entry for
    // zone 5 is gone.
    EXPECT_EQ(saved, (QStringList{"0>0=0", "0>1=7", "1>0=0", "1>1=9"}));
}
