// The manifest windows on the development site, worked as a despatcher works
// them: a manifest billed through its docket, a manifest whose job was
// allocated on the board, and the route planner's tours, one of them run by
// two drivers.
#include "support/DevSiteFixture.h"
#include "support/Hand.h"
#include "support/ModalWatch.h"

#include "board/BoardRequests.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DevServer.h"
#include "devserver/ManifestServer.h"
#include "devserver/PtvTourFile.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "manifests/DocketRules.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/TFManifestBilling.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFManifestBuilderPTVImport.h"
#include "manifests/Screens/TFManifestDocket.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A modal window a watch works in is closed when the watch's steps end,
// whether they all ran or one failed, so that the test goes on.
template <class Form>
struct ClosedAfter {
    Form &form;
    ~ClosedAfter()
    {
        if (form.isVisible())
            form.reject();
    }
};

class ManifestSiteTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Manifests> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ASSERT_TRUE(startSite(day())) << qPrintable(siteError);
    }
    virtual devserver::DayPlan day() const { return smallDay(); }
    void TearDown() override
    {
        stopSite();
        QLocale::setDefault(QLocale::system());
    }

    // The requests of an element the site took, in wire order.
    QStringList received(const QString &element) const
    {
        QStringList texts;
        for (const devserver::Received &r : const_cast<devserver::DevSite &>(site).server().received())
            if (r.element == element)
                texts << r.xmlText;
        return texts;
    }
    // The id of the site's manifest of that name.
    int manifestNamed(const QString &description)
    {
        for (const int id : site.manifests().manifestIds())
            if (site.manifests().manifest(id)->description == description)
                return id;
        return 0;
    }
    // Typed over what the box holds, as a hand types.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

