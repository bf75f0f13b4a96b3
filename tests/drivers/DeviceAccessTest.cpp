/*
 * Checks how the devices that use the firm's apps are listed, edited, exported and looked up
 * again. The first group of tests gives literal replies and records to free functions, with no
 * window or server, so parsing, sorting and cell text can be judged alone. The later group drives
 * a real window against two in-process servers: the device service answers list, save and history
 * posts, and the board server keeps the despatch users file. State passes through process-wide
 * places, namely the configuration tables, the settings key and the recorder of dialogs, so a test
 * sets or clears these before the step it judges. Most window tests act on the window first and
 * then compare what the peer received, what the file holds and what the dialogs said.
 */
#include "board/FormEscape.h"
#include "devserver/BoardServer.h"
#include "devserver/DevSite.h"
#include "devserver/DevicePeer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DriverDevicesServer.h"
#include "drivers/DeviceAccessOnFile.h"
#include "drivers/DeviceAccessRequests.h"
#include "drivers/DeviceAccessRules.h"
#include "drivers/Screens/TFDeviceAccess.h"
#include "drivers/Screens/TFDeviceHistory.h"
#include "link/UnansweredJournal.h"
#include "link/Globals.h"
#include "link/IosTools.h"
#include "link/LayoutOptions.h"
#include "platform/Shell.h"
#include "support/ModalWatch.h"
#include "support/SeededServer.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

using corvane::test::dialogs;
using deviceaccess::Tab;

namespace {

// Fills the three tables that turn a configuration's file name into the name shown: drivers' apps,
// sales apps and despatch apps. It has to run before a device list is read or the window is
// filled, since the tests expect names such as "iPhone" for iphone.cfg and these come from nowhere
// else.
void loadConfigTables()
{
    pugi::xml_document doc;
    doc.load_string("<o><ios><t name='iPhone' filename='iphone.cfg'/><t name='Android' filename='android.cfg'/></ios>"
                    "<s><t name='Sales tablet' filename='sales.cfg'/></s>"
                    "<d><t name='Despatch tablet' filename='despatch.cfg'/></d></o>");
    const pugi::xml_node o = doc.document_element();
    InitIOSTypes(o.child("ios").first_child());
    InitIOSSTypes(o.child("s").first_child());
    InitIOSDTypes(o.child("d").first_child());
}

// Keeps the order of the devices, so a comparison with a literal list checks both which devices
// are there and how they are ordered.
QStringList deviceIds(const std::vector<TDevice> &devices)
{
    QStringList out;
    for (const TDevice &d : devices)
        out << d.id;
    return out;
}

// Builds a device from literals, with the trailing fields left out where a test does not care for
// them. The default lastUsed is an invalid QDateTime, which is how a device that was never used is
// represented, and a number of 0 means no driver.
TDevice makeDevice(const char *id, int number, const char *unit, const char *name = "", const char *config = "",
               const char *status = "", const QDateTime &lastUsed = QDateTime(), const char *ver = "")
{
    TDevice d;
    d.id = QString::fromLatin1(id);
    d.number = number;
    d.unitID = QString::fromLatin1(unit);
    d.name = QString::fromLatin1(name);
    d.config = QString::fromLatin1(config);
    d.status = QString::fromLatin1(status);
    d.lastUsed = lastUsed;
    d.ver = QString::fromLatin1(ver);
    return d;
}

}

TEST(DeviceAccessRules, ListSortsAppsOntoTheirTabsAndNamesTheirConfigurations)
{
    loadConfigTables();
    const QString reply = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<devices>"
        "<device id='1' type='iOS' driverNumber='12' driverName='Ann' unitid='U1' status='confirmed' configfile='IPHONE.CFG' lastUsed='07/01/2021 14:30'/>"
        "<device id='2' type='BrelvinDespatch iOS' unitid='U2' status='confirmed' configfile='despatch.cfg'/>"
        "<device id='3' type='BrelvinDespatch' unitid='U3' status='pending' configfile='android.cfg'/>"
        "<device id='4' type='brelvinsales' unitid='U4' status='confirmed' configfile='sales.cfg'/>"
        "<device id='5' type='Android' unitid='U5' status='Deleted' configfile='android.cfg'/>"
        "<device id='6' type='Android' unitid='U6' status='pending' configfile='unknown.cfg' lastUsed='00/00/0000 00:00'/>"
        "</devices>");

    // With the flag false, device 5 is dropped although its status is spelled "Deleted" with a
    // capital, so the drivers' list is 1 and 6.
    deviceaccess::DeviceLists lists;
    ASSERT_EQ(deviceaccess::ReadDeviceList(reply, false, lists), deviceaccess::ListOutcome::Listed);
    EXPECT_EQ(deviceIds(lists.devices), QStringList({"1", "6"}));
    EXPECT_EQ(deviceIds(lists.despdevices), QStringList({"2", "3"}));
    EXPECT_EQ(deviceIds(lists.repdevices), QStringList({"4"}));
    EXPECT_EQ(lists.devices[0].config, "iPhone");
    EXPECT_EQ(lists.devices[0].number, 12);
    // The service writes the day first: 07/01/2021 14:30 is 7 January, not 1 July. The zero date
    // of device 6 fails to parse and leaves an invalid time, which the rest of the code reads as
    // never used.
    EXPECT_EQ(lists.devices[0].lastUsed, QDateTime(QDate(2021, 1, 7), QTime(14, 30)));
    EXPECT_EQ(lists.devices[1].config, "");
    EXPECT_FALSE(lists.devices[1].lastUsed.isValid());
    EXPECT_EQ(lists.despdevices[0].config, "Despatch tablet");
    // Without a platform suffix it is no despatch app: its file is named as a driver's.
    EXPECT_EQ(lists.despdevices[1].config, "Android");
    EXPECT_EQ(lists.repdevices[0].config, "Sales tablet");

    // Read again with the flag true, device 5 comes back between 1 and 6: the list follows the
    // order of the reply, and deleted devices are not gathered at its end.
    deviceaccess::DeviceLists all;
    deviceaccess::ReadDeviceList(reply, true, all);
    EXPECT_EQ(deviceIds(all.devices), QStringList({"1", "5", "6"}));

    // A well-formed reply without devices is Empty, while an empty string or markup that is cut
    // off is Unreadable. The two must stay apart, as one is a firm with no devices and the other a
    // failed request.
    const struct {
        const char *reply;
        deviceaccess::ListOutcome outcome;
    } odd[] = {
        {"<?xml version='1.0'?><devices/>", deviceaccess::ListOutcome::Empty},
        {"", deviceaccess::ListOutcome::Unreadable},
        {"<html><body>Server error</body>", deviceaccess::ListOutcome::Unreadable},
        // An answer that starts with its root loses nothing.
        {"<devices><device id='9' type='iOS'/></devices>", deviceaccess::ListOutcome::Listed},
    };
    for (const auto &c : odd) {
        deviceaccess::DeviceLists l;
        EXPECT_EQ(deviceaccess::ReadDeviceList(QString::fromLatin1(c.reply), false, l), c.outcome) << c.reply;
    }
}

