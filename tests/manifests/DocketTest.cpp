// A manifest's billing docket: its span, pseudo job, prices and GST, the
// dialog's request, and the billing window around it.
#include "ManifestFixture.h"

#include "board/FormEscape.h"
#include "jobs/DespatchCommands.h"
#include "link/UnansweredJournal.h"
#include "link/Figures.h"
#include "manifests/DocketOnFile.h"
#include "manifests/DocketRules.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestBilling.h"
#include "manifests/Screens/TFManifestDocket.h"
#include "support/AmountBoxFits.h"
#include "support/ChildConsole.h"
#include "support/HeldAnswer.h"
#include "support/RegionalFigures.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QFocusEvent>
#include <QTest>

namespace {

constexpr int kDocketDay = 1210107;
const QDate kDocketDate(2021, 1, 7);

QDateTime T(int h, int m)
{
    return QDateTime(kDocketDate, QTime(h, m));
}

std::unique_ptr<tmanjob> ManJob(int book)
{
    auto j = std::make_unique<tmanjob>();
    j->book = book;
    j->bday = kDocketDay;
    j->cust = QStringLiteral("ACME");
    return j;
}

TEST(DocketRules, TheSpanRunsFromTheFirstArrivalToTheLastDelivery)
{
    tman m;
    m.manJobs.push_back(ManJob(1));
    m.manJobs.push_back(ManJob(2));
    m.manJobs.push_back(ManJob(3));
    // No times yet: nothing to start from.
    EXPECT_FALSE(DocketRules::DocketSpan(m).start.isValid());
    m.manJobs[1]->time_p = T(8, 10);
    m.manJobs[1]->time_c = T(9, 0);
    m.manJobs[2]->arrivePU = T(7, 50); // a later job arriving earlier starts the docket
    m.manJobs[2]->arriveDel = T(11, 5);
    const DocketRules::Span s = DocketRules::DocketSpan(m);
    EXPECT_EQ(s.start, T(7, 50));
    EXPECT_EQ(s.finish, T(11, 5));
}

TEST(DocketRules, ThePseudoJobRunsFromTheFirstPickupToTheLastDelivery)
{
    tman m;
    m.manno = 5003;
    m.manDate = 20210107;
    m.manDriverNumber = 12;
    m.manJobs.push_back(ManJob(1));
    m.manJobs.push_back(ManJob(2));
    m.manJobs[0]->fname = QStringLiteral("Depot");
    m.manJobs[0]->faddr = QStringLiteral("1 Dock Rd");
    m.manJobs[0]->fromsub = QStringLiteral("Alpha");
    m.manJobs[0]->frs = 10;
    m.manJobs[1]->fname = QStringLiteral("Depot");
    m.manJobs[1]->fromsub = QStringLiteral("Alpha");
    m.manJobs[1]->frs = 10;
    m.manJobs[1]->tname = QStringLiteral("Shop 9");
    m.manJobs[1]->taddr = QStringLiteral("9 High St");
    m.manJobs[1]->tosub = QStringLiteral("Omega");
    m.manJobs[1]->tos = 90;
    const TZELJob job = DocketRules::LoadJob(m, T(8, 0), T(12, 0));
    EXPECT_EQ(job.book, 999999);
    EXPECT_EQ(job.bday, kDocketDate);
    // Priced as booked when the run started; a run without times on its day.
    EXPECT_EQ(job.timeB, T(8, 0));
    EXPECT_EQ(DocketRules::LoadJob(m, QDateTime(), QDateTime()).timeB, T(0, 0));
    EXPECT_EQ(job.clno, QStringLiteral("ACME"));
    EXPECT_EQ(job.ref1, QStringLiteral("Manifest 5003"));
    EXPECT_EQ(job.caller, QStringLiteral("Automatic"));
    EXPECT_EQ(job.driver, 12);
    ASSERT_EQ(job.Stops.size(), 2u);
    EXPECT_EQ(job.Stops[0].SSuburb, QStringLiteral("Alpha"));
    EXPECT_EQ(job.Stops[0].SAddress, QStringLiteral("Depot\n1 Dock Rd\n"));
    // The second stop is where the last job went, not where it came from.
    EXPECT_EQ(job.Stops[1].SSuburb, QStringLiteral("Omega"));
    EXPECT_EQ(job.Stops[1].SCode, 90);
    EXPECT_EQ(job.Stops[1].SAddress, QStringLiteral("Shop 9\n9 High St\n"));
    ASSERT_EQ(job.Stops[1].SServices.size(), 1u);
    EXPECT_EQ(job.Stops[1].SServices[0].basis, QLatin1Char('T'));
    EXPECT_EQ(job.Stops[1].SServices[0].cstart, QTime(8, 0));
    EXPECT_EQ(job.Stops[1].SServices[0].dfinish, QTime(12, 0));
    EXPECT_TRUE(job.Stops[1].SServices[0].Code.isEmpty());
}

TEST(DocketRules, PricesAndGst)
{
    EXPECT_EQ(DocketRules::GstOn(Currency::fromUnits(100), 10).toString(), QStringLiteral("10.00"));
    // To the cent the Price (Inc) box shows and the server gets.
    EXPECT_EQ(DocketRules::GstOn(Currency::fromCents(1235), 10).toString(4), QStringLiteral("1.2400"));

    EXPECT_EQ(DocketRules::SpanMinutes(QTime(8, 0), QTime(12, 0), 90), 150);
    EXPECT_EQ(DocketRules::SpanMinutes(QTime(22, 0), QTime(0, 0), 0), 120);  // 00:00 is the day's end
    EXPECT_EQ(DocketRules::SpanMinutes(QTime(22, 0), QTime(1, 0), 0), 180);  // across midnight
    EXPECT_EQ(DocketRules::SpanMinutes(QTime(), QTime(1, 0), 0), 0);

    using DocketRules::Look;
    const struct {
        int charge, pay, qty;
        Look prices, payLook;
    } looks[] = {
        {100, 60, 1, Look::Green, Look::Green},
        {100, 80, 1, Look::Orange, Look::Orange},
        {100, 100, 1, Look::Pink, Look::Pink},
        {100, 0, 1, Look::Green, Look::Plain},
        {100, 0, 0, Look::Plain, Look::Plain},
    };
    for (const auto &l : looks) {
        const DocketRules::LineLook look =
            DocketRules::LookOf(Currency::fromUnits(l.charge), Currency::fromUnits(l.pay), Currency::fromUnits(l.qty));
        EXPECT_EQ(look.prices, l.prices) << l.pay;
        EXPECT_EQ(look.pay, l.payLook) << l.pay;
    }
}

// OK asks before a docket bills nothing: a coded line at $0.00, or no
// coded line at all (the whole manifest at $0.00); a charged docket is not asked about.
TEST(DocketRules, ADocketThatBillsNothingIsAskedAbout)
{
    const auto line = [](const char *code, int cents) {
        TService s;
        s.Code = QString::fromLatin1(code);
        s.charge = Currency::fromCents(cents);
        return s;
    };
    const QString once = QStringLiteral("\rA manifest is billed once only: it cannot be billed again.\rSave the docket as it is?");
    const struct {
        std::vector<TService> lines;
        const char *question;
        int line;
    } cases[] = {
        {{line("HR", 38000)}, "", -1},
        {{line("HR", 38000), line("", 0)}, "", -1}, // the empty line is no service
        {{line("", 0)}, "The docket has no service on it, so it bills the manifest at $0.00.", -1},
        {{}, "The docket has no service on it, so it bills the manifest at $0.00.", -1},
        {{line("HR", 0)}, "The docket charges $0.00 on line 1 (HR).", 0},
        {{line("HR", 38000), line("WP", 0), line("FL", 0)}, "The docket charges $0.00 on line 2 (WP), line 3 (FL).", 1},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    for (const auto &c : cases) {
        const DocketRules::NoCharge asked = DocketRules::NoChargeQuestion(c.lines);
        const QString expected = *c.question ? QString::fromLatin1(c.question) + once : QString();
        EXPECT_EQ(asked.question, expected) << c.question;
        EXPECT_EQ(asked.line, c.line) << c.question;
    }
    QLocale::setDefault(QLocale::system());
}

class DocketWindowTest : public ManifestServerTest {
protected:
    void SetUp() override
    {
        ManifestServerTest::SetUp();
        // The docket's job 999999 has no pay stored, as the site answers.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("pricepay"), [](const devserver::Request &) {
            return devserver::Reply::zel(QStringLiteral("<pricepay STATUS=\"SUCCESS\"/>"));
        });
        addJob(601, kDocketDay, QStringLiteral("timep=\"070120210810\" timec=\"070120210930\""));
        addJob(602, kDocketDay, QStringLiteral("timep=\"070120210820\" timec=\"070120211140\" tname=\"Shop\" tos=\"Omega\""));
        devserver::ManifestServer::Manifest m;
        m.date = kDocketDay;
        m.description = QStringLiteral("North");
        manid = manifests.addManifest(m);
        for (int book : {601, 602})
            EXPECT_TRUE(DCManifestAllocate(*jlHandler->GetJob(book, kDocketDay), manid, -1, 0));
        EXPECT_TRUE(cachedJob(602, kDocketDay, [](const TListJob &j) { return j.manid > 0; }));
    }
    tman loaded()
    {
        auto list = ManifestRequests::ListManifests({manid});
        EXPECT_TRUE(list && list.value.size() == 1);
        return std::move(list.value.front());
    }
    int manid = 0;
};

