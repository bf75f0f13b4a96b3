// Each action dialog's request as the development server receives it, and
// what the despatcher sees when the server refuses or does not answer.
#include "board/FormEscape.h"
#include "devserver/ActionServer.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "jobactions/Screens/TActionDialog.h"
#include "jobactions/Screens/TFCancelJob.h"
#include "jobactions/Screens/TFDespatchNote.h"
#include "jobactions/Screens/TFEventCodeEntry.h"
#include "jobactions/Screens/TFFutileJob.h"
#include "jobactions/Screens/TFGeneratePermanents.h"
#include "jobactions/Screens/TFModifyStopTimes.h"
#include "jobactions/Screens/TFProjectInfo.h"
#include "jobactions/Screens/TFSetCompleteTime.h"
#include "jobactions/Screens/TFSetJobETD.h"
#include "jobactions/Screens/TFSetPOD.h"
#include "jobactions/Screens/TFSetSuburb.h"
#include "jobactions/Screens/TFSuburbSearch.h"
#include "jobactions/Screens/TFSetadvanceTime.h"
#include "jobactions/Screens/TFVehicle.h"
#include "jobs/Suburbs.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QSet>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;
using platform::DialogAnswer;

constexpr int kBook = 1234;
// The day is written as years since 1900, then month and day: 2021 gives 121, followed by 01 and
// 07. The `job` commands write the same day as 07012021, so both forms appear in the expected
// requests.
constexpr int kDay = 1210107; // 7 January 2021

