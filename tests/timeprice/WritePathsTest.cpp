// A despatcher's write paths, end to end: each is driven through its own
// form against the development site, and the job is read back the ways the
// despatcher sees it (the pushed list job the grids show, the job details'
// STATUS load and page, the job search's row).

#include "platform/AnswerWait.h"
#include "support/DevSiteFixture.h"
#include "support/Hand.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/JobStore.h"
#include "support/ChildConsole.h"
#include "support/HeldAnswer.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"
#include "support/TimeOutWhenHeld.h"

#include "board/geofence/TFGeofence.h"
#include "board/geofence/TFgeocodeAddLocation.h"
#include "board/grid/JobGridModel.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobactions/RecommendRules.h"
#include "jobactions/Screens/TFRecommend.h"
#include "jobactions/Screens/TFCancelJob.h"
#include "jobactions/Screens/TFDelayJob.h"
#include "jobactions/Screens/TFDespatchNote.h"
#include "jobactions/Screens/TFJobModSetSuburb.h"
#include "jobactions/Screens/TFNote.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/TDriverListHandler.h"
#include "link/UnansweredJournal.h"
#include "link/Clock.h"
#include "timeprice/PricingSummaryOnFile.h"
#include "timeprice/PricingSummaryRules.h"
#include "timeprice/Screens/TFSetTime.h"
#include "timeprice/Screens/TFpricingSummaryPelko.h"
#include "jobedit/Screens/TFSetTimeBrox.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class WritePathsTest : public ::testing::Test, protected DevSiteFixture {
protected:
    void SetUp() override
    {
        TframeJobDetails::useBrowser = false;
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        jobEditPickers().ZELCustomerSearch = [](QWidget *, QString &code, QString &name, int) {
            code = QStringLiteral("ACME");
            name = QStringLiteral("Acme Pty Ltd");
            return true;
        };
        panel = std::make_unique<TframeJobDetails>();
        panel->frmJobDetailsCreate(nullptr);
    }
    void TearDown() override
    {
        panel.reset();
        stopSite();
        __global_specific.clear();
    }

    static QDate today() { return LocalToday(); }

    // The job as the despatcher sees it after a write.
    struct Seen {
        std::optional<TListJob> listed;
        Loaded status;
        QStringList search;
    };
    Seen readBack(int book, const std::function<bool(const std::optional<TListJob> &)> &listedWhen)
    {
        Seen s;
        EXPECT_TRUE(waitForListJob(book, today(), listedWhen))
            << "the pushed job never showed the change; the site holds " << site.despatch().jobText(book, jobDay(today())).toStdString()
            << "; shown: " << dialogs().shownTexts().join(u'|').toStdString();
        s.listed = listJob(book, today());
        s.status = statusLoad(book, today());
        if (s.listed)
            s.search = searchRow(*s.listed);
        return s;
    }

    // The job details panel on the job, as a click on its row shows it.
    void showDetails(int book)
    {
        panel->ShowJob(book, today(), 1, QString(), true, false, false, false);
        ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy && panel->myJob && panel->myJob->book == book; }));
    }

    // Book Job as typed: customer ACME from KENFORD to a depot in OAK PARK,
    // its suburb picked in "Set Suburb" by name and Enter.
    int bookThroughTheForm()
    {
        TFJobMod form;
        form.SetupBook(std::nullopt, false);
        form.show();
        EXPECT_TRUE(waitFor([&] { return form.CustomerCode->text() == QLatin1String("ACME"); }));
        form.visibleStops[0]->edit[0]->setText(QStringLiteral("Acme Pty Ltd"));
        TStopAddress *drop = form.visibleStops[1];
        drop->edit[0]->setText(QStringLiteral("Oak Park Depot"));
        drop->edit[1]->setText(QStringLiteral("4 Rail Pde"));
        {
            ModalWatch<TFJobModSetSuburb> pick([](TFJobModSetSuburb &d) {
                d.SuburbName->setText(QStringLiteral("OAK PARK"));
                QTest::keyClick(d.SuburbName, Qt::Key_Return);
            });
            emit drop->suburbClicked(drop);
        }
        form.Ref1->setText(QStringLiteral("PO-4711"));
        form.StopFieldExit(form.Ref1);
        form.Pieces->setText(QStringLiteral("3"));
        form.StopFieldExit(form.Pieces);
        form.Weight->setText(QStringLiteral("42"));
        form.StopFieldExit(form.Weight);
        form.serviceFields[0].code->setText(QStringLiteral("STD"));
        form.CodeExit(0);
        form.RepriceTimer->stop();
        form.RepriceTimerTimer();
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
        return form.myJob.book;
    }

    std::unique_ptr<TframeJobDetails> panel;
};