TEST_F(DocketWindowTest, TheDocketIsMadeOnOkAndAnUnansweredSaveKeepsTheDialogOpen)
{
    const tman m = loaded();
    const DocketRules::Span span = DocketRules::DocketSpan(m);
    EXPECT_EQ(span.start, T(8, 10));
    EXPECT_EQ(span.finish, T(11, 40));

    TFManifestDocket dialog(m, span.start, span.finish);
    dialog.show();
    // Line 1: the span's time line without a code; line 2: an empty service edit.
    EXPECT_TRUE(dialog.lines[0].service->text().isEmpty());
    EXPECT_EQ(dialog.lines[0].cFrom->text(), QStringLiteral("08:10"));
    EXPECT_EQ(dialog.lines[0].cTo->text(), QStringLiteral("11:40"));
    EXPECT_TRUE(dialog.lines[1].service->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.lines[1].cFrom->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.lines[2].service->isVisibleTo(&dialog));

    // The save goes unanswered: no docket shown, the dialog stays, and the
    // docket may have been made, so it goes again only when the despatcher says.
    // The span's line has no code: the docket bills nothing, which the
    // despatcher is asked about and says Yes to.
    DespatchCommand::setTimeoutSeconds(1);
    bool hangUp = true;
    int creates = 0;
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("manifest"), QStringLiteral("manifestCreateDocket"),
                           [&](const devserver::Request &r) {
                               ++creates;
                               return std::exchange(hangUp, false) ? devserver::Reply::hangUp() : manifests.handleManifest(r);
                           });
    const QString billsNothing = QStringLiteral("The docket has no service on it, so it bills the manifest at $0.00.\r"
                                                "A manifest is billed once only: it cannot be billed again.\r"
                                                "Save the docket as it is?");
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.Button1Click();
    EXPECT_FALSE(dialog.isHidden() && dialog.result() == QDialog::Accepted);
    EXPECT_EQ(dialog.doc, 0);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{billsNothing, QStringLiteral("No answer came in time, so the docket may have been made.\r"
                                                        "It is not sent again unless you say so.")}));
    EXPECT_EQ(manifests.manifest(manid)->billDocket, 0);
    EXPECT_FALSE(hangUp);

    // Cancelled and opened again on the same manifest: the docket may still
    // have been made, so it is asked about; No, the answer ready, sends nothing.
    dialog.reject();
    TFManifestDocket again(m, span.start, span.finish);
    again.show();
    const QString askAgain = QStringLiteral("No answer came when the docket was sent, so it may have been made already.\r"
                                            "Make it again?");
    corvane::test::dialogs().clear();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    again.Button1Click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), (QStringList{billsNothing, askAgain}));
    EXPECT_EQ(corvane::test::dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
    EXPECT_EQ(creates, 1) << "nothing is sent unasked";
    EXPECT_NE(again.result(), QDialog::Accepted);

    corvane::test::dialogs().clear();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    again.Button1Click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), (QStringList{billsNothing, askAgain}));
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.doc, manifests.manifest(manid)->billDocket);
    EXPECT_GT(again.doc, 0);
    EXPECT_EQ(creates, 2);
    EXPECT_TRUE(lastRequest().startsWith(QStringLiteral("manifest command=manifestCreateDocket manifestid=%1 ").arg(manid)));
    EXPECT_TRUE(lastRequest().contains(QStringLiteral("starttime=070120210810 finishtime=070120211140")));
}

