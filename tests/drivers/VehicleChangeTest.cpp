/*
 * Drives the change-vehicle dialog against a development server and a list server on loopback,
 * from its text fields to the driver record. A dialog built on a driver sends `setvehicle` when
 * saved; an accepted change then goes out as a `drrego` insert on the list channel and into the
 * driver's fields, while a refusal or a missing answer leaves the record alone. The fixture starts
 * both servers first, because the client side takes its ports from them, and waits for the channel
 * before a test begins. The closing tests cover the hook that opens the dialog and the rules for
 * its text and place.
 */
#include "AssetFixture.h"

#include "board/DriverServices.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "drivers/AssetRules.h"
#include "drivers/Screens/TFVehicleInfo.h"
#include "drivers/TrailAssetInstall.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "support/ModalWatch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

// The development server's `setvehicle`: refused for driver numbers below 1.
devserver::Reply DevSetVehicle(const devserver::Request &r)
{
    // toInt() gives 0 for a missing or non-numeric attribute, so such a request is refused as
    // well.
    const bool known = r.attribute(QStringLiteral("driver")).toInt() > 0;
    return devserver::Reply::zel(known ? QStringLiteral("<setvehicle STATUS=\"OK\"/>")
                                       : QStringLiteral("<setvehicle STATUS=\"FAILED\" reason=\"No such driver\"/>"));
}

class VehicleChangeTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        AddAsset(11, QStringLiteral("TRK-22"), QStringLiteral("TRUCK"));
        AddAsset(13, QStringLiteral("TRL-3"), QStringLiteral("TRAILER"));
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("setvehicle"), DevSetVehicle);
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(lists.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        // Made here rather than as a plain member, once the global address and port it connects
        // with are filled in.
        comms = std::make_unique<TDListComms>();
        DListComms = comms.get();
        comms->StartComms();
        // Both ends have to agree that the channel is up; an announcement made earlier could be
        // lost and the tests would count no insert.
        ASSERT_TRUE(waitFor([&] { return comms->IsConnected() && lists.connectionCount() == 1; }));
        driver = AddDriver(1207, QStringLiteral("B7"));
        driver->drcompany = QStringLiteral("CVC");
        driver->drmobile = QStringLiteral("0400 000 007");
        driver->drrego = QStringLiteral("AB123");
        driver->drtrego = QStringLiteral("TRL-1");
    }
    void TearDown() override
    {
        // The global goes null before the object it points to is destroyed, so nothing can reach a
        // dead channel through it.
        DListComms = nullptr;
        comms.reset();
        FZELP = nullptr;
        __global_server_address.clear();
        __global_kavr_port.clear();
        AssetTest::TearDown();
    }
    QList<devserver::ListRequest> inserts() const { return lists.requests(QStringLiteral("insert")); }

    devserver::DevServer server;
    devserver::ListServer lists;
    TFZELP zelp;
    std::unique_ptr<TDListComms> comms;
    TdriverDetails *driver = nullptr;
};