// Sets up a despatch server holding one job and points the global request link at it. A test
// builds a dialog, works its controls and then compares lastRequest() and the message boxes shown;
// script() and hangUp() change how the server answers from then on.
class ActionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Today's ready times and estimates, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        // The dialogs read the operator, companies and areas from globals, so each test starts
        // from cleared ones and then logs in as anna, the `optr` of the expected requests.
        ResetDespatchCommands();
        ResetLoginGlobals();
        InitJobListHandler();
        __global_zelusername = QStringLiteral("anna");
        despatch.install(server);
        // The futile number and new ready times are answered here, not by the job commands.
        actions.install(server);
        // The port is known only once the server listens, so the link is pointed at it afterwards.
        ASSERT_TRUE(server.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        // Booking, day and area match listJob(), so the commands sent from that job find it on the
        // server.
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" client=\"ACME\" sa=\"7\"").arg(kBook).arg(kDay));
    }
    void TearDown() override
    {
        // The link is a member of this fixture, so the global must not keep pointing at it after
        // the test.
        FZELP = nullptr;
        ResetDespatchCommands();
        ResetLoginGlobals();
        // Suburbs and reference data are global tables that some tests fill; they are emptied so
        // the next test does not find them.
        InitSuburbs();
        ResetReferenceData();
    }

    // A job of two stops, the second arrived on 3 March at 09:10.
    static TZELJob stopTimesJob()
    {
        TZELJob job;
        job.book = kBook;
        job.bday = QDate(2021, 3, 3);
        job.driver = 12;
        job.Stops.resize(2);
        job.Stops[0].stopid = 501;
        job.Stops[1].stopid = 502;
        job.Stops[1].SArrive = QDateTime(QDate(2021, 3, 3), QTime(9, 10));
        return job;
    }

    // The last request to "despatch": its elements as "name a=v b=v" in wire order.
    QStringList lastRequest() const
    {
        QString text;
        for (const devserver::Received &r : server.received())
            if (r.module == QLatin1StringView("despatch"))
                text = r.xmlText;
        pugi::xml_document doc;
        doc.load_string(text.toUtf8().constData());
        QStringList out;
        for (pugi::xml_node e : doc.document_element().children()) {
            QString line = QString::fromUtf8(e.name());
            for (pugi::xml_attribute a : e.attributes())
                line += QStringLiteral(" %1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
            // Text inside an element is added in brackets, as in "project command=savenote
            // projectid=1 [March fit-out]".
            if (e.text())
                line += QStringLiteral(" [%1]").arg(QString::fromUtf8(e.text().get()));
            out << line;
        }
        return out;
    }
    // Counts requests to every module, unlike lastRequest(), so an unchanged count proves that
    // nothing at all was sent.
    int requests() const { return int(server.received().size()); }
    // Every request of the element answered with this status and reason.
    void script(const QString &element, const QString &status, const QString &error = QString())
    {
        server.registerHandler(QStringLiteral("despatch"), element, [=](const devserver::Request &r) {
            return devserver::Reply::zel(QStringLiteral("<%1 command=\"%2\" STATUS=\"%3\" ERROR=\"%4\"/>")
                                             .arg(r.element, r.command(), status, error));
        });
    }
    // Closing the connection without a reply is how the tests bring about a missing answer, which
    // the dialogs must word differently from a refusal.
    void hangUp(const QString &element)
    {
        server.registerHandler(QStringLiteral("despatch"), element,
                               [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    }
    // Static, so the lambdas in the case tables can call it without capturing the fixture.
    static TListJob listJob()
    {
        TListJob j;
        j.book = kBook;
        j.bday = kDay;
        j.servarea = 7;
        j.CustName = QStringLiteral("Acme Freight");
        j.rate = QStringLiteral("VAN");
        j.despnote = QStringLiteral("Ring first");
        return j;
    }

    // Declared in the order they depend on each other: `despatch` is built from `lists`, and
    // `actions` from `despatch`.
    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchCommandServer despatch{lists};
    devserver::ActionServer actions{&despatch};
    TFZELP zelp;
};

TEST_F(ActionDialogsTest, DespatchNoteAndVehicleReportTheServersRefusal)
{
    TFDespatchNote note(listJob());
    EXPECT_EQ(note.despatchNote->text(), QStringLiteral("Ring first"));
    note.despatchNote->setText(QStringLiteral("Gate 4"));
    // The button is clicked without showing the dialog or running its loop. The click handler does
    // its work and sets the result before click() returns.
    note.Button1->click();
    EXPECT_EQ(note.result(), QDialog::Accepted);
    EXPECT_EQ(lastRequest(), QStringList{"job command=despatchnote book=1234 bday=07012021 optr=anna area=7 despatchnote=Gate 4"});

    // The vehicle starts empty; OK without a code sends nothing.
    TFVehicle vehicle(listJob());
    const int before = requests();
    vehicle.Button1->click();
    EXPECT_EQ(requests(), before);
    // A new QDialog already has the result Rejected, so the tests ask for "not Accepted" when OK
    // was refused; that value alone would not show that the dialog had been closed.
    EXPECT_NE(vehicle.result(), QDialog::Accepted);
    vehicle.vehicleCode->setText(QStringLiteral("UTE"));
    vehicle.Button1->click();
    EXPECT_EQ(vehicle.result(), QDialog::Accepted);
    EXPECT_EQ(lastRequest(), QStringList{"job command=vehicle book=1234 bday=07012021 optr=anna area=7 vehicle=UTE"});

    // A refusal is a failure; no answer may have changed the job all the same.
    struct Case {
        const char *name;
        std::function<void()> scriptIt;
        QString shown;
        QString noteShown;
    } cases[] = {
        {"refused", [&] { script(QStringLiteral("job"), QStringLiteral("FAILED"), QStringLiteral("Job is locked")); },
         QStringLiteral("Failed to change the vehicle type: Job is locked"),
         QStringLiteral("Failed to change the despatch note: Job is locked")},
        {"no reply", [&] { hangUp(QStringLiteral("job")); },
         QStringLiteral("No answer came in time, so the vehicle type of job 1234 may have been changed.\r"
                        "It is not sent again unless you say so."),
         QStringLiteral("No answer came in time, so the despatch note of job 1234 may have been changed.\r"
                        "It is not sent again unless you say so.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        // Run inside the loop and not while the table is built, because each call replaces the
        // answer set by the one before.
        c.scriptIt();
        TFVehicle refused(listJob());
        refused.vehicleCode->setText(QStringLiteral("UTE"));
        refused.Button1->click();
        EXPECT_NE(refused.result(), QDialog::Accepted);
        EXPECT_EQ(dialogs().shownTexts(), QStringList{c.shown});
        TFDespatchNote failedNote(listJob());
        failedNote.Button1->click();
        EXPECT_NE(failedNote.result(), QDialog::Accepted);
        // The vehicle's message is still in the list from above, so only the last text belongs to
        // the note.
        EXPECT_EQ(dialogs().shownTexts().last(), c.noteShown);
    }
}

// Every caption of the dialogs reads as words: "Delivery Address" over the
// delivery stop, "Vacant Time" beside a clear suburb's time.
TEST_F(ActionDialogsTest, CaptionsAreSpelledAsWords)
{
    InitSuburbs();
    TZELJob job;
    job.book = 4567;
    job.Stops.resize(2);
    TdriverDetails driver;
    driver.drNumber = 12;
    const TFCancelJob cancel(job);
    const TFSetSuburb clear(driver, 1, true, QStringLiteral("Set Driver: Clear Suburb"));
    // Labels may hold rich text, so each is turned into plain text first; otherwise tags could
    // split a caption or hide it from the comparison.
    const auto captions = [](const QWidget &w) {
        QStringList out;
        for (const QLabel *l : w.findChildren<QLabel *>())
            out << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        return out;
    };
    const struct {
        const QWidget *dialog;
        const char *caption;
    } cases[] = {{&cancel, "Pickup Address"}, {&cancel, "Delivery Address"}, {&clear, "Vacant Time"}};
    for (const auto &c : cases)
        EXPECT_TRUE(captions(*c.dialog).contains(QString::fromLatin1(c.caption))) << c.caption;
    for (const QWidget *dialog : {static_cast<const QWidget *>(&cancel), static_cast<const QWidget *>(&clear)})
        for (const QString &text : captions(*dialog))
            EXPECT_FALSE(text.contains(QLatin1String("Deliovery")) || text.contains(QLatin1String("Tiime")))
                << text.toStdString();
}

TEST_F(ActionDialogsTest, DriverSuburbIsPickedInTheSuburbPopupOfTheDriversCompany)
{
    InitSuburbs();
    __global_companycount = 2;
    // The dialog finds its company by matching the driver's code with this table. "BRS" stands at
    // index 1, so the pop-up has to search the suburbs loaded for company 1 and never offer
    // ALBION.
    __global_companyCodes[1] = QStringLiteral("BRS");
    pugi::xml_document own, other;
    own.load_string("<list><suburb code=\"10\" name=\"ALBION\" postcode=\"4010\"/></list>");
    // Deliberately not in order of name: BARDON comes first here, but ASHGROVE has to head the
    // list. AUCHENFLOWER carries a siteid, which keeps it out of the filtered list until "+" is
    // typed.
    other.load_string("<list><suburb code=\"21\" name=\"BARDON\" postcode=\"4065\"/>"
                      "<suburb code=\"20\" name=\"ASHGROVE\" postcode=\"4060\"/>"
                      "<suburb code=\"22\" name=\"AUCHENFLOWER\" postcode=\"4066\" siteid=\"1\"/></list>");
    AddSuburbElements(0, own.document_element());
    AddSuburbElements(1, other.document_element());
    TdriverDetails driver;
    driver.drNumber = 12;
    driver.drcompany = QStringLiteral("BRS");

    // OK at once takes the pop-up's first row: the company's first suburb by name.
    TFSetSuburb hold(driver, 3, false, QStringLiteral("Set Driver: Hold Suburb"));
    EXPECT_EQ(hold.company, 1);
    ASSERT_TRUE(hold.subsearch);
    EXPECT_EQ(hold.subsearch->comp, 1);
    hold.Button1->click();
    EXPECT_EQ(hold.result(), QDialog::Accepted);
    // The number given to the dialog picks the command: 3 sends `drhold` here and 2 sends
    // `drheadto` further down.
    EXPECT_EQ(lastRequest(), QStringList{"job command=drhold driver=12 suburb=20 company=0 optr=anna"});
    EXPECT_EQ(hold.SuburbName->text(), QStringLiteral("ASHGROVE"));

    // Typing moves the pop-up; "+" reaches the suburbs the filtered list leaves out.
    TFSetSuburb heading(driver, 2, false, QStringLiteral("Set Driver: Heading To Suburb"));
    // Shown, unlike the dialog above, because the pop-up's visibility is checked and it cannot be
    // visible while its parent window is hidden.
    heading.show();
    // Setting the text is enough to move the pop-up. Lower case finds BARDON, so the match ignores
    // case.
    heading.SuburbName->setText(QStringLiteral("bar"));
    ASSERT_TRUE(heading.subsearch && heading.subsearch->isVisible());
    ASSERT_TRUE(heading.selected);
    EXPECT_EQ(heading.selected->code, 21);
    heading.SuburbName->setText(QStringLiteral("+auch"));
    ASSERT_TRUE(heading.selected);
    EXPECT_EQ(heading.selected->code, 22);
    // Leaving the field takes the row and lets the pop-up go; entering it again makes a new one.
    heading.SuburbNameExit();
    EXPECT_FALSE(heading.subsearch);
    EXPECT_EQ(heading.SuburbName->text(), QStringLiteral("AUCHENFLOWER"));
    heading.SuburbNameEnter();
    ASSERT_TRUE(heading.subsearch);
    // Accepting in the pop-up closes the dialog with OK and sends the command; a refusal is reported.
    script(QStringLiteral("job"), QStringLiteral("FAILED"), QStringLiteral("Driver logged off"));
    heading.SuburbName->setText(QStringLiteral("ash"));
    heading.subsearch->AcceptSelection();
    // The command did go out, as the request below shows, but the server's refusal keeps the
    // dialog from ending with OK.
    EXPECT_NE(heading.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to set the driver's suburb: Driver logged off"});
    EXPECT_EQ(lastRequest(), QStringList{"job command=drheadto driver=12 suburb=20 company=0 optr=anna"});

    // Only asking: nothing is sent.
    const int asked = requests();
    // With the third argument true the dialog only picks: the caller reads `selected`, and no
    // command is sent even though the kind is 3.
    TFSetSuburb ask(driver, 3, true, QStringLiteral("Where?"));
    ask.SuburbName->setText(QStringLiteral("BAR"));
    ask.Button1->click();
    EXPECT_EQ(ask.result(), QDialog::Accepted);
    ASSERT_NE(ask.selected, nullptr);
    EXPECT_EQ(ask.selected->code, 21);
    EXPECT_EQ(requests(), asked);

    // With no suburbs at all nothing can be picked and nothing is sent.
    InitSuburbs();
    TFSetSuburb none(driver, 3, false, QStringLiteral("Set Driver: Hold Suburb"));
    none.Button1->click();
    EXPECT_NE(none.result(), QDialog::Accepted);
    EXPECT_EQ(requests(), asked);
}

// Escape in Despatch Note, Vehicle Type and Set Suburb is their Cancel,
// whether or not anything was typed: the dialog closes and sends nothing
// (in Set Suburb, once an Escape has closed the list of suburbs typed for).
TEST_F(ActionDialogsTest, EscapeCancelsTheSmallDialogsTypedOrNot)
{
    // Paired with Remove() at the end, so that other tests run without this handling of Escape.
    formescape::Install();
    TdriverDetails driver;
    driver.drNumber = 12;
    // `field` casts the dialog to the class that `make` built, so the two functions of a row have
    // to name the same class.
    struct Case {
        const char *what;
        std::function<std::unique_ptr<TActionDialog>()> make;
        std::function<QLineEdit *(TActionDialog &)> field;
    };
    const Case cases[] = {
        {"Despatch Note", [] { return std::make_unique<TFDespatchNote>(listJob()); },
         [](TActionDialog &d) { return static_cast<TFDespatchNote &>(d).despatchNote; }},
        {"Vehicle Type", [] { return std::make_unique<TFVehicle>(listJob()); },
         [](TActionDialog &d) { return static_cast<TFVehicle &>(d).vehicleCode; }},
        {"Set Suburb", [&] { return std::make_unique<TFSetSuburb>(driver, 3, false, QStringLiteral("Set Driver: Hold Suburb")); },
         [](TActionDialog &d) { return static_cast<TFSetSuburb &>(d).SuburbName; }},
    };
    for (const Case &c : cases)
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (typed ? ", typed in" : ", nothing typed"));
            const int before = requests();
            std::unique_ptr<TActionDialog> dialog = c.make();
            dialog->show();
            dialog->activateWindow();
            // Key events and focus need an active window; without the wait the keys could be sent
            // before the dialog can take them.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            QLineEdit *field = c.field(*dialog);
            field->setFocus();
            // Typed key by key and not set as text, so that it counts as the user's own entry.
            if (typed)
                QTest::keyClicks(field, QStringLiteral("UTE"));
            // Text typed in Set Suburb opens the pop-up, and the first Escape belongs to that. The
            // dialog has to survive it, and the next Escape then closes the dialog. The other two
            // dialogs fail the cast and get a single Escape.
            if (auto *suburb = dynamic_cast<TFSetSuburb *>(dialog.get()); suburb && suburb->subsearch && suburb->subsearch->isVisible()) {
                QTest::keyClick(field, Qt::Key_Escape);
                EXPECT_FALSE(suburb->subsearch->isVisible());
                ASSERT_TRUE(dialog->isVisible());
            }
            QTest::keyClick(field, Qt::Key_Escape);
            // The hidden window is the real proof of closing, since Rejected is also the result of
            // a dialog nobody has touched.
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_EQ(requests(), before);
        }
    formescape::Remove();
}

TEST_F(ActionDialogsTest, PODDialogAndQuery)
{
    TListJob job = listJob();
    QDateTime t;
    QString name;
    // Nothing to set without a job or without the stop.
    EXPECT_FALSE(SetPODInfo(nullptr, 0, t, name));
    // Delivery 0 is kept in stops[1], so a job with a single stop still has nothing to set.
    job.stops.resize(1);
    EXPECT_FALSE(SetPODInfo(&job, 0, t, name));

    // A name of blanks only counts as no name, and the query is dropped before it reaches the
    // link.
    EXPECT_FALSE(SendPODQuery(job, 0, t, QStringLiteral("  ")));
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(SendPODQuery(job, 0, QDateTime(QDate(2021, 1, 7), QTime(14, 5)), QStringLiteral("J Smith")));
    EXPECT_EQ(lastRequest(), QStringList{"query command=newquery book=1234 bday=1210107 status=1 tooptr= fromoptr=anna raised=2 "
                                         "destination=1 msg=POD Taken, please notify customer. Signed for by J Smith at 14:05"});
    // From here on each query is refused. The call just returns false and leaves it to the caller
    // to say so.
    script(QStringLiteral("query"), QStringLiteral("FAILED"));
    EXPECT_FALSE(SendPODQuery(job, 0, QDateTime(), QStringLiteral("J Smith")));
    EXPECT_TRUE(dialogs().shownTexts().isEmpty()) << "a refusal is not said";

    // No window shows the query: a missing answer names it whole, and the
    // same query again is asked about first, No ready.
    hangUp(QStringLiteral("query"));
    // Another time and name than before, so this query differs from those already sent and only
    // its own missing answer is remembered.
    const QDateTime signedAt(QDate(2021, 1, 7), QTime(15, 10));
    EXPECT_FALSE(SendPODQuery(job, 0, signedAt, QStringLiteral("R Lee")));
    const QString query = QStringLiteral("the POD query \"POD Taken, please notify customer. Signed for by R Lee at 15:10\" "
                                         "on job 1234");
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"No answer came in time, so " + query
                                                  + " may have gone through.\rIt is not sent again unless you say so."});
    // The server would accept the query now, so whether a request arrives depends on the
    // despatcher's answer alone.
    script(QStringLiteral("query"), QStringLiteral("SUCCESS"));
    // No has to come first: it leaves the query unanswered, so the question is asked again on the
    // second pass, where Yes sends it once.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        dialogs().clear();
        const int before = requests();
        // With no answer queued the box ends as its default button does, which is No.
        if (yes)
            dialogs().queueAnswer(DialogAnswer::Yes);
        EXPECT_EQ(SendPODQuery(job, 0, signedAt, QStringLiteral("R Lee")), yes);
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().shown().front().text.startsWith("No answer came when " + query + " was sent"));
        EXPECT_EQ(dialogs().shown().front().defaultButton, DialogAnswer::No);
        EXPECT_EQ(requests(), before + (yes ? 1 : 0));
    }

    job.stops.resize(3);
    job.stops[1].sub = QStringLiteral("ALBION");
    TFSetPOD pod(job, 0, QDateTime(QDate(2021, 1, 7), QTime(9, 30)), QStringLiteral("Lee"), QStringLiteral("Set POD Information"));
    EXPECT_EQ(pod.PODName->text(), QStringLiteral("Lee"));
    EXPECT_EQ(pod._podTime, QTime(9, 30));
}