// A docket whose answer the console's end cut keeps its lines as typed
// (the entry as it stood while the site held the request), and the next
// start reads the manifest: billed since, the docket's number is said;
// never billed, that it was not made.
TEST_F(DocketWindowTest, ADocketCutByTheConsolesEndKeepsItsLinesAndIsLookedForOnTheManifest)
{
    RegisterDocketLookUp();
    const tman m = loaded();
    const DocketRules::Span span = DocketRules::DocketSpan(m);
    const struct {
        const char *name;
        bool made; // the site wakes and makes it
        QString said;
    } cases[] = {
        {"never made", false,
         QStringLiteral("When the console last ended, no answer had come for the docket of manifest %1, and manifest %1 "
                        "has no docket: it was not made. Make it again from Manifest Billing if it is still wanted.")
             .arg(m.manno)},
        {"made when the site woke", true,
         QStringLiteral("When the console last ended, no answer had come for the docket of manifest %1, but it was made: "
                        "docket %2.")
             .arg(m.manno)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFManifestDocket dialog(m, span.start, span.finish);
        dialog.show();
        TFManifestDocket::Line &line = dialog.lines[0];
        line.service->setText(QStringLiteral("STD"));
        line.priceEx->setText(QStringLiteral("25.00"));
        // As the kill leaves it: the entry while the site holds the request.
        const EntriesWhenHeld left(server, unanswered::Folder());
        HeldAnswer held(server, QStringLiteral("despatch"), QStringLiteral("manifest"),
                        QStringLiteral("manifestCreateDocket"), [&] {
                            // The run that woke refuses it, or makes it.
                            server.registerHandler(
                                QStringLiteral("despatch"), QStringLiteral("manifest"), QStringLiteral("manifestCreateDocket"),
                                [&](const devserver::Request &r) {
                                    return c.made ? manifests.handleManifest(r)
                                                  : devserver::Reply::zel(QStringLiteral(
                                                        "<manifest command=\"manifestCreateDocket\" STATUS=\"FAILED\" "
                                                        "REASON=\"Billing is closed\"/>"));
                                });
                        });
        corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
        dialog.Button1Click();
        ASSERT_EQ(held.held(), 1);
        ASSERT_EQ(left.copies().size(), 1) << left.found();
        ASSERT_TRUE(TakeLeftEntry(left.copies().front(), unanswered::Folder(), unanswered::ThisServer()));
        corvane::test::dialogs().clear();
        unanswered::ForgetThisRun();
        unanswered::SayLeftFromBefore();
        ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u) << corvane::test::dialogs().shownTexts().join('|').toStdString();
        const platform::DialogRecord &said = corvane::test::dialogs().shown().front();
        EXPECT_EQ(said.text, c.made ? c.said.arg(manifests.manifest(manid)->billDocket) : c.said);
        for (const QString &line : {QStringLiteral("    Manifest: %1").arg(m.manno),
                                    QStringLiteral("    Line 1: STD"), QStringLiteral("Price (Ex) 25.00")})
            EXPECT_TRUE(said.details.contains(line)) << line.toStdString() << " among\n" << said.details.toStdString();
        EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
    }
}