// One table, walked in order on one booked job: each write through its
// form, then what the despatcher reads back.
TEST_F(WritePathsTest, EveryWriteOfAJobReadsBackAsTyped)
{
    const int book = bookThroughTheForm();
    ASSERT_GT(book, 0);

    struct WritePath {
        const char *name;
        std::function<void()> write;
        std::function<bool(const std::optional<TListJob> &)> listedWhen;
        std::function<void(const Seen &)> check;
    };
    const auto listed = [](const std::function<bool(const TListJob &)> &test) {
        return [test](const std::optional<TListJob> &j) { return j && test(*j); };
    };
    const WritePath paths[] = {
        {"book", [] {}, listed([](const TListJob &j) { return j.tosub.str() == QLatin1String("OAK PARK"); }),
         [&](const Seen &s) {
             ASSERT_TRUE(s.listed);
             EXPECT_EQ(s.listed->client.str(), "ACME");
             EXPECT_EQ(s.listed->fromsub.str(), "KENFORD");
             EXPECT_EQ(s.listed->tosub.str(), "OAK PARK");
             EXPECT_EQ(s.listed->tname.str(), "Oak Park Depot");
             EXPECT_EQ(s.listed->taddr.str(), "4 Rail Pde");
             EXPECT_EQ(s.listed->cref1.str(), "PO-4711");
             EXPECT_EQ(s.listed->rate.str(), "STD");
             EXPECT_EQ(s.listed->pcs, 3);
             EXPECT_EQ(s.listed->wgt, 42);
             EXPECT_GT(s.listed->chg.toDouble(), 0) << "the booked price";
             EXPECT_TRUE(s.status.page.contains(PrintDollar(s.listed->chg))) << "the details show the booked price";
             ASSERT_TRUE(s.status.ok);
             EXPECT_EQ(s.status.job.GetFromSub(), "KENFORD");
             EXPECT_EQ(s.status.job.GetToSub(), "OAK PARK");
             EXPECT_EQ(s.status.job.ref1, "PO-4711");
             EXPECT_EQ(s.status.job.pieces, 3);
             EXPECT_EQ(s.status.job.weight, 42);
             // The company the booking form picked its suburbs in.
             EXPECT_EQ(s.status.job.company, GetCompanyNumberFromCode(QStringLiteral("BRV")));
             EXPECT_TRUE(s.status.page.contains(QLatin1String("OAK PARK")));
             EXPECT_FALSE(s.status.page.contains(QLatin1String(">/<"))) << "pieces and weight are shown";
             EXPECT_TRUE(s.search.contains(QStringLiteral("OAK PARK"))) << s.search.join(u'|').toStdString();
         }},
        {"modify",
         [&] {
             showDetails(book);
             ModalWatch<TFJobMod> edit([](TFJobMod &f) {
                 // The modify form's picker offers the booking's suburbs.
                 TStopAddress *drop = f.visibleStops[1];
                 {
                     ModalWatch<TFJobModSetSuburb> pick([](TFJobModSetSuburb &d) {
                         d.SuburbName->setText(QStringLiteral("OAK PARK"));
                         QTest::keyClick(d.SuburbName, Qt::Key_Return);
                     });
                     emit drop->suburbClicked(drop);
                 }
                 EXPECT_EQ(f.myJob.Stops[1].SSuburb, "OAK PARK");
                 f.Ref1->setText(QStringLiteral("PO-4712"));
                 f.StopFieldExit(f.Ref1);
                 f.Weight->setText(QStringLiteral("50"));
                 f.StopFieldExit(f.Weight);
                 QTest::mouseClick(f.Button3, Qt::LeftButton);
             });
             panel->LMDSpeedButton4Click();
         },
         listed([](const TListJob &j) { return j.cref1.str() == QLatin1String("PO-4712"); }),
         [](const Seen &s) {
             ASSERT_TRUE(s.listed);
             EXPECT_EQ(s.listed->wgt, 50);
             EXPECT_EQ(s.listed->tosub.str(), "OAK PARK") << "a modify keeps the delivery suburb";
             EXPECT_EQ(s.status.job.ref1, "PO-4712");
             EXPECT_EQ(s.status.job.weight, 50);
             EXPECT_EQ(s.status.job.GetToSub(), "OAK PARK");
         }},
        {"set time",
         [&] {
             showDetails(book);
             ModalWatch<TFSetTime> times([](TFSetTime &f) {
                 f.manual(1)->setChecked(true);
                 f.field(6, 1)->setText(QStringLiteral("100.00"));
                 emit f.field(6, 1)->editingFinished();
                 f.Button1Click();
             });
             panel->LMDSpeedButton7Click();
         },
         listed([](const TListJob &j) { return j.chg == *Currency::parse(u"100"); }),
         [](const Seen &s) {
             ASSERT_TRUE(s.status.ok);
             const TStop *drop = s.status.job.GetStopNo(1);
             ASSERT_TRUE(drop && !drop->SServices.empty());
             EXPECT_EQ(drop->SServices[0].charge, *Currency::parse(u"100"));
             // With the levy of the new price, which the site charges on top.
             const QString priceEx = PrintDollar(*Currency::parse(u"100") + s.status.job.levy);
             EXPECT_TRUE(s.status.page.contains(priceEx)) << "the details show the new price " << priceEx.toStdString();
         }},
        {"a firm's own form (Brox times)",
         [&] {
             showDetails(book);
             __global_specific = QStringLiteral("brox");
             ModalWatch<TFSetTimeBrox> times([](TFSetTimeBrox &f) {
                 for (QDateEdit *d : f.DatePick)
                     d->setDate(LocalToday());
                 const std::pair<QLineEdit *, const char *> typed[] = {
                     {f.Edit11, "08:00"}, {f.Edit12, "10:00"}, {f.Edit13, "13:00"}, {f.Edit14, "13:45"}};
                 for (const auto &[edit, text] : typed) {
                     edit->setText(QString::fromLatin1(text));
                     f.TimeExit(edit);
                 }
                 f.Timer->stop();
                 f.TimerTimer();
                 f.OkClick();
             });
             panel->LMDSpeedButton4Click();
             __global_specific.clear();
         },
         listed([](const TListJob &) { return true; }),
         [](const Seen &s) {
             ASSERT_TRUE(s.status.ok);
             const QDate day = LocalToday();
             EXPECT_EQ(s.status.job.broxTime1[0], QDateTime(day, QTime(8, 0)));
             EXPECT_EQ(s.status.job.broxTime1[1], QDateTime(day, QTime(10, 0)));
             EXPECT_EQ(s.status.job.broxTime2[0], QDateTime(day, QTime(13, 0)));
             EXPECT_EQ(s.status.job.broxTime2[1], QDateTime(day, QTime(13, 45)));
         }},
        {"despatch note",
         [&] {
             showDetails(book);
             QStringList shown;
             ModalWatch<TFDespatchNote> note([&](TFDespatchNote &d) {
                 for (const QLabel *l : d.findChildren<QLabel *>())
                     shown << l->text();
                 d.despatchNote->setText(QStringLiteral("Ring at the gate"));
                 d.accept();
             });
             EXPECT_TRUE(ChangeDespatchNote(QPoint(), *panel->myJob));
             // The dialog names the job's own suburbs, pickup first.
             const int from = shown.indexOf(QStringLiteral("KENFORD")), to = shown.indexOf(QStringLiteral("OAK PARK"));
             EXPECT_GE(from, 0) << shown.join(u'|').toStdString();
             EXPECT_GT(to, from);
         },
         listed([](const TListJob &j) { return j.despnote.str() == QLatin1String("Ring at the gate"); }),
         [](const Seen &s) { EXPECT_EQ(s.status.job.despnote, "Ring at the gate"); }},
        {"delay",
         [&] {
             showDetails(book);
             ModalWatch<TFDelayJob> delay([](TFDelayJob &d) {
                 d.DelayTime->setValue(15);
                 d.Reason->setText(QStringLiteral("Traffic"));
                 d.accept();
             });
             panel->DelayBtnClick();
         },
         listed([](const TListJob &j) { return j.delay == 15; }),
         [](const Seen &s) {
             ASSERT_TRUE(s.status.ok);
             bool noted = false;
             for (const TNote &n : s.status.job.notes)
                 noted = noted || n.note.contains(QLatin1String("Traffic"));
             EXPECT_TRUE(noted) << "the delay's note";
         }},
        {"note",
         [&] {
             showDetails(book);
             ModalWatch<TFNote> note([](TFNote &d) {
                 d.Note->setPlainText(QStringLiteral("Customer asked for a call"));
                 d.accept();
             });
             panel->LMDSpeedButton3Click();
         },
         listed([](const TListJob &) { return true; }),
         [](const Seen &s) {
             ASSERT_TRUE(s.status.ok);
             bool noted = false;
             for (const TNote &n : s.status.job.notes)
                 noted = noted || n.note == QLatin1String("Customer asked for a call");
             EXPECT_TRUE(noted);
             EXPECT_TRUE(s.status.page.contains(QLatin1String("Customer asked for a call")));
         }},
        {"into a hub",
         [&] {
             showDetails(book);
             panel->HubMenuClick(1);
             EXPECT_FALSE(dialogs().wasShown(QStringLiteral("Failed to Mark Hub Job")));
         },
         listed([](const TListJob &j) { return j.boxstat.str() == QLatin1String("B"); }),
         [](const Seen &s) {
             EXPECT_EQ(s.listed->boxno, 1);
             EXPECT_EQ(s.status.job.box, "B");
             EXPECT_EQ(s.status.job.boxno, 1);
         }},
        {"moved to another hub",
         [&] {
             showDetails(book);
             panel->HubMenuClick(2);
             EXPECT_FALSE(dialogs().wasShown(QStringLiteral("Failed to Mark Hub Job")));
         },
         listed([](const TListJob &j) { return j.boxno == 2; }),
         [](const Seen &s) { EXPECT_EQ(s.status.job.boxno, 2); }},
        {"cancel",
         [&] {
             showDetails(book);
             ModalWatch<TFCancelJob> cancel([](TFCancelJob &d) {
                 d.Reason->setPlainText(QStringLiteral("Customer cancelled"));
                 d.accept();
             });
             panel->LMDSpeedButton5Click();
             EXPECT_FALSE(dialogs().wasShown(QStringLiteral("Failed to cancel Job")));
         },
         [](const std::optional<TListJob> &j) { return !j; },
         [&](const Seen &s) {
             EXPECT_FALSE(s.listed) << "a cancelled job leaves the board";
             // A later booking does not bring it back.
             EXPECT_GT(bookThroughTheForm(), book);
             ASSERT_TRUE(settled());
             EXPECT_FALSE(listJob(book, today()));
         }},
    };
    for (const WritePath &p : paths) {
        SCOPED_TRACE(p.name);
        dialogs().clear();
        p.write();
        p.check(readBack(book, p.listedWhen));
    }
}

