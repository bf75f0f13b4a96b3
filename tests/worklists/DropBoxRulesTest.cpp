// The drop box's rules: box states and hub selection, cell texts, orders
// and hub groups, the connote number with its barcode, the order of printed
// jobs and the manifest's texts.
#include "DropBoxTestData.h"
#include "support/Code128.h"

#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "platform/Barcode.h"
#include "worklists/DropBoxColumns.h"
#include "worklists/DropBoxPrintRules.h"
#include "worklists/DropBoxRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using corvane::test::BoxJob;

// Two questions are kept apart: whether a job belongs to the box at all, which its box letter
// decides, and whether it is shown, which also needs its hub to be selected.
TEST(DropBoxRules, BoxStatesAndTheHubsWorked)
{
    PrefHubsSelected.fill(false);
    // These are indexes from 0, while a job's boxno counts from 1. Hubs 0, 2 and 100 therefore let
    // through boxno 1, 3 and 101, and index 100 is the last the table holds.
    for (int hub : {0, 2, 100})
        PrefHubsSelected[size_t(hub)] = true;
    struct Case {
        const char *attrs;
        bool boxJob, shown;
    };
    // P and B, in capitals, make a box job; a lower-case b, another letter, an empty box or a
    // missing one do not. A B job without a boxno is still a box job but has no hub to be shown
    // under, and boxno 102 gives index 101, which must count as unselected and not be read from
    // the table.
    const Case cases[] = {
        {"box=\"P\" boxno=\"1\"", true, true},       {"box=\"B\" boxno=\"1\"", true, true},
        {"box=\"B\" boxno=\"3\"", true, true},       {"box=\"B\" boxno=\"2\"", true, false},
        {"box=\"B\" boxno=\"101\"", true, true},     {"box=\"B\" boxno=\"102\"", true, false},
        {"box=\"B\"", true, false},                  {"box=\"\" boxno=\"1\"", false, false},
        {"box=\"X\" boxno=\"1\"", false, false},     {"box=\"b\" boxno=\"1\"", false, false},
        {"boxno=\"1\"", false, false},
    };
    for (const Case &c : cases) {
        const TListJob j = BoxJob(1, QString::fromLatin1(c.attrs));
        EXPECT_EQ(dropbox::IsBoxJob(j), c.boxJob) << c.attrs;
        EXPECT_EQ(dropbox::ShownInDropBox(j), c.shown) << c.attrs;
    }
    EXPECT_FALSE(dropbox::HubSelected(-1));
    EXPECT_FALSE(dropbox::HubSelected(101)) << "past the selection table";
}