// A manifest whose jobs carry no pickup or arrival time dates its docket by
// its lines' own times; with none on any line the docket is refused in
// words, never sent with the zero date.
TEST_F(DocketWindowTest, ADocketWithoutTheJobsTimesIsSentWithItsLinesTimes)
{
    const tman m = loaded();
    TFManifestDocket dialog(m, QDateTime(), QDateTime());
    dialog.show();
    ASSERT_TRUE(dialog.lines[0].cFrom->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.lines[0].cFrom->text().isEmpty());

    corvane::test::dialogs().clear();
    server.clearReceived();
    dialog.Button1Click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{DocketRules::NoSpanMessage()});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(lastRequest().startsWith(QStringLiteral("manifest "))) << qPrintable(lastRequest());
    EXPECT_EQ(manifests.manifest(manid)->billDocket, 0);

    dialog.lines[0].cFrom->setText(QStringLiteral("08:00"));
    dialog.lines[0].cTo->setText(QStringLiteral("12:00"));
    corvane::test::dialogs().clear();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes); // a docket of no service
    dialog.Button1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << corvane::test::dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(lastRequest().contains(QStringLiteral("starttime=070120210800 finishtime=070120211200")))
        << qPrintable(lastRequest());
}

TEST(DocketRules, TheSentSpanIsTheManifestsElseItsLinesTimes)
{
    const DocketRules::Span jobs{T(7, 50), T(11, 5)};
    std::vector<TService> lines(3);
    lines[0].cstart = QTime(9, 0);
    lines[0].cfinish = QTime(12, 0);
    lines[1].cstart = QTime(8, 0); // no finish: not a span
    lines[2].cstart = QTime(22, 0);
    lines[2].cfinish = QTime(1, 30); // past midnight: the next day's
    EXPECT_EQ(DocketRules::SentSpan(jobs, lines, kDocketDate).start, jobs.start);
    const DocketRules::Span own = DocketRules::SentSpan({}, lines, kDocketDate);
    EXPECT_EQ(own.start, T(9, 0));
    EXPECT_EQ(own.finish, QDateTime(kDocketDate.addDays(1), QTime(1, 30)));
    EXPECT_FALSE(DocketRules::SentSpan({}, std::vector<TService>(2), kDocketDate).start.isValid());
}