// The day gives each page of "Recommend Job" something to show for the
// despatcher's unallocated work, and its vacant-drivers box can be unticked.
TEST_F(WritePathsTest, TheDayFillsEveryRecommendationPage)
{
    ASSERT_TRUE(waitFor([] { return dlHandler && !dlHandler->driverList().empty(); }));
    // A despatcher who works every channel, as scripts/run's settings have it.
    for (auto &company : PrefChannelsSelected)
        company.fill(true);
    const QDateTime now = GetTimeNow();
    std::size_t nearPickup = 0, nearDelivery = 0, vacant = 0, nearDriver = 0;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (j.time_a.isValid() && j.time_a.toMSecsSinceEpoch() > 0)
            return;
        nearPickup += JobsNear(j, NearWhat::Pickup, 20, now).size();
        nearDelivery += JobsNear(j, NearWhat::Delivery, 20, now).size();
        vacant += VacantDrivers(j, true, 30, today()).size();
    });
    for (const std::unique_ptr<TdriverDetails> &d : dlHandler->driverList())
        nearDriver += JobsNearDriver(d->drfromsubno, d->drlat, d->drlong, 10, now).size();
    EXPECT_GT(nearPickup, 0u);
    EXPECT_GT(nearDelivery, 0u);
    EXPECT_GT(vacant, 0u);
    EXPECT_GT(nearDriver, 0u);

    TFRecommend window;
    window.show();
    ASSERT_TRUE(window.vacantOnly->isChecked());
    QTest::mouseClick(window.vacantOnly, Qt::LeftButton);
    EXPECT_FALSE(window.vacantOnly->isChecked()) << "the site works out distances by position";
}

