// The driver list panel: its options and their storage, the drivers it
// shows and how it follows their changes, selection and clicks, its views,
// the vacant cars and the zone menus.
#include "drivers/DriverFixtures.h"
#include "drivers/ZoneListServer.h"
#include "support/TestMain.h"

#include "board/DriverServices.h"
#include "board/grid/GridModel.h"
#include "drivers/DriverListOptions.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobs/DragRoute.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TDragDrop.h"
#include "link/Globals.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace corvane::test;

// A value in the registry wins, then a site default, then what the object already holds. As load
// leaves a field alone when neither source has it, the object is set back to the design before
// each further load.
TEST(DriverListOptionsTest, StoredValuesWinOverSiteDefaultsOverTheDesign)
{
    platform::Registry reg = DespatchUserKey(QStringLiteral("\\frmDriverListFrameDriverList"));
    DriverListOptions design;
    DriverListOptions o;
    o.load(reg);
    EXPECT_EQ(o.view, 0);
    EXPECT_EQ(o.selectedColour, DriverListOptions::Cream);
    EXPECT_FALSE(o.showName || o.vacantCars || o.loggedOnOnly);

    __global_defaults.insert(QStringLiteral("driverlist.showname"), QStringLiteral("TRUE"));
    // No view number is stored yet, so this older yes-or-no value decides: true becomes view 1,
    // the detailed view.
    __global_defaults.insert(QStringLiteral("driverlist.detaileddrivers"), QStringLiteral("true"));
    __global_defaults.insert(QStringLiteral("driverlist.fontsize"), QStringLiteral("11"));
    o = design;
    o.load(reg);
    EXPECT_TRUE(o.showName) << "a layout default in capitals is true";
    EXPECT_EQ(o.view, 1) << "only the old value: the detailed view";
    EXPECT_EQ(o.fontSize, 11);

    reg.writeInteger(QStringLiteral("driverdetailview"), 2);
    // A stored false is a value like any other. It must beat the site default of TRUE and not be
    // taken for a missing entry.
    reg.writeBool(QStringLiteral("showname"), false);
    o = design;
    o.load(reg);
    EXPECT_EQ(o.view, 2);
    EXPECT_FALSE(o.showName) << "the despatcher's own value wins";

    // What is written reads back as it was.
    DriverListOptions saved;
    // The site defaults set above still stand while this is read back, so the font size of 10 can
    // only come from the key; the default would give 11.
    saved.selectedColour = 0x0000FF;
    saved.showGPSSuburb = saved.groupedShowSuburb = saved.vacantCarsBottom = saved.onlyMyVacant = true;
    saved.view = 1;
    saved.vcWidth = 123;
    saved.vcHeight = 77;
    saved.detailRowHeight = 25;
    saved.fontSize = 10;
    platform::Registry other = DespatchUserKey(QStringLiteral("\\frmDriverListOther"));
    saved.save(other);
    DriverListOptions back;
    back.load(other);
    EXPECT_EQ(back.selectedColour, 0x0000FF);
    EXPECT_TRUE(back.showGPSSuburb && back.groupedShowSuburb && back.vacantCarsBottom && back.onlyMyVacant);
    EXPECT_EQ(back.view, 1);
    EXPECT_EQ(back.vcWidth, 123);
    EXPECT_EQ(back.vcHeight, 77);
    EXPECT_EQ(back.detailRowHeight, 25);
    EXPECT_EQ(back.fontSize, 10);
    // Saving writes the view by its number only and leaves the older yes-or-no value unwritten, so
    // the two cannot disagree in a key written this way.
    EXPECT_FALSE(other.valueExists(QStringLiteral("detaileddrivers")));
}

// Runs the panel alone, attached to no main window, under a fixed clock. A test fills the driver
// cache first and then calls make, so the panel opens with its drivers; later changes to the cache
// show only after a refresh and its turn, or a flush.
class DriverListPanelTest : public ::testing::Test {
protected:
    void SetUp() override { FixClock(); }
    void TearDown() override
    {
        // A test may not have made a panel, or may have let it go itself. One that is left is
        // detached before it is destroyed.
        if (panel) {
            panel->detach();
            panel.reset();
        }
        SetLocalClockForTest(QDateTime());
    }

    // Makes the panel, shows it and attaches it without a main window. A second call would destroy
    // the earlier panel without detaching it, so a test that needs two in turn detaches and resets
    // the first itself.
    TFrameDriverList *make(int width = 320, int height = 500)
    {
        panel = std::make_unique<TFrameDriverList>();
        panel->setObjectName(QStringLiteral("FrameDriverList"));
        panel->resize(width, height);
        panel->show();
        panel->attach(nullptr);
        return panel.get();
    }
    QList<int> shown() const
    {
        QList<int> out;
        for (int n : panel->driverNumbers())
            out << n;
        return out;
    }

    std::unique_ptr<TFrameDriverList> panel;
};