TEST_F(ActionDialogsTest, CompleteTimeOnAJobWithoutADelivery)
{
    TListJob job = listJob();
    // A single stop means there is no delivery to complete, so the form falls back on that stop
    // and counts it as "1 of 1".
    job.stops.resize(1);
    TFSetCompleteTime form(job, QDateTime(QDate(2021, 1, 7), QTime(15, 45)));
    EXPECT_EQ(form.StopNumber->text(), QStringLiteral("1 of 1"));
    // The time is typed without a colon. Leaving the field reads 1600 as 16:00 and keeps the
    // form's date, 7 January.
    form.PODTime->setText(QStringLiteral("1600"));
    form.PODTimeExit();
    EXPECT_EQ(form.chosen(), QDateTime(QDate(2021, 1, 7), QTime(16, 0)));
}

TEST_F(ActionDialogsTest, EtdNeedsAReasonAndATime)
{
    TZELJob job;
    job.book = kBook;
    // Ready at 9:00 today. The delay is counted from here, so the 10:30 entered below gives 90
    // minutes.
    job.timeR = QDateTime(LocalToday(), QTime(9, 0));
    TFSetJobETD form(job);
    EXPECT_EQ(form.currentETDTime->text(), QStringLiteral("NOT SET"));
    form.newtime->setText(QStringLiteral("1030"));
    form.newtimeExit();
    // A time without a reason: OK does not go through.
    form.Button1->click();
    EXPECT_NE(form.result(), QDialog::Accepted);

    // A reason without a time gives no midnight ETD.
    TFSetJobETD noTime(job);
    noTime.Reason->setText(QStringLiteral("Traffic"));
    noTime.Button1->click();
    EXPECT_NE(noTime.result(), QDialog::Accepted);

    // The same form is used again. The refused OK kept the time, so adding the reason is enough.
    form.Reason->setText(QStringLiteral("Traffic"));
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.etd, QDateTime(LocalToday(), QTime(10, 30)));
    EXPECT_EQ(form.minutes, 90);
    // Neither of the two refusals above put up a message box; the form just stays.
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ActionDialogsTest, FutileNumber)
{
    TFFutileJob form(listJob());
    ASSERT_TRUE(form.RequestFutileNumber());
    EXPECT_EQ(lastRequest(), QStringList{"job command=futileno"});
    EXPECT_EQ(form.FutileNumber->text(), QStringLiteral("5001"));
    // Registered for the single command `futileno`, so other `job` commands would still get their
    // usual answer.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("futileno"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    TFFutileJob lost(listJob());
    // Without a number the call returns false, which tells the caller that there is nothing to
    // fill in.
    EXPECT_FALSE(lost.RequestFutileNumber());
}

