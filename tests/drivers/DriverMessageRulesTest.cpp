// The driver messages' rules: the kind a message line names, the panels that
// show it and its colour, the texts of its row, and a message read from a
// pushed item.
#include "drivers/TestPrinting.h"
#include "drivers/DriverMessageOptions.h"
#include "drivers/DriverMessageRules.h"
#include "link/Globals.h"
#include "platform/Registry.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

using namespace drivermessages;

// Each row runs through KindOf, BoxOf, KindColour and Shown in turn, so one table ties a line's
// kind, panel box and colour together. The prefixes match whatever the letter case, and a line
// that stops short of its whole prefix, such as "Log Of", falls to Kind::Other.
TEST(DriverMessageRulesTest, KindsBoxesAndColoursByTheMessageLine)
{
    // Five different numbers, so the colour a row expects tells which field was picked: "Complete
    // Job 77" expects 2, the drop colour. A kind without a colour of its own gives -1.
    const Colours c{1, 2, 3, 4, 5}; // pickup, drop, message, accept, clear
    const struct {
        const char *mtype;
        Kind kind;
        int box;
        int colour;
    } cases[] = {
        {"Accept 1234", Kind::Accept, BoxAccept, 4},
        {"accept 1234", Kind::Accept, BoxAccept, 4},
        {"Accept", Kind::Other, -1, -1}, // the prefix's blank is part of it
        {"Pickup 88 SYDNEY", Kind::Pickup, BoxPickup, 1},
        {"Log On", Kind::LogOn, BoxLogOn, -1},
        {"Log Off", Kind::LogOff, BoxLogOff, -1},
        {"Log Of", Kind::Other, -1, -1},
        {"Complete Job 77", Kind::CompleteJob, BoxComplete, 2},
        {"Complete Stop 2", Kind::CompleteStop, BoxCompleteStop, 2},
        {"Complete", Kind::Other, -1, -1},
        {"Arrive 5", Kind::Arrive, BoxArrive, -1},
        {"Relocating To", Kind::Relocating, BoxGoingTo, -1},
        {"Current Suburb", Kind::CurrentSuburb, BoxCurrentLocation, -1},
        {"MESSAGE: late", Kind::Message, BoxMessages, 3},
        {"CLEAR", Kind::Clear, -1, 5},
        {"MESSAGE: !REQLOGOFF!", Kind::LogOffRequest, -1, 3},
        {"message:X!reqlogoff! done", Kind::LogOffRequest, -1, 3},
        {"MESSAGE: !REQLOGOFF", Kind::Message, BoxMessages, 3},
        {"Status Reply", Kind::Other, -1, -1},
        {"", Kind::Other, -1, -1},
    };
    // Boxes{} starts with every box cleared and fill(true) ticks them all, so the two values are
    // the extremes Shown has to handle.
    Boxes none{};
    Boxes all;
    all.fill(true);
    for (const auto &t : cases) {
        const QString mtype = QString::fromLatin1(t.mtype);
        SCOPED_TRACE(t.mtype);
        EXPECT_EQ(KindOf(mtype), t.kind);
        EXPECT_EQ(BoxOf(KindOf(mtype)), t.box);
        EXPECT_EQ(KindColour(mtype, c), t.colour);
        EXPECT_TRUE(Shown(mtype, all));
        // A box of -1 means no tick box governs the kind, so such a message stays visible whatever
        // the despatcher clears. CLEAR and the log off requests are among them.
        EXPECT_EQ(Shown(mtype, none), t.box < 0) << "only kinds without a box show with every box cleared";
        if (t.box >= 0) {
            Boxes one{};
            // Ticking nothing but the kind's own box must be enough to show it, which proves that
            // Shown looks at the same index BoxOf returns. The index is used unchecked, hence the
            // test for a box of 0 or more before it.
            one[size_t(t.box)] = true;
            EXPECT_TRUE(Shown(mtype, one));
        }
    }
    // The match ignores case, but the two words alone are not enough: the line has to go on as a
    // status line does.
    EXPECT_TRUE(IsUnitStatus(QStringLiteral("unit status: battery 40%")));
    EXPECT_FALSE(IsUnitStatus(QStringLiteral("Unit Status")));
}