// The three devices are made so that ties occur: a and b share driver 7, and b and c share a
// configuration and a status that differ only in case. By Config, "Android" and "android" tie, so
// driver 2 puts c before b, and "iPhone" comes last: c, b, a.
TEST(DeviceAccessRules, DriversSortByEachColumnWithTheirTieBreaks)
{
    const QDateTime early(QDate(2021, 1, 5), QTime(9, 0));
    const QDateTime late(QDate(2021, 1, 7), QTime(9, 0));
    const std::vector<TDevice> devices = {
        makeDevice("a", 7, "u-c", "zed", "iPhone", "pending", late, "4.1"),
        makeDevice("b", 7, "U-A", "Amy", "Android", "confirmed", QDateTime(), "4.2"),
        makeDevice("c", 2, "u-b", "bob", "android", "Confirmed", early, "3.0"),
    };
    const struct {
        int column;
        QStringList order;
    } cases[] = {
        {0, {"b", "c", "a"}}, // Device ID, without regard to case
        {1, {"c", "b", "a"}}, // Driver, then Device ID for the same driver
        {2, {"b", "c", "a"}},
        {3, {"a", "b", "c"}}, // all empty: kept as they came
        {4, {"c", "b", "a"}}, // Config, then as Driver
        {5, {"c", "b", "a"}}, // Status, then as Driver
        {6, {"b", "c", "a"}}, // never used first
        {7, {"c", "a", "b"}},
    };
    for (const auto &c : cases) {
        // Sorts a fresh copy for every column. Column 3 has nothing to compare and must keep the
        // given order, which could not be checked on a list that an earlier case had already
        // rearranged.
        std::vector<TDevice> sorted = devices;
        deviceaccess::SortDevices(sorted, c.column);
        EXPECT_EQ(deviceIds(sorted), c.order) << "column " << c.column;
    }
}

// The number 0 and an invalid time are shown as empty text, never as "0" or a made-up date, both
// in the grid and in the export.
TEST(DeviceAccessRules, CellsAndExportRowsShowNothingForNoDriverAndNeverUsed)
{
    const TDevice never = makeDevice("a", 0, "U1", "Ann", "iPhone", "pending");
    EXPECT_EQ(deviceaccess::CellText(Tab::Drivers, never, 1), "");
    EXPECT_EQ(deviceaccess::CellText(Tab::Drivers, never, 6), "");
    // An export row has eight fields, with the last use split into a date and a time. A device
    // never used still yields both as empty strings, so the columns stay aligned with their
    // headings.
    EXPECT_EQ(deviceaccess::ExportRow(never), QStringList({"U1", "", "Ann", "", "iPhone", "pending", "", ""}));

    const TDevice used = makeDevice("b", 12, "U2", "Bo", "Android", "confirmed", QDateTime(QDate(2021, 1, 7), QTime(14, 5)));
    // mid(6) takes the last two fields. The date is written year first and the time with two
    // digits, so five past two is "14:05".
    EXPECT_EQ(deviceaccess::ExportRow(used).mid(6), QStringList({"2021-01-07", "14:05"}));
    // What a column number means depends on the tab. For the same device, column 2 is the name on
    // the despatch tab but the status on the sales tab, and column 1 of the despatch tab is empty
    // although the device has number 12.
    EXPECT_EQ(deviceaccess::CellText(Tab::Despatch, used, 1), "");
    EXPECT_EQ(deviceaccess::CellText(Tab::Despatch, used, 2), "Bo");
    EXPECT_EQ(deviceaccess::CellText(Tab::SalesReps, used, 2), "confirmed");
}

// Events may hang directly under the root or inside a list element, and both shapes are read. The
// status decides first: "failed" is Refused, and so is an empty reply, unlike in ReadDeviceList,
// where empty text is Unreadable. Here Unreadable is left for text whose tags do not match.
TEST(DeviceAccessRules, HistoryTakesEventsFromTheRootOrItsList)
{
    const struct {
        const char *reply;
        deviceaccess::HistoryOutcome outcome;
        int events;
    } cases[] = {
        {"<?xml version='1.0'?><r status='success'><event timestamp='t1' operator='anna' driverNumber='12' "
         "driverName='Ann' configfile='a.cfg'/><event timestamp='t2'/></r>",
         deviceaccess::HistoryOutcome::Listed, 2},
        {"<?xml version='1.0'?><r status='success'><list><event timestamp='t1'/></list></r>", deviceaccess::HistoryOutcome::Listed, 1},
        {"<?xml version='1.0'?><r status='failed'/>", deviceaccess::HistoryOutcome::Refused, 0},
        {"", deviceaccess::HistoryOutcome::Refused, 0},
        {"<?xml version='1.0'?><r>success</x>", deviceaccess::HistoryOutcome::Unreadable, 0},
    };
    for (const auto &c : cases) {
        std::vector<DeviceEvent> events;
        EXPECT_EQ(deviceaccess::ReadHistory(QString::fromLatin1(c.reply), events), c.outcome) << c.reply;
        EXPECT_EQ(int(events.size()), c.events) << c.reply;
    }
    // The loop only counts events, so the first reply is read once more to check that the operator
    // and the configuration file reach the right fields.
    std::vector<DeviceEvent> events;
    deviceaccess::ReadHistory(QString::fromLatin1(cases[0].reply), events);
    EXPECT_EQ(events[0].op, "anna");
    EXPECT_EQ(events[0].configfile, "a.cfg");
}