// OK pressed while the docket's price is on its way is the form waiting for
// it ("Saving…", its buttons off, the busy pointer), and the docket is made
// once the price is in; a docket closed meanwhile (the program closing it)
// prices and makes nothing.
TEST_F(DocketWindowTest, OkWaitingForThePriceIsTheFormWaiting)
{
    const tman m = loaded();
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed meanwhile" : "left to wait");
        TFManifestDocket dialog(m, T(8, 10), T(11, 40));
        dialog.show();
        ASSERT_TRUE(corvane::test::waitFor([&] { return !dialog.runningPrice; }));
        server.clearReceived();
        corvane::test::dialogs().clear();
        corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes); // it bills nothing: saved as it is
        dialog.RunPrice();
        dialog.Button1Click();
        const WaitingLook seen = WaitingLook::of(&dialog, dialog.okButton);
        EXPECT_TRUE(seen.waiting);
        EXPECT_EQ(seen.pressedText, QStringLiteral("Saving…"));
        EXPECT_TRUE(seen.buttonsOff);
        EXPECT_TRUE(seen.busyPointer);
        if (closed)
            dialog.reject();
        ASSERT_TRUE(corvane::test::waitFor([&] { return !dialog.runningPrice && !dialog.isVisible(); }, 15000));
        EXPECT_FALSE(platform::AnswerWait::waiting(&dialog));
        EXPECT_EQ(dialog.result(), closed ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(manifests.manifest(manid)->billDocket > 0, !closed);
        EXPECT_EQ(server.received().isEmpty(), closed);
    }
}