TEST_F(DriverListPanelTest, ANewPanelOpensPlain)
{
    make();
    EXPECT_EQ(panel->view(), driverlist::View::Grouped);
    for (QCheckBox *b : panel->findChildren<QCheckBox *>())
        EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
    EXPECT_EQ(panel->selectedColour(), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_FALSE(panel->VacantCarPanel->isVisible());
    // The two side panels close by sliding to no width, so their width and not their visibility
    // tells whether they are open.
    EXPECT_EQ(panel->OptionsPanel->width(), 0);
    EXPECT_EQ(panel->DriversPanel->width(), 0);
    EXPECT_FALSE(panel->LMDButton1->isVisible() || panel->LMDButton2->isVisible()) << "Move and Copy wait for a driver";

    // A panel off the main screen keeps no options beyond its life.
    panel->ShowName->setChecked(true);
    // With no main window behind it the panel has nowhere to keep the tick, so the next one made
    // starts from the design again.
    panel->detach();
    panel.reset();
    make();
    EXPECT_FALSE(panel->ShowName->isChecked());
}

TEST_F(DriverListPanelTest, OptionsOpenWithinANarrowShortPanelAndScroll)
{
    // At 260 pixels high the options cannot all fit, which gives the scroll bar a range to check
    // below.
    make(320, 260);
    panel->SpeedButton2Click();
    auto *area = qobject_cast<QScrollArea *>(panel->OptionsPanel);
    ASSERT_TRUE(area);
    const auto *slide = area->findChild<QPropertyAnimation *>(QStringLiteral("optionsSlide"));
    ASSERT_TRUE(slide);
    // The click only starts the slide. Widths read before it stops would be those of a half-open
    // panel.
    ASSERT_TRUE(waitFor([&] { return slide->state() == QAbstractAnimation::Stopped; }, 5000));
    EXPECT_GT(area->width(), 0);
    // The options' right edge is turned into the panel's own coordinates, where it may reach 320
    // at most.
    EXPECT_LE(area->mapTo(panel.get(), QPoint(area->width(), 0)).x(), panel->width()) << "runs off the panel";
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "the options scroll";
    // A check box narrower than its size hint would have its text cut off, even with the options
    // as a whole inside the panel.
    for (const QCheckBox *b : area->widget()->findChildren<QCheckBox *>()) {
        if (b->isVisible()) { // not on a tab that is not shown
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is cut";
        }
    }

    // A panel with room opens them at their full width.
    panel->SpeedButton2Click();
    ASSERT_TRUE(waitFor([&] { return slide->state() == QAbstractAnimation::Stopped; }, 5000));
    // The second click has closed the options, so the panel grows while they are shut and the
    // third click opens them by the new width.
    panel->resize(900, 600);
    panel->SpeedButton2Click();
    ASSERT_TRUE(waitFor([&] { return slide->state() == QAbstractAnimation::Stopped; }, 5000));
    EXPECT_EQ(area->width(), panel->optionsPanelWidth);
}

TEST_F(DriverListPanelTest, ShowsTheDriversOfTheChannelsWorkedAndFollowsThem)
{
    PrefDriversByChannel = true;
    WorkZones(3);
    // Zones 0 to 2 are set up as worked and then zone 2 is taken out again, so a driver who is
    // only in zone 2 is not listed.
    PrefChannels[0].drzones[2] = false;
    for (int n : {5, 3, 4, 9}) {
        AddDriver(n);
        // Drivers 5 and 3 go to zone 1, driver 4 to zone 0 and driver 9 to zone 2.
        PutInZone(n, n == 9 ? 2 : n % 2);
    }
    make();
    EXPECT_EQ(shown(), (QList<int>{3, 4, 5})) << "number order; zone 2 is not worked";

    panel->SelectDriver(4);
    EXPECT_EQ(panel->selected, 1);
    EXPECT_TRUE(panel->LMDButton1->isVisibleTo(panel.get()) && panel->LMDButton2->isVisibleTo(panel.get()));

    // The channel lists hold a driver as four digits, so driver 4 is "0004". This changes the
    // cache alone; the panel follows through the refresh, which is queued, and the flush, which
    // carries it out.
    dlHandler->ChannelRemove(0, QStringLiteral("0004"));
    panel->DrivAvailableRefresh(2);
    panel->flushNow();
    EXPECT_EQ(shown(), (QList<int>{3, 5})) << "a driver off the channels worked leaves";
    // The selection is an index into the shown drivers, and -1 means nobody. Move and Copy act on
    // a selected driver and so go with him.
    EXPECT_EQ(panel->selected, -1);
    EXPECT_FALSE(panel->LMDButton1->isVisibleTo(panel.get()) || panel->LMDButton2->isVisibleTo(panel.get()));

    panel->LoggedOnDriversOnly->setChecked(true);
    GetDriverDetails(5)->drloggedon = dsLoggedOff;
    // Rebuilds at once, with no flush needed. Driver 5 is logged off and drops out under the
    // option just ticked; driver 3 stays.
    panel->RefreshDrivers();
    EXPECT_EQ(shown(), (QList<int>{3}));
}

TEST_F(DriverListPanelTest, ABurstOfListPushesRebuildsOnce)
{
    for (int n = 1; n <= 60; ++n)
        AddDriver(n);
    make();
    // The spy starts after the panel is made, so its first build is not counted.
    QSignalSpy rebuilds(panel.get(), &TFrameDriverList::rebuilt);
    // Stands in for the board's link from the driver cache to the panel: each list push ends in a
    // queued refresh.
    listCacheHooks().RefreshAvailableDrivers = [this](int n) { panel->DrivAvailableRefresh(n); };
    for (int n = 1; n <= 60; ++n) {
        pugi::xml_document item;
        item.load_string(QStringLiteral("<item id=\"%1\" subid=\"1\"/>").arg(n).toUtf8().constData());
        driverMyDrvsHandler(0, item.document_element(), 0);
    }
    EXPECT_EQ(rebuilds.count(), 0) << "nothing happens while the pushes arrive";
    ASSERT_TRUE(waitFor([&] { return rebuilds.count() > 0; }));
    // One more round of events gives a second rebuild, had one been queued, the chance to show
    // before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilds.count(), 1);
}

TEST_F(DriverListPanelTest, TheSelectionStaysWithItsDriverWhenTheOrderChanges)
{
    for (int n : {1, 2, 3})
        AddDriver(n);
    make();
    panel->PageControl1->setCurrentIndex(1);
    panel->VacantDriversFirst->setChecked(true);
    GetDriverDetails(1)->drJobs = 1;
    panel->RefreshDrivers();
    // Drivers without jobs come first and keep their number order among themselves: 2 and 3 are
    // free, and 1 with his job goes last.
    EXPECT_EQ(shown(), (QList<int>{2, 3, 1}));
    panel->SelectDriver(3);
    // Driver 2 now joins driver 1 among those with jobs, so driver 3 moves from index 1 to index
    // 0. An index kept as it was would have pointed at driver 1.
    GetDriverDetails(2)->drJobs = 1;
    panel->RefreshDrivers();
    EXPECT_EQ(shown(), (QList<int>{3, 1, 2}));
    EXPECT_EQ(panel->selected, 0) << "still driver 3";
}

// What a driver list shows, as text: the drivers in order with their
// pictures, the selection, the grouped board's headings and buttons, the
// list and detailed grids and "my" vacant cars.
QStringList Shows(TFrameDriverList &p)
{
    QStringList out;
    for (const TFrmDriverContainer &c : p.drivers())
        out << QStringLiteral("driver %1 picture %2").arg(c.drno).arg(c.imageIndex);
    out << QStringLiteral("selected %1").arg(p.selected);
    // Places count as well as order: two boards with the same drivers but a button or heading in
    // another spot give different texts.
    for (const driverlist::GroupedItem &i : p.Board->layoutItems().items)
        out << (i.heading ? QStringLiteral("heading %1 at %2").arg(i.text).arg(i.rect.y())
                          : QStringLiteral("button %1 at %2,%3").arg(i.index).arg(i.rect.x()).arg(i.rect.y()));
    for (int r = 0; r < p.DriverList->model()->rowCount(); ++r)
        out << QStringLiteral("row %1: %2 %3").arg(r).arg(p.listCellText(r, 0), p.listCellText(r, 1));
    const QAbstractItemModel *tiles = p.DriverGrid->model();
    for (int r = 0; r < tiles->rowCount(); ++r)
        for (int c = 0; c < tiles->columnCount(); ++c)
            out << QStringLiteral("tile %1,%2: %3").arg(r).arg(c).arg(tiles->index(r, c).data().toString());
    // A group row in the vacant cars stands for no driver and is written as -1.
    for (const TVacantCar &car : p.vacant.myvacantcars)
        out << QStringLiteral("my car %1").arg(car.group ? -1 : car.drno);
    return out;
}

// Two panels share one cache. One takes each change through the queued refresh, the other is
// rebuilt in full, and after every change their texts must agree; the rebuild counter then tells
// whether the first did it by moving single drivers.
TEST_F(DriverListPanelTest, ARebuildMovesOnlyTheDriversThatChangedAndEndsAsAFullRebuildWould)
{
    __global_vehicles = {{QStringLiteral("CAR"), QStringLiteral("Car")}, {QStringLiteral("VAN"), QStringLiteral("Van")},
                         {QStringLiteral("UTE"), QStringLiteral("Ute")}};
    __global_quick_vehicle.fill(0);
    // Entries 1 to 3 belong to the vehicles in the order listed above, counted from 1; entry 0
    // stays 0.
    __global_quick_vehicle[1] = 3; // CAR
    __global_quick_vehicle[2] = 1; // VAN
    __global_quick_vehicle[3] = 2; // UTE
    const struct {
        const char *name;
        driverlist::View view;
        bool hideGroups;
        int listOrder;
        bool vacantFirst;
        bool byChannel;
    } setups[] = {
        {"vehicle groups", driverlist::View::Grouped, false, 0, false, false},
        {"grouped by number", driverlist::View::Grouped, true, 0, false, false},
        {"detailed, vacant first", driverlist::View::Detailed, false, 0, true, false},
        {"list by jobs", driverlist::View::List, false, driverlist::ByJobs, false, false},
        {"list by earnings, reversed", driverlist::View::List, false, driverlist::ByEarningsReverse, false, false},
        {"channels, logged on only", driverlist::View::Grouped, false, 0, false, true},
    };
    // Each change, one after the other, as the cache would make it.
    const struct {
        // The order matters, as no change is undone before the next. Driver 3 can come back only
        // because he became unavailable earlier, driver 7 clears the jobs he took, driver 4 logs
        // on after logging off, and driver 8 can leave his display number to driver 21 only once
        // 21 is there.
        const char *name;
        std::function<void()> change;
        bool full; // only a full rebuild can place him
    } changes[] = {
        {"logs off", [] { GetDriverDetails(4)->drloggedon = dsLoggedOff; }, false},
        {"changes car", [] { GetDriverDetails(2)->drclass = QStringLiteral("UTE"); }, false},
        {"takes jobs", [] { GetDriverDetails(7)->drJobs = 3; }, false},
        {"earns", [] { GetDriverDetails(9)->drPay = Currency::fromCents(123456); }, false},
        {"waited longer", [] { GetDriverDetails(11)->drUpdated = At(7, 0); }, false},
        {"becomes unavailable", [] {
             GetDriverDetails(3)->drAvailable = false;
             dlHandler->ChannelRemove(0, QStringLiteral("0003"));
         }, false},
        {"finished yesterday", [] { GetDriverDetails(5)->drfinish = Noon().date().addDays(-1); }, false},
        {"new driver", [] {
             TdriverDetails *d = AddDriver(20, QStringLiteral("C20"));
             d->drclass = QStringLiteral("VAN");
             PutInZone(20, 1);
         }, false},
        {"comes back", [] {
             GetDriverDetails(3)->drAvailable = true;
             PutInZone(3, 0);
         }, false},
        {"clears, logs on and changes car at once", [] {
             // Two drivers change before one flush, and driver 7 in two ways, so his place must
             // come from his final state and not from one change at a time.
             TdriverDetails *d = GetDriverDetails(7);
             d->drJobs = 0;
             d->drclass = QStringLiteral("CAR");
             GetDriverDetails(4)->drloggedon = dsLoggedon;
         }, false},
        // A driver sharing a shown display number is shown by that number's
        // button, which stays while either driver is listed.
        {"new driver sharing a display number", [] {
             AddDriver(21, QStringLiteral("8"));
             PutInZone(21, 0);
         }, false},
        {"the first of the two leaves", [] {
             GetDriverDetails(8)->drAvailable = false;
             dlHandler->ChannelRemove(0, QStringLiteral("0008"));
             // Driver 8 goes on changing after he has left. The panel must still match a full
             // rebuild while driver 21 alone holds the display number 8.
             GetDriverDetails(8)->drJobs = 2;
         }, false},
        {"new driver with a display number no strict order takes", [] {
             AddDriver(22, QStringLiteral("10A"));
             PutInZone(22, 0);
         }, true},
    };
    for (const auto &setup : setups) {
        SCOPED_TRACE(setup.name);
        // Each setup starts from an empty driver cache, since the changes of the one before have
        // altered drivers and added three. Both panels of that setup are gone by now.
        ResetDriverListHandler();
        PrefDriversByChannel = setup.byChannel;
        WorkZones(2);
        const char *classes[] = {"CAR", "VAN", "UTE", ""};
        // The remainders mix the twelve drivers so that each ordering has both differences and
        // ties. Drivers 4, 8 and 12 are CAR, 1, 5 and 9 VAN, 2, 6 and 10 UTE, and the rest have no
        // class; every third has a job; 5 and 10 show as B5 and B10. Drivers 1, 5 and 9 earn the
        // same, so sorting by earnings must also settle equals.
        for (int n = 1; n <= 12; ++n) {
            TdriverDetails *d = AddDriver(n, n % 5 == 0 ? QStringLiteral("B%1").arg(n) : QString());
            d->drclass = QString::fromLatin1(classes[n % 4]);
            d->drJobs = n % 3 == 0 ? 1 : 0;
            d->drPay = Currency::fromCents(1000 * (n % 4));
            d->drUpdated = At(9, n % 6);
            PutInZone(n, n % 2);
        }
        // One panel follows the changes, the other is rebuilt in full each time.
        std::unique_ptr<TFrameDriverList> full;
        // Both panels get the same settings in the same order and end with a full rebuild and
        // driver 3 selected, so a later difference can come only from how a change was followed.
        for (std::unique_ptr<TFrameDriverList> *p : {&panel, &full}) {
            *p = std::make_unique<TFrameDriverList>();
            (*p)->resize(320, 500);
            (*p)->show();
            (*p)->attach(nullptr);
            (*p)->setView(setup.view);
            (*p)->HideVehicleGroup->setChecked(setup.hideGroups);
            (*p)->DriverListOrder->setCurrentIndex(setup.listOrder);
            (*p)->VacantDriversFirst->setChecked(setup.vacantFirst);
            (*p)->LoggedOnDriversOnly->setChecked(setup.byChannel);
            (*p)->RefreshDrivers();
            (*p)->SelectDriver(3);
        }
        // Panels that differ at the start would make each later comparison worthless, so the test
        // stops here if they do.
        ASSERT_EQ(Shows(*panel), Shows(*full));
        for (const auto &c : changes) {
            SCOPED_TRACE(c.name);
            c.change();
            const int fullBefore = panel->fullRebuilds();
            panel->DrivAvailableRefresh(0);
            panel->flushNow();
            full->RefreshDrivers();
            EXPECT_EQ(Shows(*panel), Shows(*full));
            // Equal contents are not enough: a panel that quietly rebuilt everything would pass
            // the comparison above. Here a full rebuild is demanded for the change marked for it
            // and forbidden for the others.
            EXPECT_EQ(panel->fullRebuilds() > fullBefore, c.full);
        }
        full->detach();
        full.reset();
        panel->detach();
        panel.reset();
    }
}

TEST_F(DriverListPanelTest, TheMinutesCountOfSharedWorkTurnsTheDriversPicture)
{
    PrefAllowMultiDriver = true;
    AddDriver(7);
    AddDriver(8);
    make();
    // Tomorrow's job: no counter counts it, the minute's count does.
    PushJob(QStringLiteral("book=\"5\" bday=\"%1\" driver=\"8\" mdrno1=\"7\" ready=\"%2\" timea=\"%3\"")
                .arg(Day(1))
                .arg(Stamp(At(11, 0, 1)), Stamp(At(9, 0))));
    panel->flushNow();
    // This refers to the panel's own entry, so the second check sees what the timer changed
    // without looking the driver up again. It holds only as long as no rebuild replaces the list
    // in between.
    const TFrmDriverContainer &seven = panel->drivers()[size_t(panel->indexOfDriver(7))];
    EXPECT_EQ(seven.imageIndex, 5) << "free as far as the job told";
    // Called directly in place of waiting for the minute to pass; the count it makes finds the
    // shared job and changes the picture from 5 to 3.
    panel->LateJobCheckTimer();
    EXPECT_EQ(seven.imageIndex, 3) << "sharing work";
}

TEST_F(DriverListPanelTest, ClicksAndTheDriverKeys)
{
    for (int n : {1, 2, 3})
        AddDriver(n);
    make();
    QList<int> details;
    driverServices().ShowDriverDetails = [&](int drno) { details << drno; };
    // Clicks go by position in the list and not by driver number: index 1 is driver 2, the number
    // that the details are asked for.
    panel->ClickDriver(1, Qt::NoModifier);
    EXPECT_EQ(panel->selected, 1);
    panel->ClickDriver(1, Qt::NoModifier);
    EXPECT_EQ(details, (QList<int>{2})) << "a second click within two seconds";
    // After the details were shown the count starts afresh, so this third click is a first click
    // again and opens nothing.
    panel->ClickDriver(1, Qt::NoModifier);
    // Moves the time of the last click back instead of waiting. A gap of exactly two seconds is
    // already too long for a second click.
    panel->dblClickDrTime = panel->dblClickDrTime.addSecs(-2);
    panel->ClickDriver(1, Qt::NoModifier);
    EXPECT_EQ(details.size(), 1) << "two seconds later it is a new first click";
    // Only indexes 0 to 2 exist. One past the end leaves the selection where it was and does not
    // clear it.
    panel->ClickDriver(7, Qt::NoModifier);
    EXPECT_EQ(panel->selected, 1) << "no driver there: nothing";

    panel->SelectNextDriver();
    EXPECT_EQ(panel->selected, 2);
    panel->SelectNextDriver();
    EXPECT_EQ(panel->selected, 0) << "after the last comes the first";
    panel->SelectPrevDriver();
    EXPECT_EQ(panel->selected, 2);
    // An index outside the list counts as no selection: the next driver is then the first, not the
    // one at -4.
    panel->selected = -5;
    panel->SelectNextDriver();
    EXPECT_EQ(panel->selected, 0);
}

TEST_F(DriverListPanelTest, ViewsListHeaderAndDetailedGrid)
{
    for (int n = 1; n <= 13; ++n)
        AddDriver(n);
    make(600);
    // The tabs are in the order of the views: 0 is grouped, 1 detailed and 2 the list.
    panel->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(panel->view(), driverlist::View::List);
    EXPECT_EQ(panel->listHeaderText(2), "Earnings");
    // Clicking header 3 turns column 2 from earnings to names, and the cells change along with the
    // heading.
    panel->ListHeaderClick(3);
    EXPECT_EQ(panel->listHeaderText(2), "Name");
    EXPECT_EQ(panel->listCellText(0, 2), "Driver 1");
    EXPECT_EQ(panel->listHeaderText(5), "");
    panel->ListHeaderClick(1);
    EXPECT_EQ(panel->listHeaderText(2), "Name") << "only the earnings and suburb headers switch";

    panel->resize(480, 500);
    panel->PageControl1->setCurrentIndex(1);
    // The grid gets its new width only when the layout events have run, and the number of columns
    // is worked out from that width.
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->DriverGrid->width(), 480);
    EXPECT_EQ(panel->detailedColumns(), 6);
    // Thirteen drivers at six to a line fill two lines and leave one driver on a third.
    EXPECT_EQ(panel->DriverGrid->model()->rowCount(), 3);
}