// ReadUsers takes the node that contains the zel element, skips what stands before it and accepts
// its children whatever their element name, so the person counts as the second user. Attributes
// that are missing read as empty.
TEST(DeviceAccessRules, UsersFileReadsFromTheFirstZelAndWritesWhole)
{
    pugi::xml_document reply;
    reply.load_string("<xml filename='despatchUsers.xml'><other/><zel><user user='depot' password='p&amp;w' customers='A,B' "
                      "drivers='1,2'/><person user='x'/></zel></xml>");
    const std::vector<TUser> users = deviceaccess::ReadUsers(reply.document_element());
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].password, "p&w");
    EXPECT_EQ(users[0].customers, "A,B");
    EXPECT_EQ(users[1].user, "x");

    // Writes the users out and reads them back to show that nothing is lost. The written zel is
    // copied under a new outer element because ReadUsers looks for zel below the node it is given,
    // not at that node itself.
    pugi::xml_document file;
    deviceaccess::WriteUsers(users, file.append_child("zel"));
    pugi::xml_document again;
    again.append_child("xml").append_copy(file.document_element());
    const std::vector<TUser> back = deviceaccess::ReadUsers(again.document_element());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].drivers, "1,2");
    EXPECT_EQ(back[1].user, "x");
    // A null node, such as the root of a document that did not parse, gives no users and does not
    // fail.
    EXPECT_TRUE(deviceaccess::ReadUsers(pugi::xml_node()).empty());
}

// A proxy from the system wins even when the window's boxes are filled. Without one, the boxes
// count only if both server and port have text. A port that is no number falls back to 8080, so
// "eighty" still gives a proxy, while an empty port gives none.
TEST(DeviceAccessRules, ProxyIsTheSystemsElseTheWindowsWhenBothAreFilled)
{
    const QNetworkProxy system(QNetworkProxy::HttpProxy, QStringLiteral("sys.example"), 3128);
    const QNetworkProxy none(QNetworkProxy::NoProxy);
    const struct {
        // The cases hold references to the two proxies above, which outlive the table.
        const QNetworkProxy &system;
        const char *server, *port;
        QNetworkProxy::ProxyType type;
        const char *host;
        int portNumber;
    } cases[] = {
        {system, "proxy.example", "8000", QNetworkProxy::HttpProxy, "sys.example", 3128},
        {none, "proxy.example", "8000", QNetworkProxy::HttpProxy, "proxy.example", 8000},
        {none, "proxy.example", "eighty", QNetworkProxy::HttpProxy, "proxy.example", 8080},
        {none, "proxy.example", "", QNetworkProxy::NoProxy, "", 0},
        {none, "", "8000", QNetworkProxy::NoProxy, "", 0},
    };
    for (const auto &c : cases) {
        const QNetworkProxy p = DeviceServiceProxy(c.system, QString::fromLatin1(c.server), QString::fromLatin1(c.port));
        EXPECT_EQ(p.type(), c.type) << c.server << ":" << c.port;
        // Host and port are compared only where a proxy is expected; for NoProxy the type alone
        // says everything.
        if (c.type == QNetworkProxy::HttpProxy) {
            EXPECT_EQ(p.hostName(), QString::fromLatin1(c.host));
            EXPECT_EQ(p.port(), c.portNumber);
        }
    }
}

// The development site's device service names each of its drivers as the
// board does, in the list and in the history alike.
TEST(DevelopmentSiteDevices, NameTheDriversAsTheBoardDoes)
{
    // The site is started with its HTTP services switched on, as devices() is checked for null
    // before anything is read through it.
    devserver::DevSite site;
    devserver::DevSiteOptions options;
    options.plan.jobs = 20;
    options.plan.drivers = 12;
    options.httpServices = true;
    QString error;
    ASSERT_TRUE(site.start(options, &error)) << error.toStdString();
    ASSERT_NE(site.devices(), nullptr);
    // Maps a driver's number to the name the board shows, the first name, a space and the surname,
    // taken from the despatch lists of the same site.
    std::map<int, QString> board;
    for (const devserver::ListRecord &d : site.despatchLists().drivers())
        board[d.number(QStringLiteral("dr_number"))] =
            d.value(QStringLiteral("dr_fname")) + QLatin1Char(' ') + d.value(QStringLiteral("dr_sname"));
    // Counts the devices that were really compared. Devices whose number is not on the board are
    // skipped, so without the check for at least five after the loop, a site with no matching
    // driver would pass with nothing tested.
    int named = 0;
    for (const devserver::DevicePeer::Device &device : site.devices()->devices()) {
        if (!board.count(device.driverNumber))
            continue;
        ++named;
        EXPECT_EQ(device.driverName, board[device.driverNumber]) << device.id.toStdString();
    }
    EXPECT_GE(named, 5);
    // The history carries the driver number as text where the device list has an integer, hence
    // the comparison with "101". Events without that driver are passed over.
    for (const devserver::DevicePeer::Event &e : site.devices()->history(QStringLiteral("a101")))
        if (e.driverNumber == QLatin1String("101")) {
            EXPECT_EQ(e.driverName, board[101]);
        }
}

// The window against the development server's device service and its users file.
class DeviceAccessWindowTest : public ::testing::Test, protected SeededServer {
protected:
    // The order matters: the peer is seeded and listening before its address goes into the
    // settings, and the settings are in place before a test opens a window. The company number 12
    // is the one the list request is expected to carry.
    void SetUp() override
    {
        loadConfigTables();
        __global_devicecompanyid = 12;
        peer.seed();
        ASSERT_TRUE(peer.listen());
        BrelvinKey().writeString(QStringLiteral("DeviceServiceURL"), peer.url());
        ASSERT_TRUE(startSeededServer(QDate(2021, 1, 7), [this] {
            board.install(server);
            // The seeded file puts "depot" at row 0 and "acme" at row 1, and the tests of the
            // users tab count on these positions.
            files.setUsersFile(QStringLiteral("<zel><user user='depot' password='s3cret' customers='ACME' drivers='101'/>"
                                              "<user user='acme' password='pw' customers='ACME,BETA' drivers=''/></zel>"));
            files.install(server, &board, nullptr);
        }));
    }
    // The opener is process-wide, and the export test installs one that refers to a local
    // variable. Resetting it here keeps a later test from calling into a frame that is gone.
    void TearDown() override
    {
        platform::Shell::setOpener(nullptr);
        stopSeededServer();
    }

    // Gives the position of a device in the drivers' list, which the tests use as the row of the
    // drivers' grid. It holds only until the next sort or refresh, so it is asked for again after
    // either. A device that is not listed gives -1, which makes an invalid model index.
    int rowOf(const TFDeviceAccess &w, const QString &id)
    {
        const std::vector<TDevice> &list = w.lists().devices;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return int(i);
        return -1;
    }

    devserver::DevicePeer peer;
    devserver::BoardServer board;
    devserver::DriverDevicesServer files;
};

