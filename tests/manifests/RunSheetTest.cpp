// Run sheets: the lines of the builder's grid from stops and actions, what
// a dropped job and a moved action do to them, and the list and content
// requests against the development server.
#include "manifests/RunSheetRequests.h"
#include "manifests/RunSheetRules.h"

#include "support/TestMain.h"

#include "devserver/DevServer.h"
#include "devserver/RunSheetServer.h"
#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/TFZELP.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Each action gets an id made of stop and action sequence, so a line can be recognised wherever it
// is moved: action 3 of stop 10 is 10 * 100 + 3 = 1003. The id stays when a move changes the
// sequence. Actions are stored in the order given, which need not be the order displayed.
std::unique_ptr<TrsStop> SheetStop(int seq, std::initializer_list<int> actionSeqs, bool expanded = true)
{
    auto s = std::make_unique<TrsStop>();
    s->sequence = seq;
    s->suburb = QStringLiteral("Stop %1").arg(seq);
    s->expanded = expanded;
    for (int a : actionSeqs) {
        auto semr = std::make_shared<TrsSEMR>();
        semr->id = seq * 100 + a;
        auto action = std::make_unique<TrsAction>();
        action->sequence = a;
        action->stopSequence = seq;
        action->actionType = actionSEMR;
        action->actionObject = semr;
        s->actionsList.push_back(std::move(action));
    }
    return s;
}

// Each line as "S<seq>" for a stop or "A<id>" for an action.
QStringList Lines(const RunSheetLayout &l)
{
    QStringList out;
    for (int r = 0; r < int(l.displayList.size()); ++r) {
        // A row is either a stop or an action. For an action that carries no address record the
        // job's leg number is written instead, so A1001 is an address action and A2 is the second
        // leg of a dropped job.
        if (const TrsStop *s = l.stopAt(r))
            out << QStringLiteral("S%1").arg(s->sequence);
        else if (const TrsAction *a = l.actionAt(r))
            out << QStringLiteral("A%1").arg(ActionSEMR(*a) ? ActionSEMR(*a)->id : ActionJob(*a)->legSeq);
    }
    return out;
}

TListJob ThreeStopJob()
{
    TListJob j;
    j.book = 5501;
    j.bday = 1260301;
    j.CustName = QStringLiteral("Acme Freight");
    j.faddr = QStringLiteral("1 Dock St");
    j.fromsub = QStringLiteral("Botany");
    j.fstate = QStringLiteral("NSW");
    j.fpcode = QStringLiteral("2019");
    // The address and unit count from 1, the suburb and postcode from 0. The third stop is
    // therefore 3 Main Rd, Unit 3, but Suburb 2 and 2002; the expected texts below depend on this
    // offset.
    for (int i = 0; i < 3; ++i) {
        TListJobStop s;
        s.addr = QStringLiteral("%1 Main Rd").arg(i + 1);
        s.addr2 = QStringLiteral("Unit %1").arg(i + 1);
        s.sub = QStringLiteral("Suburb %1").arg(i);
        s.subno = 10 + i;
        s.pcode = 2000 + i;
        j.stops.push_back(s);
    }
    return j;
}

TEST(RunSheetLayout, StopsGoBySequenceAndTheirActionsStandHighestFirst)
{
    RunSheetLayout l;
    // The stops are appended as 30, 10, 20, so the right order can only come from
    // ConfigureDisplay. Stop 20 is folded, which is why its action 2005 is missing from the first
    // list.
    l.appendStop(SheetStop(30, {1}));
    l.appendStop(SheetStop(10, {1, 2, 3}));
    l.appendStop(SheetStop(20, {5}, false));
    l.ConfigureDisplay();
    EXPECT_EQ(Lines(l), (QStringList{"S10", "A1003", "A1002", "A1001", "S20", "S30", "A3001"}));
    // stopNumber takes a display row and gives the stop's place among the stops. Stop 20 stands on
    // row 4 because three action lines precede it, yet it is number 2.
    EXPECT_EQ(l.stopNumber(0), 1);
    EXPECT_EQ(l.stopNumber(4), 2);
    EXPECT_EQ(l.stopNumber(5), 3);

    // A click on an action line folds the stop it stands under.
    ASSERT_TRUE(l.toggleExpanded(2));
    EXPECT_EQ(Lines(l), (QStringList{"S10", "S20", "S30", "A3001"}));
    // Rows are counted in the display as it is now: with stop 10 folded, row 1 is stop 20, which
    // opens and shows its action.
    ASSERT_TRUE(l.toggleExpanded(1));
    EXPECT_EQ(Lines(l), (QStringList{"S10", "S20", "A2005", "S30", "A3001"}));

    // The argument is a display row, not an index into the stops: row 3 is stop 30. Its action
    // line goes with it.
    l.removeStopAt(3);
    EXPECT_EQ(Lines(l), (QStringList{"S10", "S20", "A2005"}));
    EXPECT_EQ(l.stops.size(), 2u);
}