TEST_F(DriverListPanelTest, GroupedButtonsTakeDropsOfJobsAndStartDriverDrags)
{
    for (int n : {1, 2})
        AddDriver(n);
    make();
    QCoreApplication::processEvents();
    const QRect button = panel->Board->buttonRect(1);
    ASSERT_FALSE(button.isEmpty());
    // The board answers with the index of the driver under a point, or -1 where there is no
    // button, as near the corner.
    EXPECT_EQ(panel->Board->driverAt(button.center()), 1);
    EXPECT_EQ(panel->Board->driverAt(QPoint(2, 2)), -1);

    // Gives an empty pointer when no drag may start. Otherwise the drag carries the cache's own
    // record of driver 2 and no job, which is how a drop target can tell it from a dragged job.
    std::unique_ptr<TDragDrop> d = panel->DriverDragObject(1, Qt::NoModifier);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->drv, GetDriverDetails(2));
    EXPECT_FALSE(d->lj || d->fromUnalloc || d->fromBox);
    EXPECT_FALSE(panel->DriverDragObject(1, Qt::ShiftModifier)) << "Shift held cancels the drag";
    // Each of the three refusals is tried alone, with the one before put back: the Shift key, the
    // preference against dragging, and a drag or drop still in progress.
    PrefNoDragDrop = true;
    EXPECT_FALSE(panel->DriverDragObject(1, Qt::NoModifier));
    PrefNoDragDrop = false;
    __global_indragdrop = true;
    EXPECT_FALSE(panel->DriverDragObject(1, Qt::NoModifier));
    __global_indragdrop = false;

    // A drop raises the drag flag at once and is carried out once the drag is over.
    TDragDrop job;
    job.fromUnalloc = true;
    job.lj = TListJob();
    job.lj->book = 77;
    job.lj->bday = Day();
    // A drop is queued by driver number and not by index, so it still means the same driver if the
    // list is reordered before it is carried out.
    panel->QueueDrop(panel->drivers()[1].drno, job, driverdrop::Target::Grouped, QPoint());
    EXPECT_TRUE(__global_indragdrop);
    ASSERT_TRUE(waitFor([] { return !__global_indragdrop; }));
}

