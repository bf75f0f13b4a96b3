// Optimisation, address checks and driver pay estimates: the stops chosen,
// the pay text and the requests as the server receives them.
#include "PlanningFixture.h"

#include "board/grid/JobGridModel.h"
#include "jobs/Suburbs.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestOptimiseRequests.h"
#include "manifests/ManifestOptimiseRules.h"
#include "manifests/Screens/BuilderJobView.h"

#include <QComboBox>
#include <QPushButton>

using planningtest::Job;

namespace {

// The confidences 80 and 81 lie on either side of the limit for an uncertain address. Only the
// delivery has a second address line, which shows where that line ends up.
const QString kTwoStops = QStringLiteral("<stop sub=\"Alpha\" subno=\"10\" name=\"Dock\" addr=\"1 Quay\" pcode=\"2000\" "
                                         "stopid=\"51\" geocode_confidence=\"80\"/>"
                                         "<stop sub=\"Beta\" subno=\"20\" name=\"Jo\" addr=\"2 Main\" addr2=\"Lvl 3\" "
                                         "pcode=\"2026\" stopid=\"52\" geocode_confidence=\"81\"/>");

// Answers with the very numbers it was asked for, so a result of 2:10 proves that the lookup used
// company 2 and suburb 10.
QString Postcode(int company, int subno)
{
    return QStringLiteral("%1:%2").arg(company).arg(subno);
}

}

TEST(ManifestOptimiseRules, UncertainStopsOfJobsOfSeveralStops)
{
    // Job 1 has a driver and an allocation time, job 2 a driver without that time. Job 3 has the
    // lowest confidence but a single stop, and job 4 has no stops.
    const std::vector<TListJob> jobs{
        Job(QStringLiteral("book=\"1\" bday=\"1210305\" sa=\"4\" company=\"2\" driver=\"7\" timea=\"050320210900\""), kTwoStops),
        Job(QStringLiteral("book=\"2\" bday=\"1210305\" driver=\"7\""), kTwoStops),
        Job(QStringLiteral("book=\"3\" bday=\"1210305\""), QStringLiteral("<stop subno=\"10\" geocode_confidence=\"0\"/>")),
        Job(QStringLiteral("book=\"4\" bday=\"1210305\"")),
    };
    const std::vector<AddressCheckStop> stops = UncertainStops(jobs, Postcode);
    ASSERT_EQ(stops.size(), 2u) << "80 is checked, 81 is not; single-stop jobs never";
    const AddressCheckStop &a = stops[0];
    EXPECT_EQ(a.book, 1);
    EXPECT_EQ(a.driver, 7) << "allocated with a driver";
    EXPECT_EQ(a.servarea, 4);
    // Stops are counted from 0, so this is the pickup.
    EXPECT_EQ(a.stopno, 0);
    EXPECT_EQ(a.stopid, 51);
    // The stop's name becomes the first address line and its street moves to the second.
    EXPECT_EQ(a.address1 + u'|' + a.address2 + u'|' + a.suburb, QStringLiteral("Dock|1 Quay|Alpha"));
    // The postcode comes from the lookup, not from the stop's own pcode of 2000. MainStop, tested
    // below, takes the stop's pcode instead.
    EXPECT_EQ(a.postcode, QStringLiteral("2:10"));
    EXPECT_EQ(stops[1].driver, 0) << "a driver without an allocation is left out";
}

TEST(ManifestOptimiseRules, MainStopIsThePickupOfAPickupOnlyJobElseTheFirstDelivery)
{
    const std::optional<AddressCheckStop> delivery = MainStop(Job(QStringLiteral("book=\"1\""), kTwoStops));
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->stopno, 1);
    EXPECT_EQ(delivery->postcode, QStringLiteral("2026"));
    // The name and street fill the first two lines, so the stop's addr2 arrives as address3.
    EXPECT_EQ(delivery->address3, QStringLiteral("Lvl 3"));
    const std::optional<AddressCheckStop> pickup = MainStop(Job(QStringLiteral("book=\"1\" bflags=\"y\""), kTwoStops));
    ASSERT_TRUE(pickup);
    EXPECT_EQ(pickup->stopno, 0);
    EXPECT_EQ(pickup->postcode, QStringLiteral("2000"));
    // Without the pickup-only flag a delivery is needed, and a job with one stop has none, so the
    // result is empty.
    EXPECT_FALSE(MainStop(Job(QStringLiteral("book=\"1\""), QStringLiteral("<stop subno=\"1\"/>"))));
}