TEST(DropBoxRules, CellTexts)
{
    // A fixed moment stands in for the clock, so that what counts as today does not depend on when
    // the test runs.
    const QDateTime now(QDate(2026, 3, 11), QTime(10, 0));
    const QString today = QStringLiteral("ready=\"110320260930\"");
    struct Case {
        const char *what;
        // Sets the preferences a case needs, after the defaults are restored; left empty where the
        // defaults will do.
        std::function<void()> prefs;
        QString attrs;
        int kind;
        QString text;
    };
    // Ready times are written as day, month, year, hour and minute, so 110320260930 is 09:30 on 11
    // March 2026. A job ready on the day of now shows the time alone, and other days put the date
    // in front. The 11 February case proves that the whole date is compared and not just the day
    // number. Blank codes and a blank own number count as absent: the first add no text, the
    // second falls back to the job number.
    const Case cases[] = {
        {"ready today", {}, today, DropBoxCol::Ready, "09:30"},
        {"after, with a delivery code", {}, today + " pickupbat=\"A\" deliverbat=\"B\"", DropBoxCol::Ready, "AF 09:30 DE"},
        {"before", {}, today + " pickupbat=\"B\"", DropBoxCol::Ready, "B4 09:30"},
        {"at", {}, today + " pickupbat=\"T\" deliverbat=\" \"", DropBoxCol::Ready, "AT 09:30"},
        {"another day", {}, "ready=\"120320260930\"", DropBoxCol::Ready, "12/03 09:30"},
        {"same day of another month", {}, "ready=\"110220260930\"", DropBoxCol::Ready, "11/02 09:30"},
        {"US dates", [] { __global_usa = true; }, "ready=\"120320260930\"", DropBoxCol::Ready, "3/12 09:30"},
        {"no ready time", {}, "", DropBoxCol::Ready, ""},
        {"job number", {}, "userno=\"PO-1\"", DropBoxCol::JobNo, "77"},
        {"own number", [] { PrefShowOwnNo = true; }, "userno=\"PO-1\"", DropBoxCol::JobNo, "PO-1"},
        {"blank own number", [] { PrefShowOwnNo = true; }, "userno=\" \"", DropBoxCol::JobNo, "77"},
        {"client code", {}, "client=\"ACME\" cname=\"Acme Ltd\"", DropBoxCol::Client, "ACME"},
        {"customer name", [] { PrefCustomerName = true; }, "client=\"ACME\" cname=\"Acme Ltd\"", DropBoxCol::Client,
         "Acme Ltd"},
        {"from", {}, "froms=\"Mascot\"", DropBoxCol::From, "Mascot"},
        {"to", {}, "tos=\"Ryde\"", DropBoxCol::To, "Ryde"},
        {"service", {}, "serv=\"EXP\"", DropBoxCol::Service, "EXP"},
        {"pending", {}, "box=\"P\" driver2=\"12\"", DropBoxCol::Driver, "PENDING"},
        {"in the box, preallocated", {}, "box=\"B\" driver2=\"12\"", DropBoxCol::Driver, "12"},
        {"in the box", {}, "box=\"B\"", DropBoxCol::Driver, ""},
        {"depot", {}, "todepot=\"SYD\"", DropBoxCol::Depot, "SYD"},
    };
    for (const Case &c : cases) {
        // Each case starts from the defaults, or a preference set by an earlier one would change
        // the texts of those after it.
        ResetPreferences();
        __global_usa = false;
        // Calling an empty std::function throws, so cases without preferences have to be skipped
        // here.
        if (c.prefs)
            c.prefs();
        EXPECT_EQ(dropbox::CellText(BoxJob(77, c.attrs), c.kind, now), c.text) << c.what;
    }
    __global_usa = false;

    // The final suburb of a job of three stops or more, cut at 25 characters.
    TListJob j = BoxJob(77, QStringLiteral("tos=\"Ryde\""));
    for (const char *sub : {"Mascot", "Ryde", "Wollongong Central Business District"}) {
        TListJobStop s;
        s.sub = QString::fromLatin1(sub);
        j.stops.push_back(s);
    }
    EXPECT_EQ(dropbox::CellText(j, DropBoxCol::To, now), QStringLiteral("Ryde"));
    PrefShowFinalSuburb = true;
    // The limit covers the suburb alone: "Wollongong Central Busine" is 25 characters, and the
    // arrow with its spaces comes on top.
    EXPECT_EQ(dropbox::CellText(j, DropBoxCol::To, now), QStringLiteral(" -> Wollongong Central Busine"));
    j.stops.pop_back();
    EXPECT_EQ(dropbox::CellText(j, DropBoxCol::To, now), QStringLiteral("Ryde")) << "two stops";
}