TEST(DriverMessageRulesTest, RowTexts)
{
    // The current time is handed to CellText and Recent, so the expected texts hold on whatever
    // day the test runs.
    const QDateTime now(QDate(2026, 3, 11), QTime(10, 0));
    TDriverQuery m;
    m.drno = 12;
    m.despno = QStringLiteral("B12");
    m.jobno = 4711;
    m.mtype = QStringLiteral("Pickup 4711");
    m.suburb = QStringLiteral("MASCOT");
    const struct {
        QDateTime time;
        bool usa;
        const char *shown;
    } times[] = {
        {QDateTime(QDate(2026, 3, 11), QTime(9, 5)), false, "09:05"},
        {QDateTime(QDate(2026, 3, 10), QTime(23, 59)), false, "10/03 23:59"},
        {QDateTime(QDate(2026, 3, 10), QTime(23, 59)), true, "3/10 23:59"},
        // The same day of the month a month ago is not today.
        {QDateTime(QDate(2026, 2, 11), QTime(9, 5)), false, "11/02 09:05"},
        {QDateTime(), false, ""},
    };
    // One message is reused and nothing but its time changes. A time of today shows the clock
    // alone, any other day puts the date in front, and an invalid time gives an empty cell. The
    // usa flag swaps day and month and drops the month's leading zero: 10 March is 10/03 or 3/10.
    for (const auto &t : times) {
        m.time = t.time;
        EXPECT_EQ(CellText(m, ColTime, now, t.usa), QLatin1String(t.shown));
    }
    // The driver column takes despno, "B12", and not the number 12 in drno.
    EXPECT_EQ(CellText(m, ColDriver, now, false), QStringLiteral("B12"));
    EXPECT_EQ(CellText(m, ColJobno, now, false), QStringLiteral("4711"));
    // The message column joins mtype and suburb with one blank.
    EXPECT_EQ(CellText(m, ColMessage, now, false), QStringLiteral("Pickup 4711 MASCOT"));

    // A log off request replaces both cells: the job column says REQUEST although jobno is still
    // 4711, and neither the driver's own words after the marker nor the suburb reach the message
    // column.
    TDriverQuery logOff = m;
    logOff.mtype = QStringLiteral("MESSAGE: !REQLOGOFF! home time");
    EXPECT_EQ(CellText(logOff, ColJobno, now, false), QStringLiteral("REQUEST"));
    EXPECT_EQ(CellText(logOff, ColMessage, now, false), QStringLiteral("Driver requests log off"));

    // An untouched message shows no zero for its missing job number. Its message cell is a single
    // blank, the one that joins the two empty texts, so code that looks for an empty cell must not
    // expect "".
    TDriverQuery bare;
    EXPECT_EQ(CellText(bare, ColDriver, now, false), QString());
    EXPECT_EQ(CellText(bare, ColJobno, now, false), QString());
    EXPECT_EQ(CellText(bare, ColMessage, now, false), QStringLiteral(" "));
    EXPECT_EQ(Heading(ColTime), QStringLiteral("Time"));
    EXPECT_EQ(Heading(ColMessage), QStringLiteral("Message"));

    // Bold while fewer whole minutes old than the box says.
    m.time = now.addSecs(-(4 * 60 + 59));
    // 4 minutes 59 seconds is 4 whole minutes, fewer than 5, so the message is still bold; one
    // second later it is 5 and no longer counts.
    EXPECT_TRUE(Recent(m, 5, now));
    m.time = now.addSecs(-5 * 60);
    EXPECT_FALSE(Recent(m, 5, now));
    EXPECT_FALSE(Recent(m, 0, now)) << "0 minutes: nothing bold";
}