// Create Docket from Manifest Billing, on a manifest its driver has run:
// the prefilled line stays when the despatcher clicks into its boxes, its
// headings stay over their columns when a line goes, a quantity or break
// that is not one is refused in words and the line keeps what it had, the
// pricing is of the run's day and time, and a docket that bills nothing
// is asked about, No ready, before the manifest is billed.
TEST_F(ManifestSiteTest, TheDocketKeepsItsLinesRefusesWhatIsNoQuantityAndAsksBeforeBillingNothing)
{
    TFManifestBilling billing;
    billing.show();
    billing.RefreshList();
    int row = -1;
    for (size_t i = 0; i < billing.manifests.size() && row < 0; ++i)
        if (billing.manifests[i].manBillingDocket <= 0 && DocketRules::DocketSpan(billing.manifests[i]).start.isValid())
            row = int(i);
    ASSERT_GE(row, 0) << "no manifest of the day has been run";
    const tman &billed = billing.manifests[size_t(row)];
    const int manid = billed.manid;
    const DocketRules::Span span = DocketRules::DocketSpan(billed);
    billing.manList->selectRow(row);
    ASSERT_TRUE(billing.btnDocket->isEnabled());
    site.server().clearReceived();

    bool worked = false;
    ModalWatch<TFManifestDocket> work([&](TFManifestDocket &d) {
        const ClosedAfter<TFManifestDocket> closed{d};
        worked = true;
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // The opening load of the docket's pay is no refusal here.
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList());
        TFManifestDocket::Line &line = d.lines[0];
        const QString from = line.cFrom->text(), to = line.cTo->text();
        EXPECT_EQ(to, span.finish.time().toString(QStringLiteral("HH:mm")));
        const auto services = [&d] { return d.myJob.Stops.at(1).SServices.size(); };

        // Clicked into, from the line's empty service box: the line stays.
        corvane::test::Hand hand(&d);
        hand.click(line.service, line.service->rect().center());
        for (QLineEdit *box : {line.cTo, line.cQty}) {
            hand.click(box, box->rect().center());
            EXPECT_EQ(d.focusWidget(), box);
            // Priced as it stands, it stays the run's time line.
            ASSERT_TRUE(corvane::test::waitFor([&] { return !d.runningPrice; }));
            EXPECT_EQ(services(), 1u);
            EXPECT_TRUE(line.cTo->isVisible());
            EXPECT_TRUE(line.cQty->isEnabled());
            EXPECT_EQ(line.cFrom->text(), from);
            EXPECT_EQ(line.cTo->text(), to);
        }

        // OK with no service on the docket bills the manifest at nothing:
        // asked, and No (ready) sends nothing.
        const int before = received(QStringLiteral("manifest")).size();
        ASSERT_TRUE(corvane::test::waitFor([&] { return !d.runningPrice; }));
        d.Button1Click();
        ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u);
        const platform::DialogRecord asked = corvane::test::dialogs().shown().front();
        EXPECT_EQ(asked.text, QStringLiteral("The docket has no service on it, so it bills the manifest at $0.00.\r"
                                             "A manifest is billed once only: it cannot be billed again.\r"
                                             "Save the docket as it is?"));
        EXPECT_EQ(asked.defaultButton, platform::DialogAnswer::No);
        EXPECT_EQ(received(QStringLiteral("manifest")).size(), before);
        EXPECT_EQ(d.focusWidget(), line.service);

        // The run's time line priced hourly, with the run's day and times:
        // its quantity taken from its times as its To Time is left.
        typeInto(line.service, QStringLiteral("HR"));
        QTest::keyClick(line.service, Qt::Key_Tab);
        ASSERT_TRUE(corvane::test::waitFor([&] { return !d.runningPrice; }));
        ASSERT_EQ(services(), 1u);
        line.cTo->setFocus();
        QTest::keyClick(line.cTo, Qt::Key_Tab);
        ASSERT_TRUE(corvane::test::waitFor([&] { return !d.runningPrice; }));
        const TService &priced = d.myJob.Stops.at(1).SServices.at(0);
        EXPECT_EQ(priced.Code, QStringLiteral("HR"));
        EXPECT_EQ(priced.qty, Currency::fromUnits(MyMinutesBetween(span.start, span.finish)));
        ASSERT_GT(priced.charge, Currency());
        const QStringList pricing = received(QStringLiteral("pricepay"));
        ASSERT_FALSE(pricing.isEmpty());
        EXPECT_TRUE(pricing.last().contains(QStringLiteral("btime=\"%1\"").arg(span.start.toString(QStringLiteral("yyyyMMddHHmm")))))
            << qPrintable(pricing.last());
        for (const QString &sent : pricing)
            EXPECT_FALSE(sent.contains(QStringLiteral("1899"))) << qPrintable(sent);

        // What is no quantity or break is refused in words; the line keeps
        // its quantity and its price.
        const Currency qty = priced.qty, charge = priced.charge;
        const QString qtyText = line.cQty->text();
        const struct {
            QLineEdit *box;
            const char *typed;
            const char *said;
        } refused[] = {
            {line.cQty, "abc", "Qty: \"abc\" is not a time. Please enter minutes, or hours and minutes such as 1:30."},
            {line.cQty, "99999999999", "Qty cannot be more than 168:00 (a week)."},
            {line.cQty, "1:75", "Qty: \"1:75\" is not a time: the minutes after the hours go up to 59. Please enter hours and "
                                "minutes such as 2:15."},
            {line.cBreak, "abc", "Break Mins: \"abc\" is not a time. Please enter minutes, or hours and minutes such as 1:30."},
            {line.cBreak, "1441", "Break Mins cannot be more than 24:00 (a day)."},
        };
        for (const auto &r : refused) {
            const QString held = r.box->text();
            corvane::test::dialogs().clear();
            typeInto(r.box, QString::fromLatin1(r.typed));
            QTest::keyClick(r.box, Qt::Key_Tab);
            ASSERT_TRUE(corvane::test::waitFor([&] { return !d.runningPrice; }));
            EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QString::fromLatin1(r.said)}) << r.typed;
            EXPECT_EQ(r.box->text(), held) << r.typed;
            EXPECT_EQ(d.myJob.Stops.at(1).SServices.at(0).qty, qty) << r.typed;
            EXPECT_EQ(d.myJob.Stops.at(1).SServices.at(0).charge, charge) << r.typed;
        }
        EXPECT_EQ(line.cQty->text(), qtyText);

        // A line goes only when its code is emptied; the headings stay over
        // their columns when no line shows its boxes.
        QLabel *qtyHeading = nullptr;
        for (QLabel *l : d.findChildren<QLabel *>())
            if (!qtyHeading && l->text() == QLatin1String("Qty"))
                qtyHeading = l;
        ASSERT_NE(qtyHeading, nullptr);
        const int headingX = qtyHeading->geometry().left();
        EXPECT_LE(headingX, line.cQty->geometry().right());
        EXPECT_GE(qtyHeading->geometry().right(), line.cQty->geometry().left());
        typeInto(line.service, QString());
        QTest::keyClick(line.service, Qt::Key_Tab);
        ASSERT_TRUE(corvane::test::waitFor([&] { return !d.runningPrice; }));
        EXPECT_EQ(services(), 0u);
        EXPECT_FALSE(line.cQty->isVisible());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(qtyHeading->geometry().left(), headingX);

        // Put back by hand, and billed: the wire carries what the line shows.
        typeInto(line.service, QStringLiteral("HR"));
        QTest::keyClick(line.service, Qt::Key_Tab);
        ASSERT_EQ(services(), 1u);
        typeInto(line.cFrom, from);
        QTest::keyClick(line.cFrom, Qt::Key_Tab);
        typeInto(line.cTo, to);
        QTest::keyClick(line.cTo, Qt::Key_Tab);
        ASSERT_TRUE(corvane::test::waitFor([&] { return !d.runningPrice; }));
        EXPECT_EQ(line.cQty->text(), qtyText);
        EXPECT_EQ(d.myJob.Stops.at(1).SServices.at(0).charge, charge);
        corvane::test::dialogs().clear();
        d.Button1Click();
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList());
    });
    billing.btnDocket->click();
    ASSERT_TRUE(worked);

    const devserver::ManifestServer::Manifest *m = site.manifests().manifest(manid);
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->billDocket, 0);
    const QStringList made = received(QStringLiteral("manifest"));
    ASSERT_FALSE(made.isEmpty());
    pugi::xml_document wire;
    ASSERT_TRUE(wire.load_string(made.last().toUtf8().constData()));
    const pugi::xml_node docket = XMLFindChild(wire.document_element(), "manifest");
    EXPECT_EQ(XMLGetNodeString(docket, "command"), QStringLiteral("manifestCreateDocket"));
    const pugi::xml_node line = XMLFindChild(XMLFindChild(docket, "stopaddress"), "service");
    EXPECT_EQ(XMLGetNodeString(line, "code"), QStringLiteral("HR"));
    EXPECT_EQ(XMLGetNodeInteger(line, "units"), MyMinutesBetween(span.start, span.finish)) << qPrintable(made.last());
    EXPECT_GT(XMLGetNodeDouble(line, "fee"), 0) << qPrintable(made.last());
}