// A geofence typed into the maintenance window is on the site: the next
// window shows it as typed.
TEST_F(WritePathsTest, AGeofenceReadsBackInTheNextWindow)
{
    const auto rowOf = [](const TFGeofence &w, const QString &name) {
        for (int r = 0; r < w.fences->rowCount(); ++r)
            if (w.fences->item(r, 1) && w.fences->item(r, 1)->text() == name)
                return r;
        return -1;
    };
    {
        TFGeofence editor;
        editor.FormShow();
        ModalWatch<TFgeocodeAddLocation> typed([](TFgeocodeAddLocation &d) {
            d.Edit1->setText(QStringLiteral("ACME"));
            d.Edit2->setText(QStringLiteral("Rear loading dock"));
            d.Radius->setText(QStringLiteral("120"));
            d.accept();
        });
        editor.AddClick();
        EXPECT_GE(rowOf(editor, QStringLiteral("Rear loading dock")), 0) << dialogs().shownTexts().join(u'|').toStdString();
    }
    TFGeofence next;
    next.FormShow();
    const int row = rowOf(next, QStringLiteral("Rear loading dock"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(next.fences->item(row, 0)->text(), "ACME");
    EXPECT_EQ(next.fences->item(row, 2)->text(), "120");
}

// Set Time with a price typed by hand: the job details show the new price
// with the levy of the new price, not the old one's.
TEST_F(WritePathsTest, ASetTimeThatChangesThePriceShowsTheNewTotals)
{
    std::optional<TListJob> job;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (!job && j.drno > 0 && j.time_a.isValid() && j.bday == jobDay(today()))
            job = j;
    });
    ASSERT_TRUE(job);
    showDetails(job->book);
    const Loaded before = statusLoad(job->book, today());
    ASSERT_TRUE(before.ok);
    const TStop *drop = before.job.GetStopNo(1);
    ASSERT_TRUE(drop && !drop->SServices.empty());
    const Currency typed = drop->SServices[0].charge + *Currency::parse(u"55");

    ModalWatch<TFSetTime> times([&](TFSetTime &f) {
        f.manual(1)->setChecked(true);
        f.field(6, 1)->setText(PrintDollar(typed));
        emit f.field(6, 1)->editingFinished();
        f.Button1Click();
    });
    panel->LMDSpeedButton7Click();
    ASSERT_TRUE(waitForListJob(job->book, today(), [&](const std::optional<TListJob> &j) { return j && j->chg != job->chg; }))
        << dialogs().shownTexts().join(u'|').toStdString();

    const Loaded after = statusLoad(job->book, today());
    ASSERT_TRUE(after.ok);
    // A line priced anew takes the site's levy of its new price; the others keep theirs.
    Currency ex, gst, levy, levygst;
    ASSERT_EQ(after.job.Stops.size(), before.job.Stops.size());
    for (std::size_t s = 0; s < after.job.Stops.size(); ++s) {
        const std::vector<TService> &was = before.job.Stops[s].SServices;
        for (std::size_t k = 0; k < after.job.Stops[s].SServices.size(); ++k) {
            const TService &line = after.job.Stops[s].SServices[k];
            ex = ex + line.charge;
            gst = gst + line.gst;
            if (k < was.size() && was[k].charge == line.charge) {
                levy = levy + was[k].levy;
                levygst = levygst + was[k].levygst;
                continue;
            }
            const auto [cents, gstCents] = devserver::JobStore::levyOf(line.basis, line.charge.floorCents());
            levy = levy + Currency::fromCents(cents);
            levygst = levygst + Currency::fromCents(gstCents);
        }
    }
    ASSERT_EQ(PrintDollar(after.job.GetStopNo(1)->SServices[0].charge), PrintDollar(typed));
    EXPECT_EQ(PrintDollar(after.job.levy), PrintDollar(levy)) << "the levy of the new price";
    EXPECT_EQ(PrintDollar(after.job.levygst), PrintDollar(levygst));
    EXPECT_NE(PrintDollar(after.job.levy), PrintDollar(before.job.levy));
    const QString priceEx = PrintDollar(ex + levy), priceInc = PrintDollar(ex + gst + levy + levygst);
    // The panel reads the priced job again by itself.
    EXPECT_TRUE(waitFor([&] { return panel->pageText().contains(priceEx); })) << priceEx.toStdString();
    EXPECT_TRUE(panel->pageText().contains(priceInc)) << priceInc.toStdString();
    // The lists' price with the levy, as the pricing summary shows it.
    EXPECT_TRUE(waitForListJob(job->book, today(), [&](const std::optional<TListJob> &j) {
        return j && j->nettCharge == ex + levy;
    }));
}

