/*
 * Checks the cubic weight calculator, from its arithmetic up to its dialog. The first tests call
 * the free functions that work out volume and charge weight, print and read weights, and turn DIM
 * notes into lines. The dialog tests run the real form against a development server on the local
 * machine, which supplies the default conversion. They type into a box, call the exit handler that
 * goes with it, and look at both the boxes and the held lines; OkClick comes before Result where
 * typed texts are to be collected.
 */
#include "devserver/DevServer.h"
#include "devserver/FirmFormHandlers.h"
#include "jobedit/CubicRules.h"
#include "jobedit/Screens/TFCubicDimentions.h"
#include "jobedit/TCubic.h"
#include "jobs/TNote.h"
#include "link/TFZELP.h"
#include "support/RegionalFigures.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

using corvane::test::dialogs;

TCubic box(qint64 items, qint64 l, qint64 w, qint64 h, qint64 conv, double grams)
{
    TCubic c;
    c.items = items;
    c.length = l;
    c.width = w;
    c.height = h;
    c.conv = conv;
    c.weight = grams;
    return c;
}

TEST(CubicArithmetic, LineWeightsAndTotals)
{
    // Sizes are in centimetres, weights in grams, and the conversion is kilograms per cubic metre:
    // 50 x 40 x 30 is 0.06 cubic metres, times 250 is 15 kg. The charge is the greater of that and
    // the dead weight, so a conversion of 0 leaves the 12 kg dead weight.
    struct Case {
        TCubic line;
        double area;
        double cubicGrams;
        const char *charge;
    } cases[] = {
        {box(1, 50, 40, 30, 250, 12000), 0.06, 15000, "15.00 kg"},
        {box(2, 50, 40, 30, 250, 12000), 0.12, 30000, "30.00 kg"},
        {box(1, 50, 40, 30, 250, 15000), 0.06, 15000, "15.00 kg"}, // a tie takes the dead weight
        {box(1, 50, 40, 30, 0, 12000), 0.06, 0, "12.00 kg"},
        {box(1, 10, 10, 10, 250, 0), 0.001, 250, "250 g"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.charge);
        EXPECT_NEAR(CubicArea(c.line), c.area, 1e-9);
        ASSERT_TRUE(CubicWeightGrams(c.line).has_value());
        EXPECT_DOUBLE_EQ(*CubicWeightGrams(c.line), c.cubicGrams);
        EXPECT_EQ(GetWeightString(ChargeWeightGrams(c.line)), QString::fromLatin1(c.charge));
    }
    EXPECT_EQ(CubicAreaText(0.06), "0.06");

    // Totals go to the nearest kilogram, so 1500 g gives 2 and 1490 g gives 1. A weight too great
    // for an int is held at the greatest int.
    struct Round {
        double grams;
        int kg;
    } rounds[] = {{1500, 2}, {1490, 1}, {0, 0}, {15000, 15}, {1e30, std::numeric_limits<int>::max()}};
    for (const Round &r : rounds)
        EXPECT_EQ(CubicTotalKg(r.grams), r.kg) << r.grams;
}

TEST(CubicArithmetic, OverflowingDimensionsAreNoCubicWeight)
{
    // Two sides of this size multiply to 9e18, which still fits a qint64 (about 9.22e18). The
    // further factor of 2 in the second check is what overflows, so each multiplication has to be
    // guarded, not just the sizes themselves.
    const qint64 big = 3'000'000'000;
    EXPECT_FALSE(CubicWeightGrams(box(1, big, big, big, 250, 0)).has_value());
    EXPECT_FALSE(CubicWeightGrams(box(1, big, big, 2, 250, 0)).has_value());
    EXPECT_TRUE(CubicWeightGrams(box(1, big, 100, 100, 250, 0)).has_value());
    // With no cubic weight the dead weight is charged.
    EXPECT_DOUBLE_EQ(ChargeWeightGrams(box(1, big, big, big, 250, 7000)), 7000);
}