TEST(ManifestOptimiseRules, PayTextAndTheReplyOfTheRightJob)
{
    // The cents are padded to two digits, so 5 reads 0.05 and not 0.5, and the sign stands once in
    // front: -250 is -2.50.
    const std::pair<int, const char *> texts[] = {{5, "0.05"}, {1200, "12.00"}, {1234, "12.34"}, {0, "0.00"}, {-250, "-2.50"}};
    for (const auto &[cents, text] : texts)
        EXPECT_EQ(PayText(cents), QString::fromLatin1(text));
    pugi::xml_document doc;
    // The two forms a reply can take: a job inside a wrapping element, and a job element standing
    // by itself.
    doc.load_string("<zel><DriverPay><job book='7' bday='1210305' pay='990'/></DriverPay><job book='8' bday='1210305' pay='5'/></zel>");
    const pugi::xml_node wrapped = doc.document_element().first_child();
    EXPECT_EQ(ReadDriverPay(wrapped, 7, 1210305), 990);
    // Job 8 is in the same document but outside the node passed in, so it must not be found.
    EXPECT_FALSE(ReadDriverPay(wrapped, 8, 1210305)) << "another job's pay";
    EXPECT_EQ(ReadDriverPay(wrapped.next_sibling(), 8, 1210305), 5);
    // An empty node, as from a reply without content, gives no pay instead of a pay of 0.
    EXPECT_FALSE(ReadDriverPay(pugi::xml_node(), 8, 1210305));
}

TEST_F(PlanningServerTest, AddressCheckAndPayRequestsAsTheServerReceivesThem)
{
    AddressCheckStop s;
    s.book = 4711;
    s.bday = 1210305;
    s.driver = 7;
    s.servarea = 4;
    s.stopno = 1;
    s.stopid = 52;
    s.address1 = QStringLiteral("Jo & Co");
    s.suburb = QStringLiteral("Beta");
    s.postcode = QStringLiteral("2026");
    EXPECT_TRUE(ManifestOptimiseRequests::CheckAddresses({s}));
    // The ampersand arrives as typed, so it survived being sent as XML. Empty address lines are
    // sent as well rather than dropped.
    EXPECT_EQ(lastRequest(), QStringLiteral("address command=check user=anna [address book=4711 bday=1210305 driver=7 "
                                            "servarea=4 stopno=1 stopid=52 address1=Jo & Co address2= address3= "
                                            "suburb=Beta postcode=2026]"));
    EXPECT_EQ(planning.checkedStops, QStringList{QStringLiteral("4711/1")});

    const TListJob job = Job(QStringLiteral("book=\"4711\" bday=\"1210305\""));
    EXPECT_EQ(ManifestOptimiseRequests::EstimatePay(job), QStringLiteral("29.35")) << "the server's 2935 cents";
    // With no override set, the estimate is asked for driver 9999; the global set below replaces
    // that number.
    EXPECT_EQ(lastRequest(), QStringLiteral("driverpay driver=9999 [job book=4711 bday=1210305]"));
    __global_overridepaydriver = 12;
    ManifestOptimiseRequests::EstimatePay(job);
    EXPECT_EQ(lastRequest(), QStringLiteral("driverpay driver=12 [job book=4711 bday=1210305]"));
    EXPECT_TRUE(corvane::test::dialogs().shownTexts().isEmpty());
}

