/*
 * Drives the editors of area redirects, zone colours and ranks through their grids, boxes and
 * buttons, then compares what the server stored. Two rules recur: a window whose file could not be
 * read writes nothing when saved, and after a good save the console's globals hold the new values.
 * Dialog answers are queued before the click that asks for them. The last test replaces the
 * fixture's five suburbs with the development site's own, to show that none is lost or listed
 * twice.
 */
#include "SettingsFixture.h"

#include "board/Screens/SuburbListModel.h"
#include "settings/Screens/ColourBox.h"
#include "settings/Screens/TFServAreaMapping.h"
#include "settings/Screens/TFSuburbGroupEditor.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <pugixml.hpp>

#include <map>

using corvane::test::dialogs;
using platform::DialogAnswer;

namespace {

class SuburbEditorsTest : public SettingsFixture {
protected:
    // Presses Return in the box instead of calling the window, so the key handling is tested too.
    // Rows count from 0 and areas from 1: row 2 is area 3.
    static void enter(TFServAreaMapping &w, int row, const QString &text)
    {
        w.grid->setCurrentCell(row, 0);
        w.entry->setText(text);
        QTest::keyClick(w.entry, Qt::Key_Return);
    }
    QString twelveAreas() const
    {
        // The elements carry no number, so an area's number is its place in the file.
        QString areas;
        for (int n = 1; n <= 12; ++n)
            areas += QStringLiteral("<area name=\"Area %1\"/>").arg(n);
        return QStringLiteral("<zel>%1</zel>").arg(areas);
    }
};

}

TEST_F(SuburbEditorsTest, AreaRedirectsAreWrittenForEveryNamedArea)
{
    ASSERT_TRUE(data.setFile(QStringLiteral("areanames.xml"), twelveAreas()));
    data.removeFile(QStringLiteral("servarearedirect.xml"));
    // A redirect file the server cannot read is not written over.
    failing = {QStringLiteral("servarearedirect.xml")};
    {
        TFServAreaMapping w;
        EXPECT_FALSE(w.Open());
        w.SaveAndClose();
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_EQ(saves(QStringLiteral("servarearedirect.xml")), 0);
    }
    failing.clear();
    // A file that reads but holds no redirects is no failure: Open succeeds and an area left alone
    // maps to itself, as areas 1 and 2 do in the lines saved below.
    ASSERT_TRUE(data.setFile(QStringLiteral("servarearedirect.xml"), QStringLiteral("<zel/>")));

    TFServAreaMapping w;
    ASSERT_TRUE(w.Open());
    ASSERT_EQ(w.grid->rowCount(), 12);
    EXPECT_EQ(w.grid->item(2, 0)->text(), QStringLiteral("3 - Area 3"));
    EXPECT_EQ(w.grid->currentRow(), 0);
    enter(w, 2, QStringLiteral("7"));
    EXPECT_EQ(w.grid->item(2, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(w.grid->currentRow(), 3) << "the next row is current";
    // Row 3 is area 4, which still maps to 4; the box keeps the 7 just typed and does not take the
    // new row's value.
    EXPECT_EQ(w.entry->text(), QStringLiteral("7"));
    enter(w, 4, QString());
    EXPECT_EQ(w.grid->currentRow(), 4) << "a cleared row stays current";
    // One past the twelve areas, one below them and one that is no number. The map is indexed by
    // area number, so row 5 is map[6], which keeps its 6.
    for (const char *bad : {"13", "-1", "x"}) {
        enter(w, 5, QString::fromLatin1(bad));
        EXPECT_EQ(w.map[6], 6) << bad << " is no area";
        EXPECT_EQ(w.grid->currentRow(), 5);
    }
    enter(w, 11, QStringLiteral("12"));
    EXPECT_EQ(w.grid->currentRow(), 11) << "the last row stays current";
    w.SaveAndClose();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    QStringList expected;
    // Eleven lines: area 5 was cleared and gets none, area 3 goes to 7, and the others are written
    // even though they map to themselves.
    for (int n = 1; n <= 12; ++n)
        if (n != 5)
            expected << QStringLiteral("map from=%1 to=%2").arg(n).arg(n == 3 ? 7 : n);
    EXPECT_EQ(fileLines(QStringLiteral("servarearedirect.xml")), expected);
    EXPECT_EQ(__global_samap[3], 7) << "the console read the saved file again";
}

TEST_F(SuburbEditorsTest, ARedirectTableIsNotSavedWithoutTheAreaNames)
{
    // Only the names fail here. Without them the grid has no rows, so a save would wipe the
    // redirects the server holds.
    failing = {QStringLiteral("areanames.xml")};
    TFServAreaMapping w;
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.grid->rowCount(), 0);
    w.SaveAndClose();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(saves(QStringLiteral("servarearedirect.xml")), 0) << "an empty table never replaces the server's";
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("areanames.xml could not be read from the server, so it is not saved over.")));
}