TEST_F(ActionDialogsTest, EventCodes)
{
    TZELJob job;
    job.book = kBook;
    job.bday = QDate(2021, 1, 7);
    // Docketed: "set" carries the day it was booked.
    job.timeB = QDateTime(QDate(2021, 1, 6), QTime(17, 0));
    job.timeC = QDateTime(QDate(2021, 1, 7), QTime(12, 0));
    TFEventCodeEntry form(job);
    ASSERT_TRUE(form.LoadEvents());
    EXPECT_EQ(lastRequest(), QStringList{"eventcode command=available book=1234 bday=1210107"});

    form.Button1->click();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"You must select a type of event"});
    // The type chosen decides which event codes are listed, so it has to be picked before a code
    // can be.
    form.ComboBox1->setCurrentIndex(2);
    // The delivery events, then those of any time.
    ASSERT_EQ(form.eventCode->count(), 2);
    EXPECT_EQ(form.eventCode->itemText(0), QStringLiteral("DL1 - Receiver closed"));
    EXPECT_EQ(form.eventCode->itemText(1), QStringLiteral("AT1 - Vehicle breakdown"));
    form.Button1->click();
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("You must select an event code"));
    form.eventCode->setCurrentIndex(0);
    // Choosing a description copies its text into the memo, and the memo's text is what goes out
    // as `msg`.
    form.JobCodeDescription->setCurrentIndex(0);
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("Premises closed on arrival"));
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(lastRequest(), QStringList{"eventcode command=set book=1234 bday=1210106 code=DL1 - Receiver closed "
                                         "name=Receiver closed msg=Premises closed on arrival optr=anna"});

    // A refused event keeps the dialog open with the entry.
    dialogs().clear();
    // Only `set` is left unanswered. `available` still works, so the form can load its events and
    // get as far as OK.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("eventcode"), QStringLiteral("set"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    TFEventCodeEntry lost(job);
    ASSERT_TRUE(lost.LoadEvents());
    lost.ComboBox1->setCurrentIndex(1);
    lost.eventCode->setCurrentIndex(0);
    lost.Button1->click();
    EXPECT_NE(lost.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"No answer came in time, so the event on job 1234 may have been "
                                                  "recorded.\rIt is not sent again unless you say so."});

    dialogs().clear();
    script(QStringLiteral("eventcode"), QStringLiteral("FAILED"), QStringLiteral("Closed job"));
    TFEventCodeEntry refused(job);
    // The server's reason, "Closed job", is not passed on: a failed load shows one fixed sentence.
    EXPECT_FALSE(refused.LoadEvents());
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to get event codes for this job"});
}