TEST_F(PlanningServerTest, RefusedAndUnsentRequestsSayWhatFailed)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("address"), QStringLiteral("check"),
                           [](const devserver::Request &) { return devserver::Reply::zel(QStringLiteral("<address STATUS=\"failed\"/>")); });
    EXPECT_FALSE(ManifestOptimiseRequests::CheckAddresses({}));
    EXPECT_EQ(lastRequest(), QStringLiteral("address command=check user=anna")) << "sent without stops";
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("driverpay"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<driverpay><job book=\"1\" bday=\"1210305\" pay=\"500\"/></driverpay>"));
    });
    // The reply is in order but holds the pay of book 1, so the text stays empty. No dialog
    // appears for this, as the single text in the check below shows.
    EXPECT_EQ(ManifestOptimiseRequests::EstimatePay(Job(QStringLiteral("book=\"2\" bday=\"1210305\""))), QString());
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Failed to validate addresses")});

    // From here nothing can be sent. Unlike the pay of a wrong job, a failed request is reported
    // to the user.
    server.close();
    EXPECT_EQ(ManifestOptimiseRequests::EstimatePay(Job(QStringLiteral("book=\"2\" bday=\"1210305\""))), QString());
    EXPECT_FALSE(ManifestOptimiseRequests::CheckAddresses({}));
    // The first text is left from the refused check above, so the comparison starts after it.
    EXPECT_EQ(corvane::test::dialogs().shownTexts().mid(1),
              (QStringList{QStringLiteral("Failed to calculate driver pay"), QStringLiteral("Failed to validate addresses")}));
}

TEST_F(PlanningServerTest, BuilderOptimisesTheChosenManifestAndChecksTheShownJobs)
{
    __global_routing = true;
    // Job 601 stays among the available jobs, while 602, a pickup-only job, goes on the manifest.
    // That separates what optimising sends from what the address check sends.
    addStopJob(601, planningtest::ReadyAt(9, 0) + QStringLiteral(" manid=\"0\""), kTwoStops);
    addStopJob(602, planningtest::ReadyAt(9, 0) + QStringLiteral(" bflags=\"y\" tos=\"Gamma\""), kTwoStops);
    devserver::ManifestServer::Manifest m;
    m.date = today();
    m.description = QStringLiteral("North");
    m.startsub = 5;
    const int id = manifests.addManifest(m);
    ASSERT_TRUE(DCManifestAllocate(*jlHandler->GetJob(602, today()), id, -1, 0));
    ASSERT_TRUE(cachedJob(602, today(), [&](const TListJob &j) { return j.manid == id; }));
    openBuilder();
    builder->ComboBox1->setCurrentIndex(builder->data->indexOf(id));
    ASSERT_TRUE(corvane::test::waitFor([&] { return builder->data->visibleManifestJobs.size() == 1; }));

    QAction *optimise = builder->optionsMenu->findChild<QAction *>(QStringLiteral("optimise"));
    ASSERT_TRUE(optimise && optimise->isEnabled() && optimise->isVisible());
    // The answer must be queued before the trigger, because the question is asked while the action
    // runs.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::No);
    optimise->trigger();
    EXPECT_TRUE(lastCommand(QStringLiteral("optimiseManifest")).isEmpty());
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    optimise->trigger();
    // Only the manifest's job is sent, and as it is pickup-only its suburb is that of the pickup,
    // 10. The start suburb is the manifest's own 5; no finish was set, so 0 goes out.
    EXPECT_EQ(lastCommand(QStringLiteral("optimiseManifest")),
              QStringLiteral("manifest command=optimiseManifest user=anna manifestid=%1 manifestno=5001 date=%2 company=0 "
                             "startsuburb=5 finishsuburb=0 [job book=602 bday=%2 weight=30 company=0 subno=10]")
                  .arg(id)
                  .arg(today()));
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Are you sure you want to optimise the current run?")));

    auto *all = builder->findChild<QPushButton *>(QStringLiteral("validateall"));
    ASSERT_TRUE(all->isEnabled());
    all->click();
    // Of the available job 601 just stop 0 is uncertain. Job 602 has the same doubtful pickup but
    // sits on the manifest, so it is not checked.
    EXPECT_EQ(planning.checkedStops, QStringList{QStringLiteral("601/0")});
    EXPECT_TRUE(all->isEnabled());

    builder->AvailableJobs->selectRow(0);
    ASSERT_TRUE(builder->btnValidate->isEnabled());
    // The button for one job sends its main stop whatever the confidence: here the delivery, stop
    // 1, which the check of all jobs had passed over at 81.
    builder->btnValidate->click();
    EXPECT_EQ(planning.checkedStops.value(1), QStringLiteral("601/1"));
    EXPECT_EQ(manifestBuilderHooks().EstimatePay(*jlHandler->GetJob(601, today())), QStringLiteral("18.85"));
}