// With no account in the settings, the window signs in with a built-in one, sent as HTTP Basic
// authorization. Opening the window makes exactly one post, and that single reply fills all three
// lists.
TEST_F(DeviceAccessWindowTest, ListsTheFirmsDevicesWithTheServicesAccount)
{
    TFDeviceAccess w;
    w.FormShow();

    ASSERT_EQ(peer.posts().size(), 1u);
    EXPECT_TRUE(peer.posts()[0].path.endsWith("ios/maintain/list.php"));
    EXPECT_EQ(peer.posts()[0].authorization, "Basic " + QByteArray("zel:upd20481").toBase64());
    EXPECT_EQ(peer.posts()[0].fields.value("company"), "12");
    // The deleted device waits for "Show Deleted"; the other firm's never shows.
    EXPECT_EQ(w.lists().devices.size(), 7u);
    EXPECT_EQ(w.lists().repdevices.size(), 2u);
    EXPECT_EQ(w.lists().despdevices.size(), 2u);
    EXPECT_EQ(w.driversGrid->model()->rowCount(), 7);
    EXPECT_TRUE(dialogs().shown().empty());
    // The first row is chosen as if clicked.
    const TDevice &first = w.lists().devices[0];
    // The boxes are compared before the refresh below, since first refers into the list that the
    // refresh fills anew.
    EXPECT_EQ(w.nameEdit->text(), first.name);
    EXPECT_EQ(w.numberEdit->text(), QString::number(first.number));
    EXPECT_EQ(w.statusBox->currentText(), first.status);

    // Ticking the box and refreshing brings in the one deleted device, so 7 becomes 8.
    w.showDeleted->setChecked(true);
    w.RefreshClick();
    EXPECT_EQ(w.lists().devices.size(), 8u);

    // Sorted by driver, the device without one comes first, as its number 0 is less than 101, yet
    // its cell is empty.
    w.SortByColumn(1);
    EXPECT_EQ(w.driversGrid->model()->index(0, 1).data().toString(), "");      // no driver
    EXPECT_EQ(w.driversGrid->model()->index(1, 1).data().toString(), "101");
}