TEST_F(ActionDialogsTest, StopTimesSendOnlyChangesAndStayOpenWhenRefused)
{
    const TZELJob job = stopTimesJob();
    TFModifyStopTimes form(job);
    EXPECT_EQ(form.modTimeGrid->rowCount(), 2);
    EXPECT_EQ(form.modTimeGrid->item(0, 3)->text(), QString());

    // Nothing was edited, so Save has no changes to send and makes no request at all.
    form.saveBtn->click();
    EXPECT_EQ(requests(), 0);

    TFModifyStopTimes edit(job);
    // Takes the column first and the row second, the reverse of item(row, column). Column 4 of row
    // 1 is the arrival time of stop 2: 14:30 replaces 09:10 and the date stays 3 March.
    edit.editValidation(4, 1, QStringLiteral("14:30"));
    EXPECT_EQ(edit.displayList[1].SArrive, QDateTime(QDate(2021, 3, 3), QTime(14, 30)));
    // Yellow marks the cell that was edited. The arrival date beside it belongs to the same moment
    // but keeps its white background.
    EXPECT_EQ(edit.modTimeGrid->item(1, 4)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(edit.modTimeGrid->item(1, 3)->background().color(), QColor(Qt::white));
    // The stop had no departure, so a date alone makes one at midnight, sent below as
    // 040320210000.
    edit.editValidation(5, 1, QStringLiteral("4/3/2021"));
    // Text that is no date is reported and dropped. Stop 1 keeps an invalid arrival, and so it is
    // missing from the request.
    edit.editValidation(3, 0, QStringLiteral("nonsense"));
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Invalid date format please enter a valid format such as DD/MM/YYYY")));
    EXPECT_FALSE(edit.displayList[0].SArrive.isValid());

    script(QStringLiteral("stoptime"), QStringLiteral("FAILED"), QStringLiteral("Job is locked"));
    edit.saveBtn->click();
    EXPECT_NE(edit.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Failed to save the stop times: Job is locked"));
    // One request carries both changes, arrival before departure. `stopno` counts from one, so row
    // 1 is stop 2, while `stopID` is the stop's own number.
    EXPECT_EQ(lastRequest(),
              (QStringList{"stoptime command=stoptime book=1234 bday=1210303 stopno=2 stopID=502 driver=12 time=030320211430 "
                           "kind=arrive optr=anna",
                           "stoptime command=stoptime book=1234 bday=1210303 stopno=2 stopID=502 driver=12 time=040320210000 "
                           "kind=leave optr=anna"}));
}

// A date or time cell opens on what was last typed into it, empty the first
// time, never on the value it shows: stop 2's Depart Date typed 4/3/2021 and
// Return, Depart Time, showing 00:00, opens empty; 9:15 typed there is what it
// opens on again. Arrive Time, showing 09:10 and never typed into, opens
// empty; a cell typed into before Discard Changes opens empty after it.
TEST_F(ActionDialogsTest, AStopTimeCellOpensOnWhatWasLastTypedIntoIt)
{
    const TZELJob job = stopTimesJob();
    TFModifyStopTimes form(job);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTableWidget *grid = form.modTimeGrid;
    grid->setFocus();
    // The cell's editor, opened by F2.
    const auto editorOf = [&](int row, int column) -> QLineEdit * {
        if (grid->currentRow() != row || grid->currentColumn() != column
            || !grid->indexWidget(grid->currentIndex())) {
            if (QWidget *open = grid->indexWidget(grid->currentIndex()))
                QTest::keyClick(open, Qt::Key_Escape);
            grid->setCurrentCell(row, column);
            QTest::keyClick(grid, Qt::Key_F2);
        }
        auto *cell = qobject_cast<QLineEdit *>(form.focusWidget());
        return cell && grid->viewport()->isAncestorOf(cell) ? cell : nullptr;
    };
    // The old text is selected first, so the typed keys replace it and do not add to it.
    const auto enter = [](QLineEdit *cell, const QString &text) {
        cell->selectAll();
        QTest::keyClicks(cell, text);
        QTest::keyClick(cell, Qt::Key_Return);
    };
    QLineEdit *cell = editorOf(1, 5);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(), QString());
    enter(cell, QStringLiteral("4/3/2021"));
    // A date typed where there was none brings midnight with it, which is why the time cell now
    // shows 00:00 though nobody typed that.
    ASSERT_EQ(form.displayList[1].SLeave, QDateTime(QDate(2021, 3, 4), QTime(0, 0)));
    ASSERT_EQ(grid->item(1, 6)->text(), QStringLiteral("00:00"));
    cell = editorOf(1, 6);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(), QString()) << "Depart Time opened on the value shown";
    enter(cell, QStringLiteral("9:15"));
    EXPECT_EQ(form.displayList[1].SLeave, QDateTime(QDate(2021, 3, 4), QTime(9, 15)));

    // The arrival came with the job and was never typed, so this cell shows a value while its
    // editor must still be empty.
    cell = editorOf(1, 4);
    ASSERT_TRUE(cell);
    EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("09:10"));
    EXPECT_EQ(cell->text(), QString()) << "Arrive Time opened on the value shown";
    cell = editorOf(1, 6);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(), QStringLiteral("9:15"));
    // Leaves the cell without entering anything, so the departure stays at 9:15.
    QTest::keyClick(cell, Qt::Key_Escape);

    // Button3 is Discard Changes. It has to drop both the edited times and the remembered typing,
    // which the empty editor and the restored departure check separately.
    form.Button3->click();
    cell = editorOf(1, 6);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(), QString()) << "discarded";
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_EQ(form.displayList[1].SLeave, job.Stops[1].SLeave);
}