// The pricing summary's Items typed on the open row as a hand types them:
// the site takes the edit and the grid shows it once the lists carry it; a
// count below nothing is refused in words and nothing is sent.
TEST_F(WritePathsTest, APricingSummaryGridEditShowsOnceTheSiteTakesIt)
{
    TFpricingSummaryPelko window;
    window.resize(1300, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitFor([&] { return !window.rows().empty(); }));
    QTableView *grid = window.grid();
    const int column = static_cast<JobGridModel *>(grid->model())->columnOfKind(pricingsummary::Items);
    ASSERT_GE(column, 0);
    const QModelIndex items = grid->model()->index(0, column);
    const JobKey key = window.rows().front();
    const std::optional<TListJob> was = jlHandler->CopyJob(key.book, key.bday);
    ASSERT_TRUE(was);
    // A click on the row opens its details; a click on its Items (on the
    // row's own line, above the panel) chooses the cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(items).center());
    ASSERT_TRUE(window.details()->isVisible());
    // The details ask for the booking's own figures as they open: asked
    // before the count below, which is of what the edits send.
    const QString statusOfTheJob = QStringLiteral("book=\"%1\"").arg(key.book);
    EXPECT_TRUE(waitFor([&] {
        for (const devserver::Received &r : site.server().received())
            if (r.xmlText.contains(statusOfTheJob) && r.xmlText.contains(QLatin1String("command=\"STATUS\"")))
                return true;
        return false;
    })) << "the details asked nothing for the job's figures";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(items).topLeft() + QPoint(4, 12));
    ASSERT_EQ(grid->currentIndex(), items);

    const auto typeItems = [&](const char *text) {
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes what the editor holds once the key is handled.
        const QPointer<QLineEdit> open(editor);
        EXPECT_TRUE(waitFor([&] { return !open || !open->isVisible(); }));
    };
    const qsizetype sent = site.server().received().size();
    typeItems("-5");
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Items cannot be negative.")});
    EXPECT_EQ(site.server().received().size(), sent);

    dialogs().clear();
    typeItems("18");
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(waitFor([&] { return grid->model()->data(items).toString() == QLatin1String("18"); }))
        << "the grid shows " << grid->model()->data(items).toString().toStdString();
    EXPECT_EQ(window.rows().front(), key);
    const std::optional<TListJob> listed = jlHandler->CopyJob(key.book, key.bday);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->pcs, 18);
    // Items alone price nothing again, and what was not edited stays.
    EXPECT_EQ(listed->chg, was->chg);
    EXPECT_EQ(listed->pay, was->pay);
    EXPECT_EQ(listed->wgt, was->wgt);
    EXPECT_EQ(listed->time_mc, was->time_mc);
}


