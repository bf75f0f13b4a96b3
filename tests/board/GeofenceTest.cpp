/*
 * Follows a geofence from the map page's text to the server's record and back. The rules that read
 * page reports, build page calls and check entries are tested alone first, then GeofenceStore
 * against the server, then the TFGeofence window that joins them with the dialog and the map
 * bridge. The window's tests compare three places that must agree: the list in geo, the calls
 * queued in the bridge and the record on the server. The report's texts and its request are tested
 * here as well, without their window.
 */
#include "GeofenceFixture.h"

#include "board/geofence/GeofenceReport.h"
#include "board/geofence/GeofenceRules.h"
#include "board/geofence/GeofenceStore.h"
#include "board/geofence/TFGeofence.h"
#include "board/geofence/TFgeocodeAddLocation.h"
#include "board/map/TMapBridge.h"
#include "devserver/GeofenceReportServer.h"
#include "support/MapPageLoads.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>

#include <cmath>

using corvane::test::dialogs;
using platform::DialogAnswer;

namespace {

// Leaves id alone: the call tests set it by hand, and in the store tests Add fills it in.
TGeoFence Fence(const QString &clno, const QString &name, double lat, double lon, int radius)
{
    TGeoFence f;
    f.clno = clno;
    f.name = name;
    f.glat = lat;
    f.glong = lon;
    f.gradius = radius;
    return f;
}

}

TEST(GeofenceRules, FenceReportsAreReadOnlyWhenComplete)
{
    // The defaults let a refused row give just its query and false.
    struct Case {
        QString query;
        bool taken;
        int id = 0;
        double lat = 0, lon = 0;
        int radius = 0;
    };
    // A radius is rounded up to whole metres: 150.2 gives 151, 150.0 stays 150 and 0.01 gives 1.
    // The order of the parameters does not matter, and number 0 is a valid fence. One missing,
    // "null" or unreadable value refuses the whole report, as do a radius of zero or less and a
    // latitude of 95, which is off the globe.
    const Case cases[] = {
        {"id=fence8&lat=-33.900000&lon=151.200000&radius=150.2", true, 8, -33.9, 151.2, 151},
        {"id=fence8&lat=-33.9&lon=151.2&radius=150.0", true, 8, -33.9, 151.2, 150},
        {"id=fence0&lat=-33.9&lon=151.2&radius=0.01", true, 0, -33.9, 151.2, 1},
        {"lon=151.2&radius=90&lat=-33.9&id=fence3", true, 3, -33.9, 151.2, 90},
        {"id=fence8&lat=-33.9&lon=151.2", false},
        {"id=fence8&lat=-33.9&lon=151.2&radius=null", false},
        {"id=fence8&lat=null&lon=151.2&radius=100", false},
        {"id=fence8&lon=151.2&radius=100", false},
        {"id=fence8&lat=-33.9&lon=abc&radius=100", false},
        {"id=fencex&lat=-33.9&lon=151.2&radius=100", false},
        {"lat=-33.9&lon=151.2&radius=100", false},
        {"id=fence8&lat=-33.9&lon=151.2&radius=0", false},
        {"id=fence8&lat=-33.9&lon=151.2&radius=-5", false},
        {"id=fence8&lat=95&lon=151.2&radius=5", false},
    };
    for (const Case &c : cases) {
        const auto u = ReadFenceUpdate(TMapBridge::Params(c.query));
        // Fatal on a mismatch, so the values below are never read from an empty result.
        ASSERT_EQ(u.has_value(), c.taken) << c.query.toStdString();
        if (!u)
            continue;
        EXPECT_EQ(u->id, c.id) << c.query.toStdString();
        EXPECT_DOUBLE_EQ(u->lat, c.lat);
        EXPECT_DOUBLE_EQ(u->lon, c.lon);
        EXPECT_EQ(u->radius, c.radius) << c.query.toStdString();
    }
}