// Return in a stop's cell ends its edit, which is checked as it ends, and
// the keyboard goes on to the next control, as anywhere in the window: 1030
// and Return in stop 2's Arrive Time takes 10:30 and leaves no cell open, so
// 1100 typed next, meant for the departure, goes into no cell (never a
// departure at today's midnight), and Save sends the arrival alone. A time
// no clock has and Return is refused in words, the stop kept as it was, the
// keyboard in the grid. Return on the grid, not typing, moves on as well.
TEST_F(ActionDialogsTest, EnterInAStopTimeEndsItsEditAndMovesOn)
{
    const TZELJob job = stopTimesJob();
    TFModifyStopTimes form(job);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTableWidget *grid = form.modTimeGrid;
    // Return goes to the window and not straight to the cell, so it takes the same way through the
    // application as a real key. The focus check makes sure that an editor is open before anything
    // is typed.
    const auto typeInto = [&](int row, int column, const QString &text) {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *cell = qobject_cast<QLineEdit *>(form.focusWidget());
        ASSERT_TRUE(cell && grid->viewport()->isAncestorOf(cell)) << "column " << column << " typed into";
        QTest::keyClicks(cell, text);
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    };
    // True when the keyboard is in an editor inside the grid; focus on the grid itself does not
    // count.
    const auto inACell = [&] { return form.focusWidget() && grid->viewport()->isAncestorOf(form.focusWidget()); };

    typeInto(1, 4, QStringLiteral("1030"));
    EXPECT_EQ(form.displayList[1].SArrive, QDateTime(QDate(2021, 3, 3), QTime(10, 30)));
    EXPECT_FALSE(inACell()) << "a cell opened";
    EXPECT_NE(form.focusWidget(), grid) << "the keyboard stayed on the grid";
    // Sent to the window, so each digit goes wherever the keyboard now is. If Return had opened
    // the next cell, these would become a departure.
    for (const char digit : {'1', '1', '0', '0'})
        QTest::keyClick(form.windowHandle(), digit);
    EXPECT_FALSE(form.displayList[1].SLeave.isValid()) << "a departure came of the next keys";
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(requests(), 0);

    typeInto(1, 6, QStringLiteral("25:99"));
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Invalid date format please enter a valid format such as DD/MM/YYYY")));
    // 25:99 must not leave half a value behind: the departure was invalid before and has to stay
    // so.
    EXPECT_FALSE(form.displayList[1].SLeave.isValid());
    EXPECT_EQ(form.focusWidget(), grid) << "the keyboard left the cell that refused";

    grid->setFocus();
    grid->setCurrentCell(0, 3);
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    EXPECT_NE(form.focusWidget(), grid);
    EXPECT_EQ(requests(), 0);

    // Two edits were tried but only the arrival was taken, so the request holds a single element.
    form.saveBtn->click();
    EXPECT_EQ(lastRequest(),
              QStringList{"stoptime command=stoptime book=1234 bday=1210303 stopno=2 stopID=502 driver=12 time=030320211030 "
                          "kind=arrive optr=anna"});
}