// The first window shows that an account in the settings replaces the built-in one. Then the peer
// is given another password while the settings stay, so the second window is refused.
TEST_F(DeviceAccessWindowTest, TheAccountComesFromTheSettingsAndARefusalClosesTheWindow)
{
    BrelvinKey().writeString(QStringLiteral("UpdateUser"), QStringLiteral("ops"));
    BrelvinKey().writeString(QStringLiteral("UpdatePassword"), QStringLiteral("abc12345"));
    peer.setCredentials(QStringLiteral("ops"), QStringLiteral("abc12345"));
    {
        TFDeviceAccess w;
        w.FormShow();
        EXPECT_EQ(w.lists().devices.size(), 7u);
    }
    peer.setCredentials(QStringLiteral("ops"), QStringLiteral("other999"));
    TFDeviceAccess w;
    // The window is shown before it loads, so that finding it hidden afterwards proves the refusal
    // closed it. A window never shown would pass that check for the wrong reason.
    w.show();
    w.FormShow();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Failed to get devices list"}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// Goes through the three ends a save can have: stored, refused by the service, and no connection.
// Only the first changes the list and empties the boxes; the other two leave both alone so the
// operator can try again.
TEST_F(DeviceAccessWindowTest, SaveSendsTheBoxesAndKeepsWhatTheServiceStored)
{
    TFDeviceAccess w;
    w.FormShow();
    const int row = rowOf(w, "a103");
    ASSERT_GE(row, 0);
    // Making a row current is enough to fill the boxes, as a click would. The number is then typed
    // with spaces around it, and the post must carry plain "131".
    w.driversGrid->setCurrentIndex(w.driversGrid->model()->index(row, 0));
    EXPECT_EQ(w.configBox->currentIndex(), -1); // "pending" without a configuration
    w.numberEdit->setText(QStringLiteral(" 131 "));
    w.nameEdit->setText(QStringLiteral("Chloe T"));
    w.statusBox->setCurrentText(QStringLiteral("confirmed"));
    w.SaveClick();

    const devserver::DevicePeer::Post &post = peer.posts().back();
    EXPECT_TRUE(post.path.endsWith("ios/maintain/update.php"));
    EXPECT_EQ(post.fields.value("id"), "a103");
    EXPECT_EQ(post.fields.value("configfile"), "");
    EXPECT_EQ(post.fields.value("driver"), "131") << "the number as read";
    EXPECT_EQ(post.fields.value("name"), "Chloe T");
    EXPECT_EQ(post.fields.value("status"), "confirmed");
    EXPECT_EQ(post.fields.value("optr"), "anna");
    // The row is looked up by id again, because the list may have changed with the save.
    const TDevice &saved = w.lists().devices[size_t(rowOf(w, "a103"))];
    EXPECT_EQ(saved.number, 131);
    EXPECT_EQ(saved.status, "confirmed");
    EXPECT_TRUE(w.nameEdit->text().isEmpty());

    // A device the service does not know: nothing changes here, the answer
    // is said and the boxes keep what was typed.
    const int other = rowOf(w, "a104");
    // Changes the id on the service's side only. The window still sends a104, which the service no
    // longer has, and so it answers with a failure.
    peer.devices()[3].id = QStringLiteral("gone");
    w.driversGrid->setCurrentIndex(w.driversGrid->model()->index(other, 0));
    w.nameEdit->setText(QStringLiteral("Renamed"));
    w.configBox->setCurrentText(QStringLiteral("Android"));
    w.SaveClick();
    // The box shows the name "Android" but the post carries android.cfg, so the table is used here
    // in the opposite direction to reading the list. With nothing chosen, as in the first save,
    // the field is sent empty.
    EXPECT_EQ(peer.posts().back().fields.value("configfile"), "android.cfg");
    EXPECT_EQ(w.lists().devices[size_t(rowOf(w, "a104"))].name, "Dev Patel");
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Failed to save the device\rfailed: no such device"}));
    EXPECT_EQ(w.nameEdit->text(), "Renamed");

    // A post that reaches nobody says so and keeps the boxes.
    dialogs().clear();
    peer.close();
    w.driversGrid->setCurrentIndex(w.driversGrid->model()->index(other, 0));
    w.nameEdit->setText(QStringLiteral("Kept"));
    w.SaveClick();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // Only the start of the text is compared, since the rest depends on how the connection failed.
    EXPECT_TRUE(dialogs().shown()[0].text.startsWith("Failed to save the device"));
    EXPECT_EQ(w.nameEdit->text(), "Kept");
}

// A click on a row fills the boxes with that row's device, Number and Name
// together, whatever the window went through before; a new order keeps the
// chosen device chosen, so Save changes the device the boxes show.
TEST_F(DeviceAccessWindowTest, AClickFillsNumberAndNameOfTheRowsDeviceAndANewOrderKeepsItChosen)
{
    TFDeviceAccess w;
    w.show();
    w.FormShow();
    // Sends a real mouse press to the grid's viewport, where an item view takes its mouse events,
    // at the middle of the name cell. The row is worked out at the time of the click, so it stays
    // right after a sort.
    const auto click = [&](const char *id) {
        const QRect cell = w.driversGrid->visualRect(w.driversGrid->model()->index(rowOf(w, id), 2));
        QTest::mouseClick(w.driversGrid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Clicks the middle of a column's heading, so the sort goes through the header's own handling
    // and not through a direct call.
    const auto sortBy = [&](int column) {
        QHeaderView *h = w.driversGrid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    };
    // Refers to the peer's own record, so the name compared in the loop is what the service holds
    // at that moment. The id is checked first because the position depends on the seeded order.
    const devserver::DevicePeer::Device &a103 = peer.devices()[2];
    ASSERT_EQ(a103.id, "a103");
    const struct {
        const char *before;
        std::function<void()> act;
    } cases[] = {
        {"nothing", [] {}},
        {"the same row clicked", [&] { click("a103"); }},
        {"a sort by name", [&] { sortBy(2); }},
        {"a sort by driver", [&] { sortBy(1); }},
        {"a Save that emptied the boxes", [&] {
             click("a101");
             QTest::mouseClick(w.saveButton, Qt::LeftButton);
             // A failed ASSERT inside this function leaves only the function, not the test; the
             // checks in the loop still run after it.
             ASSERT_TRUE(w.nameEdit->text().isEmpty());
         }},
        {"another tab's row", [&] {
             // Chooses a row on the sales tab and comes back, so the window has dealt with a
             // choice on another grid before a103 is clicked again.
             w.tabs->setCurrentIndex(int(Tab::SalesReps));
             w.repsGrid->setCurrentIndex(w.repsGrid->model()->index(0, 0));
             w.tabs->setCurrentIndex(int(Tab::Drivers));
         }},
        {"a refresh", [&] { QTest::mouseClick(w.refreshButton, Qt::LeftButton); }},
    };
    // All cases run on the same window, one after another, and carry its state along. The second
    // case, for instance, starts with a103 already chosen by the first, so its click lands on the
    // row that is current.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        c.act();
        click("a103");
        EXPECT_EQ(w.numberEdit->text(), "103");
        EXPECT_EQ(w.nameEdit->text(), a103.driverName);
        EXPECT_EQ(w.statusBox->currentText(), "pending");
    }

    // Chosen, edited, then the grid sorted: the edits stay and Save takes them to that device.
    click("a102");
    // Selecting everything first makes the typed text replace the old name. The sort then moves
    // the rows while the edit is unsaved, and the save must still go to a102 and not to whichever
    // device now stands at the old row.
    w.nameEdit->selectAll();
    QTest::keyClicks(w.nameEdit, "Ben O");
    sortBy(2);
    EXPECT_EQ(w.nameEdit->text(), "Ben O");
    QTest::mouseClick(w.saveButton, Qt::LeftButton);
    EXPECT_EQ(peer.posts().back().fields.value("id"), "a102");
    EXPECT_EQ(peer.posts().back().fields.value("name"), "Ben O");
    EXPECT_EQ(peer.devices()[1].driverName, "Ben O");

    // A chosen device the refresh no longer lists leaves nothing chosen.
    click("a104");
    // Marked deleted on the service, a104 is left out of the next list because "Show Deleted" is
    // not ticked.
    peer.devices()[3].status = QStringLiteral("deleted");
    QTest::mouseClick(w.refreshButton, Qt::LeftButton);
    EXPECT_TRUE(w.numberEdit->text().isEmpty());
    EXPECT_TRUE(w.nameEdit->text().isEmpty());
    // Counted after the refresh, which makes a post of its own. A save with nothing chosen must
    // then add none, and it says nothing either.
    const size_t posts = peer.posts().size();
    QTest::mouseClick(w.saveButton, Qt::LeftButton);
    EXPECT_EQ(peer.posts().size(), posts);
    EXPECT_TRUE(dialogs().shown().empty());
}

// Rows chosen and the boxes they fill clicked into are no work of the
// despatcher's: Escape closes the window. A name typed is: Escape asks, and
// No keeps it as typed with the keys still going to it.
TEST_F(DeviceAccessWindowTest, EscapeClosesTheWindowOrAsksWhenANameWasTyped)
{
    // The Escape handling is installed for this test and taken out again at its end.
    formescape::Install();
    // Shows the window, waits until it is active so that clicks can move the keyboard focus, and
    // then does everything that fills boxes without typing: clicks into two boxes, two rows
    // chosen, and one step down by key. None of this may count as unsaved work.
    const auto open = [this](TFDeviceAccess &w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.FormShow();
        const auto click = [&](QWidget *on, const QPoint &at) { QTest::mouseClick(on, Qt::LeftButton, {}, at); };
        click(w.numberEdit, w.numberEdit->rect().center());
        for (const char *id : {"a102", "a103"})
            click(w.driversGrid->viewport(), w.driversGrid->visualRect(w.driversGrid->model()->index(rowOf(w, id), 2)).center());
        click(w.nameEdit, w.nameEdit->rect().center());
        QTest::keyClick(w.driversGrid, Qt::Key_Down);
    };
    {
        TFDeviceAccess w;
        open(w);
        dialogs().clear();
        QTest::keyClick(w.nameEdit, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(dialogs().shownTexts().isEmpty());
    }
    TFDeviceAccess w;
    open(w);
    w.nameEdit->setFocus();
    w.nameEdit->selectAll();
    QTest::keyClicks(w.nameEdit, QStringLiteral("Ben O"));
    dialogs().clear();
    // The answer is queued before the key is pressed, because the question is asked and answered
    // while that key press is being handled.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    QTest::keyClick(w.nameEdit, Qt::Key_Escape);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{formescape::CloseQuestion()});
    ASSERT_TRUE(w.isVisible());
    // These letters are added without selecting or clicking anything. "Ben O" followed by "rien"
    // gives "Ben Orien" only if the text was neither restored nor selected while the question was
    // up.
    QTest::keyClicks(w.nameEdit, QStringLiteral("rien"));
    EXPECT_EQ(w.nameEdit->text(), QStringLiteral("Ben Orien"));
    // Saved, the work is the server's: the emptied boxes hold none of his.
    QTest::mouseClick(w.saveButton, Qt::LeftButton);
    ASSERT_TRUE(w.nameEdit->text().isEmpty());
    dialogs().clear();
    QTest::keyClick(w.nameEdit, Qt::Key_Escape);
    EXPECT_TRUE(dialogs().shownTexts().isEmpty()) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_FALSE(w.isVisible());
    formescape::Remove();
}

// Compares what the history window lists for a101, in the order listed, as operator and driver
// number: first with no driver, then given to 101.
TEST_F(DeviceAccessWindowTest, HistoryListsTheDevicesChanges)
{
    TFDeviceAccess w;
    w.FormShow();
    w.driversGrid->setCurrentIndex(w.driversGrid->model()->index(rowOf(w, "a101"), 0));
    QStringList rows;
    // The watch is set up before the click because ShowHistoryClick does not return until the
    // modal window closes. The callback collects the rows and then rejects the window, without
    // which the test would wait for ever.
    ModalWatch<TFDeviceHistory> watch([&rows](TFDeviceHistory &h) {
        for (int i = 0; i < h.list->topLevelItemCount(); ++i)
            rows << h.list->topLevelItem(i)->text(1) + "/" + h.list->topLevelItem(i)->text(2);
        h.reject();
    });
    w.ShowHistoryClick();
    EXPECT_EQ(rows, QStringList({"despatch/0", "despatch/101"}));
    EXPECT_EQ(peer.posts().back().fields.value("id"), "a101");
    EXPECT_TRUE(peer.posts().back().path.endsWith("ios/maintain/listOperatorLog.php"));
}

// Exports after a sort by driver, so the sheet must follow the order on screen: the headings are
// row 1, the device without a driver is row 2 and driver 101 is row 3.
TEST_F(DeviceAccessWindowTest, ExportWritesTheDriversTabAsShown)
{
    QString opened;
    // Takes the file's path in place of opening the sheet in another program, and returns true as
    // if that had worked.
    platform::Shell::setOpener([&opened](const QUrl &url) {
        opened = url.toLocalFile();
        return true;
    });
    TFDeviceAccess w;
    w.FormShow();
    w.SortByColumn(1);
    w.ExportExcelClick();
    const corvane::test::XlsxSheet sheet = corvane::test::readXlsx(opened);
    // The file is removed once it has been read and before the checks, so a failed check leaves
    // nothing behind.
    QFile::remove(opened);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text("A1"), "Device ID");
    EXPECT_EQ(sheet.text("H1"), "Last Used Time");
    EXPECT_TRUE(sheet.cells.value("A1").bold);
    EXPECT_EQ(sheet.text("A2"), "U-A106");
    EXPECT_EQ(sheet.text("B3"), "101");
    EXPECT_EQ(sheet.text("G5"), ""); // a103 was never used
    EXPECT_FALSE(sheet.has("I2"));   // the version stays out
}

// Follows one list through modify, add, delete, reopening and a refused save, checking both the
// list and the server's file after the changes. Every change is written at once, as this tab hides
// the Save button.
TEST_F(DeviceAccessWindowTest, DespatchUsersAreEditedAndWrittenAtOnceWithPasswordsMasked)
{
    TFDeviceAccess w;
    w.FormShow();
    w.tabs->setCurrentIndex(3);
    // The window is never shown here, so isVisible() would be false for any button. isVisibleTo()
    // tells whether the button would appear if the window did.
    EXPECT_FALSE(w.saveButton->isVisibleTo(&w));
    EXPECT_FALSE(w.refreshButton->isVisibleTo(&w));
    ASSERT_EQ(w.usersList->count(), 2);
    EXPECT_EQ(w.passwordEdit->echoMode(), QLineEdit::Password);

    w.usersList->setCurrentRow(0);
    EXPECT_EQ(w.userEdit->text(), "depot");
    EXPECT_EQ(w.customersEdit->text(), "ACME");
    // Only the name is changed. The password box is left alone, and the file must still hold the
    // password the user had.
    w.userEdit->setText(QStringLiteral("depot2"));
    w.ModifyUserClick();
    EXPECT_EQ(w.usersList->item(0)->text(), "depot2");
    EXPECT_TRUE(files.usersFile().contains("user=\"depot2\""));
    EXPECT_TRUE(files.usersFile().contains("password=\"s3cret\""));

    w.userEdit->setText(QStringLiteral("night"));
    w.passwordEdit->setText(QStringLiteral("n1ght"));
    w.AddUserClick();
    EXPECT_TRUE(w.userEdit->text().isEmpty());
    EXPECT_EQ(w.usersList->count(), 3);
    // Three users are listed now, and row 1 is still "acme". With Yes queued the delete goes
    // through, which leaves "depot2" and "night".
    w.usersList->setCurrentRow(1);
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    w.DeleteUserClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Delete the despatch user \"acme\"?"}));
    dialogs().clear();
    EXPECT_EQ(w.users().size(), 2u);
    EXPECT_FALSE(files.usersFile().contains("\"acme\""));
    EXPECT_TRUE(files.usersFile().contains("\"night\""));

    // Opening the tab again reads the file as the server keeps it.
    w.tabs->setCurrentIndex(0);
    w.tabs->setCurrentIndex(3);
    EXPECT_EQ(w.usersList->item(1)->text(), "night");
    EXPECT_TRUE(dialogs().shown().empty());

    // A save the server refuses is said; the list stays as the file is and
    // the boxes keep what was typed.
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<xmlsave STATUS=\"FAILED\" ERROR=\"disk full\"/>"));
    });
    w.userEdit->setText(QStringLiteral("late"));
    w.passwordEdit->setText(QStringLiteral("l4te"));
    w.AddUserClick();
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList({"Failed to save despatchUsers.xml\rThe server did not save despatchUsers.xml: disk full"}));
    // A refused add must leave no trace in the list or in the window's users; otherwise the next
    // successful save would write a user the operator was told had failed.
    EXPECT_EQ(w.usersList->count(), 2);
    EXPECT_EQ(w.users().size(), 2u);
    EXPECT_EQ(w.userEdit->text(), "late");
    EXPECT_FALSE(files.usersFile().contains("\"late\""));
}