// The drop on a driver is carried out once the drag is over: what the lists
// brought in between counts as much as what came before the drop. A job
// preallocated meanwhile to another driver is left alone, and why is said
// where the drop was let go.
TEST_F(DriverListPanelTest, AQueuedDropGoesOnlyForTheJobAsItWasDropped)
{
    for (int n : {1, 2})
        AddDriver(n);
    make();
    QCoreApplication::processEvents();
    PushJob(QStringLiteral("book=\"78\" bday=\"%1\"").arg(Day()));
    ASSERT_TRUE(jlHandler->FindActiveJob(78, Day()));
    TDragDrop job;
    job.fromUnalloc = true;
    // The drag takes a copy of the job as it stands, with no driver. The push below changes the
    // cache and leaves this copy alone, so the two can be compared when the drop is carried out.
    job.lj = *jlHandler->FindActiveJob(78, Day());
    const QPoint at = panel->Board->buttonRect(1).center();
    // The last two arguments tell where the drop was let go; the refusal is shown there.
    panel->QueueDrop(panel->drivers()[1].drno, job, driverdrop::Target::Grouped, QPoint(), panel->Board, at);
    // Arrives after the drop was queued but before the event loop turns, which is the gap this
    // test is about.
    PushJob(QStringLiteral("book=\"78\" bday=\"%1\" driver=\"1\"").arg(Day()));
    // Makes sure the cache already has driver 1 on the job; without that the drop would have had
    // no reason to be refused.
    ASSERT_EQ(jlHandler->FindActiveJob(78, Day())->drno, 1);
    ASSERT_TRUE(waitFor([] { return !__global_indragdrop; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dragroute::RefusalSaid(), QStringLiteral("Job 78 is preallocated to driver 1"));
}

TEST_F(DriverListPanelTest, AGroupedButtonPressBecomesADragPastItsListsDistance)
{
    for (int n : {1, 2})
        AddDriver(n);
    make();
    QCoreApplication::processEvents();
    QWidget *board = panel->Board;
    ASSERT_FALSE(panel->Board->buttonRect(1).isEmpty());
    const QPoint centre = panel->Board->buttonRect(1).center();
    // With drags refused the started drag ends at once; a drag spends the
    // press, so the release back on the button is no click.
    PrefNoDragDrop = true;
    struct Case {
        bool byChannel;
        QPoint away;
        bool clicks;
    };
    // Without channels a press becomes a drag at 6 pixels and is still a click at 5; with channels
    // the limits are 31 and 30. A move of 30 both ways stays a click, so each direction is
    // measured by itself, not the two added or the straight distance, which would be about 42.
    const Case cases[] = {
        {false, {5, 0}, true},   {false, {0, -5}, true},  {false, {6, 0}, false},
        {false, {0, 6}, false},  {true, {30, 30}, true},  {true, {-31, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "by channel " << c.byChannel << ", away " << c.away.x() << "," << c.away.y());
        PrefDriversByChannel = c.byChannel;
        // With nobody selected beforehand, a selection of 1 afterwards can only come from a click.
        panel->selected = -1;
        QTest::mousePress(board, Qt::LeftButton, {}, centre);
        // The pointer goes out and returns to the middle before the release. Once the distance has
        // been passed, coming back does not turn the drag into a click again.
        QTest::mouseMove(board, centre + c.away);
        QTest::mouseMove(board, centre);
        QTest::mouseRelease(board, Qt::LeftButton, {}, centre);
        EXPECT_EQ(panel->selected == 1, c.clicks);
    }
    PrefDriversByChannel = false;
    PrefNoDragDrop = false;
}

TEST_F(DriverListPanelTest, TheDetailedAndListGridsWelcomeAnyDragOverADriverAndTakeOnlyAJob)
{
    for (int n = 1; n <= 8; ++n)
        AddDriver(n)->drJobs = 1;
    make(480);
    // A job of the active work, as the unallocated work carries it.
    PushJob(QStringLiteral("book=\"77\" bday=\"%1\"").arg(Day()));
    ASSERT_TRUE(jlHandler->FindActiveJob(77, Day()));
    TDragDrop job;
    job.fromUnalloc = true;
    // Copied from the cache, so the dropped job is one the drop finds again when it is carried
    // out.
    job.lj = *jlHandler->FindActiveJob(77, Day());
    TDragDrop driver;
    driver.drv = GetDriverDetails(2);
    QMimeData text;
    text.setText(QStringLiteral("not ours"));
    // A drag comes into a view and moves there (the first move follows its
    // coming in at once); its moves and its drop go to that view until it
    // leaves. Whether the move is taken says where it is welcome.
    const auto hovered = [](QWidget *view, QPoint at, const QMimeData &data) {
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        return move.isAccepted();
    };
    // The drag comes in over a driver as plain text, which is welcome, and only the later move and
    // the drop carry the data under test. A refusal is thus a matter of what is dropped and where,
    // not of how the drag came in.
    const auto dropped = [&](QWidget *view, QPoint enteredAt, QPoint at, const QMimeData &data) {
        EXPECT_TRUE(hovered(view, enteredAt, text));
        QDragMoveEvent over(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &over);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        return drop.isAccepted();
    };

    panel->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QWidget *grid = panel->DriverGrid->viewport();
    const QAbstractItemModel *tiles = panel->DriverGrid->model();
    const QPoint eight = panel->DriverGrid->visualRect(tiles->index(1, 1)).center();
    const QPoint emptyTile = panel->DriverGrid->visualRect(tiles->index(1, 3)).center();
    EXPECT_TRUE(hovered(grid, eight, text)) << "any drag is welcome over a driver";
    EXPECT_FALSE(hovered(grid, emptyTile, job));
    EXPECT_FALSE(dropped(grid, eight, eight, driver)) << "only a job is taken";
    EXPECT_FALSE(dropped(grid, eight, emptyTile, job));
    // The flag is still down, so neither refused drop was queued.
    EXPECT_FALSE(__global_indragdrop);
    EXPECT_TRUE(dropped(grid, eight, eight, job));
    EXPECT_TRUE(__global_indragdrop);
    // The queued drop must be finished before the list is tried, since the checks there begin with
    // the flag down.
    ASSERT_TRUE(waitFor([] { return !__global_indragdrop; }));

    panel->PageControl1->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QWidget *list = panel->DriverList->viewport();
    const QPoint third = panel->DriverList->visualRect(panel->DriverList->model()->index(2, 1)).center();
    // Near the bottom edge, under the eight rows; the check that follows makes sure no row reaches
    // this far.
    const QPoint below(4, list->height() - 2);
    ASSERT_FALSE(panel->DriverList->indexAt(below).isValid());
    EXPECT_TRUE(hovered(list, third, text));
    EXPECT_EQ(panel->DriverList->currentIndex().row(), 2) << "the row under the drag becomes current";
    EXPECT_FALSE(hovered(list, below, job));
    EXPECT_FALSE(dropped(list, third, third, driver));
    EXPECT_FALSE(dropped(list, third, below, job));
    EXPECT_FALSE(__global_indragdrop);
    EXPECT_TRUE(dropped(list, third, third, job));
    EXPECT_TRUE(__global_indragdrop);
    ASSERT_TRUE(waitFor([] { return !__global_indragdrop; }));
}

TEST_F(DriverListPanelTest, VacantCarsBesideTheDrivers)
{
    TdriverDetails *a = AddDriver(1, QStringLiteral("A1"));
    a->drloggedon = dsClear;
    // Clear since 8:45 and shown as 1:15, which puts the fixed clock at 10:00.
    a->drClearTime = At(8, 45);
    a->drlocation = QStringLiteral("Mascot");
    // Driver 2 has a job and is not vacant today, so one car is listed.
    AddDriver(2)->drJobs = 1;
    make();
    panel->LMDCheckBox2->setChecked(true);
    EXPECT_TRUE(panel->VacantCarPanel->isVisible());
    panel->flushNow();
    ASSERT_EQ(panel->vacant.shown().size(), 1u);
    EXPECT_EQ(panel->vacantCellText(0, 0), "A1");
    EXPECT_EQ(panel->vacantCellText(0, 1), "1:15");
    EXPECT_EQ(panel->vacantCellText(0, 2), "CLR");
    EXPECT_EQ(panel->vacantCellText(0, 3), "Mascot");
    EXPECT_EQ(panel->LMDPanelFill3->text().trimmed(), "Vacant Cars");

    panel->LMDCheckBox3->setChecked(true);
    // A vertical splitter stacks its parts, so the vacant cars lie below the drivers.
    EXPECT_EQ(panel->VacantSplitter->orientation(), Qt::Vertical) << "at the bottom";

    // Another day's allocations: that day's free drivers, no times, no places.
    panel->AllocateDateChange(At(0, 0, 1));
    EXPECT_EQ(panel->LMDPanelFill3->text().trimmed(), "Vacant Cars for - 12/3");
    ASSERT_EQ(panel->vacant.shown().size(), 2u);
    EXPECT_EQ(panel->vacantCellText(0, 1), "");
    EXPECT_EQ(panel->vacantCellText(0, 3), "");
    // An empty date brings the panel back to today.
    panel->AllocateDateChange(QDateTime());
    EXPECT_EQ(panel->LMDPanelFill3->text().trimmed(), "Vacant Cars");

    panel->LMDCheckBox2->setChecked(false);
    EXPECT_FALSE(panel->VacantCarPanel->isVisible());
}

// The grid's texts row by row (column 0 of a vacant car grid, every tile of a detailed view).
QStringList GridTexts(const QAbstractItemModel *model, int columns)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            out << model->index(r, c).data().toString();
    return out;
}

TEST_F(DriverListPanelTest, TheDetailedAndListGridsShowThePanelsDriversAndTakeItsPushesOncePerTurn)
{
    for (int n = 1; n <= 8; ++n)
        AddDriver(n)->drJobs = 1;
    make(480);
    panel->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QAbstractItemModel *tiles = panel->DriverGrid->model();
    ASSERT_EQ(tiles->columnCount(), 6);
    EXPECT_EQ(GridTexts(tiles, 6), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "", "", "", ""}))
        << "the drivers line by line in the panel's order, nothing past the last";
    QTest::mouseClick(panel->DriverGrid->viewport(), Qt::LeftButton, {},
                      panel->DriverGrid->visualRect(tiles->index(1, 1)).center());
    EXPECT_EQ(panel->selectedDriver(), 8) << "a click on a tile chooses its driver";
    QTest::mouseClick(panel->DriverGrid->viewport(), Qt::LeftButton, {},
                      panel->DriverGrid->visualRect(tiles->index(1, 3)).center());
    EXPECT_EQ(panel->selectedDriver(), 8) << "an empty tile chooses nobody";

    panel->PageControl1->setCurrentIndex(2);
    const QAbstractItemModel *list = panel->DriverList->model();
    QTest::mouseClick(panel->DriverList->viewport(), Qt::LeftButton, {},
                      panel->DriverList->visualRect(list->index(2, 1)).center());
    EXPECT_EQ(panel->selectedDriver(), 3);

    // Every driver reports twice, and driver 5 clears.
    QSignalSpy updates(list, &QAbstractItemModel::dataChanged);
    // Sixteen reports, with one more for driver 5 below, are all gathered into the same turn.
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 1; n <= 8; ++n)
            dlHandler->NotifyDriverChanged(GetDriverDetails(n));
    TdriverDetails *five = GetDriverDetails(5);
    five->drJobs = 0;
    five->drloggedon = dsClear;
    five->drClearTime = At(9, 30);
    dlHandler->NotifyDriverChanged(five);
    EXPECT_EQ(updates.count(), 0) << "nothing before the turn ends";
    EXPECT_TRUE(panel->vacant.shown().empty());
    ASSERT_TRUE(waitFor([&] { return updates.count() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 1) << "one update for the burst";
    // Row 4 is driver 5 and column 1 his jobs. The one update carries his last state, though two
    // of his reports were made before he cleared.
    EXPECT_EQ(panel->listCellText(4, 1), "0");
    // This test never opens the vacant car panel; its list is kept up to date all the same.
    EXPECT_EQ(panel->vacantCellText(0, 0), "5") << "the vacant cars follow the same turn";
}

TEST_F(DriverListPanelTest, TheVacantCarGridHoldsRankHeadingsAndKeepsItsChoiceOnItsCar)
{
    PrefDriverRanks = true;
    __global_ranks = {QStringLiteral("Central Rank"), QStringLiteral("Airport Rank")};
    // Each suburb number gives the index of its rank, with -1 for no rank. Suburb 5 belongs to
    // rank 0, Central, and suburb 7 to rank 1, Airport.
    __global_ranksubs.assign(RankSuburbs, -1);
    __global_rankmaxsubs = RankSuburbs;
    __global_ranksubs[5] = 0;
    __global_ranksubs[7] = 1;
    const struct {
        int drno, subno, minute;
    } cars[] = {{1, 5, 0}, {2, 7, 5}, {3, 5, 10}};
    for (const auto &c : cars) {
        TdriverDetails *d = AddDriver(c.drno);
        d->drloggedon = dsClear;
        d->drClearTime = At(9, c.minute);
        d->drClearSub = c.subno;
        d->drlocation = QStringLiteral("Suburb %1").arg(c.subno);
    }
    make();
    panel->LMDCheckBox2->setChecked(true);
    panel->flushNow();
    const QAbstractItemModel *grid = panel->VacantCarList->model();
    // Headings take rows of their own: Central is row 0 with cars 1 and 3 below it, Airport is row
    // 3 with car 2 in row 4. The row numbers used below count them in.
    EXPECT_EQ(GridTexts(grid, 1), (QStringList{"Central Rank", "1", "3", "Airport Rank", "2"}));
    EXPECT_TRUE(grid->index(3, 2).data(GridModel::GroupRole).toBool()) << "a heading spans its row";
    EXPECT_FALSE(grid->flags(grid->index(0, 0)) & Qt::ItemIsSelectable) << "the first row stays put";
    EXPECT_TRUE(grid->flags(grid->index(1, 0)) & Qt::ItemIsSelectable);

    panel->VacantCarClick(2);
    EXPECT_EQ(panel->selectedDriver(), 3);
    // Both rows are headings, and a click on one leaves the driver chosen before as he was.
    for (int row : {0, 3}) {
        panel->VacantCarClick(row);
        EXPECT_EQ(panel->selectedDriver(), 3) << "row " << row << " chooses nobody";
    }

    // Row 2 is car 3. When driver 1 takes a job and drops out, car 3 moves up to row 1, so a
    // choice kept by row number would end up on the Airport heading.
    panel->VacantCarList->selectRow(2);
    GetDriverDetails(1)->drJobs = 1;
    dlHandler->NotifyDriverChanged(GetDriverDetails(1));
    panel->flushNow();
    EXPECT_EQ(GridTexts(grid, 1), (QStringList{"Central Rank", "3", "Airport Rank", "2"}));
    // The indexes returned are those of column 0, so their text is the car's number.
    const QModelIndexList chosen = panel->VacantCarList->selectionModel()->selectedRows();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].data().toString(), "3") << "the chosen car stays chosen when the list changes";
}