// A server that holds no pay for the docket's job and says so is told to
// the despatcher; the docket goes on from its lines as they stand.
TEST_F(DocketWindowTest, ARefusedPayLoadIsSaid)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("pricepay"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<pricepay command=\"ERROR\" STATUS=\"FAILED\" ERROR=\"Job not found\"/>"));
    });
    const tman m = loaded();
    TFManifestDocket dialog(m, T(8, 10), T(11, 40));
    dialog.show();
    EXPECT_TRUE(lastRequest().startsWith(QStringLiteral("pricepay command=load book=999999 bday=1210107")))
        << qPrintable(lastRequest());
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{QStringLiteral("Failed to load the docket's stored pay details: Job not found")});
    EXPECT_EQ(dialog.lines[0].cFrom->text(), QStringLiteral("08:10"));
    EXPECT_EQ(dialog.lines[0].cTo->text(), QStringLiteral("11:40"));
}

// A docket's time line of more than a day is asked about before the docket
// is made: No makes none and leaves the focus in its quantity, Yes makes it.
TEST_F(DocketWindowTest, ADayLongLineIsAskedAboutBeforeTheDocketIsMade)
{
    const tman m = loaded();
    TFManifestDocket dialog(m, T(8, 10), T(11, 40));
    dialog.show();
    ASSERT_TRUE(dialog.lines[0].cQty->isVisibleTo(&dialog));
    dialog.lines[0].cQty->setText(QStringLiteral("25:00"));
    corvane::test::dialogs().clear();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::No);
    dialog.Button1Click();
    ASSERT_FALSE(corvane::test::dialogs().shownTexts().isEmpty());
    EXPECT_EQ(corvane::test::dialogs().shownTexts().first(),
              QStringLiteral("The customer time of line 1 is 25:00 hours, more than 24 hours.\rSave it as it is?"));
    EXPECT_EQ(dialog.focusWidget(), dialog.lines[0].cQty);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(manifests.manifest(manid)->billDocket, 0);

    // Yes to the day-long line, and Yes to billing a docket of no service.
    corvane::test::dialogs().clear();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.Button1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << corvane::test::dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_GT(manifests.manifest(manid)->billDocket, 0);
}

// The docket's price and pay typed as a hand types them, in every region
// and with or without its grouping, are what the line holds; what is not a
// figure is refused in words and the box shows again what it held.
TEST_F(DocketWindowTest, PricesAndPaysReadAsTypedInEveryRegion)
{
    PrefmanualPricedTimeBasedJobs = true;
    PrefTimeModPays = true;
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        SCOPED_TRACE(region.name);
        // The dialog works on the manifest it is given, which outlives it.
        const tman manifest = loaded();
        TFManifestDocket dialog(manifest, T(8, 10), T(11, 40));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The span's line priced by hand, so the server's price leaves it alone.
        ASSERT_GE(dialog.myJob.Stops.size(), 2u);
        ASSERT_FALSE(dialog.myJob.Stops[1].SServices.empty());
        dialog.myJob.Stops[1].SServices[0].f10 = true;
        dialog.DisplayServicesFromMyJob();
        TFManifestDocket::Line &line = dialog.lines[0];
        ASSERT_TRUE(line.manual->isChecked());
        line.priceEx->setFocus();
        // Typed with keys and left as Tab leaves it.
        const auto keyIn = [&dialog](QLineEdit *edit, const QString &text) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
            QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &left);
            EXPECT_TRUE(corvane::test::waitFor([&] { return !dialog.runningPrice; }));
        };
        // Looked up each time: a pricing pass may build the lines again.
        const auto held = [&dialog]() -> const TService & { return dialog.myJob.Stops.at(1).SServices.at(0); };
        for (const char *plain : {"0.50", "999.99", "1000.00", "1234567.89"})
            for (const bool grouped : {false, true}) {
                const Currency expected = *ReadFigure(corvane::test::RegionalFigure(region.locale, plain, false));
                keyIn(line.priceEx, corvane::test::RegionalFigure(region.locale, plain, grouped));
                keyIn(line.dPay, corvane::test::RegionalFigure(region.locale, plain, grouped));
                EXPECT_EQ(held().charge, expected) << plain;
                EXPECT_EQ(held().dpay, expected) << plain;
                EXPECT_EQ(line.priceEx->text(), ShowAmount(expected)) << plain;
            }
        corvane::test::dialogs().clear();
        keyIn(line.dPay, QStringLiteral("12x"));
        EXPECT_EQ(corvane::test::dialogs().shown().size(), 1u);
        EXPECT_EQ(line.dPay->text(), ShowAmount(Currency::fromCents(123456789)));
        EXPECT_EQ(held().dpay, Currency::fromCents(123456789));
        dialog.close();
    }
}