TEST(GeofenceRules, CallsAndDialogChecks)
{
    // Quotes, brackets and backslashes would break the script string, so each becomes one space:
    // O'BR[IEN] turns into "O BR IEN " with its trailing space. The label is the code alone; the
    // description is code and name joined by a colon.
    TGeoFence f = Fence(QStringLiteral("O'BR[IEN]"), QStringLiteral("Back \"gate\"\\"), -33.5, 151.25, 200);
    f.id = 12;
    EXPECT_EQ(PlotFenceCall(f), QStringLiteral("plotFence('fence12', {label: 'O BR IEN ', resizable: true, "
                                               "description: 'O BR IEN :Back  gate  ', lat: -33.500000, "
                                               "lon: 151.250000, radius: 200});"));
    // A line break (or a closing script tag) in a description would end the call's string.
    f = Fence(QStringLiteral("ACME"), QStringLiteral("Gate 3\r\nBack</script>"), std::nan(""), 151.25, 200);
    // The carriage return and the line feed each become a space, and so do the angle brackets. The
    // latitude that is not a number must go out as 0.000000, since its printed form would not be a
    // number in the script.
    f.id = 4;
    EXPECT_EQ(PlotFenceCall(f), QStringLiteral("plotFence('fence4', {label: 'ACME', resizable: true, "
                                               "description: 'ACME:Gate 3  Back /script ', lat: 0.000000, "
                                               "lon: 151.250000, radius: 200});"));
    // Must name the fence exactly as plotFence did, or the page could not match the two.
    EXPECT_EQ(UnplotFenceCall(12), QStringLiteral("unplotFence('fence12');"));
    EXPECT_EQ(RelocateFenceMapCall(-33.5, 151.25), QStringLiteral("relocateMap({lat:-33.500000,lon:151.250000});"));

    // read is what the radius must hold afterwards; it stays 0 when the entry is refused.
    struct Case {
        const char *code, *description, *radius, *message;
        int read;
    };
    // Spaces around a radius are accepted, so " 150 " reads as 150, while "12a" is refused and not
    // read as 12. A code or description of nothing but spaces counts as missing. A valid "150" is
    // still not handed back when another entry fails.
    const Case cases[] = {
        {"ACME", "Gate", " 150 ", "", 150},
        {"  ", "Gate", "150", "You must specifiy a customer code", 0},
        {"ACME", " ", "150", "You must specifiy a description of the point", 0},
        {"ACME", "Gate", "0", "You must specify a radius. 200 is a normal value", 0},
        {"ACME", "Gate", "12a", "You must specify a radius. 200 is a normal value", 0},
        {"ACME", "Gate", "", "You must specify a radius. 200 is a normal value", 0},
    };
    for (const Case &c : cases) {
        int radius = 0;
        EXPECT_EQ(CheckLocationEntry(c.code, c.description, c.radius, &radius), QString::fromLatin1(c.message))
            << c.code << "/" << c.description << "/" << c.radius;
        EXPECT_EQ(radius, c.read);
    }
}

TEST(GeofenceDialog, OkChecksAndCopiesTheTrimmedEntries)
{
    TGeoFence f = Fence(QString(), QString(), 0, 0, 200);
    TFgeocodeAddLocation dialog(f, QStringLiteral("Add Location"));
    EXPECT_EQ(dialog.Radius->text(), QStringLiteral("200"));
    // Gives a code but no description, so accept() must refuse and leave the dialog unaccepted.
    dialog.Edit1->setText(QStringLiteral("acme"));
    dialog.accept();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("You must specifiy a description of the point")});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.clno, QString()) << "nothing copied while the dialog stays open";

    // All three entries have spaces around them, to show that the trimmed text is what gets
    // copied. The apostrophe stays in the fence itself; it is replaced only when PlotFenceCall
    // builds its text.
    dialog.Edit1->setText(QStringLiteral(" o'neil "));
    dialog.Edit2->setText(QStringLiteral(" Gate 4 "));
    dialog.Radius->setText(QStringLiteral(" 75 "));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.clno, QStringLiteral("O'NEIL")) << "the code box writes upper case";
    EXPECT_EQ(f.name, QStringLiteral("Gate 4"));
    EXPECT_EQ(f.gradius, 75);
}