TEST(RunSheetLayout, AStopLineSaysWhereItIs)
{
    TrsStop s;
    s.suburb = QStringLiteral("Botany");
    s.address2 = QStringLiteral("Gate 2");
    // Parts that are not set leave no stray comma: with address3 empty, the second line is
    // address2 alone, and the suburb stands without a postcode or state.
    EXPECT_EQ(RunSheetRules::StopAddressLine2(s), QStringLiteral("Gate 2"));
    EXPECT_EQ(RunSheetRules::StopSuburbText(s), QStringLiteral("Botany"));
    s.address3 = QStringLiteral("Dock B");
    s.postcode = 2019;
    s.state = QStringLiteral("NSW");
    EXPECT_EQ(RunSheetRules::StopAddressLine2(s), QStringLiteral("Gate 2, Dock B"));
    EXPECT_EQ(RunSheetRules::StopSuburbText(s), QStringLiteral("Botany, 2019, NSW"));
}

TEST(RunSheetLayout, ADroppedJobBecomesAnExpandedStopAtItsPickup)
{
    RunSheetLayout l;
    l.appendStop(SheetStop(0, {1}));
    l.ConfigureDisplay();
    l.dropJob(ThreeStopJob());
    ASSERT_EQ(l.stops.size(), 2u);
    const TrsStop &s = *l.stops.back();
    // The new sequence is the number of display lines, not the last stop's sequence plus one: the
    // stop and its one open action make 2.
    EXPECT_EQ(s.sequence, 2) << "the lines before it";
    EXPECT_EQ(s.address1, QStringLiteral("1 Dock St"));
    EXPECT_EQ(RunSheetRules::StopSuburbText(s), QStringLiteral("Botany, 2019, NSW"));
    // The test job names its pickup suburb without a number, and the new stop says so with -1.
    EXPECT_EQ(s.suburbNo, -1);
    EXPECT_TRUE(s.expanded);
    EXPECT_EQ(s.totalActions, 3);
    EXPECT_EQ(s.totalJobs, 3);
    // The job's three deliveries become legs 1 to 3, and like other actions they are displayed
    // highest first.
    EXPECT_EQ(Lines(l), (QStringList{"S0", "A1", "S2", "A3", "A2", "A1"}));
    // The middle one of three, so it is leg 2: unit 2 and postcode 2000 + 1.
    const TrsJob *leg = ActionJob(*s.actionsList[1]);
    ASSERT_TRUE(leg);
    EXPECT_EQ(leg->refNumber, 5501);
    EXPECT_EQ(leg->custCode, QStringLiteral("Acme Freight"));
    EXPECT_EQ(leg->address2, QStringLiteral("Unit 2"));
    EXPECT_EQ(leg->postcode, 2001);
    EXPECT_EQ(leg->legSeq, 2);

    const RunSheetRules::ActionCell job = RunSheetRules::ActionCellText(*s.actionsList[0], 1);
    EXPECT_EQ(job.bold, QStringLiteral("JOB"));
    EXPECT_EQ(RunSheetRules::ActionCellText(*s.actionsList[0], 5).text, QStringLiteral("Acme Freight"));

    // Parked, the job lists one line per leg.
    const TrsPreallocJob parked = RunSheetRules::ParkJob(ThreeStopJob());
    // Parking a job gives its legs without adding a stop to any layout. They are in delivery order
    // here, so entry 2 is the third delivery.
    EXPECT_EQ(parked.numStops, 3);
    EXPECT_EQ(RunSheetRules::PreallocCellText(parked.actionsList[2], 2), QStringLiteral("3 Main Rd, Unit 3, Suburb 2, 2002"));
}