TEST(DriverMessageRulesTest, MessagesReadFromPushedItems)
{
    // Two items stand side by side: the first complete, the second with values that cannot be
    // read. id and subid sit on the item itself, the rest on its m child. The time is day, month,
    // year, hour and minute, so 110320260905 is 11 March 2026 at 09:05.
    pugi::xml_document doc;
    doc.load_string(R"(<item type="Insert" list="drmsg" id="41" subid="2">)"
                    R"(<m cust="ACMEFREIGHTLTD" driver="12" jobno="4711" bday="1260311" suburb="MASCOT" )"
                    R"(mtype="Pickup 4711" data="  on board  " time="110320260905"/></item>)"
                    R"(<item id="x"><m driver="z" time="31022026"/></item>)");
    // The caller supplies the lookup from driver number to despatch number. Its answer is longer
    // than the field on purpose, to show that the reader does the cutting.
    const auto despno = [](int drno) { return QStringLiteral("D%1-with-a-long-tail").arg(drno); };
    const TDriverQuery m = ReadDriverQuery(doc.first_child(), despno);
    EXPECT_EQ(m.id, 41);
    EXPECT_EQ(m.subid, 2);
    // The customer code is cut to 10 characters, as the despatch number is below.
    EXPECT_EQ(m.cust, QStringLiteral("ACMEFREIGH"));
    EXPECT_EQ(m.drno, 12);
    EXPECT_EQ(m.despno, QStringLiteral("D12-with-a")) << "cut to 10";
    EXPECT_EQ(m.jobno, 4711);
    // The day stays the plain number that was sent; it is not turned into a date here.
    EXPECT_EQ(m.bday, 1260311);
    EXPECT_EQ(m.suburb, QStringLiteral("MASCOT"));
    EXPECT_EQ(m.mtype, QStringLiteral("Pickup 4711"));
    // Blanks around the data text are trimmed.
    EXPECT_EQ(m.data, QStringLiteral("on board"));
    EXPECT_EQ(m.time, QDateTime(QDate(2026, 3, 11), QTime(9, 5)));

    // Unreadable numbers become 0, and 31 February without a clock time gives an invalid time. The
    // empty lookup must be accepted too and leaves despno empty.
    const TDriverQuery bad = ReadDriverQuery(doc.first_child().next_sibling(), {});
    EXPECT_EQ(bad.id, 0);
    EXPECT_EQ(bad.drno, 0);
    EXPECT_FALSE(bad.time.isValid());
    EXPECT_TRUE(bad.mtype.isEmpty() && bad.data.isEmpty() && bad.despno.isEmpty());
}

TEST(DriverMessageRulesTest, ADriversMessagesUpToAnId)
{
    // Driver 12 holds positions 0, 2 and 3 with the ids 3, 7 and 9; driver 15 holds positions 1
    // and 4.
    std::vector<TDriverQuery> list(5);
    const int drivers[] = {12, 15, 12, 12, 15};
    const int ids[] = {3, 4, 7, 9, 10};
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].drno = drivers[i];
        list[i].id = ids[i];
    }
    // The answer lists positions in the list, not ids. The limit is inclusive, so id 7 at position
    // 2 is in and id 9 at position 3 is out.
    EXPECT_EQ(MessagesOfDriver(list, 12, 7), (std::vector<int>{0, 2}));
    EXPECT_EQ(MessagesOfDriver(list, 12, 0), (std::vector<int>{0, 2, 3})) << "below 1: every one of his";
    EXPECT_EQ(MessagesOfDriver(list, 15, -1), (std::vector<int>{1, 4}));
    EXPECT_TRUE(MessagesOfDriver(list, 99, 0).empty());
}