// The pricing summary shown with its first row's Items chosen as a hand
// chooses it: a click on the row opens its details, a click on its Items
// (on the row's own line, above the panel) chooses the cell.
class PricingSummaryItems {
public:
    explicit PricingSummaryItems(devserver::DevServer &server) : m_server(server)
    {
        window.resize(1300, 700);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ::testing::AssertionResult chosen()
    {
        if (!waitFor([&] { return !window.rows().empty(); }))
            return ::testing::AssertionFailure() << "no rows";
        QTableView *grid = window.grid();
        const int column = static_cast<JobGridModel *>(grid->model())->columnOfKind(pricingsummary::Items);
        if (column < 0)
            return ::testing::AssertionFailure() << "no Items column";
        const QModelIndex items = grid->model()->index(0, column);
        key = window.rows().front();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(items).center());
        if (!window.details()->isVisible())
            return ::testing::AssertionFailure() << "no details opened";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(items).topLeft() + QPoint(4, 12));
        if (grid->currentIndex() != items)
            return ::testing::AssertionFailure() << "Items not chosen";
        return ::testing::AssertionSuccess();
    }
    // Typed into the chosen cell and entered; it goes once the editor has
    // let go of the cell.
    void type(const char *text)
    {
        QTest::keyClick(window.grid(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor for " << text;
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The edits the server received, oldest first.
    QStringList priced() const
    {
        QStringList out;
        for (const devserver::Received &r : m_server.received())
            if (r.element == QLatin1String("instantprice"))
                out << r.xmlText;
        return out;
    }
    void holdEdits()
    {
        m_server.holdRequests(QStringLiteral("despatch"), QStringLiteral("instantprice"), QStringLiteral("pelkoprice"));
    }
    // The words the console keeps of an edit of the Items to value.
    QString itemsTo(int value) const
    {
        return QStringLiteral("the change of job %1's Items to %2 in the Pricing Summary").arg(key.book).arg(value);
    }

    TFpricingSummaryPelko window;
    JobKey key;

private:
    devserver::DevServer &m_server;
};

// A Pricing Summary edit whose answer the console's end cut (the entry as
// it stood while the site held the request): the next start reads the job
// on the lists and says whether it holds the cell as typed, the value it
// holds beside it.
TEST_F(WritePathsTest, APricingSummaryEditCutByTheConsolesEndIsReadOnTheJobAtTheNextStart)
{
    pricingsummary::RegisterEditLookUp();
    PricingSummaryItems hand(site.server());
    ASSERT_TRUE(hand.chosen());
    const JobKey key = hand.key;
    const QString cut = QStringLiteral("When the console last ended, no answer had come for the change of job %1's Items "
                                       "to %2 in the Pricing Summary");
    // Taken by the site that woke, then one it never took (which stays
    // unanswered for the window).
    const struct {
        const char *name;
        const char *typed;
        bool taken;
        QString said;
    } cases[] = {
        {"taken when the site woke", "7", true, QStringLiteral(", but it went through: the job holds it.")},
        {"never taken", "9", false,
         QStringLiteral(", and the job does not hold it: change it again in the Pricing Summary if it is still wanted.")},
    };
    const devserver::Handler price = site.server().handler("despatch", "instantprice", "pelkoprice");
    ASSERT_TRUE(price);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EntriesWhenHeld left(site.server(), unanswered::Folder());
        const std::optional<TimeOutWhenHeld> timeOut = c.taken ? std::nullopt : std::make_optional<TimeOutWhenHeld>(site.server());
        if (!c.taken)
            site.server().registerHandler("despatch", "instantprice", "pelkoprice",
                                          [](const devserver::Request &) { return devserver::Reply::hangUp(); });
        HeldAnswer held(site.server(), QStringLiteral("despatch"), QStringLiteral("instantprice"), QStringLiteral("pelkoprice"), nullptr);
        dialogs().clear();
        hand.type(c.typed);
        ASSERT_TRUE(waitFor([&] { return held.held() == 1 && !platform::AnswerWait::waiting(&hand.window); }))
            << "held " << held.held() << ", sent " << hand.priced().join(u'|').toStdString() << ", said "
            << dialogs().shownTexts().join(u'|').toStdString() << ", current column "
            << hand.window.grid()->currentIndex().column() << ", focus "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << ", buttons " << int(QGuiApplication::mouseButtons());
        site.server().registerHandler("despatch", "instantprice", "pelkoprice", price);
        if (c.taken) {
            ASSERT_TRUE(waitFor([&] {
                const std::optional<TListJob> j = jlHandler->CopyJob(key.book, key.bday);
                return j && j->pcs == QString::fromLatin1(c.typed).toInt();
            }));
        }
        ASSERT_EQ(left.copies().size(), 1) << left.found();
        ASSERT_TRUE(TakeLeftEntry(left.copies().front(), unanswered::Folder(), unanswered::ThisServer()));
        dialogs().clear();
        unanswered::ForgetThisRun();
        unanswered::SayLeftFromBefore();
        ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join(u'|').toStdString();
        const platform::DialogRecord &said = dialogs().shown().front();
        EXPECT_EQ(said.text, cut.arg(key.book).arg(QString::fromLatin1(c.typed)) + c.said);
        const std::optional<TListJob> now = jlHandler->CopyJob(key.book, key.bday);
        ASSERT_TRUE(now);
        const QString beside = c.taken ? QStringLiteral("the same") : QString::number(now->pcs);
        EXPECT_TRUE(said.details.contains(QStringLiteral("    Items: %1  (on the server now: %2)").arg(QString::fromLatin1(c.typed), beside)))
            << said.details.toStdString();
        EXPECT_TRUE(said.details.contains(QStringLiteral("    Job: %1").arg(key.book))) << said.details.toStdString();
        EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
    }
}

// An edit the server leaves unanswered: the window waits while it is out,
// then says it may have gone through (never that it failed). The next edit
// of that job, of another value, goes only once the despatcher says so, the
// question naming the value that may have gone through and the one that goes
// now, No ready.
TEST_F(WritePathsTest, APricingSummaryEditLeftUnansweredIsSaidAndNotSentAgainUnasked)
{
    PricingSummaryItems hand(site.server());
    ASSERT_TRUE(hand.chosen());

    std::optional<TimeOutWhenHeld> timeOut(std::in_place, site.server());
    hand.holdEdits();
    bool waitedWhileOut = false;
    const QMetaObject::Connection held = QObject::connect(&site.server(), &devserver::DevServer::requestHeld, &hand.window,
                                                          [&] { waitedWhileOut = platform::AnswerWait::waiting(&hand.window); });
    dialogs().clear();
    hand.type("8");
    ASSERT_TRUE(waitFor([&] { return !dialogs().shown().empty(); })) << "nothing said of the edit";
    QObject::disconnect(held);
    EXPECT_TRUE(waitedWhileOut) << "the window took input while the edit was out";
    EXPECT_TRUE(dialogs().shownTexts().front().startsWith(
        QStringLiteral("No answer came in time, so the change to job %1 may have gone through.").arg(hand.key.book)))
        << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(hand.priced().size(), 1);

    // Edited again to 5: asked first, both values named, No ready; No sends nothing.
    const QString asked = QStringLiteral("No answer came when %1 was sent, so it may have gone through already.\r"
                                         "Send %2 now?")
                              .arg(hand.itemsTo(8), hand.itemsTo(5));
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::No);
    hand.type("5");
    ASSERT_TRUE(waitFor([&] { return !dialogs().shown().empty(); })) << "sent again unasked";
    EXPECT_EQ(dialogs().shownTexts(), QStringList{asked});
    EXPECT_EQ(dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
    EXPECT_EQ(hand.priced().size(), 1) << "nothing sent on No";

    // The server woke and carried out the 8; Yes sends the 5 asked about.
    timeOut.reset();
    site.server().releaseHeld();
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    hand.type("5");
    ASSERT_TRUE(waitFor([&] { return hand.priced().size() == 2 && !platform::AnswerWait::waiting(&hand.window); }))
        << hand.priced().size() << " sent";
    EXPECT_EQ(dialogs().shownTexts(), QStringList{asked});
    EXPECT_TRUE(hand.priced().back().contains(QLatin1String("pieces=\"5\""))) << hand.priced().back().toStdString();
}

// Items entered, and the window closed from its frame the moment the grid
// took them, before the edit went: the edit goes all the same, once, and
// what became of it (no answer, here) is said with the window closed.
TEST_F(WritePathsTest, APricingSummaryEditEnteredAsTheWindowClosesGoesAndIsSaid)
{
    PricingSummaryItems hand(site.server());
    ASSERT_TRUE(hand.chosen());
    const TimeOutWhenHeld timeOut(site.server());
    hand.holdEdits();
    corvane::test::Hand frame(&hand.window);
    bool closedBeforeItWent = false;
    QObject::connect(hand.window.grid()->itemDelegate(), &QAbstractItemDelegate::commitData, &hand.window, [&] {
        frame.closeFrame();
        closedBeforeItWent = !hand.window.isVisible() && hand.priced().isEmpty();
    });
    dialogs().clear();
    hand.type("8");
    ASSERT_TRUE(waitFor([&] { return !dialogs().shown().empty(); }))
        << "nothing said; edits sent: " << hand.priced().size();
    EXPECT_TRUE(closedBeforeItWent);
    ASSERT_EQ(hand.priced().size(), 1);
    EXPECT_TRUE(hand.priced().front().contains(QLatin1String("pieces=\"8\""))) << hand.priced().front().toStdString();
    ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs().shownTexts().front().startsWith(
        QStringLiteral("No answer came in time, so the change to job %1 may have gone through.").arg(hand.key.book)))
        << dialogs().shownTexts().front().toStdString();
    EXPECT_FALSE(hand.window.isVisible()) << "the answer brought the window back";
    site.server().releaseHeld();
}

}