// A user's name is the key of the file: a second "depot" is refused in words,
// by Add and by a rename, with nothing written. A user keeps his own name
// through Modify. Delete asks first, No ready, and No keeps him.
TEST_F(DeviceAccessWindowTest, DespatchUsersKeepNamesUniqueAndDeleteOnlyWhenAsked)
{
    TFDeviceAccess w;
    w.FormShow();
    w.tabs->setCurrentIndex(3);
    ASSERT_EQ(w.usersList->count(), 2);
    // The whole file is kept as text, so any write at all during the refused cases would show as a
    // difference.
    const QString file = files.usersFile();
    const QString taken = QStringLiteral("Username: \"%1\" is already a despatch user. Please enter a name no other user has.");

    const auto type = [&w](const char *user) {
        w.userEdit->setText(QString::fromLatin1(user));
        w.passwordEdit->setText(QStringLiteral("other"));
    };
    const struct {
        const char *typed;
        int row; // -1: Add, else Modify of that row
    } refused[] = {{"depot", -1}, {" Depot ", -1}, {"depot", 1}};
    // Names are compared trimmed and without regard to case, so " Depot " clashes with "depot".
    // The message quotes the trimmed name, while the box keeps the spaces as they were typed.
    for (const auto &c : refused) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.row));
        dialogs().clear();
        // The row is set before the typing, because choosing a row fills the boxes and would
        // overwrite what was typed. Row -1 leaves no user chosen.
        w.usersList->setCurrentRow(c.row);
        type(c.typed);
        c.row < 0 ? w.AddUserClick() : w.ModifyUserClick();
        EXPECT_EQ(dialogs().shownTexts(), QStringList({taken.arg(QString::fromLatin1(c.typed).trimmed())}));
        EXPECT_EQ(files.usersFile(), file) << "nothing is written";
        EXPECT_EQ(w.users().size(), 2u);
        EXPECT_EQ(w.userEdit->text(), QString::fromLatin1(c.typed)) << "what was typed stays";
    }

    // The user's own name is no clash: his password changes.
    dialogs().clear();
    w.usersList->setCurrentRow(0);
    w.passwordEdit->setText(QStringLiteral("n3w"));
    w.ModifyUserClick();
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(files.usersFile().contains("password=\"n3w\""));
    const QString modified = files.usersFile();

    // No is ready: an answer left to the default keeps the user.
    w.usersList->setCurrentRow(1);
    // No answer is queued, so the dialog takes its default. The checks on the recorded buttons and
    // default below make sure this was the No of a Yes/No question.
    w.DeleteUserClick();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    // A reference into the recorder, used up before the recorder is cleared below.
    const platform::DialogRecord &asked = dialogs().shown().front();
    EXPECT_EQ(asked.text, "Delete the despatch user \"acme\"?");
    EXPECT_EQ(asked.buttons, platform::DialogButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::No);
    EXPECT_EQ(files.usersFile(), modified);
    EXPECT_EQ(w.usersList->count(), 2);

    dialogs().clear();
    w.usersList->setCurrentRow(1);
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    w.DeleteUserClick();
    EXPECT_EQ(w.usersList->count(), 1);
    EXPECT_FALSE(files.usersFile().contains("\"acme\""));
}

