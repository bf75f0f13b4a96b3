// The rules of the windows that write to drivers: quick messages, the
// broadcast's driver list, the SMS length rule, where a window opens and the
// direct driver window's rows of work.
#include "drivers/DriverFixtures.h"
#include "drivers/TestPrinting.h"
#include "support/TestMain.h"

#include "drivers/DirectDriverRules.h"
#include "drivers/MessageToDriverRules.h"
#include "drivers/SmsRequests.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"

#include <QRect>

#include <gtest/gtest.h>

namespace {

using namespace messagetodriver;

// Checks the rules behind the windows that write to drivers as plain functions, with no window
// opened and nothing sent. Text rules turn preference entries into F-key labels and back, and
// measure an SMS as it will be sent. The broadcast test adds driver records, then changes one
// choice step by step and lists the entries again, so its later expectations depend on the earlier
// settings. The last two tests read phone numbers out of server replies and turn a driver's jobs
// into rows for the direct driver window.
TEST(MessageToDriverRulesTest, QuickMessagesDropTheirKeyAndAreCut)
{
    // Index 0 stays unused so that an entry's index is its F key's number; the labels start at 0,
    // so entry 10 becomes labels[9].
    std::array<QString, 13> entries;
    entries[1] = QStringLiteral("Head to base");
    // The text has a colon of its own, so stripping the label must take off only the key in front.
    entries[10] = QStringLiteral("Ten: with a colon");
    entries[12] = QString(120, QLatin1Char('x'));
    const QStringList labels = QuickLabels(entries);
    ASSERT_EQ(labels.size(), 12);
    EXPECT_EQ(labels[0], QStringLiteral("F1: Head to base"));
    EXPECT_EQ(labels[1], QString()) << "an empty entry leaves an empty label";
    EXPECT_EQ(labels[9], QStringLiteral("F10: Ten: with a colon"));

    EXPECT_EQ(QuickText(labels[0], 999), QStringLiteral("Head to base"));
    EXPECT_EQ(QuickText(labels[9], 999), QStringLiteral("Ten: with a colon")) << "F10 drops five characters";
    EXPECT_EQ(QuickText(labels[1], 999), QString()) << "an empty label clears the text";
    // The key is dropped before the text is cut: "F12: " and 120 characters make 125, and a limit
    // of 99 still leaves 99 of the text, not 94.
    EXPECT_EQ(QuickText(labels[11], 99).size(), 99);
    EXPECT_EQ(QuickText(labels[11], 999).size(), 120);
    EXPECT_EQ(FunctionKeyNumber(Qt::Key_F1), 1);
    EXPECT_EQ(FunctionKeyNumber(Qt::Key_F12), 12);
    // No entry sits at index 0, so 0 can stand for a key without a quick message.
    EXPECT_EQ(FunctionKeyNumber(Qt::Key_F13), 0);
    EXPECT_EQ(FunctionKeyNumber(Qt::Key_A), 0);
}

TEST(MessageToDriverRulesTest, TheBroadcastListsDriversByDeviceStateCompanyAndChannel)
{
    using corvane::test::AddDriver;
    const QDate today(2026, 3, 11);
    const auto driver = [&](int n, const char *name, const char *device, int state, const char *mobile) {
        TdriverDetails *d = AddDriver(n);
        d->drno = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        d->drname = QString::fromLatin1(name);
        d->drmobid = QString::fromLatin1(device);
        d->drloggedon = state;
        d->drmobile = QString::fromLatin1(mobile);
        return d;
    };
    // For the first choice, driver 4 is left out for having no device and only a four-digit
    // mobile, 5 because he finished yesterday, 6 because his company is not ticked and 7 because
    // he is off the channel. The blanks around the mobiles of 2 and 3 must not reach the list, and
    // the 60 letters of driver 8's name are cut to 46.
    std::vector<const TdriverDetails *> drivers = {
        driver(1, "Hand Held", "HH-1", dsLoggedon, "0400000001"),
        driver(2, "Gone Home", "TTH", dsLoggedOff, " 0400000002 "),
        driver(3, "Phone Only", "M-3", dsLoggedon, " 0400000003"),
        driver(4, "No Phone", "", dsLoggedon, "0412"),
        driver(5, "Finished", "BB", dsLoggedon, "0400000005"),
        driver(6, "Other Firm", "HH", dsLoggedon, "0400000006"),
        driver(7, "Not Mine", "HH", dsLoggedon, "0400000007"),
        driver(8, QByteArray(60, 'N').constData(), "HH", dsLoggedon, ""),
    };
    GetDriverDetails(5)->drfinish = today.addDays(-1);
    GetDriverDetails(1)->drfinish = QDate(1949, 1, 1); // a date before 1950 is no finish
    // Lower case on purpose: it must still match the code "EAST" below.
    GetDriverDetails(6)->drcompany = QStringLiteral("east");
    __global_companycount = 2;
    __global_companyCodes[0] = QStringLiteral("WEST");
    __global_companyCodes[1] = QStringLiteral("EAST");

    BroadcastChoice choice;
    choice.today = today;
    choice.smsConfigured = true;
    choice.companyCount = 2;
    choice.companiesChecked = {true, false};
    choice.onMyChannel = [](const TdriverDetails &d) { return d.drNumber != 7; };

    // Reads the choice by reference, so each call lists by the settings as they stand then.
    const auto listed = [&] {
        QStringList out;
        for (const BroadcastEntry &e : BroadcastEntries(drivers, choice))
            out << QStringLiteral("%1|%2").arg(QChar(e.checked ? u'x' : u' ')).arg(e.text);
        return out;
    };
    EXPECT_EQ(listed(), (QStringList{
                            "x|0001 Hand Held",
                            " |0002 Gone Home (logged off SMS 0400000002)",
                            " |0003 Phone Only (SMS ONLY 0400000003)",
                            QStringLiteral("x|0008 ") + QString(46, QLatin1Char('N')),
                        }));

    // With all set the channel no longer holds driver 7 back, but he has no company code and so
    // counts under the first company, which is now unticked.
    choice.all = true;
    choice.companiesChecked = {false, true};
    EXPECT_EQ(listed(), (QStringList{"x|0006 Other Firm"})) << "only the ticked company; an unknown code is the first";

    // Only the choice's count changes; the global one stays at 2. The five are drivers 1, 3, 6, 7
    // and 8: a phone-only driver who is logged on stays listed without SMS.
    choice.companyCount = 1;
    choice.smsConfigured = false;
    EXPECT_EQ(listed().size(), 5) << "one company: no filter; without SMS no logged-off driver";
    EXPECT_FALSE(listed().join(QLatin1Char(',')).contains(QLatin1String("Gone Home")));

    EXPECT_EQ(EntryNumber(QStringLiteral("0003 Phone Only (SMS ONLY 0400000003)")), QStringLiteral("0003"));
    EXPECT_EQ(EntryNumber(QStringLiteral("0012")), QStringLiteral("0012"));
}

TEST(MessageToDriverRulesTest, AnSmsLongerThan160AsksFirst)
{
    // The third case has 80 + 1 + 80 characters but measures 162, because the line break goes out
    // as two. 160 itself still fits one SMS, so the question starts at 161.
    const struct {
        QString text;
        int length;
        bool asks;
    } cases[] = {
        {QString(160, QLatin1Char('a')), 160, false},
        {QString(161, QLatin1Char('a')), 161, true},
        {QString(80, QLatin1Char('a')) + QLatin1Char('\n') + QString(80, QLatin1Char('b')), 162, true},
        {QString(), 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SmsLength(c.text), c.length);
        EXPECT_EQ(!SmsLengthQuestion(c.text).isEmpty(), c.asks) << c.length;
    }
    EXPECT_EQ(SmsLengthQuestion(QString(161, QLatin1Char('a'))),
              QStringLiteral("This message is 161 characters long and will be more than one SMS\r\rAre you sure you want to send this?"));
    EXPECT_EQ(SmsWireText(QStringLiteral("a\nb")), QStringLiteral("a\r\nb"));
}

TEST(MessageToDriverRulesTest, SmsNumbersAreReadWhereverTheServerPutsThem)
{
    const struct {
        const char *reply;
        // With parse_declaration the XML declaration becomes a node ahead of the root, so a reader
        // that took the document's first child would miss the numbers.
        unsigned options;
        const char *numbers;
    } cases[] = {
        {R"(<zel><job STATUS="SUCCESS"><sms number="0400 1" desc="Caller"/><note/><sms number="02 9" desc="Receiver"/></job></zel>)",
         pugi::parse_default, "Caller 0400 1|Receiver 02 9"},
        {R"(<zel><sms number="0400 1" desc="Caller"/><sms number="0400 2" desc="Driver"/></zel>)", pugi::parse_default,
         "Caller 0400 1|Driver 0400 2"},
        {R"(<?xml version="1.0"?><zel><job><sms number="7" desc="Only"/></job></zel>)",
         pugi::parse_default | pugi::parse_declaration, "Only 7"},
        {R"(<zel><job STATUS="FAILED" ERROR="No such job"/></zel>)", pugi::parse_default, ""},
        {"<zel/>", pugi::parse_default, ""},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        // A reply that failed to parse would also give no numbers and could pass for one of the
        // empty cases.
        ASSERT_TRUE(doc.load_string(c.reply, c.options));
        QStringList got;
        for (const SmsNumber &n : ReadSmsNumbers(doc))
            got << n.desc + QLatin1Char(' ') + n.number;
        EXPECT_EQ(got.join(QLatin1Char('|')), QLatin1String(c.numbers)) << c.reply;
    }
}

TEST(MessageToDriverRulesTest, DirectDriverRowsOfTheDriversWork)
{
    TListJob waiting; // not picked up: its pickup
    waiting.book = 501;
    waiting.userno = QStringLiteral("PO-77");
    waiting.fromsub = QStringLiteral("MASCOT");
    waiting.fname = QStringLiteral("ACME");
    waiting.frs = 2020;
    waiting.tosub = QStringLiteral("RYDE");
    waiting.tos = 2112;

    // Each job starts as a copy of the one before, so the pickup time and the blank userno set
    // here carry on into run and done.
    TListJob onBoard = waiting; // picked up: its delivery, no name
    onBoard.book = 502;
    onBoard.userno = QStringLiteral("  ");
    onBoard.time_p = QDateTime(QDate(2026, 3, 11), QTime(9, 0));
    onBoard.tname = QStringLiteral(" ");

    TListJob run = onBoard; // picked up, four stops: the stops still to do after the first
    run.book = 503;
    const auto stop = [](const char *sub, const char *name, int subno, bool done) {
        TListJobStop s;
        s.sub = QString::fromLatin1(sub);
        s.name = QString::fromLatin1(name);
        s.subno = subno;
        if (done)
            s.time_p = QDateTime(QDate(2026, 3, 11), QTime(9, 30));
        return s;
    };
    // The two stops still without a time are at indexes 2 and 3, and those indexes are what their
    // rows carry. A row for a job without stops carries -1.
    run.stops = {stop("MASCOT", "ACME", 2020, true), stop("BOTANY", "", 2019, true), stop("EPPING", "SHOP", 2121, false),
                 stop("RYDE", "HOME", 2112, false)};
    TListJob done = run; // every stop after the first done: no row
    done.book = 504;
    for (TListJobStop &s : done.stops)
        s.time_p = onBoard.time_p;

    const std::vector<directdriver::Row> rows = directdriver::Rows({&waiting, &onBoard, &run, &done}, true);
    QStringList shown;
    for (const directdriver::Row &r : rows)
        shown << QStringLiteral("%1|%2|%3|%4").arg(r.jobNo, r.location).arg(r.subno).arg(r.stop);
    // A blank userno falls back to the book number, hence 502 and 503, and a blank name leaves out
    // the comma after the suburb.
    EXPECT_EQ(shown, (QStringList{"PO-77|MASCOT, ACME|2020|-1", "502|RYDE|2112|-1", "503|EPPING, SHOP|2121|2",
                                  "503|RYDE, HOME|2112|3"}));
    // With the flag false the book number is shown even though the job has a userno.
    EXPECT_EQ(directdriver::Rows({&waiting}, false).front().jobNo, QStringLiteral("501"));
    EXPECT_EQ(directdriver::JobDirection(QStringLiteral("Head to"), rows.front()), QStringLiteral("Head to JOB PO-77- MASCOT, ACME"));
}

}