// 0930 typed in stop 2's Arrive Time and Return, then Return again and
// again, as a despatcher going on through the window presses it: the
// keyboard goes on past Discard Changes, Save and Close and round again,
// pressing none of them; the time typed stays and nothing is sent, until
// Space on Save sends it.
TEST_F(ActionDialogsTest, ReturnGoesOnPastTheStopTimesButtonsAndTheTimeTypedStays)
{
    const TZELJob job = stopTimesJob();
    TFModifyStopTimes form(job);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTableWidget *grid = form.modTimeGrid;
    grid->setFocus();
    grid->setCurrentCell(1, 4);
    QTest::keyClick(grid, Qt::Key_F2);
    auto *cell = qobject_cast<QLineEdit *>(form.focusWidget());
    ASSERT_TRUE(cell && grid->viewport()->isAncestorOf(cell));
    QTest::keyClicks(cell, QStringLiteral("0930"));
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    const QDateTime typed(QDate(2021, 3, 3), QTime(9, 30));
    ASSERT_EQ(form.displayList[1].SArrive, typed);

    QSet<QWidget *> passed;
    // Eight presses are more than enough to go past the three buttons. The visibility check ends
    // the loop if one of them closes the window, so the assertion after it can report that.
    for (int i = 0; i < 8 && form.isVisible(); ++i) {
        // Noted before the key is pressed, so the set holds the controls on which Return was
        // pressed, not only those it led to.
        passed << form.focusWidget();
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    }
    ASSERT_TRUE(form.isVisible()) << "Return closed the window";
    EXPECT_TRUE(passed.contains(form.Button3) && passed.contains(form.saveBtn) && passed.contains(form.Button1))
        << "the keyboard did not go on past every button";
    EXPECT_EQ(form.displayList[1].SArrive, typed) << "the time typed was thrown away";
    EXPECT_EQ(requests(), 0);

    form.saveBtn->setFocus(Qt::TabFocusReason);
    // Space presses the button that has the keyboard, which Return in this window does not.
    QTest::keyClick(form.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(lastRequest(),
              QStringList{"stoptime command=stoptime book=1234 bday=1210303 stopno=2 stopID=502 driver=12 time=030320210930 "
                          "kind=arrive optr=anna"});
}

TEST_F(ActionDialogsTest, PermanentsAnnouncedOnlyWhenGenerated)
{
    const QString done = QStringLiteral("Permenants have been generated and will be appearing\rin despatch shortely.");
    TFGeneratePermanents some(true);
    some.GenerateNumbers->setText(QStringLiteral("12, 14"));
    some.GenerateDate->setDate(QDate(2021, 1, 7));
    // The answer is queued before the click, because the question is asked and answered while
    // click() runs. After No the form stays usable, and the same entry is sent on the second try.
    dialogs().queueAnswer(DialogAnswer::No);
    some.Button1->click();
    EXPECT_EQ(requests(), 0);
    dialogs().queueAnswer(DialogAnswer::Yes);
    some.Button1->click();
    EXPECT_EQ(some.result(), QDialog::Accepted);
    EXPECT_EQ(lastRequest(), QStringList{"genpermanent from=anna permanents=12, 14 date=1210107"});
    EXPECT_EQ(dialogs().shownTexts().last(), done);

    dialogs().clear();
    script(QStringLiteral("genpermanent"), QStringLiteral("FAILED"), QStringLiteral("Permanent 14 unknown"));
    // Built for all permanents, so no numbers are entered. A refusal must show the server's reason
    // and never the announcement of success.
    TFGeneratePermanents all(false);
    dialogs().queueAnswer(DialogAnswer::Yes);
    all.Button1->click();
    EXPECT_NE(all.result(), QDialog::Accepted);
    EXPECT_FALSE(dialogs().wasShown(done));
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Failed to generate permanents: Permanent 14 unknown"));
    // Permanents can be generated for at most 20 days ahead of today.
    EXPECT_EQ(all.GenerateDate->maximumDate(), LocalToday().addDays(20));
}

// The area goes as its place among the named areas: SOUTH, area 7, is second.
// The question asks OK or Cancel.
TEST_F(ActionDialogsTest, AdvanceReadyTimesSendTheAreasPlaceAndReportARefusal)
{
    // Only two areas have names, so the box lists NORTH and SOUTH, and row 1 is area 7. The
    // request carries the place counted from zero, area=1, and not the 7.
    __global_servareas[3] = QStringLiteral("NORTH");
    __global_servareas[7] = QStringLiteral("SOUTH");
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<item><job book=\"%1\" bday=\"%2\" sa=\"7\" client=\"ACME\"/></item>").arg(kBook).arg(kDay).toUtf8().constData());
    // Put straight into the console's job list, which is where the form looks for jobs in the
    // chosen area.
    jlHandler->JobListHandler(lcInsert, doc.document_element(), 0);
    // Takes away the form's waiting time, so the test does not have to sit through it.
    TFSetadvanceTime::settleMs = 0;

    TFSetadvanceTime form;
    form.saBox->setCurrentIndex(1);
    form.updatelist();
    ASSERT_EQ(form.ListView1->topLevelItemCount(), 1);
    // Ticks the listed job; without a tick the form would have nothing to set.
    form.Button3->click();
    // The form is left at the time it proposes, tomorrow at 8:00.
    const QDateTime newTime(LocalToday().addDays(1), QTime(8, 0));
    dialogs().queueAnswer(DialogAnswer::Ok);
    form.Button2Click();
    EXPECT_EQ(lastRequest(), QStringList{QStringLiteral("job command=setreqtime book=1234 bday=07012021 newtime=%1 area=1")
                                             .arg(newTime.toString(QStringLiteral("ddMMyyyyHHmm")))});
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Jobs updated, 1 successful, 0 failed."));

    dialogs().clear();
    // Answers as the server does for a command it does not know, which the form has to count as a
    // failure and not as a missing answer.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("setreqtime"),
                           [](const devserver::Request &r) { return devserver::DevServer::unhandled(r); });
    // Every "Set" rebuilds the list unticked.
    form.Button3->click();
    dialogs().queueAnswer(DialogAnswer::Ok);
    form.Button2Click();
    ASSERT_FALSE(dialogs().shownTexts().isEmpty());
    EXPECT_TRUE(dialogs().shownTexts().last().startsWith(QStringLiteral("Failed to update the jobs")));

    dialogs().clear();
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("setreqtime"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    form.Button3->click();
    dialogs().queueAnswer(DialogAnswer::Ok);
    form.Button2Click();
    // No answer is no failure: the server may have moved them all the same.
    EXPECT_EQ(dialogs().shownTexts().last(),
              QStringLiteral("No answer came in time, so the ready time %1 for job 1234 may have been set.\rLook at "
                             "the jobs' ready times before setting them again.")
                  .arg(newTime.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    // The names are global, and one left behind would shift the places of the areas in another
    // test.
    __global_servareas = {};
}

TEST_F(ActionDialogsTest, ProjectCreatedFromAJobThenJoinedByAnother)
{
    // Stands in for the window that adds a job: it fills in the new booking and its day, and
    // returning true means a job was made. The second job of the project comes from here.
    projectWindowHooks().RunAddJob = [](int, const QDate &, int &newBook, QDate &newDay) {
        newBook = 1300;
        newDay = QDate(2021, 1, 7);
        return true;
    };
    TFProjectInfo form(kBook, QDate(2021, 1, 7));
    form.LoadProject();
    EXPECT_TRUE(form.jobs.empty());
    form.Button1Click();
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{"This job is not currently a project\rAre you sure you want to make it a project job?"});
    // The last request is a load and not the creation, so the form reads the project back from the
    // server; the two jobs and the project number are that answer.
    EXPECT_EQ(lastRequest(), QStringList{"project command=load book=1234 bday=1210107"});
    ASSERT_EQ(form.jobs.size(), 2u);
    EXPECT_EQ(form.projectID, 1);
    EXPECT_EQ(form.joblist->item(1, 0)->text(), QStringLiteral("1300"));

    form.InvoiceDescription->setPlainText(QStringLiteral("March fit-out"));
    // Apply is enabled by a change to the description and disabled again once the server has taken
    // it.
    EXPECT_TRUE(form.btnApply->isEnabled());
    form.btnApply->click();
    EXPECT_FALSE(form.btnApply->isEnabled());
    EXPECT_EQ(lastRequest(), QStringList{"project command=savenote projectid=1 [March fit-out]"});

    dialogs().clear();
    // The whole entry has to be a number. The leading 12 is not used, and the text is named in the
    // message as it was typed.
    form.Edit1->setText(QStringLiteral("12a"));
    form.Button2Click();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to understand job number 12a"});

    script(QStringLiteral("project"), QStringLiteral("FAILED"));
    // The description has not changed since it was saved, so the button is enabled by hand to
    // reach the refusal.
    form.btnApply->setEnabled(true);
    form.btnApply->click();
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Problems updating the invoice details for this project"));
    // The hook is global and has to be taken off, or later tests would create jobs through it.
    projectWindowHooks().RunAddJob = nullptr;
}

// Enter in the job action dialogs, as their table rows give it: in Cancel
// Job it moves on everywhere, out of the Reason (a new line would be a
// reason nobody reads as one, and a Return there used to start one) and
// past Ok and Cancel, pressing neither; the Vehicle Type's Enter is its Ok,
// pressed from the code, and on a button the one it stands on.
TEST_F(ActionDialogsTest, EnterMovesOnOrPressesOkAsTheDialogsRowSays)
{
    TZELJob job;
    job.book = kBook;
    // Two stops, so that Cancel Job has a pickup and a delivery to show.
    job.Stops.resize(2);
    enum class After { MovedOn, Accepted, Rejected };
    const struct {
        const char *what;
        std::function<std::unique_ptr<TActionDialog>()> make;
        // A plain function pointer is enough because these lambdas capture nothing; `make` needs
        // std::function since some of its lambdas capture the job.
        QWidget *(*from)(TActionDialog &);
        const char *typed;
        int key;
        After after;
        // Only the keypad's Enter sets this; the other rows leave it out.
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    } cases[] = {
        {"Return in Cancel Job's reason", [&] { return std::make_unique<TFCancelJob>(job); },
         [](TActionDialog &d) -> QWidget * { return static_cast<TFCancelJob &>(d).Reason; }, "No longer needed",
         Qt::Key_Return, After::MovedOn},
        {"the keypad's Enter in Cancel Job's reason", [&] { return std::make_unique<TFCancelJob>(job); },
         [](TActionDialog &d) -> QWidget * { return static_cast<TFCancelJob &>(d).Reason; }, "No longer needed",
         Qt::Key_Enter, After::MovedOn, Qt::KeypadModifier},
        {"Return on Cancel Job's Ok", [&] { return std::make_unique<TFCancelJob>(job); },
         [](TActionDialog &d) -> QWidget * { return d.Button1; }, "", Qt::Key_Return, After::MovedOn},
        {"Return on Cancel Job's Cancel", [&] { return std::make_unique<TFCancelJob>(job); },
         [](TActionDialog &d) -> QWidget * { return d.Button2; }, "", Qt::Key_Return, After::MovedOn},
        {"Return in the vehicle code", [] { return std::make_unique<TFVehicle>(listJob()); },
         [](TActionDialog &d) -> QWidget * { return static_cast<TFVehicle &>(d).vehicleCode; }, "TRK",
         Qt::Key_Return, After::Accepted},
        {"Return on the Vehicle Type's Cancel", [] { return std::make_unique<TFVehicle>(listJob()); },
         [](TActionDialog &d) -> QWidget * { return d.Button2; }, "", Qt::Key_Return, After::Rejected},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TActionDialog> dialog = c.make();
        dialog->show();
        dialog->activateWindow();
        QWidget *from = c.from(*dialog);
        // The text goes into the field the key is pressed in. When a row starts on one of Cancel
        // Job's buttons, the reason is filled in all the same, so that Ok would have all it needs
        // and the dialog staying open shows that it was not pressed.
        if (auto *reason = qobject_cast<QPlainTextEdit *>(from))
            reason->setPlainText(QString::fromLatin1(c.typed));
        else if (auto *code = qobject_cast<QLineEdit *>(from))
            code->setText(QString::fromLatin1(c.typed));
        else if (auto *cancel = dynamic_cast<TFCancelJob *>(dialog.get()))
            cancel->Reason->setPlainText(QStringLiteral("No longer needed"));
        from->setFocus();
        // The focus may arrive only after some events have been handled, and the key would
        // otherwise go to another control.
        ASSERT_TRUE(corvane::test::waitFor([&] { return from->hasFocus(); }));
        // Sent to the window, which passes it to the control with the keyboard, as a real key
        // press would be.
        QTest::keyClick(dialog->windowHandle(), Qt::Key(c.key), c.modifiers);
        switch (c.after) {
        case After::MovedOn:
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            // Together with the unchanged text below, this tells moving on from a Return that was
            // swallowed or that started a new line.
            EXPECT_FALSE(from->hasFocus()) << "the keyboard stayed";
            if (auto *reason = qobject_cast<QPlainTextEdit *>(from))
                EXPECT_EQ(reason->toPlainText(), QString::fromLatin1(c.typed));
            break;
        case After::Accepted: EXPECT_EQ(dialog->result(), QDialog::Accepted); break;
        case After::Rejected:
            // Rejected is also the starting result, so the closed window is what shows that Cancel
            // was pressed.
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            break;
        }
    }
}

}