TEST(CubicWeightTexts, ShownAndTyped)
{
    // Exactly 1000 g is still shown in grams; kilograms start above that. Two decimals are kept,
    // so 1000.5 g shows as 1.00 kg and loses its half gram.
    struct Shown {
        double grams;
        const char *text;
    } shown[] = {{1000, "1,000 g"}, {1000.5, "1.00 kg"}, {12000, "12.00 kg"}, {0, "0 g"}};
    for (const Shown &s : shown)
        EXPECT_EQ(GetWeightString(s.grams), QString::fromLatin1(s.text));

    // The two readers differ on a number without a unit: "12" is 12 g to GetWeightFromString but
    // 12 kg to ParseWeightEntry. Both need a space before the unit, so "12kg" reads as 0.
    struct Read {
        const char *text;
        double fromShown; // GetWeightFromString
        double typed;     // what a despatcher's entry means
    } reads[] = {
        {"12", 12, 12000},        {"12 kg", 12000, 12000}, {"500 g", 500, 500}, {"12kg", 0, 0},
        {"", 0, 0},               {"abc", 0, 0},           {"1.5 kg", 1500, 1500}, {"  7 ", 7, 7000},
        {"12.00 kg", 12000, 12000},
    };
    for (const Read &r : reads) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(GetWeightFromString(QString::fromLatin1(r.text)), r.fromShown);
        EXPECT_DOUBLE_EQ(ParseWeightEntry(QString::fromLatin1(r.text)), r.typed);
    }

    struct Whole {
        const char *text;
        qint64 value;
    } wholes[] = {{"3", 3}, {" 40 ", 40}, {"", 0}, {"2.5", 0}, {"x", 0}, {"99999999999999999999", 0}};
    // A fraction, a word and a number too long for a qint64 all give 0, the same as an empty box,
    // so the result alone cannot tell them apart.
    for (const Whole &w : wholes)
        EXPECT_EQ(ParseWholeEntry(QString::fromLatin1(w.text)), w.value) << w.text;
}

// The calculator shows its weights and volumes in the region's form, and a
// weight it shows reads back as the same weight there, typed or totalled.
TEST(CubicWeightTexts, ShownInTheRegionsFormAndReadBack)
{
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        SCOPED_TRACE(region.name);
        const auto regional = [&region](const char *plain) {
            return corvane::test::RegionalFigure(region.locale, plain, true);
        };
        const struct {
            double grams;
            const char *plain; // the figure shown, in its C form
            const char *unit;
        } weights[] = {
            {1500000000, "1500000.00", " kg"},
            {1234567, "1234.57", " kg"},
            {1500, "1.50", " kg"},
            {1000, "1000", " g"},
            {500, "500", " g"},
        };
        for (const auto &w : weights) {
            const QString shown = GetWeightString(w.grams);
            EXPECT_EQ(shown, regional(w.plain) + QLatin1String(w.unit));
            // The weight expected back comes from the figure shown, not from the grams put in,
            // because showing rounds: 1234567 g shows as 1234.57 kg and reads back as 1234570 g.
            const double back = QString::fromLatin1(w.plain).toDouble() * (w.unit == QLatin1String(" kg") ? 1000 : 1);
            EXPECT_DOUBLE_EQ(GetWeightFromString(shown), back) << shown.toStdString();
            EXPECT_DOUBLE_EQ(ParseWeightEntry(shown), back) << shown.toStdString();
        }
        EXPECT_EQ(CubicAreaText(6000), regional("6000.00"));
        EXPECT_EQ(CubicAreaText(0.06), regional("0.06"));
    }
}

