/*
 * Checks the registration look-up from its bare rules up to a real form. Two tests try the
 * type-ahead and the popup's place as plain functions. The fixture then attaches look-ups to two
 * line edits and drives them with the calls that entering, typing and leaving stand for. Between
 * Enter and Leave the look-up holds a popup whose selected row follows the text, and Leave or
 * Choose writes that row's code into the box. The last test lets focus and key events on the DWE
 * form make those calls.
 */
#include "AssetFixture.h"

#include "drivers/AssetRules.h"
#include "drivers/Screens/AssetLookup.h"
#include "drivers/Screens/TFAssetSearch.h"
#include "drivers/TrailAssetInstall.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/Screens/TFSetTimeBrox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(AssetLookupRules, TypeAheadFindsTheFirstCodeNotBelowTheText)
{
    // The codes ascend. Case is ignored, and "TR011" sorts after TR01 and before TR02, so it gives
    // row 1. "TX" lies past the last code and blank text asks for nothing, so both give -1.
    const QStringList codes{"TR01", "TR02", "TR10"};
    struct Case {
        const char *typed;
        int row;
    } cases[] = {
        {"TR1", 2}, {"TR", 0}, {"tr1", 2}, {"TR02", 1}, {"TR011", 1}, {"TX", -1}, {"  ", -1}, {"", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(assetrules::TypeAheadRow(codes, QString::fromLatin1(c.typed)), c.row) << c.typed;
    EXPECT_EQ(assetrules::TypeAheadRow({}, QStringLiteral("TR")), -1);
}

TEST(AssetLookupRules, ThePopupOpensUnderTheBoxAndStaysOnTheDesktop)
{
    // A box at y 100, 20 high, has its last pixel row at 119, where the popup starts. At 1500 a
    // width of 220 would pass 1600, so x becomes 1380. From 919 a height of 166 would pass 1000,
    // so the popup goes above the box, to 900 - 166 - 2 = 732. From 834 it ends exactly at 1000
    // and stays below.
    const QRect desktop(0, 0, 1600, 1000);
    const QSize popup(220, 166);
    struct Case {
        const char *what;
        QRect edit;
        QPoint at;
    } cases[] = {
        {"under the box", {100, 100, 80, 20}, {100, 119}},
        {"kept off the right edge", {1500, 100, 80, 20}, {1380, 119}},
        {"above a box near the bottom", {100, 900, 80, 20}, {100, 732}},
        {"just fits above the bottom", {100, 815, 80, 20}, {100, 834}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(assetrules::PopupPlace(c.edit, popup, desktop), c.at) << c.what;
}

// The codes go in unsorted and TR01 has its category in lower case. AddAsset compares the category
// exactly and so files TR01 with the miscellaneous assets, yet the trailer box must offer it: the
// look-up has to match the category without regard to case.
class AssetLookupTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        AddAsset(21, QStringLiteral("TR10"), QStringLiteral("TRAILER"), QStringLiteral("Pantech"));
        AddAsset(22, QStringLiteral("TR01"), QStringLiteral("trailer"), QStringLiteral("Flat top"));
        AddAsset(23, QStringLiteral("TR02"), QStringLiteral("TRAILER"));
        AddAsset(24, QStringLiteral("trk-1"), QStringLiteral("TRUCK"));
        AddAsset(25, QStringLiteral("CAGE"), QStringLiteral("MISC"));
        auto *layout = new QVBoxLayout(&form);
        rego = new QLineEdit(&form);
        trego = new QLineEdit(&form);
        layout->addWidget(rego);
        layout->addWidget(trego);
        regoLookup = AssetLookup::Attach(rego, false);
        tregoLookup = AssetLookup::Attach(trego, true);
    }

    // Reads the codes in the order of the popup's rows. The popup is not checked for null, so call
    // this only between Enter and Leave.
    QStringList Offered(const AssetLookup &l) const
    {
        QStringList codes;
        for (const auto &a : l.popup()->assets())
            codes << a->code;
        return codes;
    }
    QString Selected(const AssetLookup &l) const
    {
        const auto a = l.popup()->selectedAsset();
        return a ? a->code : QString();
    }
    // The text is set by code and not by keys, so the look-up is told with an explicit call.
    void Type(QLineEdit *e, AssetLookup *l, const QString &text)
    {
        e->setText(text);
        l->TextChanged();
    }

    QWidget form;
    QLineEdit *rego = nullptr;
    QLineEdit *trego = nullptr;
    AssetLookup *regoLookup = nullptr;
    AssetLookup *tregoLookup = nullptr;
};

TEST_F(AssetLookupTest, TypingMovesTheSelectionAndLeavingTakesTheSelectedCode)
{
    form.show();
    trego->setText(QStringLiteral("TR"));
    tregoLookup->Enter();
    ASSERT_TRUE(tregoLookup->popup());
    EXPECT_TRUE(tregoLookup->popup()->isVisible());
    EXPECT_EQ(Offered(*tregoLookup), QStringList({"TR01", "TR02", "TR10"}));
    EXPECT_EQ(Selected(*tregoLookup), QStringLiteral("TR01"));
    // The popup is placed in global coordinates, so the box's corner is mapped before the
    // placement rule is applied to it.
    EXPECT_EQ(tregoLookup->popup()->pos(),
              assetrules::PopupPlace(QRect(trego->mapToGlobal(QPoint(0, 0)), trego->size()),
                                     tregoLookup->popup()->size(),
                                     trego->screen()->availableVirtualGeometry()));
    Type(trego, tregoLookup, QStringLiteral("TR1"));
    EXPECT_EQ(Selected(*tregoLookup), QStringLiteral("TR10"));
    Type(trego, tregoLookup, QStringLiteral("TR"));
    EXPECT_EQ(Selected(*tregoLookup), QStringLiteral("TR01"));
    Type(trego, tregoLookup, QStringLiteral("TZ")); // beyond the last code
    EXPECT_EQ(Selected(*tregoLookup), QStringLiteral("TR01"));

    Type(trego, tregoLookup, QStringLiteral("tr1"));
    // Leaving replaces the typed "tr1" with the full code of the selected row and drops the popup.
    tregoLookup->Leave();
    EXPECT_EQ(trego->text(), QStringLiteral("TR10"));
    EXPECT_FALSE(tregoLookup->popup());

    // Entering an empty box opens no list until something is typed; leaving it empty keeps it empty.
    trego->clear();
    tregoLookup->Enter();
    ASSERT_TRUE(tregoLookup->popup());
    EXPECT_FALSE(tregoLookup->popup()->isVisible());
    tregoLookup->Leave();
    EXPECT_EQ(trego->text(), QString());

    // The truck box offers all the other assets.
    regoLookup->Enter();
    // TR01 is missing here although the fixture filed it with the miscellaneous assets, because
    // its own category still says trailer.
    EXPECT_EQ(Offered(*regoLookup), QStringList({"CAGE", "trk-1"}));
    regoLookup->Release();
}

TEST_F(AssetLookupTest, ChoosingWritesTheCodeAndDownMovesIntoTheList)
{
    form.show();
    tregoLookup->Enter();
    Type(trego, tregoLookup, QStringLiteral("T")); // the first key shows the list
    ASSERT_TRUE(tregoLookup->popup()->isVisible());
    EXPECT_TRUE(tregoLookup->DownKey());
    // Row 1 of TR01, TR02, TR10. Choose writes its code and only hides the popup; the object stays
    // until the form is hidden.
    tregoLookup->popup()->grid()->setCurrentCell(1, 0);
    tregoLookup->popup()->Choose();
    EXPECT_EQ(trego->text(), QStringLiteral("TR02"));
    EXPECT_FALSE(tregoLookup->popup()->isVisible());
    EXPECT_FALSE(tregoLookup->DownKey()); // hidden: Down stays in the box

    // Closing the form lets the list go.
    form.hide();
    EXPECT_FALSE(tregoLookup->popup());
}

TEST_F(AssetLookupTest, WithoutValidRegosTheVehicleBoxTakesAnyText)
{
    // A global preference; the base fixture resets it in TearDown, so it does not reach the next
    // test.
    PrefNoValidRego = true;
    rego->setText(QStringLiteral("ANY 1"));
    regoLookup->Enter();
    EXPECT_FALSE(regoLookup->popup());
    Type(rego, regoLookup, QStringLiteral("FREE TEXT"));
    regoLookup->Leave();
    EXPECT_EQ(rego->text(), QStringLiteral("FREE TEXT"));
    // The trailer box still looks its codes up.
    tregoLookup->Enter();
    EXPECT_TRUE(tregoLookup->popup());
}

TEST_F(AssetLookupTest, TheDweFormsRegistrationBoxesGetTheLookUp)
{
    // The hooks must be installed before the form is built, since the boxes are expected to have
    // their look-up straight after construction.
    InstallTrailAndAssets();
    ASSERT_TRUE(jobEditPickers().AttachAssetLookup);
    TdriverDetails *driver = AddDriver(12, QStringLiteral("D12"));
    driver->drrego = QStringLiteral("trk-1");
    driver->drtrego = QStringLiteral("TR01");
    TFSetTimeDWE dwe;
    EXPECT_TRUE(dwe.Rego->findChild<AssetLookup *>());
    auto *lookup = dwe.TRego->findChild<AssetLookup *>();
    ASSERT_TRUE(lookup);

    // The form's own focus and typing drive it: entering the trailer box
    // lists the trailers at its text, typing moves along, leaving takes the code.
    dwe.myJob.driver = 12;
    dwe.myJob.Stops.resize(2);
    dwe.show();
    // Qt gives focus events only to widgets of the active window, and without them the look-up
    // would not be entered.
    QApplication::setActiveWindow(&dwe);
    ASSERT_EQ(dwe.TRego->text(), QStringLiteral("TR01"));
    dwe.TRego->setFocus();
    ASSERT_TRUE(lookup->popup());
    EXPECT_TRUE(lookup->popup()->isVisible());
    EXPECT_EQ(Offered(*lookup), QStringList({"TR01", "TR02", "TR10"}));
    // With the old text selected, the typed keys replace TR01 and are not added to it.
    dwe.TRego->selectAll();
    QTest::keyClicks(dwe.TRego, QStringLiteral("tr1"));
    EXPECT_EQ(Selected(*lookup), QStringLiteral("TR10"));
    dwe.Rego->setFocus();
    EXPECT_EQ(dwe.TRego->text(), QStringLiteral("TR10"));
    EXPECT_FALSE(lookup->popup());
    dwe.close();
    // The hooks are global, so they are taken out again for the tests that follow.
    ResetJobEditPickers();
}

}