TEST(RunSheetLayout, AMovedActionFollowsItsTargetAndPushesTheRestDown)
{
    // Drop rows count from 0 over the lines listed below: row 4 is the line of stop 20, row 5 its
    // action 2002 and row 7 the folded stop 30. A row of -1 means no line was hit. A refused move
    // must return false and leave every line where it was.
    const struct {
        const char *what;
        int fromId, dropRow;
        bool moved;
        QStringList lines;
    } cases[] = {
        // S10 A1003 A1002 A1001 S20 A2002 A2001 S30(collapsed)
        {"onto an action of another stop", 1002, 5, true, {"S10", "A1003", "A1001", "S20", "A1002", "A2002", "A2001", "S30"}},
        {"onto an expanded stop line", 1001, 4, true, {"S10", "A1003", "A1002", "S20", "A1001", "A2002", "A2001", "S30"}},
        {"onto a collapsed stop", 1003, 7, false, {"S10", "A1003", "A1002", "A1001", "S20", "A2002", "A2001", "S30"}},
        {"below the last line", 1003, -1, false, {"S10", "A1003", "A1002", "A1001", "S20", "A2002", "A2001", "S30"}},
    };
    for (const auto &c : cases) {
        // A move changes the layout, so each case builds its own.
        RunSheetLayout l;
        l.appendStop(SheetStop(10, {1, 2, 3}));
        l.appendStop(SheetStop(20, {1, 2}));
        l.appendStop(SheetStop(30, {1}, false));
        l.ConfigureDisplay();
        // The action is looked up by id because moveAction wants the layout's own object, not a
        // row number.
        const TrsAction *moving = nullptr;
        for (const auto &s : l.stops)
            for (const auto &a : s->actionsList)
                if (ActionSEMR(*a)->id == c.fromId)
                    moving = a.get();
        EXPECT_EQ(l.moveAction(moving, c.dropRow), c.moved) << c.what;
        EXPECT_EQ(Lines(l), c.lines) << c.what;
    }

    // The sequences: the moved action takes the target's + 1, the lines below the target one more.
    RunSheetLayout l;
    l.appendStop(SheetStop(10, {1, 2, 3}));
    l.appendStop(SheetStop(20, {1, 2}));
    l.ConfigureDisplay();
    // The pointer is read again after the move, which works because the action object itself
    // passes to the other stop instead of being copied.
    const TrsAction *moving = l.stops[0]->actionsList[1].get();
    ASSERT_TRUE(l.moveAction(moving, 5)); // onto A2002
    // Action 1002 had sequence 2. The target 2002 also has 2, so the moved one gets 2 + 1 = 3 and
    // is displayed directly above it.
    EXPECT_EQ(moving->sequence, 3);
    // The stored list keeps its own order, lowest first here, so entry 0 is 2001 although it is
    // the last line displayed under the stop. Its sequence went from 1 to 2.
    EXPECT_EQ(ActionSEMR(*l.stops[1]->actionsList[0])->id, 2001);
    EXPECT_EQ(l.stops[1]->actionsList[0]->sequence, 2) << "it stood below the target";
    EXPECT_EQ(l.stops[1]->actionsList[1]->sequence, 2) << "the target";
    EXPECT_EQ(l.stops[0]->actionsList.size(), 2u);
    // Each stop line counts what it holds after the move.
    EXPECT_EQ(l.stops[0]->totalActions, 2);
    EXPECT_EQ(l.stops[1]->totalActions, 3);
    EXPECT_EQ(l.stops[1]->totalJobs, 0) << "address actions, not jobs";
}