TEST_F(SuburbEditorsTest, ColourZonesAreSavedAsNumberListsAndReadAgain)
{
    // CBD lists 1, 2 and 150; West lists 2, 201, 202 and 9999. Suburb 2 is in both and stays with
    // West, and 9999 is no suburb of the fixture, so West holds three and CBD two, which uses up
    // all five.
    ASSERT_TRUE(data.setFile(QStringLiteral("zonecolours.xml"),
                             QStringLiteral(R"(<zel><area code="0" name="CBD" color="0" bcolor="16777215">1-2,150.</area>
                                               <area code="1" name="West" color="255" bcolor="0">2,201-202,9999.</area></zel>)")));
    TFZoneColourDef w;
    ASSERT_TRUE(w.Open());
    ASSERT_EQ(w.groupList->count(), 2);
    EXPECT_EQ(w.groupList->currentRow(), -1);
    EXPECT_EQ(w.availableModel->rowCount(), 0) << "every suburb is in a zone";
    w.groupList->setCurrentRow(1);
    EXPECT_EQ(w.fontColour->colour(), 255);
    EXPECT_EQ(w.groupModel->rowCount(), 3) << "suburb 2 went to the later zone";

    // The spaces round the name are there to be trimmed: the saved file has plain "Outer".
    dialogs().queueText(QStringLiteral(" Outer "));
    w.AddClick();
    EXPECT_EQ(w.groupList->currentRow(), 2);
    EXPECT_EQ(w.fontColour->colour(), ColourNone);
    w.groupList->setCurrentRow(1);
    // The grid is in name order, so row 0 is CLAREWOOD (202), ahead of LANGWOOD (201) and MARLFORD
    // (2).
    w.groupGrid->setCurrentIndex(w.groupModel->index(0, 0));
    w.GroupSuburbChosen(); // CLAREWOOD back to the available list
    w.groupList->setCurrentRow(2);
    // With every other suburb in a zone, the one just released is the only row here; Return moves
    // it into Outer, the current zone.
    w.availableGrid->setCurrentIndex(w.availableModel->index(0, 0));
    QTest::keyClick(w.availableGrid, Qt::Key_Return);
    EXPECT_EQ(w.groupModel->rowCount(), 1);
    w.groupList->setCurrentRow(0);
    // The colour goes to the zone current at the time, CBD, whose background was 16777215.
    w.backColour->choose(65535);
    w.groupList->setCurrentRow(2);
    w.MoveClick(-1);
    EXPECT_EQ(w.groupList->currentRow(), 1);
    w.SaveAndClose();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Codes follow the order on screen, so Outer, moved up, takes 1 and West becomes 2. Suburbs
    // are written by number, not in the grid's name order: West gives 2,201.
    EXPECT_EQ(fileLines(QStringLiteral("zonecolours.xml")),
              (QStringList{"area code=0 name=CBD color=0 bcolor=65535 | 1,150.",
                           "area code=1 name=Outer color=536870911 bcolor=0 | 202.",
                           "area code=2 name=West color=255 bcolor=0 | 2,201."}));
    EXPECT_EQ(__global_zonecolours[202].bcolour, 0) << "the zone colours were read again";
    EXPECT_EQ(__global_zonecolours[1].bcolour, 65535);
}

TEST_F(SuburbEditorsTest, AGroupFileThatCouldNotBeReadIsNeverWritten)
{
    // Both editors share a base class, so one body tests the two; each is made afresh inside the
    // loop.
    const std::function<std::unique_ptr<TFSuburbGroupEditor>()> editors[] = {
        [] { return std::make_unique<TFZoneColourDef>(); },
        [] { return std::make_unique<TFRankMaint>(); },
    };
    for (const auto &make : editors) {
        std::unique_ptr<TFSuburbGroupEditor> w = make();
        const QString file = w->windowTitle() == u"Rank Maintenance" ? QStringLiteral("ranks.xml")
                                                                     : QStringLiteral("zonecolours.xml");
        SCOPED_TRACE(file.toStdString());
        failing = {file};
        EXPECT_FALSE(w->Open());
        EXPECT_EQ(w->groupList->count(), 0);
        EXPECT_EQ(w->availableModel->rowCount(), 5) << "every suburb available";
        // Adding a group gives the window something to save, and still nothing may be written.
        dialogs().queueText(QStringLiteral("New"));
        w->AddClick();
        w->SaveAndClose();
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_EQ(saves(file), 0);
        EXPECT_TRUE(dialogs().wasShown(QStringLiteral("%1 could not be read from the server, so it is not saved over.").arg(file)));
    }
}

TEST_F(SuburbEditorsTest, RanksHaveNoColoursAndADeletedRankReturnsItsSuburbs)
{
    TFRankMaint w;
    ASSERT_TRUE(w.Open());
    // The rank editor leaves this pointer null, so shared code must check it before use.
    EXPECT_EQ(w.fontColour, nullptr);
    w.groupList->setCurrentRow(0);
    dialogs().queueAnswer(DialogAnswer::Yes);
    w.DeleteClick();
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Are you sure you want to delete this rank?"));
    // Five is every suburb of the fixture: three were free before, and a suburb returned twice
    // would make it more.
    EXPECT_EQ(w.availableModel->rowCount(), 5) << "the rank's two suburbs came back once each";
    w.SaveAndClose();
    const QStringList lines = fileLines(QStringLiteral("ranks.xml"));
    ASSERT_EQ(lines.size(), 3);
    // The remaining ranks are numbered from 0 again. The exact match also shows that no colour
    // attributes are written, and no list for a rank without suburbs.
    EXPECT_EQ(lines[0], QStringLiteral("area code=0 name=Airport Rank"));
    EXPECT_TRUE(__global_ranks.contains(QStringLiteral("Harbour Rank"))) << "the ranks were read again";
    EXPECT_FALSE(__global_ranks.contains(QStringLiteral("Central Rank")));
}

TEST_F(SuburbEditorsTest, TheDevelopmentSitesRanksHoldEachSuburbOnce)
{
    // The development site's own suburbs, each company's as a login loads them.
    InitSuburbs();
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(QString(devserver::DataDir() + QStringLiteral("/suburbs.xml")).toLocal8Bit().constData()));
    std::map<int, pugi::xml_document> byCompany;
    // Suburbs are sorted into one document per company, because AddSuburbElements takes a company
    // with a root of its suburbs. The root is made when a company's first suburb turns up.
    for (const pugi::xml_node &s : file.document_element().children("suburb")) {
        pugi::xml_document &d = byCompany[s.attribute("company").as_int()];
        if (!d.document_element())
            d.append_child("suburbs");
        d.document_element().append_copy(s);
    }
    for (auto &[company, d] : byCompany)
        AddSuburbElements(company, d.document_element());

    TFRankMaint w;
    ASSERT_TRUE(w.Open());
    std::map<int, int> seen;
    int ranked = 0;
    for (const SuburbGroup &g : w.data.groups)
        for (const TSuburbName &s : g.suburbs) {
            ++seen[s.suburb->code];
            ++ranked;
        }
    // An entry without a suburb is counted under 0, so a second one would fail the check below.
    for (const TSuburbName &s : w.data.available)
        ++seen[s.suburb ? s.suburb->code : 0];
    // Without this the test would pass with every rank empty and all suburbs available.
    EXPECT_GT(ranked, 0);
    for (const auto &[code, times] : seen)
        EXPECT_EQ(times, 1) << "suburb " << code << " listed " << times << " times";
    // Once each is not enough, as a dropped suburb would go unseen; the count must also match the
    // full list of names.
    EXPECT_EQ(int(seen.size()), int(suburbNames(0).size()));
}
