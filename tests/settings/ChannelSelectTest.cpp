/*
 * Checks the channel selection window from its widgets through to what it leaves behind: registry
 * values under the console's key, the area order and channel flags in globals, and the table of
 * selected areas by company. Some tests build the window themselves, calling FormShow() before
 * they touch its lists and Store() where the saved result matters. The Ok and cancel tests go
 * through RunChannelSelect(), which runs the window modally while a ModalWatch callback acts as
 * the user.
 */
#include "SettingsFixture.h"

#include "platform/Registry.h"
#include "settings/Screens/TFChannelSelect.h"
#include "support/Hand.h"
#include "support/ModalWatch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using corvane::test::dialogs;
using corvane::test::Hand;

namespace {

class ChannelSelectTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so no test starts on
        // preferences that did not load.
        ASSERT_TRUE(LoadPreferences());
        // The console's key exists once the login has written to it.
        BrelvinKey().writeString(QStringLiteral("ServerAddress"), QStringLiteral("127.0.0.1"));
    }
    // Ticking can open the password window before this returns, so a protected channel needs an
    // answerPassword() watch alive around the call.
    static void tick(TFChannelSelect &w, int channel)
    {
        w.channelList->item(channel)->setCheckState(Qt::Checked);
    }
    static Qt::CheckState ticked(TFChannelSelect &w, int channel)
    {
        return w.channelList->item(channel)->checkState();
    }
    // Answers the password window with each text in turn, then cancels.
    static std::unique_ptr<ModalWatch<TFChannelSelectPasswd>> answerPassword(QStringList texts)
    {
        // The texts are captured by value because the callback runs after this function has
        // returned. The caller must hold the returned watch for as long as the password window may
        // open.
        return std::make_unique<ModalWatch<TFChannelSelectPasswd>>([texts](TFChannelSelectPasswd &p) {
            for (const QString &t : texts) {
                p.entry->setText(t);
                p.OkClick();
                if (p.result() == QDialog::Accepted)
                    return;
            }
            p.reject();
        });
    }
};

}

TEST_F(ChannelSelectTest, OkStoresTheSelectionOrdersAndFlags)
{
    TFChannelSelect w;
    w.FormShow();
    ASSERT_EQ(w.channelList->count(), 3);
    ASSERT_EQ(w.areaList->count(), 10);
    EXPECT_EQ(w.vehicleList->item(0)->text(), QStringLiteral("Unknown Vehicle Type"));
    EXPECT_FALSE(w.colourSuburbs->isEnabled()) << "no area is selected at first";
    tick(w, 2);
    w.areaList->setCurrentRow(3);
    // The current row moves along with the area, so three calls take the same area from row 3 to
    // row 0.
    for (int i = 0; i < 3; ++i)
        w.MoveArea(-1);
    EXPECT_EQ(w.areaList->currentRow(), 0);
    EXPECT_EQ(w.areaList->item(0)->text(), QStringLiteral("Eastern Suburbs"));
    w.colourSuburbs->click();
    w.vehicleList->setCurrentRow(2);
    w.MoveVehicle(-1);
    PrefChannels[2].companies[3] = true; // a company the site does not have
    w.Store();

    const platform::Registry key = BrelvinKey();
    // One digit per channel in list order: only channel 2 is ticked, hence "001".
    EXPECT_EQ(key.readString(QStringLiteral("Channels")), QStringLiteral("001"));
    EXPECT_EQ(key.readInteger(QStringLiteral("areaCount")), 10);
    EXPECT_EQ(key.readInteger(QStringLiteral("vehicleCount")), w.vehicleList->count());
    const platform::Registry orders = key.subKey(QStringLiteral("orders"));
    // Each sa value gives the area standing at that position: with area 3 moved to the top the
    // order starts 3, 0. The colour flags go by the area's own number instead, so the box clicked
    // on row 0 is stored as colour3.
    EXPECT_EQ(orders.readInteger(QStringLiteral("sa0")), 3);
    EXPECT_EQ(orders.readInteger(QStringLiteral("sa1")), 0);
    EXPECT_EQ(orders.readInteger(QStringLiteral("v1")), 2);
    EXPECT_TRUE(orders.readBool(QStringLiteral("colour3")));
    EXPECT_FALSE(orders.readBool(QStringLiteral("colour0")));
    EXPECT_EQ(__global_servarea_order[0], 3);
    EXPECT_TRUE(__global_channels[2]);
    // "Overnight" covers area 9 of companies 0 to 2 of a three-company site.
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(PrefChannelsSelected[size_t(c)][9]) << c;
    EXPECT_FALSE(PrefChannelsSelected[3][9]) << "no company past the site's last";
    EXPECT_FALSE(PrefChannelsSelected[0][8]);

    TFChannelSelect again;
    again.FormShow();
    EXPECT_EQ(again.areaList->item(0)->text(), QStringLiteral("Eastern Suburbs")) << "the stored order comes back";
    EXPECT_EQ(ticked(again, 2), Qt::Checked);
    again.areaList->setCurrentRow(0);
    EXPECT_TRUE(again.colourSuburbs->isChecked());
}