TEST(DimNotes, ReadIntoLines)
{
    TCubic c;
    int index = -1;
    ASSERT_TRUE(ParseDIM(QStringLiteral("Position: 2\r\nItems: 3\r\nWeight: 12.5 kg\r\nDimensions: 0.5 x 0.4 x 0.29\r\n"
                                        "Cubic Conversion: 333\r\nDescription: Boxes of tiles \r\nDG Class: 3\r\n"
                                        "DG UN#: 1203\r\nDG QTY: 20"),
                         c, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(c.items, 3);
    EXPECT_DOUBLE_EQ(c.weight, 12500);
    // The note gives metres in the order height, width, length, and the line holds whole
    // centimetres. 0.29 x 100 falls just under 29 in a double, so the value must be rounded;
    // cutting it off would give 28.
    EXPECT_EQ(c.height, 50);
    EXPECT_EQ(c.width, 40);
    EXPECT_EQ(c.length, 29);
    EXPECT_EQ(c.conv, 333);
    EXPECT_EQ(c.description, "Boxes of tiles");
    EXPECT_EQ(c.dgClass, "3");
    EXPECT_EQ(c.dgUN, "1203");
    EXPECT_EQ(c.dgQty, "20");

    TCubic d;
    // index still holds 2 from the first note, so ParseDIM has to set it back to 0 itself. A
    // weight without a unit is read as grams here.
    ASSERT_TRUE(ParseDIM(QStringLiteral("Items: 1\nWeight: 800"), d, index));
    EXPECT_EQ(index, 0); // no position: the first line
    EXPECT_DOUBLE_EQ(d.weight, 800);
    EXPECT_EQ(d.length, 0);

    // Positions count from 0 and the calculator has ten lines, so 9 is the last and 10 is refused.
    // The second position is too long for an int and is refused too, not wrapped round.
    for (const char *out : {"Position: 10\nItems: 1", "Position: 99999999999999999999999\nItems: 1"})
        EXPECT_FALSE(ParseDIM(QString::fromLatin1(out), d, index)) << out;
}

// The calculator against the development server's default conversion of 250.
class CubicDialogTest : public ::testing::Test {
protected:
    // The server must be listening before its port can be given to the client. The form is not
    // handed a client, so FZELP has to point at this one before open() is called.
    void SetUp() override
    {
        devserver::installFirmFormHandlers(server);
        ASSERT_TRUE(server.listen());
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
    }
    // The form goes first, while the client it may use still exists. FZELP is cleared because the
    // client dies with the fixture and would leave the global dangling.
    void TearDown() override
    {
        form.reset();
        FZELP = nullptr;
    }

    void open(const std::vector<TNote> &notes, const std::vector<TCubic> &lines)
    {
        form = std::make_unique<TFCubicDimentions>();
        form->Setup(notes, QStringLiteral("ACME"), QStringLiteral("STD"), lines);
        form->show();
    }

    devserver::DevServer server;
    std::unique_ptr<TFZELP> zelp;
    std::unique_ptr<TFCubicDimentions> form;
};

TEST_F(CubicDialogTest, TypedLineGivesChargeWeightAndTotals)
{
    open({}, {});
    EXPECT_EQ(form->cubic, 250);
    const pugi::xml_node sent = [&] {
        // A pugixml node only points into its document, so the document is static to outlive the
        // lambda; with a local one, sent would dangle.
        static pugi::xml_document d;
        const QByteArray t = server.received().last().xmlText.toUtf8();
        d.load_buffer(t.constData(), std::size_t(t.size()));
        return d.document_element().child("getcubic");
    }();
    EXPECT_STREQ(sent.attribute("custcode").value(), "ACME");
    EXPECT_STREQ(sent.attribute("abbrev").value(), "STD");

    // Setting the text from code does not leave the box, so each exit handler is called by hand.
    // DimensionExit serves all three sizes and is told by a member pointer which field of the line
    // to fill.
    form->pitems[0]->setText(QStringLiteral("1"));
    form->itemsExit(0);
    form->plength[0]->setText(QStringLiteral("50"));
    form->DimensionExit(0, &TCubic::length, form->plength[0]);
    form->pwidth[0]->setText(QStringLiteral("40"));
    form->DimensionExit(0, &TCubic::width, form->pwidth[0]);
    form->pheight[0]->setText(QStringLiteral("30"));
    form->DimensionExit(0, &TCubic::height, form->pheight[0]);
    form->pweight[0]->setText(QStringLiteral("12"));
    form->WeightExit(0);

    EXPECT_EQ(form->parea[0]->text(), "0.06");
    EXPECT_EQ(form->pweight[0]->text(), "12.00 kg");
    EXPECT_EQ(form->pcweight[0]->text(), "15.00 kg");
    EXPECT_EQ(form->pconv[0]->text(), "250");
    EXPECT_EQ(form->TotalPieces->text(), "1");
    EXPECT_EQ(form->TotalWeight->text(), "15.00 kg");

    // Clearing items keeps them; clearing a length makes it 0.
    form->pitems[0]->clear();
    form->itemsExit(0);
    EXPECT_EQ(form->cubics[0].items, 1);
    form->plength[0]->clear();
    form->DimensionExit(0, &TCubic::length, form->plength[0]);
    EXPECT_EQ(form->cubics[0].length, 0);

    // No exit handler is called for the description or the class; OkClick collects them and trims
    // the description.
    form->pdesc[0]->setText(QStringLiteral(" pallet "));
    form->pdgclass[0]->setCurrentText(QStringLiteral("2.1"));
    form->OkClick();
    const std::vector<TCubic> lines = form->Result();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].description, "pallet");
    EXPECT_EQ(lines[0].dgClass, "2.1");
    // The length is 0 by now, so there is no cubic weight left and the result is the 12 kg dead
    // weight, not the 15 kg shown earlier.
    EXPECT_EQ(form->ResultWeightKg(), 12);
    EXPECT_EQ(form->ResultPieces(), 1);
}