// After a whole refresh a panel holds what it sent, as a panel filled by
// that refresh alone would: the rest gone, the order the server's.
TEST(DriverMessageRulesTest, AWholeRefreshKeepsWhatItSentInItsOrder)
{
    // Each message carries its own key as its text, so the order left after a refresh can be read
    // straight from mtype.
    const auto held = [](std::initializer_list<std::pair<int, int>> keys) {
        std::vector<TDriverQuery> out;
        for (const auto &[id, subid] : keys) {
            TDriverQuery m;
            m.id = id;
            m.subid = subid;
            m.mtype = QStringLiteral("%1/%2").arg(id).arg(subid);
            out.push_back(m);
        }
        return out;
    };
    const auto shown = [](const std::vector<TDriverQuery> &messages) {
        QStringList out;
        for (const TDriverQuery &m : messages)
            out << m.mtype;
        return out;
    };
    // With newestFirst the result is the sent order reversed, as if each message had been put on
    // top in turn: 3, 1, 2 sent gives 2, 1, 3. Without it the sent order stands. The order held
    // before the refresh has no say.
    const struct {
        const char *what;
        std::vector<TDriverQuery> before;
        QList<MessageKey> sent;
        bool newestFirst;
        QStringList after;
    } cases[] = {
        {"gone while away", held({{3, 0}, {2, 0}, {1, 0}}), {{1, 0}, {3, 0}}, true, {"3/0", "1/0"}},
        {"the server's order, newest on top", held({{1, 0}, {2, 0}, {3, 0}}), {{3, 0}, {1, 0}, {2, 0}}, true,
         {"2/0", "1/0", "3/0"}},
        {"the server's order, added at the bottom", held({{1, 0}, {2, 0}, {3, 0}}), {{3, 0}, {1, 0}, {2, 0}}, false,
         {"3/0", "1/0", "2/0"}},
        {"a key sent twice keeps its first place", held({{1, 0}, {2, 0}}), {{1, 0}, {2, 0}, {1, 0}}, false, {"1/0", "2/0"}},
        {"id and subid both count", held({{7, 0}, {7, 1}}), {{7, 1}}, true, {"7/1"}},
        {"nothing sent: nothing left", held({{1, 0}}), {}, true, {}},
    };
    for (const auto &c : cases) {
        // KeepSent changes the list in place, so each case works on a copy.
        std::vector<TDriverQuery> messages = c.before;
        KeepSent(messages, c.sent, c.newestFirst);
        EXPECT_EQ(shown(messages), c.after) << c.what;
    }
}

TEST(DriverMessageRulesTest, PanelOptionsStoredOverSiteDefaultsOverTheDesign)
{
    // Nothing is stored yet and no site default is set, so the first load shows the design values:
    // all ten boxes ticked, new messages on top, size 9.
    platform::Registry reg = DespatchUserKey(QStringLiteral("\\frmMessageListFrameMessageList"));
    DriverMessageOptions o;
    o.load(reg);
    EXPECT_EQ(o.boxes, (Boxes{true, true, true, true, true, true, true, true, true, true}));
    EXPECT_TRUE(o.addToTop);
    EXPECT_EQ(o.size, 9);
    EXPECT_EQ(o.colours.pickup, 0x00C0FEDF);
    EXPECT_EQ(o.colours.clear, 0x00F0FBFF);
    EXPECT_EQ(o.minutes, 0);

    // The site defaults go in only after the first load, which had to see the design values alone.
    __global_defaults.insert(QStringLiteral("messagelist.pickup"), QStringLiteral("yes"));
    __global_defaults.insert(QStringLiteral("messagelist.logon"), QStringLiteral("false"));
    __global_defaults.insert(QStringLiteral("messagelist.size"), QStringLiteral("eleven"));
    __global_defaults.insert(QStringLiteral("messagelist.msgcolour"), QStringLiteral("255"));
    // A fresh object, so that nothing left from the first load can pass for a default.
    o = DriverMessageOptions();
    o.load(reg);
    EXPECT_FALSE(o.boxes[BoxPickup]) << "a layout default is true only for \"true\"";
    EXPECT_FALSE(o.boxes[BoxLogOn]);
    EXPECT_EQ(o.size, 9) << "a default that is not a number leaves the design value";
    EXPECT_EQ(o.colours.message, 255);

    // This starts from the design values, not from the site defaults just loaded. Pickup is then
    // set against its site default, so reading it back as true proves that the stored value comes
    // first.
    DriverMessageOptions saved;
    saved.boxes[BoxPickup] = true;
    saved.boxes[BoxArrive] = false;
    saved.addToTop = false;
    saved.size = 12;
    saved.colours.accept = 0x123456;
    saved.minutes = 15;
    saved.save(reg);
    DriverMessageOptions back;
    back.load(reg);
    EXPECT_TRUE(back.boxes[BoxPickup]) << "the despatcher's own value wins";
    EXPECT_FALSE(back.boxes[BoxArrive]);
    EXPECT_FALSE(back.addToTop);
    EXPECT_EQ(back.size, 12);
    EXPECT_EQ(back.colours.accept, 0x123456);
    EXPECT_EQ(back.minutes, 15);
    // Ten boxes, the add-to-top flag, the size, five colours and the minutes make 18: a save
    // writes every option, not just the changed ones.
    EXPECT_EQ(reg.valueNames().size(), 18);
}

}