using GeofenceStoreTest = GeofenceFixture;

TEST_F(GeofenceStoreTest, CreateUpdateAndDeleteOnTheServer)
{
    GeofenceStore store;
    QList<TGeoFence> all = store.ReadAll();
    // The seeded file holds seven fences, and the next free number is 8.
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all.first().name, QStringLiteral("Acme Dock 2")) << "read by customer and name";

    TGeoFence f = Fence(QStringLiteral("NEWCO"), QStringLiteral("North gate"), -33.8, 151.1, 120);
    // Add writes the number it was given back into f, and Save and Remove below find the record by
    // it.
    ASSERT_TRUE(store.Add(f));
    EXPECT_EQ(f.id, 8);
    // Positions are stored as text with six decimals, so -33.8 reads back as -33.800000.
    EXPECT_EQ(serverRecord(8), QStringLiteral("NEWCO|North gate|-33.800000|151.100000|120"));

    f.glat = -33.85;
    f.gradius = 151;
    // The record is changed in place: same number, new latitude and radius, the rest as before.
    ASSERT_TRUE(store.Save(f));
    EXPECT_EQ(serverRecord(8), QStringLiteral("NEWCO|North gate|-33.850000|151.100000|151"));

    bool missing = false;
    ASSERT_TRUE(store.Remove(f, &missing));
    EXPECT_EQ(serverRecord(8), QString());
    // The record is gone, so both calls fail. The missing flag tells this apart from a server that
    // refuses to write.
    EXPECT_FALSE(store.Save(f, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(store.Remove(f, &missing));
    EXPECT_TRUE(missing);
}

TEST_F(GeofenceStoreTest, TwoConsolesAddingAtOnceTakeDifferentNumbers)
{
    // Each store has its own connection, as two consoles would.
    GeofenceStore first(&files);
    GeofenceStore second(&otherConsole);
    // Both have read the same file before either adds.
    ASSERT_EQ(first.ReadAll().size(), 7);
    // Both lists are now equally old. Numbering from them would give both new fences the same
    // number.
    ASSERT_EQ(second.ReadAll().size(), 7);
    TGeoFence a = Fence(QStringLiteral("ALPHA"), QStringLiteral("A"), -33.1, 151.1, 100);
    TGeoFence b = Fence(QStringLiteral("BETA"), QStringLiteral("B"), -33.2, 151.2, 100);
    ASSERT_TRUE(first.Add(a));
    ASSERT_TRUE(second.Add(b));
    EXPECT_NE(a.id, b.id);
    // Different numbers are not enough: both records must be there whole, neither written over by
    // the other.
    EXPECT_EQ(serverRecord(a.id), QStringLiteral("ALPHA|A|-33.100000|151.100000|100"));
    EXPECT_EQ(serverRecord(b.id), QStringLiteral("BETA|B|-33.200000|151.200000|100"));
}

TEST_F(GeofenceStoreTest, NumbersComeFromTheServersFileWhenTheNewRecordHasNone)
{
    // A server whose new records carry no number: the console numbers from the file as it is now.
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("dd2"), [this](const devserver::Request &r) {
        // Only the append is answered here, with a record whose fields are all blank. Reads and
        // writes go on to the real data, so the numbers found are those of the stored file.
        if (r.command().compare(QStringLiteral("append"), Qt::CaseInsensitive) == 0)
            return devserver::Reply::zel(QStringLiteral("<dd2 status=\"success\"><geofence g_id=\"\" g_clno=\"\" "
                                                        "g_name=\"\" g_lat=\"\" g_long=\"\" g_radius=\"\" "
                                                        "g_timestamp=\"\"/></dd2>"));
        return data.dd2(r);
    });
    GeofenceStore first(&files);
    GeofenceStore second(&otherConsole);
    TGeoFence a = Fence(QStringLiteral("ALPHA"), QStringLiteral("A"), 1, 1, 10);
    TGeoFence b = Fence(QStringLiteral("BETA"), QStringLiteral("B"), 2, 2, 20);
    // Read before the first store adds, so this list lacks ALPHA. Numbering from it would give 8
    // again; b gets 9 only if Add looks at the file afresh.
    ASSERT_EQ(second.ReadAll().size(), 7);
    ASSERT_TRUE(first.Add(a));
    ASSERT_TRUE(second.Add(b));
    EXPECT_EQ(a.id, 8);
    EXPECT_EQ(b.id, 9);
    EXPECT_EQ(serverRecord(8), QStringLiteral("ALPHA|A|1.000000|1.000000|10"));
    EXPECT_EQ(serverRecord(9), QStringLiteral("BETA|B|2.000000|2.000000|20"));
}