// Texts typed in a line before its numbers are edited stay as typed.
TEST_F(CubicDialogTest, TypedTextsOutliveEditsOfTheLine)
{
    open({}, {box(1, 50, 40, 30, 250, 12000)});
    form->pdesc[0]->setText(QStringLiteral("Pallet of tiles"));
    form->pdgclass[0]->setCurrentText(QStringLiteral("3"));
    form->pdgun[0]->setText(QStringLiteral("1263"));
    form->pdgqty[0]->setText(QStringLiteral("20"));
    form->pweight[0]->setText(QStringLiteral("14"));
    // Storing a weight or a size shows the line again, which must not put the caller's blank texts
    // over those typed but not yet collected.
    form->WeightExit(0);
    form->pwidth[0]->setText(QStringLiteral("45"));
    form->DimensionExit(0, &TCubic::width, form->pwidth[0]);
    EXPECT_EQ(form->pdesc[0]->text(), "Pallet of tiles");
    EXPECT_EQ(form->pdgclass[0]->currentText(), "3");
    EXPECT_EQ(form->pdgun[0]->text(), "1263");
    EXPECT_EQ(form->pdgqty[0]->text(), "20");
    form->OkClick();
    const std::vector<TCubic> lines = form->Result();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].description, "Pallet of tiles");
    EXPECT_EQ(lines[0].dgClass, "3");
    EXPECT_DOUBLE_EQ(lines[0].weight, 14000);
}

// Sizes and weights typed in the region's form, grouped or not; what is no
// figure, or is below nothing, is refused in words and the box shows again
// what the line holds.
TEST_F(CubicDialogTest, TypedEntriesReadInEveryRegionAndJunkIsRefused)
{
    open({}, {box(1, 50, 40, 30, 250, 12000)});
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        SCOPED_TRACE(region.name);
        for (const bool grouped : {false, true}) {
            form->plength[0]->setText(corvane::test::RegionalFigure(region.locale, "1200", grouped));
            form->DimensionExit(0, &TCubic::length, form->plength[0]);
            EXPECT_EQ(form->cubics[0].length, 1200) << grouped;
            form->pweight[0]->setText(corvane::test::RegionalFigure(region.locale, "1500.5", grouped) + " kg");
            form->WeightExit(0);
            EXPECT_DOUBLE_EQ(form->cubics[0].weight, 1500500) << grouped;
        }
        // Without a unit the figure is in kilograms. It also leaves a known 2500 g in the line,
        // which the refused entries below must not change.
        form->pweight[0]->setText(corvane::test::RegionalFigure(region.locale, "2.5", false));
        form->WeightExit(0);
        EXPECT_DOUBLE_EQ(form->cubics[0].weight, 2500);

        TFCubicDimentions &f = *form;
        const struct {
            QLineEdit *edit;
            std::function<void()> leave;
            const char *typed;
            const char *said;
        } refused[] = {
            {f.pitems[0], [&f] { f.itemsExit(0); }, "abc", "Items: \"abc\" is not a figure."},
            {f.pitems[0], [&f] { f.itemsExit(0); }, "-3", "Items cannot be negative."},
            {f.pwidth[0], [&f] { f.DimensionExit(0, &TCubic::width, f.pwidth[0]); }, "2.5",
             "Width: please enter a valid whole number"},
            {f.pweight[0], [&f] { f.WeightExit(0); }, "12kg", "Weight: \"12kg\" is not a weight."},
            {f.pweight[0], [&f] { f.WeightExit(0); }, "-4", "Weight: \"-4\" is not a weight."},
        };
        // Each bad entry must bring up exactly one message and put back the text the box had
        // before. The dialogs are cleared on each pass so that an earlier message is not counted.
        for (const auto &r : refused) {
            dialogs().clear();
            const QString held = r.edit->text();
            r.edit->setText(QString::fromLatin1(r.typed));
            r.leave();
            ASSERT_EQ(dialogs().shown().size(), 1u) << r.typed;
            EXPECT_TRUE(dialogs().shownTexts().front().startsWith(QString::fromLatin1(r.said)))
                << dialogs().shownTexts().front().toStdString();
            EXPECT_EQ(r.edit->text(), held) << r.typed;
        }
        EXPECT_EQ(form->cubics[0].items, 1);
        EXPECT_EQ(form->cubics[0].width, 40);
        EXPECT_DOUBLE_EQ(form->cubics[0].weight, 2500);
    }
}