// A job the board allocated from a manifest that is not allocated stays on
// its manifest, marked, so that the manifest can be emptied and deleted.
TEST_F(ManifestSiteTest, AManifestShowsItsAllocatedJobAndCanBeEmptiedAndDeleted)
{
    const int manid = manifestNamed(QStringLiteral("Northern suburbs run"));
    ASSERT_GT(manid, 0);
    const std::vector<devserver::ManifestServer::Job> onIt = site.manifests().jobsOf(manid);
    ASSERT_GE(onIt.size(), 2u);
    const devserver::ManifestServer::Job first = onIt.front();
    ASSERT_FALSE(dlHandler->driverList().empty());
    const int driver = dlHandler->driverList().front()->drNumber;
    const std::optional<TListJob> job = jlHandler->CopyJob(first.book, first.bday);
    ASSERT_TRUE(job);
    ASSERT_TRUE(DCPreallocate(driver, *job));
    ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->CopyJob(first.book, first.bday)->drno == driver; }));
    ASSERT_TRUE(DCConfirm(*jlHandler->CopyJob(first.book, first.bday), false)) << qPrintable(DCError);
    ASSERT_TRUE(corvane::test::waitFor([&] {
        const std::optional<TListJob> j = jlHandler->CopyJob(first.book, first.bday);
        return j && j->time_a.isValid() && j->manid == manid;
    }));

    TFManifestBuilder builder;
    builder.show();
    builder.ShowBuilder();
    const int index = builder.data->indexOf(manid);
    ASSERT_GE(index, 0);
    builder.ComboBox1->setCurrentIndex(index);
    const auto rowsShown = [&] { return builder.manifestModel->rows().size(); };
    ASSERT_TRUE(corvane::test::waitFor([&] { return rowsShown() == onIt.size(); })) << rowsShown();
    const int allocatedRow = builder.manifestModel->rowOf(JobKey{first.book, first.bday});
    ASSERT_GE(allocatedRow, 0);
    const QString mark = builder.manifestModel->index(allocatedRow, 1).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(mark.startsWith(QStringLiteral("Allocated to driver"))) << qPrintable(mark);
    EXPECT_EQ(builder.manifestModel->index(allocatedRow == 0 ? 1 : 0, 1).data(Qt::ToolTipRole).toString(), QString());

    // Emptied, the allocated job with the rest, and deleted.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Ok);
    builder.removeAllJobsClick();
    EXPECT_EQ(corvane::test::dialogs().shown().back().buttons, platform::DialogButtons::OkCancel);
    EXPECT_EQ(corvane::test::dialogs().shown().back().defaultButton, platform::DialogAnswer::Cancel);
    ASSERT_TRUE(corvane::test::waitFor([&] { return rowsShown() == 0 && site.manifests().jobsOf(manid).empty(); }));
    corvane::test::dialogs().clear();
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    builder.btnDeleteManifest->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{QStringLiteral("Are you sure you want to delete this manifest?"), QStringLiteral("Manifest Deleted")}));
    EXPECT_EQ(site.manifests().manifest(manid), nullptr);
}