// A change of the despatch users left unanswered is looked up at the next
// start by what the server's file can be read for: the users, their
// customers and drivers. A new password is named among the fields, never
// kept nor anything made from it, so it is said to be set or typed again;
// a change of a password alone cannot be told from none.
TEST_F(DeviceAccessWindowTest, ADespatchUsersChangeLeftUnansweredIsLookedUpWithoutItsPassword)
{
    // The fields are given in the order user, password, customers, drivers. The lists made from
    // this one each differ from it by one change, so the wording can be traced to that change.
    const std::vector<TUser> before{{QStringLiteral("depot"), QStringLiteral("s3cret"), QStringLiteral("ACME"), QStringLiteral("101")},
                                    {QStringLiteral("acme"), QStringLiteral("pw"), QStringLiteral("ACME,BETA"), QString()}};
    std::vector<TUser> added = before;
    added.push_back({QStringLiteral("du1user"), QStringLiteral("Du1-pass"), QStringLiteral("ACME"), QString()});
    std::vector<TUser> repassworded = before;
    repassworded[0].password = QStringLiteral("n3w-Pass");
    std::vector<TUser> renamed = before;
    renamed[0].user = QStringLiteral("nightowl"); // no password typed: it keeps its own
    // Writes users as the server's file would hold them, with no indentation, so the peer can be
    // set to the state before or after the change.
    const auto fileOf = [](const std::vector<TUser> &users) {
        pugi::xml_document doc;
        deviceaccess::WriteUsers(users, doc.append_child("zel"));
        std::ostringstream out;
        doc.document_element().print(out, "", pugi::format_raw);
        return QString::fromStdString(out.str());
    };
    const QString cut = QStringLiteral("When the console last ended, no answer had come for the list of despatch users ");
    // after is the change that was sent, and onServer is what the file holds at the next start.
    // Comparing the two by name, customers and drivers gives the verdict: the same set means it
    // went through, the old set means it did not. With only a password changed both sets are
    // equal, so neither can be said.
    const struct {
        const char *name;
        const std::vector<TUser> &after;
        const std::vector<TUser> &onServer;
        QString said;
        QString password; // the field naming the new password
    } cases[] = {
        {"a user added, on the server", added, added,
         cut + QStringLiteral("(\"du1user\" added), but it went through: the list of despatch users holds it. No "
                              "password is kept on file, so whether the new password for du1user was saved cannot be "
                              "told: it may have to be set again in Device Access."),
         QStringLiteral("a new password for du1user")},
        {"a user added, not on the server", added, before,
         cut + QStringLiteral("(\"du1user\" added), and the list of despatch users is as it was: make the change again "
                              "in Device Access if it is still wanted. No password is kept on file: type the new "
                              "password for du1user again."),
         QStringLiteral("a new password for du1user")},
        {"a password changed alone", repassworded, repassworded,
         cut + QStringLiteral("(\"depot\" changed), and whether it went through cannot be told, as it changed only a "
                              "password and no password is kept on file: it may have to be set again in Device Access."),
         QStringLiteral("a new password for depot")},
        {"a user renamed, no password typed", renamed, renamed,
         cut + QStringLiteral("(\"nightowl\" added, \"depot\" removed), but it went through: the list of despatch users "
                              "holds it."),
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UnansweredSend::Send words{.what = QStringLiteral("the list of despatch users"), .happened = QStringLiteral("been saved")};
        // Fills two things from the change: the fields shown to a person and the record used for
        // the later look-up. The new password may be mentioned in the first by its user's name,
        // but its text may appear in neither.
        deviceaccess::UsersOnFile(words, before, c.after);
        EXPECT_EQ(std::any_of(words.fields.begin(), words.fields.end(), [&](const unanswered::Field &f) {
                      return f.label == QLatin1String("Password") && f.value == c.password;
                  }),
                  !c.password.isEmpty());
        // The check above looks for the exact line; this one looks for any password line at all.
        // For the rename, where no password was typed, both must find nothing.
        EXPECT_EQ(std::any_of(words.fields.begin(), words.fields.end(),
                              [&](const unanswered::Field &f) { return f.label == QLatin1String("Password"); }),
                  !c.password.isEmpty());
        const QByteArray kept = QJsonDocument(words.readBack).toJson();
        // Searches the whole serialized record for the password text. This also means that a key
        // or value which merely contained a short password such as "pw" would fail the check.
        for (const TUser &u : c.after)
            EXPECT_FALSE(kept.contains(u.password.toUtf8())) << kept.toStdString();
        // The server's file has to be in place before the look-up, which reads it to reach its
        // verdict.
        files.setUsersFile(fileOf(c.onServer));
        unanswered::Entry entry;
        // Only the words and the record are handed over, as at a real start: the lists from before
        // and after the change are no longer there.
        entry.what = deviceaccess::UsersChangeWords(before, c.after);
        entry.record = words.readBack;
        const std::optional<unanswered::Finding> found = deviceaccess::LookUpUsers(entry);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->said, c.said) << found->said.toStdString();
    }
}