TEST_F(CubicDialogTest, DimensionsTooLargeAreRefusedAndTheLineKept)
{
    open({}, {box(1, 50, 40, 30, 250, 12000)});
    // The figure itself fits a qint64, but 9e15 x 40 x 30 is about 1.08e19 and does not. The entry
    // is therefore refused for the volume it makes, not as an unreadable number.
    form->plength[0]->setText(QStringLiteral("9000000000000000"));
    form->DimensionExit(0, &TCubic::length, form->plength[0]);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("The dimensions are too large to work out a cubic weight.")));
    EXPECT_EQ(form->cubics[0].length, 50);
    EXPECT_EQ(form->plength[0]->text(), "50");
    EXPECT_EQ(form->pcweight[0]->text(), "15.00 kg");
}

TEST_F(CubicDialogTest, LinesComeFromTheCallerOrTheDimNotes)
{
    // Caller lines: shown up to the last with items; lines without items are not returned.
    open({}, {box(2, 10, 10, 10, 0, 500), box(0, 20, 20, 20, 0, 900), box(1, 10, 10, 10, 100, 0)});
    // The middle line has no items but keeps its place, so the third stays at index 2. The first
    // came with conversion 0 and takes the server's 250.
    EXPECT_EQ(form->pitems[2]->text(), "1");
    EXPECT_EQ(form->pconv[0]->text(), "250");
    EXPECT_EQ(form->Result().size(), 2u);

    // First caller line without items: the DIM notes are read; two without a
    // position both fill line 1, the later winning, and two lines show.
    TNote a, b, other;
    a.code = QStringLiteral("dim");
    a.note = QStringLiteral("Items: 4");
    b.code = QStringLiteral("DIM");
    b.note = QStringLiteral("Items: 6");
    // This note would fill the second line with 9 items if it were read. The 0 expected there
    // shows that the code decides, whereas "dim" and "DIM" count as the same.
    other.code = QStringLiteral("MOD");
    other.note = QStringLiteral("Position: 1\nItems: 9");
    open({a, other, b}, {box(0, 1, 1, 1, 0, 0)});
    EXPECT_EQ(form->pitems[0]->text(), "6");
    EXPECT_EQ(form->pitems[1]->text(), "0");
    EXPECT_TRUE(form->pitems[2]->text().isEmpty());

    // More DIM notes than lines: only ten lines exist.
    std::vector<TNote> many(25, b);
    // As many lines show as there are DIM notes, up to ten. All 25 notes lack a position and go to
    // the first line, so the tenth shows 0.
    open(many, {});
    EXPECT_EQ(form->pitems[9]->text(), "0");
}

TEST_F(CubicDialogTest, CallerLinesPastTheTenthAreKept)
{
    // The two lines past the tenth have no boxes but still count: 12 lines of 2 kg make 24.
    std::vector<TCubic> lines(12, box(1, 10, 10, 10, 0, 2000));
    open({}, lines);
    form->OkClick();
    EXPECT_EQ(form->Result().size(), 12u);
    EXPECT_EQ(form->ResultPieces(), 12);
    EXPECT_EQ(form->ResultWeightKg(), 24);
}

TEST_F(CubicDialogTest, NoDefaultConversionLeavesTheLinesBlank)
{
    // Registered after SetUp's handlers, this one takes over getcubic and drops the connection, so
    // Setup gets no default conversion.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("getcubic"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    open({}, {box(1, 50, 40, 30, 0, 12000)});
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to Get Cubic Info")));
    EXPECT_TRUE(form->pitems[0]->text().isEmpty());
    EXPECT_TRUE(form->TotalWeight->text().isEmpty());
    form->OkClick();
    EXPECT_EQ(form->Result().size(), 1u); // the caller's line is still held
}

}