// Adds a zone list server to the panel fixture, so that a menu choice goes out as a command and
// the cache changes when the server's list comes back. Driver 4 is in zones 0 and 2, driver 6 in
// zone 1, and drivers 8 and 9 in none; driver 4 is selected.
class DriverListMenusTest : public DriverListPanelTest, protected ZoneListServer {
protected:
    void SetUp() override
    {
        DriverListPanelTest::SetUp();
        PrefDriversByChannel = true;
        WorkZones(3);
        for (int n : {4, 6, 8}) {
            // These drivers are made known both to the server and to the panel's cache; driver 9
            // below exists only in the cache.
            serverDriver(n);
            AddDriver(n);
        }
        AddDriver(9, QStringLiteral("6")); // shares a display number with driver 6
        ASSERT_TRUE(startZoneLists());
        store.addToDespatchList(4, 0);
        store.addToDespatchList(4, 2);
        store.addToDespatchList(6, 1);
        // The panel is made only after the last of the three entries has arrived, so it opens with
        // drivers 4 and 6 listed.
        ASSERT_TRUE(waitFor([] { return dlHandler->ChannelHolds(1, QStringLiteral("0006")); }));
        make();
        panel->SelectDriver(4);
    }
    void TearDown() override
    {
        // The panel goes before the server whose lists feed it is stopped.
        DriverListPanelTest::TearDown();
        stopZoneLists();
    }
    // Writes a menu as text, with "-" for a separator and " *" after each zone that is ticked
    // because the selected driver is in it.
    QStringList menu(TFrameDriverList::ChannelMenu kind)
    {
        QMenu m;
        panel->FillChannelMenu(&m, kind);
        QStringList out;
        for (QAction *a : m.actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral(" *") : QString()));
        return out;
    }
};