// Runs the editor window with the location dialog replaced by prepared answers, so that no dialog
// waits for a hand.
class GeofenceEditorTest : public GeofenceFixture {
protected:
    void TearDown() override
    {
        // The stored function holds a pointer to this fixture, so it must go before the fixture
        // does.
        LocationEditor = nullptr;
        GeofenceFixture::TearDown();
    }
    // The location dialog answered with these entries (or cancelled).
    void answerDialog(bool ok, const QString &clno = {}, const QString &name = {}, int radius = 0)
    {
        // The entries are captured by copy because the window asks for them after answerDialog has
        // returned. An answer stays in force until the next call replaces it. On a cancel the
        // fence is left as it was.
        LocationEditor = [=, this](TGeoFence &r, const QString &caption) {
            captions << caption;
            if (ok) {
                r.clno = clno;
                r.name = name;
                r.gradius = radius;
            }
            return ok;
        };
    }
    static QString cell(const TFGeofence &w, int row, int column)
    {
        // A cell that was never filled has no item, and reads as empty.
        const QTableWidgetItem *item = w.fences->item(row, column);
        return item ? item->text() : QString();
    }
    QStringList captions;
};

TEST_F(GeofenceEditorTest, AddModifyAndDeleteThroughTheWindow)
{
    TFGeofence editor;
    editor.FormShow();
    ASSERT_EQ(editor.geo.size(), 7);
    EXPECT_EQ(cell(editor, 0, 0), QStringLiteral("ACME"));
    EXPECT_EQ(cell(editor, 0, 2), QStringLiteral("80"));
    // Drops the calls queued so far, so that the checks below see what the edits send.
    editor.bridge->clearQueue();

    answerDialog(true, QStringLiteral("NEWCO"), QStringLiteral("Yard"), 300);
    editor.AddClick();
    ASSERT_EQ(editor.geo.size(), 8);
    // A new fence goes to the end of the list and becomes the current row: the eighth fence, on
    // row 7.
    EXPECT_EQ(editor.geo.last().id, 8);
    EXPECT_EQ(editor.fences->currentRow(), 7);
    EXPECT_EQ(cell(editor, 7, 1), QStringLiteral("Yard"));
    // Only the start is compared, as the test does not set the position of the new fence.
    EXPECT_TRUE(editor.bridge->pending().last().startsWith(QStringLiteral("plotFence('fence8', {label: 'NEWCO'")));
    EXPECT_TRUE(serverRecord(8).startsWith(QStringLiteral("NEWCO|Yard|")));

    answerDialog(true, QStringLiteral("NEWCO"), QStringLiteral("Back yard"), 310);
    // Modify and Delete work on the current row.
    editor.fences->setCurrentCell(7, 0);
    editor.ModifyClick();
    EXPECT_EQ(captions.last(), QStringLiteral("Modify Location"));
    EXPECT_EQ(cell(editor, 7, 1), QStringLiteral("Back yard"));
    EXPECT_TRUE(serverRecord(8).startsWith(QStringLiteral("NEWCO|Back yard|")));
    EXPECT_TRUE(serverRecord(8).endsWith(QStringLiteral("|310")));

    // The same row stays current after the No, so the second DeleteClick asks about the same
    // fence.
    dialogs().queueAnswer(DialogAnswer::No);
    editor.DeleteClick();
    EXPECT_EQ(editor.geo.size(), 8) << "kept when the despatcher says no";
    dialogs().queueAnswer(DialogAnswer::Yes);
    editor.DeleteClick();
    EXPECT_EQ(editor.geo.size(), 7);
    EXPECT_EQ(serverRecord(8), QString());
    EXPECT_EQ(editor.bridge->pending().last(), QStringLiteral("unplotFence('fence8');"));
    EXPECT_EQ(dialogs().shown().size(), 2u) << "the two questions, no error";
}