TEST(DropBoxRules, OrdersKeepTheHubsTogether)
{
    // book: hub (from 1), ready, client, from, to, service, preallocated driver
    std::map<int, TListJob> jobs; // by job number
    const auto add = [&](int book, int hub, const char *ready, const char *client, const char *from, const char *to,
                         const char *svc, int drno2) {
        // The chained arg calls fill the lowest numbered place left, so their order matters: the
        // hub takes %1, the five texts %2 to %6 and the driver %7. A ready of "0900" completes the
        // date to 110320260900.
        jobs[book] = BoxJob(
            book, QStringLiteral("box=\"B\" boxno=\"%1\" ready=\"11032026%2\" client=\"%3\" froms=\"%4\" tos=\"%5\" "
                                 "serv=\"%6\" driver2=\"%7\"")
                      .arg(hub)
                      .arg(QLatin1String(ready), QLatin1String(client), QLatin1String(from), QLatin1String(to),
                           QLatin1String(svc))
                      .arg(drno2));
    };
    add(30, 3, "0900", "bravo", "Ryde", "Bondi", "EXP", 4);
    add(10, 1, "1000", "Alpha", "mascot", "Avalon", "STD", 9);
    add(20, 1, "0800", "charlie", "Botany", "zetland", "dg", 2);
    add(40, 1, "0800", "alpha", "Mascot", "Manly", "STD", 2);
    add(50, 9, "0700", "delta", "Kogarah", "Kogarah", "VIP", 0);
    // Looks jobs up by number alone, leaving the key's date aside, and gives a null pointer for an
    // unknown one. The pointers lead into the map, so it must outlive the sorting.
    const dropbox::JobOfKey jobOf = [&](const JobKey &k) {
        const auto it = jobs.find(k.book);
        return it == jobs.end() ? nullptr : &it->second;
    };
    struct Case {
        int order;
        QList<int> books;
    };
    // The hub outranks every order: job 50 has the earliest ready time, yet hub 9 keeps it last.
    // Text compares without regard to case, which is why "dg" comes before "STD" in order 6 and
    // "mascot" ties with "Mascot" in order 4. Ties go by rising job number, as with 20 and 40,
    // both ready at 0800, in order 1.
    const Case cases[] = {
        {0, {20, 40, 10, 30, 50}}, {1, {20, 40, 10, 30, 50}}, {2, {10, 20, 40, 30, 50}}, {3, {10, 40, 20, 30, 50}},
        {4, {20, 10, 40, 30, 50}}, {5, {10, 40, 20, 30, 50}}, {6, {20, 10, 40, 30, 50}}, {7, {20, 40, 10, 30, 50}},
    };
    for (const Case &c : cases) {
        std::vector<SJob> rows;
        // The rows start in falling job number, so a sort that merely left ties as it found them
        // would put 40 before 20 and fail.
        for (int book : {50, 40, 30, 20, 10}) {
            SJob r;
            r.key = JobKey{book, 1260311};
            rows.push_back(r);
        }
        dropbox::SortBoxRows(rows, jobOf, c.order);
        QList<int> books;
        for (const SJob &r : rows)
            books << r.key.book;
        EXPECT_EQ(books, c.books) << "order " << c.order;
        // Touched jobs put into the rest's order land where the full sort put them.
        std::vector<SJob> kept, touched;
        // The conditional yields one of the two vectors itself, not a copy, so the row lands in
        // the real one. Job 40 has to find its place among its own hub's jobs, and job 30 is alone
        // in its hub.
        for (const SJob &r : rows)
            (r.key.book == 40 || r.key.book == 30 ? touched : kept).push_back(r);
        // Reversed so that the sort has work to do; the insertion then starts from rows in the
        // order being tested.
        std::reverse(kept.begin(), kept.end());
        dropbox::SortBoxRows(kept, jobOf, c.order);
        dropbox::InsertBoxRows(kept, touched, jobOf, c.order);
        QList<int> inserted;
        for (const SJob &r : kept)
            inserted << r.key.book;
        EXPECT_EQ(inserted, c.books) << "order " << c.order << " inserting";
        if (c.order != 0)
            continue;
        // Each hub headed by its name, a hub the list does not name by its index.
        QStringList grid;
        // The names are indexed from 0, so boxno 3 is headed by the third name and boxno 9 by "8".
        // Parra has no jobs and gets no heading.
        for (const SJob &r : dropbox::AddHubGroups(rows, jobOf, {QStringLiteral("Mascot Depot"), QStringLiteral("Parra"),
                                                                  QStringLiteral("Tullamarine")}))
            grid << (r.group ? r.caption : QString::number(r.key.book));
        EXPECT_EQ(grid, (QStringList{"Mascot Depot", "20", "40", "10", "Tullamarine", "30", "8", "50"}));
    }

    QList<int> clicked;
    // Heading clicks give orders 1 to 7; Depot, the last kind, gives -1 as it has no order. The
    // loop relies on the kinds being consecutive numbers.
    for (int kind = DropBoxCol::Ready; kind <= DropBoxCol::Depot; ++kind)
        clicked << dropbox::HeadingClickOrder(kind);
    EXPECT_EQ(clicked, (QList<int>{1, 2, 3, 4, 5, 6, 7, -1}));
}