TEST_F(DriverListMenusTest, MoveAndCopyMenusOfTheSelectedDriver)
{
    EXPECT_EQ(menu(TFrameDriverList::ChannelMenu::Copy), (QStringList{"Zone 0 *", "Zone 1", "Zone 2 *"}));
    EXPECT_EQ(menu(TFrameDriverList::ChannelMenu::Move),
              (QStringList{"Zone 0 *", "Zone 1", "Zone 2 *", "-", "Driver Unavailable"}));

    QMenu m;
    panel->FillChannelMenu(&m, TFrameDriverList::ChannelMenu::Move);
    // Entry 2 is zone 2, where driver 4 already is. Moving him there only takes him off zone 0, so
    // one delete is sent and no insert.
    m.actions().at(2)->trigger();
    EXPECT_EQ(sent(), (QStringList{"command=delete driver=4 list=0 details=from move driver to channel click optr=kate"}));
    // The cache follows the server's answer and not the click, and the copy menu filled next
    // depends on it.
    ASSERT_TRUE(waitFor([] { return !dlHandler->ChannelHolds(0, QStringLiteral("0004")); }));

    // Forgets the first command, so that the check below sees only what the copy menu sends.
    server.clearReceived();
    // Filling the same menu again replaces its entries; entry 2 is now the copy menu's zone 2, and
    // the command sent names the copy click.
    panel->FillChannelMenu(&m, TFrameDriverList::ChannelMenu::Copy);
    m.actions().at(2)->trigger();
    EXPECT_EQ(sent(), (QStringList{"command=delete driver=4 list=2 details=from copy driver to channel click optr=kate"}))
        << "copying onto a zone he is in takes him off it";
}