TEST_F(ChannelSelectTest, ASiteOfOneCompanyUsesItsFirstRowOnly)
{
    __global_companycount = 1;
    TFChannelSelect w;
    w.FormShow();
    tick(w, 0);
    w.Store();
    for (int j = 0; j <= 7; ++j)
        EXPECT_TRUE(PrefChannelsSelected[0][size_t(j)]) << j;
    // The remaining rows of the table must stay empty. ASSERT stops at the first wrong cell
    // instead of reporting up to 15 times 201 of them.
    for (int c = 1; c < 16; ++c)
        for (int j = 0; j < 201; ++j)
            ASSERT_FALSE(PrefChannelsSelected[size_t(c)][size_t(j)]) << c << " " << j;
}

// Ok clicked a tenth of a second after the window came up, the pointer gone
// on from the button that opened it: the hand aimed at Ok, which takes it.
TEST_F(ChannelSelectTest, OkClickedJustAfterTheWindowCameUpIsTaken)
{
    QWidget console;
    console.setGeometry(50, 50, 300, 80);
    auto *open = new QPushButton(QStringLiteral("Channels"), &console);
    open->setGeometry(10, 10, 100, 30);
    bool stored = false;
    // The slot blocks inside RunChannelSelect(), so the click on this button returns only after
    // the window has closed; the watch must therefore exist before that click.
    QObject::connect(open, &QPushButton::clicked, &console, [&stored] { stored = RunChannelSelect(); });
    console.show();
    QApplication::setActiveWindow(&console);

    Hand hand(open);
    const ModalWatch<TFChannelSelect> watch([&hand](TFChannelSelect &w) {
        QPushButton *ok = nullptr;
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("&Ok"))
                ok = b;
        ASSERT_TRUE(ok);
        hand.moveOver(&w);
        hand.wait(60);
        hand.click(ok, ok->rect().center());
        // If the click on Ok was not taken, the window is closed here, so that the test fails on
        // the stored flag instead of waiting on an open window.
        if (w.isVisible())
            w.reject();
    });
    hand.click(open, open->rect().center());
    EXPECT_TRUE(stored);
}

TEST_F(ChannelSelectTest, AProtectedChannelNeedsItsExactPassword)
{
    TFChannelSelect w;
    w.FormShow();
    {
        // "VIC" is refused for its capitals, while " vic " is accepted: surrounding spaces do not
        // count.
        const auto watch = answerPassword({QStringLiteral("VIC"), QStringLiteral(" vic ")});
        tick(w, 1);
    }
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Invalid password for this channel"))) << "letter case counts";
    EXPECT_EQ(ticked(w, 1), Qt::Checked);

    // No watch is alive here, as unticking is not expected to ask for a password.
    w.channelList->item(1)->setCheckState(Qt::Unchecked);
    {
        const auto watch = answerPassword({});
        tick(w, 1);
    }
    EXPECT_EQ(ticked(w, 1), Qt::Unchecked) << "cancelling the password leaves it unticked";

    {
        const auto watch = answerPassword({});
        // The callback cancels at once, which must cost only channel 1 its tick and not stop the
        // channel after it from being ticked.
        w.SelectAll();
    }
    EXPECT_EQ(ticked(w, 0), Qt::Checked);
    EXPECT_EQ(ticked(w, 1), Qt::Unchecked) << "\"Select All\" asks the protected channel's password too";
    EXPECT_EQ(ticked(w, 2), Qt::Checked);
    w.UnselectAll();
    EXPECT_EQ(ticked(w, 0), Qt::Unchecked);
}

// Changes made in the lists stay in the window until it is stored, so rejecting it must leave
// registry and globals as they were.
TEST_F(ChannelSelectTest, CancelChangesNothing)
{
    __global_servarea_order[0] = 0;
    const ModalWatch<TFChannelSelect> watch([](TFChannelSelect &w) {
        w.channelList->item(0)->setCheckState(Qt::Checked);
        w.areaList->setCurrentRow(5);
        w.MoveArea(-1);
        w.reject();
    });
    EXPECT_FALSE(RunChannelSelect());
    // SetUp() has already created the key, so it is the value, not the key, that must be absent.
    EXPECT_FALSE(BrelvinKey().valueExists(QStringLiteral("Channels")));
    EXPECT_FALSE(__global_channels[0]);
    EXPECT_EQ(__global_servarea_order[0], 0);
}