class PtvSiteTest : public ManifestSiteTest {
protected:
    void siteOptions(devserver::DevSiteOptions &options) override
    {
        options.ptvDb = dir.filePath(QStringLiteral("ptv-tours.sqlite"));
    }
    // The day scripts/run serves, its tours as a despatcher meets them.
    devserver::DayPlan day() const override { return devserver::DayPlan(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ManifestSiteTest::SetUp();
        BrelvinKey().writeString(QStringLiteral("PTVSqlDriver"), QStringLiteral("QSQLITE"));
        // The site's layout names the planner's file, as the board reads it.
        pugi::xml_document layout;
        ASSERT_TRUE(FetchLayoutFile(layout));
        for (pugi::xml_node options = XMLFindChild(layout.document_element(), "options"); options;
             options = XMLNextSibling(options, "options")) {
            ApplyLayoutOptions(options);
            LoadDefaultOptions(options.first_child());
        }
        ASSERT_TRUE(__global_useptv);
        builder = std::make_unique<TFManifestBuilder>();
        builder->show();
        builder->ShowBuilder();
    }
    void TearDown() override
    {
        builder.reset();
        ManifestSiteTest::TearDown();
    }
    // One import: what the dialog offered (import names), after act chose.
    QStringList import(const std::function<void(TFManifestBuilderPTVImport &)> &act)
    {
        QStringList offered;
        ModalWatch<TFManifestBuilderPTVImport> watch([&](TFManifestBuilderPTVImport &d) {
            const ClosedAfter<TFManifestBuilderPTVImport> closed{d};
            for (int r = 0; r < d.tours->rowCount(); ++r)
                if (const QTableWidgetItem *name = d.tours->item(r, 2))
                    offered << name->text();
            act(d);
        });
        builder->btnImport->click();
        return offered;
    }
    static int rowNamed(TFManifestBuilderPTVImport &d, const QString &name)
    {
        for (int r = 0; r < d.tours->rowCount(); ++r)
            if (d.tours->item(r, 2) && d.tours->item(r, 2)->text() == name)
                return r;
        return -1;
    }
    // Typed and left as Tab leaves a box (the keyboard may be with the
    // builder, which comes forward as the last import's status closes).
    static void leave(QLineEdit *edit, const QString &typed)
    {
        edit->setText(typed);
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &left);
    }

    QTemporaryDir dir;
    std::unique_ptr<TFManifestBuilder> builder;
};