TEST_F(GeofenceEditorTest, FailuresKeepTheListAsTheServerHasIt)
{
    TFGeofence editor;
    editor.FormShow();
    editor.bridge->clearQueue();

    // Writing, rewriting and deleting fail; everything else, reads and append among them, goes
    // through. A new fence can therefore be given a number and still not be stored.
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("dd2"), [this](const devserver::Request &r) {
        const QString c = r.command().toLower();
        if (c == u"write" || c == u"rewrite" || c == u"delete")
            return devserver::Reply::zel(QStringLiteral("<dd2 status=\"FAILED\" description=\"disk full\"/>"));
        return data.dd2(r);
    });
    answerDialog(true, QStringLiteral("NEWCO"), QStringLiteral("Yard"), 300);
    editor.AddClick();
    EXPECT_EQ(editor.geo.size(), 7) << "a fence the server did not store is not shown";
    // The page must not draw a fence that has no record.
    EXPECT_TRUE(editor.bridge->pending().isEmpty());
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to add location: disk full")});

    dialogs().clear();
    editor.fences->setCurrentCell(0, 0);
    // The prepared answer is still NEWCO, Yard, 300, so the window has changes to undo when the
    // rewrite fails.
    editor.ModifyClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to add location: disk full")});
    EXPECT_EQ(editor.geo[0].name, QStringLiteral("Acme Dock 2")) << "the kept values are put back";
    EXPECT_EQ(editor.geo[0].gradius, 80);

    dialogs().clear();
    dialogs().queueAnswer(DialogAnswer::Yes);
    editor.DeleteClick();
    // The question comes first in the shown texts, so the error is the last.
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Unable to delete record\rdisk full"));
    EXPECT_EQ(editor.geo.size(), 7);
}

TEST_F(GeofenceEditorTest, DraggedFenceIsSavedAndIncompleteReportsIgnored)
{
    TFGeofence editor;
    editor.FormShow();
    // Row 0 holds fence number 2. Reports name a fence by its number, while saveItem holds its
    // row, so a report for fence2 sets saveItem to 0.
    ASSERT_EQ(editor.geo[0].id, 2);

    editor.FenceReported(TMapBridge::Params(QStringLiteral("id=fence2&lat=-33.5&lon=151.5&radius=null")));
    // With -1 no fence is waiting to be saved.
    EXPECT_EQ(editor.saveItem, -1);
    editor.FenceReported(TMapBridge::Params(QStringLiteral("id=fence99&lat=-33.5&lon=151.5&radius=10")));
    EXPECT_EQ(editor.saveItem, -1) << "no such fence";

    editor.FenceReported(TMapBridge::Params(QStringLiteral("id=fence2&lat=-33.5&lon=151.5&radius=150.2")));
    EXPECT_EQ(editor.saveItem, 0);
    // The list shows the new radius at once, 150.2 rounded up to 151, before anything is sent to
    // the server.
    EXPECT_EQ(cell(editor, 0, 2), QStringLiteral("151"));
    EXPECT_TRUE(editor.Timer1->isActive());
    // Called by hand in place of waiting for the timer; this is the step that writes the record.
    editor.Timer1Timer();
    EXPECT_EQ(serverRecord(2), QStringLiteral("ACME|Acme Dock 2|-33.500000|151.500000|151"));

    // Empties the server's file behind the editor's back, so the next save finds nothing to
    // update.
    data.isam(QStringLiteral("geofence"))->records.clear();
    editor.FenceReported(TMapBridge::Params(QStringLiteral("id=fence2&lat=-33.6&lon=151.5&radius=90")));
    editor.Timer1Timer();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Unable to find record to update")});
    EXPECT_EQ(editor.geo[0].gradius, 90) << "the page's values stay in memory";
}