// The docket's price, price with GST and pay show the largest amount the
// server keeps whole ("21.474.836,47 €", "$21,474,836.47"), in every region
// and at a larger desktop font too.
TEST_F(DocketWindowTest, ItsAmountBoxesShowTheLargestAmountWhole)
{
    PrefTimeModPays = true;
    const tman manifest = loaded();
    corvane::test::InEveryRegionAndFont([&manifest] {
        TFManifestDocket dialog(manifest, T(8, 10), T(11, 40));
        dialog.show();
        QCoreApplication::processEvents();
        const QList<QLineEdit *> boxes = corvane::test::AmountBoxesOf(&dialog);
        EXPECT_GE(boxes.size(), 3);
        EXPECT_EQ(corvane::test::BoxesCuttingTheLargestAmount(boxes), QStringList());
    });
}

TEST_F(DocketWindowTest, BillingListsTheRangeAndBillsASelectedManifest)
{
    TFManifestBilling window;
    window.reportStart->setDate(kDocketDate.addDays(-1));
    window.reportFinish->setDate(kDocketDate);
    EXPECT_FALSE(window.btnDocket->isEnabled());
    window.RefreshList();
    EXPECT_EQ(lastRequest(), QStringLiteral("manifest command=listManifestRange manifestStartDate=1210106 "
                                            "manifestFinishDate=1210107 manifestUnbilled=true"));
    ASSERT_EQ(window.manifests.size(), 1u);
    EXPECT_EQ(GridCellText(window.manList, 0, 2), QStringLiteral("North"));
    window.manList->selectRow(0);
    EXPECT_TRUE(window.btnDocket->isEnabled());
    EXPECT_EQ(GridCellText(window.manStops, 1, 1), QStringLiteral("602"));

    window.createDocket = [](const tman &, int &doc, int &docday) {
        doc = 880042;
        docday = kDocketDay;
        return true;
    };
    window.CreateDocket();
    EXPECT_FALSE(window.btnDocket->isEnabled());
    EXPECT_EQ(GridCellText(window.manList, 0, 6), QStringLiteral("880042"));
    EXPECT_EQ(GridCellText(window.manList, 0, 8), QStringLiteral("anna"));
    window.manList->selectRow(0);
    EXPECT_FALSE(window.btnDocket->isEnabled());

    // Every manifest, billed or not: the request says nothing of billing.
    window.CheckBox1->setChecked(false);
    window.RefreshList();
    EXPECT_EQ(lastRequest(), QStringLiteral("manifest command=listManifestRange manifestStartDate=1210106 "
                                            "manifestFinishDate=1210107"));
    // A refused listing keeps the list shown.
    answer(QStringLiteral("listManifestRange"), QStringLiteral("<manifest STATUS=\"FAILED\" REASON=\"Busy\"/>"));
    window.RefreshList();
    EXPECT_EQ(window.manifests.size(), 1u);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Failed to download Manifests: Busy")));
    EXPECT_TRUE(window.Button1->isEnabled());
}

// A range is a search, not work to keep: Escape closes the window unasked.
TEST_F(DocketWindowTest, BillingClosesOnEscapeAfterItsRangeWasChanged)
{
    formescape::Install();
    TFManifestBilling window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.reportStart->setFocus();
    QTest::keyClick(window.reportStart, Qt::Key_Down);
    corvane::test::dialogs().clear();
    QTest::keyClick(window.reportStart, Qt::Key_Escape);
    EXPECT_TRUE(corvane::test::dialogs().shownTexts().isEmpty());
    EXPECT_FALSE(window.isVisible());
    formescape::Remove();
}

}