TEST(RunSheetList, RunSheetsAreReadInsideOrBesideARunsheetElement)
{
    // Both replies hold the same two sheets, once wrapped and once directly under the root.
    // Element names are matched in any case, and unknown elements between them are passed over.
    // The dates come in two forms, 1260305 and 20260305, which must read as the same day.
    const char *replies[] = {
        "<zel><runsheet><rs rsid='7' driver='12' date='1260305' active='Y' lastupdate='0'/><x/>"
        "<RS rsid='8' date='20260305' active='no'/></runsheet></zel>",
        "<zel><rs rsid='7' driver='12' date='1260305' active='Y' lastupdate='0'/><note/>"
        "<Rs rsid='8' date='20260305' active='no'/></zel>",
    };
    for (const char *reply : replies) {
        pugi::xml_document doc;
        doc.load_string(reply);
        const std::vector<TRunSheet> list = RunSheetRequests::ReadRunSheets(doc.document_element());
        // Fatal on a wrong count, because the cells below index both entries.
        ASSERT_EQ(list.size(), 2u) << reply;
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[0], 0), QStringLiteral("7"));
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[0], 1), QStringLiteral("12"));
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[0], 2), QStringLiteral("05032026"));
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[1], 2), QStringLiteral("05032026"));
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[0], 3), QStringLiteral("ACTIVE"));
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[1], 3), QString());
        // The last update is in seconds since the start of 1970. A missing value reads like 0, so
        // both sheets show the first moment of that year.
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[0], 4), QStringLiteral("01/01/70 00:00"));
        EXPECT_EQ(RunSheetRules::RunSheetListCell(list[1], 4), QStringLiteral("01/01/70 00:00")) << "no lastupdate";
    }

    pugi::xml_document doc;
    // A date of 0, one that is no number and a missing one must not stop the sheet from being
    // read; the date cell is simply empty. An update of 86400 seconds is one full day, hence 2
    // January.
    doc.load_string("<zel><rs rsid='1' date='0' active='T' lastupdate='86400'/><rs rsid='2' active='Yes' date='x'/>"
                    "<rs rsid='3' active='True'/><rs rsid='4' active='1'/></zel>");
    const std::vector<TRunSheet> list = RunSheetRequests::ReadRunSheets(doc.document_element());
    EXPECT_EQ(RunSheetRules::RunSheetListCell(list[0], 2), QString()) << "a date of 0";
    EXPECT_EQ(RunSheetRules::RunSheetListCell(list[0], 4), QStringLiteral("02/01/70 00:00"));
    EXPECT_EQ(RunSheetRules::RunSheetListCell(list[1], 2), QString());
    QStringList active;
    for (const TRunSheet &rs : list)
        active << RunSheetRules::RunSheetListCell(rs, 3);
    // T, Yes and True count as active, as Y did above, but 1 does not.
    EXPECT_EQ(active, (QStringList{"ACTIVE", "ACTIVE", "ACTIVE", ""}));
}

TEST(RunSheetList, AContentReplyGivesStopsWithTheirAddressActions)
{
    pugi::xml_document doc;
    // The stops lie one level deeper than the runsheet element, among others that must be ignored.
    // They are returned in the order of the reply, 20 before 10; sorting is left to the layout.
    doc.load_string("<zel><RunSheet><sheet><rss seq='20' address='2 Dock St' address2='Gate 1' suburb='Botany' state='NSW'>"
                    "<rsa seq='1' id='77' address='2 Dock St' suburb='Botany' postcode='2019'/><other/></rss>"
                    "<skip seq='5'/><rss seq='10' address='1 Wharf Rd'/></sheet></RunSheet></zel>");
    const auto stops = RunSheetRequests::ReadRunSheetStops(doc.document_element());
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0]->sequence, 20);
    EXPECT_EQ(stops[0]->address2, QStringLiteral("Gate 1"));
    EXPECT_EQ(stops[0]->totalActions, 1) << "the stop line tells its actions as loaded";
    EXPECT_EQ(stops[1]->totalActions, 0);
    ASSERT_EQ(stops[0]->actionsList.size(), 1u);
    const TrsAction &a = *stops[0]->actionsList[0];
    // The action element names no stop itself; the 20 is taken from the stop element around it.
    EXPECT_EQ(a.stopSequence, 20);
    EXPECT_EQ(a.actionType, actionSEMR);
    EXPECT_EQ(RunSheetRules::ActionCellText(a, 1).bold, QStringLiteral("STOP"));
    EXPECT_EQ(RunSheetRules::ActionCellText(a, 2).text, QStringLiteral("77"));
    EXPECT_EQ(RunSheetRules::ActionCellText(a, 3).bold, QStringLiteral("ADDRESS : "));
    EXPECT_EQ(RunSheetRules::ActionCellText(a, 3).text, QStringLiteral("2 Dock St, Botany, 2019"));

    // Unlike the list of run sheets, the content is read only from inside a runsheet element, so a
    // stop directly under the root gives nothing.
    doc.load_string("<zel><rss seq='1'/></zel>");
    EXPECT_TRUE(RunSheetRequests::ReadRunSheetStops(doc.document_element()).empty()) << "no runsheet element";
}