TEST_F(VehicleChangeTest, OkStoresTheRegosAnnouncesThemAndKeepsThemInTheDriver)
{
    TFVehicleInfo dialog(*driver);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Vehicle Info"));
    EXPECT_EQ(dialog.DespatchNo->text(), QStringLiteral("B7 CVC"));
    EXPECT_FALSE(dialog.DespatchNo->isHidden());
    EXPECT_EQ(dialog.DriverNumber->text(), QStringLiteral("1207"));
    EXPECT_EQ(dialog.Mobile->text(), QStringLiteral("0400 000 007"));
    EXPECT_EQ(dialog.Rego->text(), QStringLiteral("AB123"));
    EXPECT_EQ(dialog.TRego->text(), QStringLiteral("TRL-1"));
    EXPECT_EQ(dialog.Rego->maxLength(), 8);

    dialog.Rego->setText(QStringLiteral("XY99ZZ"));
    dialog.TRego->setText(QStringLiteral("TRL-3"));
    // Save() is called directly, so no modal loop has to run.
    ASSERT_TRUE(dialog.Save());
    EXPECT_TRUE(server.received().last().xmlText.contains(QLatin1String(
        "<setvehicle command=\"setvehicle\" driver=\"1207\" rego=\"XY99ZZ\" trego=\"TRL-3\"/>")))
        << server.received().last().xmlText.toStdString();
    // The announcement travels on its own connection and can arrive after Save() has returned;
    // first() on an empty list would be invalid.
    ASSERT_TRUE(waitFor([&] { return inserts().size() == 1; }));
    const devserver::ListRequest insert = inserts().first();
    EXPECT_EQ(insert.list, QStringLiteral("drrego"));
    EXPECT_EQ(insert.id, 1207);
    EXPECT_EQ(insert.subid, 0);
    EXPECT_EQ(insert.content, QStringLiteral("<drrego number=\"1207\" trego=\"TRL-3\" rego=\"XY99ZZ\"/>"));
    EXPECT_EQ(driver->drrego, QStringLiteral("XY99ZZ"));
    EXPECT_EQ(driver->drtrego, QStringLiteral("TRL-3"));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(VehicleChangeTest, ARefusedOrUnansweredChangeKeepsTheDialogAndTheDriverAsTheyWere)
{
    struct Case {
        const char *what;
        QString reply; // empty: the server hangs up
        const char *message; // nullptr: nothing shown
    } cases[] = {
        {"refused in small letters, with a reason", QStringLiteral("<setvehicle STATUS=\"failed\" reason=\"Rego in use\"/>"),
         "Failed to update driver with new rego number\rRego in use"},
        {"refused without a reason", QStringLiteral("<setvehicle STATUS=\"FAILED\"/>"),
         "Failed to update driver details. Please try again"},
        {"an answer without an element", QStringLiteral(""), "Failed to update driver details. Please try again"},
        // No answer is no refusal: the server may hold the new regos.
        {"no answer", QString(),
         "No answer came in time, so the registrations of driver B7 may have been changed.\rIt is not sent again unless "
         "you say so."},
    };
    for (const Case &c : cases) {
        dialogs().clear();
        // The choice is made by isNull(): QString() hangs up, while QStringLiteral("") is empty
        // but not null and goes out as a reply without content.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("setvehicle"), [&c](const devserver::Request &) {
            return c.reply.isNull() ? devserver::Reply::hangUp() : devserver::Reply::zel(c.reply);
        });
        TFVehicleInfo dialog(*driver);
        dialog.Rego->setText(QStringLiteral("NEW1"));
        EXPECT_FALSE(dialog.Save()) << c.what;
        EXPECT_EQ(dialogs().shownTexts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList())
            << c.what;
        EXPECT_EQ(driver->drrego, QStringLiteral("AB123")) << c.what;
    }
    // Gives an announcement sent by mistake the chance to arrive before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(inserts().isEmpty());
}

TEST_F(VehicleChangeTest, TheAllocatedPanelsHookOpensTheDialogModally)
{
    InstallTrailAndAssets();
    ASSERT_TRUE(driverServices().AlterDriverVehicle);
    bool placed = false;
    // Set up before the dialog opens, because the call below does not return until the dialog
    // closes. The callback works the dialog while that call is waiting.
    ModalWatch<TFVehicleInfo> watch([&](TFVehicleInfo &d) {
        // Its frame's corner there: the inside just below and right of it.
        placed = QRect(QPoint(40, 50), QSize(40, 40)).contains(d.geometry().topLeft());
        d.TRego->setText(QStringLiteral("TRL-3"));
        d.OkButton->click();
    });
    EXPECT_TRUE(driverServices().AlterDriverVehicle(*driver, QPoint(40, 50)));
    EXPECT_TRUE(placed);
    EXPECT_EQ(driver->drtrego, QStringLiteral("TRL-3"));

    ModalWatch<TFVehicleInfo> cancel([](TFVehicleInfo &d) { d.CancelButton->click(); });
    // Cancelling must send nothing, so the count of received requests has to stand still.
    const int before = int(server.received().size());
    EXPECT_FALSE(AlterDriverVehicle(*driver, QPoint(40, 50)));
    EXPECT_EQ(int(server.received().size()), before);
}

TEST(VehicleChangeRules, DespatchNumberAndPlacement)
{
    // The number is cut to six characters and the company to three, joined by a space.
    EXPECT_EQ(assetrules::DespatchNoText(QStringLiteral("1234567"), QStringLiteral("COMPANY")),
              QStringLiteral("123456 COM"));
    EXPECT_TRUE(assetrules::ShowDespatchNo(QStringLiteral("B7 CVC"), 1207));
    // A despatch number that, spaces aside, only repeats the driver number is not worth showing.
    EXPECT_FALSE(assetrules::ShowDespatchNo(QStringLiteral(" 1207 "), 1207));

    // Each direction is judged by itself. Downwards, 790 + 200 = 990 leaves 10 pixels of 1000 and
    // stays; 791 leaves 9, so the top becomes 1000 - 200 - 30 = 770. Across, 1300 + 300 touches
    // the edge at 1600, so the left becomes 1600 - 300 - 30 = 1270.
    const QSize dialog(300, 200), screen(1600, 1000);
    struct Case {
        QPoint p, at;
    } cases[] = {
        {{100, 100}, {100, 100}},
        {{100, 790}, {100, 790}},   // 10 pixels clear of the bottom
        {{100, 791}, {100, 770}},   // closer: pulled up to 30 pixels inside
        {{1300, 100}, {1270, 100}}, // likewise at the right
    };
    for (const Case &c : cases)
        EXPECT_EQ(assetrules::VehicleDialogPlace(c.p, dialog, screen), c.at) << c.p.x() << "," << c.p.y();
}

}