// A page the browser loads again (its own Reload, a renderer that ends)
// starts empty and gets every fence at once, even while the timer holds a
// dragged fence to save rather than the fences to draw.
TEST_F(GeofenceEditorTest, EveryNewPageGetsEveryFence)
{
    maptest::UseSilentPages();
    TFGeofence editor;
    ASSERT_TRUE(maptest::LoadsAgain(*editor.Browser, [&] { editor.show(); }));
    ASSERT_EQ(editor.geo.size(), 7);
    // Leaves the timer with a save pending, so the reloads below happen while it is busy.
    editor.FenceReported(TMapBridge::Params(QStringLiteral("id=fence2&lat=-33.5&lon=151.5&radius=150")));
    ASSERT_EQ(editor.saveItem, 0);
    for (const maptest::PagePath &p : maptest::PagePaths(*editor.Browser)) {
        // Emptied before each reload, so the count below covers this one page.
        editor.bridge->clearQueue();
        ASSERT_TRUE(maptest::LoadsAgain(*editor.Browser, p.act)) << p.what;
        const QStringList sent = editor.bridge->pending();
        // One call for each fence, none missing and none sent twice.
        EXPECT_EQ(sent.size(), 7) << p.what << "\n" << sent.join(u'\n').toStdString();
        // The dragged fence must be drawn with the values now in memory, not those it was first
        // loaded with.
        EXPECT_TRUE(sent.contains(PlotFenceCall(editor.geo[0]))) << p.what;
    }
}

TEST(GeofenceReportTexts, TimesTitlesAndRows)
{
    // Whole hours without a leading zero, then two digits of minutes: 75 gives 1:15 and 5 gives
    // 0:05.
    const std::pair<int, const char *> onSite[] = {{5, "0:05"}, {75, "1:15"}, {600, "10:00"}, {0, "0:00"}};
    for (const auto &[minutes, text] : onSite)
        EXPECT_EQ(GeoTimeOnSite(minutes), QString::fromLatin1(text)) << minutes;
    EXPECT_EQ(GeoReportTitle(QDate(2021, 1, 7), true), QStringLiteral("Geofence Report for Jan 07 2021"));
    EXPECT_EQ(GeoReportTitle(QDate(2021, 1, 7), false), QStringLiteral("Geofence Report for 07 Jan 2021"));

    TGeo g;
    g.drno = 12;
    g.clno = QStringLiteral("ACME");
    g.name = QStringLiteral("Acme Warehouse");
    g.arrive = QDateTime(QDate(2021, 1, 7), QTime(7, 5));
    // The time on site comes from this field, so it shows even though no departure is set.
    g.minutes = 35;
    EXPECT_EQ(GeoRowTexts(g), (QStringList{"12", "ACME", "Acme Warehouse", "07:05", "", "0:35"}))
        << "no departure shows empty";
}

using GeofenceReportTest = GeofenceFixture;