// Each test gets its own local server with seeded run sheets and its own connection, which the
// program's code reaches through the global FZELP.
class RunSheetRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be listening before its port is asked for below.
        ASSERT_TRUE(server.listen());
        sheets.seed(QDate(2026, 3, 5), {QStringLiteral("12"), QStringLiteral("15")});
        sheets.install(server);
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
    }
    void TearDown() override
    {
        // The connection is a member of the fixture and is destroyed after this, so the global
        // must not go on pointing at it.
        FZELP = nullptr;
        ResetDespatchCommands();
    }

    devserver::DevServer server;
    devserver::RunSheetServer sheets;
    TFZELP zelp;
};

TEST_F(RunSheetRequestTest, ItsBarcodesStandInOnlyWhereNoOtherServerAnswersThem)
{
    TListJob job;
    job.book = 5;
    job.bday = 1260305;
    // True means that the request was answered, not that there are barcodes; the list is checked
    // separately.
    EXPECT_TRUE(job.GetBarcodes()) << "alone, the run sheets answer";
    EXPECT_TRUE(job.barcodes.isEmpty()) << "no job held";

    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("track"), QStringLiteral("listbarcodes"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(QStringLiteral("<track STATUS=\"SUCCESS\"><barcode item=\"JD1\"/></track>"));
                           });
    // The second install is the step under test: it must find the handler registered above and
    // leave it alone. If it replaced it, the job would come back without its barcode.
    sheets.install(server);
    ASSERT_TRUE(job.GetBarcodes());
    EXPECT_EQ(job.barcodes, QStringList{QStringLiteral("JD1")}) << "the job details' answer is kept";
}