TEST_F(DriverListMenusTest, TheSelectionPanelOffersTheDriversNotShown)
{
    panel->LMDSpeedButton1Click();
    EXPECT_TRUE(waitFor([this] { return panel->DriversPanel->width() == panel->driversPanelWidth; }, 2000))
        << "the panel slides open";
    QStringList offered;
    for (int i = 0; i < panel->AvailableDrivers->count(); ++i)
        offered << panel->AvailableDrivers->item(i)->text();
    // The number is set to the right in five places, then comes the name. Drivers 4 and 6 are
    // missing because the panel shows them already.
    EXPECT_EQ(offered, (QStringList{"    8 Driver 8"})) << "driver 9 shares a shown display number";

    panel->AvailableDrivers->item(0)->setCheckState(Qt::Checked);
    panel->MoveSelectedDriversToChannelClick(1);
    // Driver 8 is in no zone, so moving him needs an insert and no delete.
    EXPECT_EQ(sent(), (QStringList{"command=insert driver=8 list=1 details=from move selected drivers to channel click optr=kate"}));
    EXPECT_TRUE(waitFor([this] { return panel->DriversPanel->width() == 0; }, 2000)) << "the panel closes";
    // The insert comes back through the server some time later, so the list is rebuilt on each try
    // until driver 8 is in it.
    ASSERT_TRUE(waitFor([this] {
        panel->RefreshDrivers();
        return panel->indexOfDriver(8) >= 0;
    }));
}

}