TEST(DropBoxPrintRules, ConnoteNumberAndItsBarcode)
{
    struct Case {
        int book, bday;
        const char *number;
    };
    // The day number is the year less 1900, then month and day: 1210107 is 7 January 2021, and
    // 991231 falls in 1999. The connote number writes that date as ddMMyyyy and pads the job
    // number to six digits; a longer one such as 1234567 is kept whole.
    const Case cases[] = {
        {12345, 1210107, "07012021012345"},
        {7, 991231, "31121999000007"},
        {1234567, 1260311, "110320261234567"},
    };
    for (const Case &c : cases) {
        TListJob j;
        j.book = c.book;
        j.bday = c.bday;
        EXPECT_EQ(boxprint::GetConnoteNumber(j), QLatin1String(c.number)) << c.book;
    }

    TListJob j;
    j.book = 12345;
    j.bday = 1210107;
    // The last prefix mixes lower case and a hyphen, and its 7 joins the 14 digits behind it into
    // a run of 15, an odd count that Code 128's digit pairs cannot cover alone.
    for (const char *prefix : {"", "CVC", "cv-7"}) {
        __global_barcodeprefix = QString::fromLatin1(prefix);
        const QString data = boxprint::ConnoteBarcodeData(j);
        EXPECT_EQ(data, QLatin1String(prefix) + QStringLiteral("07012021012345"));
        // What libzint encoded reads back, check value and all.
        const platform::Barcode code = platform::Barcode::code128(data);
        // Leaves the test on failure, so the decoder is not given the widths of a barcode that was
        // never made.
        ASSERT_TRUE(code.isValid()) << prefix;
        EXPECT_EQ(corvane::test::DecodeCode128(code.moduleWidths()), data) << prefix;
    }
    __global_barcodeprefix.clear();
}

TEST(DropBoxPrintRules, PrintedJobsKeepEachDriverTogether)
{
    std::vector<TListJob> jobs;
    const auto add = [&](int book, int bday, const char *client, int drno2) {
        TListJob j = BoxJob(book, QStringLiteral("client=\"%1\" driver2=\"%2\"").arg(QLatin1String(client)).arg(drno2));
        j.bday = bday;
        jobs.push_back(j);
    };
    add(5, 1260311, "zeta", 7);
    add(3, 1260311, "Alpha", 0);
    add(4, 1260310, "beta", 7);
    add(2, 1260311, "alpha", 7);
    add(1, 1260312, "ALPHA", 7);
    const auto books = [&] {
        QList<int> out;
        for (const TListJob &j : jobs)
            out << j.book;
        return out;
    };
    boxprint::SortByDate(jobs);
    // Driver 0, meaning none preallocated, comes first. Within driver 7 the dates rise from 4 on
    // the 10th to 1 on the 12th, and 2 precedes 5 on the shared date although it was added later.
    EXPECT_EQ(books(), (QList<int>{3, 4, 2, 5, 1}));
    boxprint::SortByCustomer(jobs);
    // "alpha" and "ALPHA" count as the same customer, and job 2 stays ahead of job 1 with its
    // earlier date, so the tie does not go by job number.
    EXPECT_EQ(books(), (QList<int>{3, 2, 1, 4, 5}));
}