TEST_F(RunSheetRequestTest, TheListAndOneSheetComeFromTheRunsheetModule)
{
    const auto list = RunSheetRequests::ListRunSheets();
    // The result is tested before it is used, since a failed request gives none at all; that
    // differs from an empty list.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1].ID, 102);
    EXPECT_EQ((*list)[1].driver, QStringLiteral("15"));
    EXPECT_EQ((*list)[1].date, QDate(2026, 3, 5));
    EXPECT_EQ((*list)[1].lastUpdate, QDateTime(QDate(2026, 3, 5), QTime(7, 15)));
    // The last request received shows which module and command the call really used.
    EXPECT_EQ(server.received().last().module, QStringLiteral("runsheet"));
    EXPECT_EQ(server.received().last().command, QStringLiteral("list"));

    const auto stops = RunSheetRequests::LoadRunSheet(102);
    ASSERT_TRUE(stops);
    EXPECT_EQ(stops->size(), 4u);
    // The request must name the sheet and ask for its whole content.
    EXPECT_TRUE(server.received().last().xmlText.contains(QStringLiteral("rsid=\"102\"")));
    EXPECT_TRUE(server.received().last().xmlText.contains(QStringLiteral("dumpall=\"True\"")));

    // Registered without a command, this handler covers the whole module, so the list and the load
    // both lose their connection. Each must then report failure instead of an empty result.
    server.registerHandler(QStringLiteral("runsheet"), QStringLiteral("runsheet"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    EXPECT_FALSE(RunSheetRequests::ListRunSheets());
    EXPECT_FALSE(RunSheetRequests::LoadRunSheet(102));
}

}

#include "board/grid/RowAnchor.h"
#include "manifests/Screens/TFrsStopEdit.h"
#include "manifests/Screens/TFrunSheetBuilder.h"
#include "manifests/Screens/TFrunSheetSearch.h"
#include "support/ModalWatch.h"
#include "support/WaitingLines.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

TEST_F(RunSheetRequestTest, TheBuilderLoadsTheChosenSheetAndEditsAStopInPlace)
{
    RunrunSheetBuilder();
    ASSERT_TRUE(FrunSheetBuilder);
    TFrunSheetBuilder &b = *FrunSheetBuilder;
    // Reads the labels anew at each call and leaves out empty ones, so an empty list means that no
    // status is shown at all.
    const auto status = [&b] {
        QStringList texts;
        for (QLabel *l : b.runStatus)
            if (!l->text().isEmpty())
                texts << l->text();
        return texts;
    };
    EXPECT_EQ(status(), QStringList()) << "no run sheet loaded";
    {
        // The search dialog is modal, so its steps are prepared before the button is pressed. Row
        // 1 is the second seeded sheet, the one for driver 15.
        ModalWatch<TFrunSheetSearch> pick([](TFrunSheetSearch &s) {
            EXPECT_EQ(s.rsSGrid->model()->rowCount(), 3);
            s.rsSGrid->selectRow(1);
            s.btnLoad->click();
        });
        b.btnSearch->click();
    }
    EXPECT_EQ(b.rsDriverLbl->text(), QStringLiteral("15"));
    EXPECT_EQ(b.rsDateLbl->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(b.rslastChangedlbl->text(), QStringLiteral("Last Changed: 05/03/2026 07:15"));
    ASSERT_EQ(b.sheet.stops.size(), 4u);
    // Loaded stops stand folded, in sequence order.
    ASSERT_EQ(b.sheet.displayList.size(), 4u);
    EXPECT_EQ(b.sheet.stopAt(0)->sequence, 10);
    EXPECT_EQ(b.sheet.stopAt(3)->sequence, 40);
    // The actions are counted from the loaded stops rather than written as a number, so the
    // heading is compared with what the sheet really holds.
    int actions = 0;
    for (const auto &stop : b.sheet.stops) {
        actions += int(stop->actionsList.size());
        // Each stop line says how many actions it holds, as the heading counts them.
        EXPECT_EQ(stop->totalActions, int(stop->actionsList.size())) << stop->sequence;
    }
    EXPECT_GT(b.sheet.stopAt(0)->totalActions, 0);
    EXPECT_EQ(status(), (QStringList{QStringLiteral("4 Stops"), QStringLiteral("%1 Actions").arg(actions),
                                     QStringLiteral("Status : ")}));

    // The hand on the rows opens the first stop: its actions show at once
    // under it, none held back as lines that came while the hand was there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    // The point lies 20 pixels into the row's content. The header's offset is taken off so that it
    // still hits the same spot when the grid is scrolled sideways, and the height is the middle of
    // row 0.
    QWidget *hand = b.rsGrid->viewport();
    const QPoint openBox(20 - b.rsGrid->horizontalHeader()->offset(),
                         b.rsGrid->visualRect(b.rsGrid->model()->index(0, 0)).center().y());
    // The pointer is moved there first because resting on the rows is what makes the anchor hold;
    // the click must work in just that state.
    QTest::mouseMove(hand, openBox);
    ASSERT_TRUE(RowAnchor::of(b.rsGrid)->holding());
    QTest::mouseClick(hand, Qt::LeftButton, {}, openBox);
    // Four stop lines and the first stop's actions: with two actions, 5 + (2 - 1) = 6 lines.
    EXPECT_EQ(b.sheet.displayList.size(), 5u + (b.sheet.stopAt(0)->actionsList.size() - 1));
    EXPECT_EQ(b.rsGrid->model()->rowCount(), int(b.sheet.displayList.size())) << "every line of the stop shows";
    EXPECT_TRUE(corvane::test::WaitingMark(b.rsGrid).isEmpty());
    EXPECT_EQ(b.rsGrid->verticalHeader()->hiddenSectionCount(), 0);
    // Moving the pointer onto a label takes it off the rows before the editing below.
    QTest::mouseMove(b.rsNameLbl, QPoint(2, 2));

    // The stop is edited in place, so this pointer shows the result. It must not be used after the
    // deletion below, which removes this very stop.
    TrsStop *stop = b.sheet.stopAt(0);
    {
        // A postcode that is no number is said and the stop keeps all it
        // had until it is put right.
        ModalWatch<TFrsStopEdit> edit([stop](TFrsStopEdit &e) {
            e.stopName->setText(QStringLiteral("Depot"));
            e.suburb->setText(QStringLiteral("Port Botany"));
            e.postcode->setText(QStringLiteral("20x"));
            // This save is refused and the dialog stays open, so the postcode can be corrected and
            // saved in the same visit. The name is checked in between to show that none of the
            // fields was taken over early.
            e.btnSave->click();
            EXPECT_TRUE(corvane::test::dialogs().wasShown(
                QStringLiteral("Postcode: \"20x\" is not a postcode. Please enter a postcode such as 2000.")));
            EXPECT_NE(stop->name, QStringLiteral("Depot"));
            e.postcode->setText(QStringLiteral("2036"));
            e.btnSave->click();
        });
        // The second argument decides what the click does on a stop line: 60 opens the editor, 80
        // asks whether to delete.
        b.rsGridClick(0, 60, true);
    }
    EXPECT_EQ(stop->name, QStringLiteral("Depot"));
    EXPECT_EQ(stop->suburb, QStringLiteral("Port Botany"));
    EXPECT_EQ(stop->postcode, 2036);

    // The answer is queued before the click, as the question is asked and answered while the click
    // is being handled.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Cancel);
    b.rsGridClick(0, 80, true);
    EXPECT_EQ(b.sheet.stops.size(), 4u) << "cancelled";
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Ok);
    b.rsGridClick(0, 80, true);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Are you sure you want to delete this stop?")));
    // Cancel is the default button, so pressing Enter without reading does not delete the stop.
    EXPECT_EQ(corvane::test::dialogs().shown().back().defaultButton, platform::DialogAnswer::Cancel);
    EXPECT_EQ(b.sheet.stops.size(), 3u);
    EXPECT_EQ(status().value(0), QStringLiteral("3 Stops"));

    // No answer: the grid is emptied and the despatcher told.
    server.registerHandler(QStringLiteral("runsheet"), QStringLiteral("runsheet"), [this](const devserver::Request &r) {
        return r.attribute(QStringLiteral("rsid")).isEmpty() ? devserver::Reply::zel(QStringLiteral("<runsheet><rs rsid='9'/></runsheet>"))
                                                            : devserver::Reply::hangUp();
    });
    {
        ModalWatch<TFrunSheetSearch> pick([](TFrunSheetSearch &s) { s.btnLoad->click(); });
        b.btnSearch->click();
    }
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Failed to load runsheet")));
    // The stops of the earlier sheet must go too, or they would be taken for the one that failed
    // to load.
    EXPECT_TRUE(b.sheet.displayList.empty());
    EXPECT_EQ(status(), QStringList()) << "nothing loaded";
    // The fixture does not close the builder, so the test does it while the server and connection
    // still exist.
    DestroyRunSheetBuilder();
}

// The day picker of the builders' available jobs shows its whole date on
// every weekday: "Wed" is wider than the weekdays of the earliest and latest
// dates a box is measured on by default.
TEST_F(RunSheetRequestTest, TheAvailableJobsDayShowsWholeOnEveryWeekday)
{
    RunrunSheetBuilder();
    ASSERT_TRUE(FrunSheetBuilder);
    QDateEdit *day = FrunSheetBuilder->DateTimePicker1;
    // The width is measured on the laid-out box, so the builder is shown and its pending events
    // are handled first.
    FrunSheetBuilder->show();
    QApplication::processEvents();
    // The date is drawn by a line edit inside the date box, and its width is what limits the text.
    auto *shown = day->findChild<QLineEdit *>();
    ASSERT_TRUE(shown);
    {
        // The box goes with the builder: the blocker ends first.
        const QSignalBlocker quiet(day);
        // 21 December 2026 is a Monday and the 27th a Sunday, so the loop meets every weekday
        // once, each with a two-digit day.
        for (QDate d(2026, 12, 21); d <= QDate(2026, 12, 27); d = d.addDays(1)) {
            day->setDate(d);
            const QMargins text = shown->textMargins();
            // The line edit keeps two pixels clear each side and a pixel for the caret.
            const int room = shown->contentsRect().width() - text.left() - text.right() - 2 * 2 - 1;
            // The displayed text is measured in the box's own font, so the check holds whichever
            // font the platform supplies.
            EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), room) << shown->text().toStdString();
        }
    }
    DestroyRunSheetBuilder();
}

}