TEST_F(GeofenceReportTest, TheDaysVisitsComeFromTheServer)
{
    devserver::GeofenceReportServer visits;
    visits.seed(QDate(2021, 1, 7));
    visits.install(server);
    CommandAnswerWith<QList<TGeo>> report = RunGeofenceReportRequest(QDate(2021, 1, 7));
    ASSERT_TRUE(report.accepted);
    const QList<TGeo> &items = report.value;
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(GeoRowTexts(items[1]), (QStringList{"7", "GLOBEX", "Globex Head Office", "08:10", "09:25", "1:15"}));
    // The fourth visit has no departure, which arrives as an invalid time and not as midnight.
    EXPECT_FALSE(items[3].leave.isValid());
    // The day goes out as year, month and day without separators.
    EXPECT_EQ(server.received().last().xmlText, QStringLiteral("<zel><geofence date=\"20210107\"/></zel>"));

    report = RunGeofenceReportRequest(QDate(2021, 1, 8));
    // An empty day is an accepted answer with no rows, which sets it apart from the failures
    // below.
    ASSERT_TRUE(report.accepted);
    EXPECT_TRUE(report.value.isEmpty()) << "a day without visits";

    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("geofence"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<geofence STATUS=\"FAILED\"><v drno=\"1\"/></geofence>"));
    });
    report = RunGeofenceReportRequest(QDate(2021, 1, 7));
    // Refused means that the server answered but not with success; the visit inside the FAILED
    // answer must not be taken. When the server hangs up there is no answer at all, so answered is
    // false.
    EXPECT_TRUE(report.refused());
    EXPECT_TRUE(report.value.isEmpty());
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("geofence"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    EXPECT_FALSE(RunGeofenceReportRequest(QDate(2021, 1, 7)).answered);
}

TEST_F(GeofenceEditorTest, TheMapViewAndPlaceOutliveTheWindow)
{
    {
        // Its own scope destroys this window before the next one is made, so what the second shows
        // must have been kept outside the window.
        TFGeofence editor;
        editor.FormShow();
        editor.bridge->setView({-33.8688123, 151.2092955, 13});
        editor.setGeometry(110, 120, 500, 340);
        emit editor.bridge->viewReported();
        // Moved once more after the view was reported, so that the place at closing differs from
        // the place at the report and the last check can tell them apart.
        editor.setGeometry(130, 140, 510, 350);
        editor.reject();
    }
    TFGeofence again;
    again.FormShow();
    const TMapBridge::View v = again.bridge->view();
    // Compared exactly: with the six decimals of the page calls the latitude would come back as
    // -33.868812.
    EXPECT_EQ(v.lat, -33.8688123) << "the centre is kept whole";
    EXPECT_EQ(v.lon, 151.2092955);
    EXPECT_EQ(v.zoom, 13);
    EXPECT_EQ(again.geometry(), QRect(130, 140, 510, 350)) << "the place at closing";
}

// However the splitter starts, the list shows its columns, "Radius (m)"
// last, without a sideways scroll, and the three buttons read whole.
TEST_F(GeofenceEditorTest, TheListAndItsButtonsShowWholeBesideTheMap)
{
    TFGeofence editor;
    editor.show();
    editor.resize(700, 500);
    // Lets the layout settle before anything is measured.
    QCoreApplication::processEvents();
    auto *splitter = editor.findChild<QSplitter *>();
    ASSERT_NE(splitter, nullptr);
    // The splitter does not go below the smallest width the list's side allows, so this gives the
    // narrowest list there can be.
    splitter->setSizes({10, 690}); // the despatcher drags the list as narrow as it goes
    QCoreApplication::processEvents();
    ASSERT_GT(editor.fences->rowCount(), 1);
    const QHeaderView *h = editor.fences->horizontalHeader();
    const int last = editor.fences->columnCount() - 1;
    EXPECT_EQ(editor.fences->horizontalHeaderItem(last)->text(), QStringLiteral("Radius (m)"));
    // A maximum of 0 means there is nothing to scroll to; the next check puts the right edge of
    // the last column inside the visible area.
    EXPECT_EQ(editor.fences->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(h->sectionViewportPosition(last) + h->sectionSize(last), editor.fences->viewport()->width());
    // A button narrower than its size hint would cut its caption.
    for (const QPushButton *b : {editor.btnAdd, editor.btnModify, editor.btnDelete})
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
}