TEST(DropBoxPrintRules, PaperAndManifestTexts)
{
    using boxprint::ConnotePaper;
    // A5 is recognised in either case; an empty or unknown option falls back to A4 portrait.
    const std::pair<const char *, ConnotePaper> papers[] = {
        {"A5", ConnotePaper::A5Landscape}, {"a5", ConnotePaper::A5Landscape}, {"A4", ConnotePaper::A4Portrait},
        {"", ConnotePaper::A4Portrait},    {"Letter", ConnotePaper::A4Portrait},
    };
    for (const auto &[option, paper] : papers)
        EXPECT_EQ(boxprint::ConnotePaperOf(QString::fromLatin1(option)), paper) << option;

    const QDate day(2026, 3, 11);
    // The driver number is padded to four digits, and driver 0 drops the driver from the title
    // altogether.
    EXPECT_EQ(boxprint::ManifestTitle(7, day), QStringLiteral("Manifest for driver 0007  11/03/2026"));
    EXPECT_EQ(boxprint::ManifestTitle(0, day), QStringLiteral("Manifest for 11/03/2026"));
    const QStringList hubs{QStringLiteral("Mascot"), QStringLiteral("Parra")};
    // The area takes the hub's index from 0, unlike a job's boxno, and is empty for an index
    // outside the list.
    EXPECT_EQ(boxprint::ManifestArea(1, hubs), QStringLiteral("Parra"));
    EXPECT_EQ(boxprint::ManifestArea(-1, hubs), QString());
    EXPECT_EQ(boxprint::ManifestArea(2, hubs), QString()) << "a hub the list does not name";
    EXPECT_EQ(boxprint::ManifestArea(0, {}), QString());

    const QString instr = QStringLiteral("Leave at the loading dock door, ring the bell twice and wait there please");
    // Lines are plain slices of 30 characters, with no wrapping at words and no trimming: the
    // second starts with the comma and the third with a space.
    EXPECT_EQ(boxprint::InstructionLine(instr, 0), QStringLiteral("Leave at the loading dock door"));
    EXPECT_EQ(boxprint::InstructionLine(instr, 1), QStringLiteral(", ring the bell twice and wait"));
    EXPECT_EQ(boxprint::InstructionLine(instr, 2), QStringLiteral(" there please"));
    EXPECT_EQ(boxprint::ConnoteDate(QDateTime(day, QTime(9, 30))), QStringLiteral("11 Mar 26"));

    struct Row {
        const char *attrs;
        QStringList texts;
    };
    // A blank name leaves the suburb without a comma, and zero pieces or weight print as nothing.
    // Where dwgt is given it replaces wgt and is divided by 1000, so 12500 prints as 12, not
    // rounded up, while the wgt of 40 is ignored.
    const Row rows[] = {
        {"client=\"ACME\" userno=\"PO-1\" fname=\" Acme Ltd \" froms=\"Mascot\" tname=\"Bob\" tos=\"Ryde\" serv=\"EXP\" "
         "pcs=\"3\" wgt=\"40\" dwgt=\"12500\"",
         {"88", "ACME", "PO-1", "Acme Ltd, Mascot", "Bob, Ryde", "EXP", "3", "12"}},
        {"fname=\"   \" froms=\"Mascot\" tos=\"Ryde\" pcs=\"0\" wgt=\"40\"", {"88", "", "", "Mascot", "Ryde", "", "", "40"}},
        {"froms=\"Mascot\" tos=\"Ryde\" wgt=\"0\"", {"88", "", "", "Mascot", "Ryde", "", "", ""}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(boxprint::ManifestRow(BoxJob(88, QString::fromLatin1(r.attrs))), r.texts) << r.attrs;
}