// Each driver's run of a tour is offered, before and after another import;
// importing one driver's takes the tour off the list. The dialog's boxes
// refuse what is no time or no number of minutes, and show what they use.
TEST_F(PtvSiteTest, EveryDriversTourIsOfferedAndTheBoxesRefuseInWords)
{
    const QString file = dir.filePath(QStringLiteral("ptv-tours.sqlite"));
    const QStringList both{QStringLiteral("CITY LATE Kim"), QStringLiteral("CITY LATE Jo")};

    const QStringList first = import([&](TFManifestBuilderPTVImport &d) {
        d.tours->selectRow(rowNamed(d, QStringLiteral("NORTH AM Sam")));
        d.importButton->click();
    });
    for (const QString &name : both)
        EXPECT_TRUE(first.contains(name)) << qPrintable(first.join(u'|') + corvane::test::dialogs().shownTexts().join(u'|'));
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("DEV-1001")), QStringLiteral("50"));

    QList<int> sent;
    const QStringList second = import([&](TFManifestBuilderPTVImport &d) {
        // The cut-off time and the window size refuse what they cannot use.
        const struct {
            QLineEdit *box;
            const char *typed;
            const char *said;
            const char *shown;
        } refused[] = {
            {d.cutoff, "25:99", nullptr, "11:30"},
            {d.cutoff, "", "Please enter a time, such as 11:30.", "11:30"},
            {d.minutes, "abc", "Minutes: \"abc\" is not a number of minutes. Please enter a number of minutes such as 15.", ""},
            {d.minutes, "99999999999", "Minutes cannot be more than 1,440.", ""},
            {d.roundToMinutes, "-5", "Round To Minutes cannot be negative.", "60"},
        };
        d.sizedWindows->setChecked(true);
        leave(d.minutes, QString());
        ASSERT_EQ(d.stoptime, 0);
        for (const auto &r : refused) {
            corvane::test::dialogs().clear();
            leave(r.box, QString::fromLatin1(r.typed));
            ASSERT_EQ(corvane::test::dialogs().shown().size(), 1u) << r.typed;
            if (r.said) {
                EXPECT_EQ(corvane::test::dialogs().shownTexts().front(), QString::fromLatin1(r.said)) << r.typed;
            }
            EXPECT_EQ(r.box->text(), QString::fromLatin1(r.shown)) << r.typed;
        }
        EXPECT_EQ(d.cutofftime, 1130);
        // Sized windows of no size are not imported.
        corvane::test::dialogs().clear();
        d.tours->selectRow(rowNamed(d, QStringLiteral("CITY LATE Kim")));
        d.importButton->click();
        EXPECT_EQ(corvane::test::dialogs().shownTexts(),
                  QStringList{QStringLiteral("Please enter the size of the delivery windows in Minutes, such as 120.")});
        EXPECT_TRUE(d.isVisible());
        leave(d.minutes, QStringLiteral("120"));
        EXPECT_EQ(d.stoptime, 120);
        d.importButton->click();
    });
    for (const QString &name : both)
        EXPECT_TRUE(second.contains(name)) << qPrintable(second.join(u'|'));
    const int kim = manifestNamed(QStringLiteral("CITY LATE Kim"));
    ASSERT_GT(kim, 0);
    EXPECT_FALSE(site.manifests().jobsOf(kim).empty());
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("DEV-1003")), QStringLiteral("50"));
    const QStringList ptv = received(QStringLiteral("ptv"));
    ASSERT_FALSE(ptv.isEmpty());
    EXPECT_TRUE(ptv.last().contains(QStringLiteral("manifestid=\"%1\"").arg(kim))) << qPrintable(ptv.last());
    EXPECT_TRUE(ptv.last().contains(QStringLiteral("dws=\""))) << qPrintable(ptv.last());

    const QStringList third = import([](TFManifestBuilderPTVImport &d) { d.cancelButton->click(); });
    EXPECT_EQ(third, QStringList{QStringLiteral("SOUTH PM Lee")});
}

}

// Return in a box of the route planner's import moves on, importing
// nothing half typed; Return on Import imports the tour chosen, never every
// tour.
TEST(PtvImportKeys, ReturnInABoxMovesOnAndOnImportImportsTheChosenTourOnly)
{
    QList<TPTV> tours(3);
    for (int i = 0; i < tours.size(); ++i) {
        tours[i].ptvid = QString::number(i + 1);
        tours[i].ptvname = QStringLiteral("TOUR %1").arg(i + 1);
        tours[i].ptvdate = QDateTime(QDate(2026, 12, 16), QTime(8, 0));
    }
    TFManifestBuilderPTVImport d(tours);
    d.sizedWindows->setChecked(true);
    d.show();
    d.activateWindow();
    d.tours->selectRow(1);
    d.minutes->setFocus();
    ASSERT_TRUE(corvane::test::waitFor([&] { return d.minutes->hasFocus(); }));
    d.minutes->selectAll();
    QTest::keyClicks(d.minutes, QStringLiteral("15"));
    QTest::keyClick(d.minutes, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_NE(d.focusWidget(), d.minutes);
    d.importButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.importButton, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.chosen(tours), QList<int>{1});
}