// A despatch users' change an earlier build left unanswered held the
// SHA-256 digest of each user's password. The moment a start reads it,
// before it is looked up or said, it is written anew without them, whether
// this start says it or leaves it for a console of another server; a
// password it gave is then said to be set again, as for a change left
// unanswered now.
TEST_F(DeviceAccessWindowTest, AnEarlierBuildsDespatchUsersEntryLosesItsPasswordDigestsWhenRead)
{
    // Ties the kind "despatch-users" written in the entry to the functions that handle it. This is
    // done before the journal is read, because the clearing of old entries is checked at that very
    // step.
    deviceaccess::RegisterLookUps();
    const auto digest = [](const char *password) {
        return QCryptographicHash::hash(password, QCryptographicHash::Sha256).toHex();
    };
    // "depot" given a new password, "night" added, "acme" as it was.
    const std::vector<QByteArray> digests{digest("s3cret"), digest("n3w-Pass"), digest("pw"), digest("owl2")};
    // Builds the old entry as literal text. The numbers follow the digests by position: %1 and %2
    // are depot's old and new, %3 is acme's, %4 is night's, and %5 is the server. arg() with
    // several strings replaces them in one pass, so inserted text is not searched for markers
    // again.
    const auto oldEntry = [&](const QString &server) {
        return QStringLiteral(
                   R"j({"fields":[["User \"depot\"","changed"],["Customers Available to \"depot\"","ACME"],)j"
                   R"j(["Drivers Available to \"depot\"","101"],["User \"night\"","added"],)j"
                   R"j(["Customers Available to \"night\"","ACME"],["Drivers Available to \"night\"",""]],)j"
                   R"j("happened":"been saved","kind":"despatch-users","record":{"before":[{"change":"","customers":"ACME",)j"
                   R"j("drivers":"101","password":"%1","user":"depot"},{"change":"","customers":"ACME,BETA","drivers":"",)j"
                   R"j("password":"%3","user":"acme"}],"changes":[{"change":"changed","customers":"ACME","drivers":"101",)j"
                   R"j("password":"%2","user":"depot"},{"change":"added","customers":"ACME","drivers":"","password":"%4",)j"
                   R"j("user":"night"}]},"server":"%5","what":"the list of despatch users (\"depot\" changed, \"night\" added)"})j")
            .arg(QString::fromLatin1(digests[0]), QString::fromLatin1(digests[1]), QString::fromLatin1(digests[2]),
                 QString::fromLatin1(digests[3]), server)
            .toUtf8();
    };
    const QDir folder(unanswered::Folder());
    // Every entry's bytes, by name.
    const auto onFile = [&folder] {
        std::map<QString, QByteArray> files;
        for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile f(folder.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[name] = f.readAll();
        }
        return files;
    };
    // Looks through the raw bytes and not the parsed entry, so a digest would be found wherever in
    // the file it had been left.
    const auto expectNoDigest = [&](const std::map<QString, QByteArray> &files) {
        for (const auto &[name, bytes] : files)
            for (const QByteArray &d : digests)
                EXPECT_FALSE(bytes.contains(d)) << name.toStdString() << " still holds " << d.toStdString() << ":\n"
                                                << bytes.toStdString();
    };
    const struct {
        const char *name;
        QString server;
        bool saidHere;
    } cases[] = {
        {"sent to this server", unanswered::ThisServer(), true},
        {"sent to another server", QStringLiteral("elsewhere.example:8990"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Creates the folder itself if it is not there yet, as no earlier send needs to have made
        // it.
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        const QString name = QStringLiteral("00000000000001-rendedrun-1.json");
        QFile planted(folder.filePath(name));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(oldEntry(c.server));
        // Closed before the journal reads the folder, so that the whole text is on disk by then.
        planted.close();
        ASSERT_TRUE(planted.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        unanswered::ForgetThisRun();
        corvane::test::dialogs().clear();
        const std::vector<unanswered::Entry> left = unanswered::LeftFromBefore();
        // The bytes are taken after the reading and before anything is said. This shows that
        // reading alone rewrites the entry, which matters for an entry of another server, as that
        // one is never said here.
        const std::map<QString, QByteArray> read = onFile();
        ASSERT_EQ(read.size(), 1u) << "the entry is kept";
        expectNoDigest(read);
        if (!c.saidHere) {
            EXPECT_TRUE(left.empty());
            EXPECT_EQ(read.begin()->first, name) << "left for its own server under its own name";
            // An entry for another server stays in the folder by design, so the test removes it
            // itself to keep it from being found later.
            QFile::remove(folder.filePath(name));
            continue;
        }
        ASSERT_EQ(left.size(), 1u);
        unanswered::SayLeftFromBefore();
        ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u) << corvane::test::dialogs().shownTexts().join('|').toStdString();
        const platform::DialogRecord &said = corvane::test::dialogs().shown().front();
        // The seeded file still has depot with his old customers and drivers and has no "night",
        // which matches the record's state before the change. The verdict is therefore that the
        // list is as it was, and both passwords have to be typed again.
        EXPECT_EQ(said.text.toStdString(),
                  QStringLiteral("When the console last ended, no answer had come for the list of despatch users "
                                 "(\"depot\" changed, \"night\" added), and the list of despatch users is as it was: make "
                                 "the change again in Device Access if it is still wanted. No password is kept on file: "
                                 "type the new passwords for depot and night again.")
                      .toStdString());
        EXPECT_TRUE(said.details.contains(QStringLiteral("Password: a new password for depot"))) << said.details.toStdString();
        EXPECT_TRUE(said.details.contains(QStringLiteral("Password: a new password for night"))) << said.details.toStdString();
        // The old entry held a digest for acme too, but only among the users before the change. He
        // was not changed, so no password line may name him.
        EXPECT_FALSE(said.details.contains(QStringLiteral("a new password for acme"))) << said.details.toStdString();
    }
}
