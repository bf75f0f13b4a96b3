/*
 * Seeds a development server with a day of jobs and drivers, points the global request connection
 * at it, and asks for one driver's hours, files, paperwork and additional information. The
 * seeder's store and the details server share one ListServer, so a driver number taken from a
 * completed job there can be used in the later requests. A second, HTTP server then turns a
 * suburb's position into an address.
 */
#include "TrailAssetTestValues.h"

#include "devserver/AddressLookupHttpServer.h"
#include "devserver/DataDir.h"
#include "devserver/DaySeeder.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/DriverDetailsServer.h"
#include "devserver/ListServer.h"
#include "drivers/DriverDetailsRequests.h"
#include "drivers/DriverHoursRequests.h"
#include "drivers/GpsHistoryRequests.h"
#include "link/Globals.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "platform/Registry.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

// The development server's day as the driver details window reads it: a
// working driver has his particulars, hours, files, paperwork and
// additional information, and the address look-up names streets.
TEST(DriverDetailsDay, TheSeededDayFillsEveryPageOfAWorkingDriver)
{
    devserver::DayPlan plan;
    plan.jobs = 150;
    plan.drivers = 12;
    plan.now = TrailAt(15, 0);
    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::DespatchListStore store(lists);
    devserver::DaySeeder day(plan);
    day.seed(store);
    devserver::DriverDetailsServer details(lists);
    // Takes its time from the seeder, so the details and the jobs belong to the same moment, 15:00
    // of the test day.
    details.seed(day.now());
    details.install(server);
    ASSERT_TRUE(server.listen());
    TFZELP zelp;
    zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    FZELP = &zelp;

    const devserver::ListRecord record = store.drivers().first();
    for (const char *field : {"dr_phone", "dr_email", "dr_make", "dr_model", "dr_year", "dr_drbase", "dr_gvm", "dr_tare"})
        EXPECT_FALSE(record.value(QString::fromLatin1(field)).isEmpty()) << field;

    // A driver with a completed job of the day.
    pugi::xml_document first;
    // load_string parses a copy of the text, so the temporary UTF-8 bytes may go at the end of
    // this statement.
    first.load_string(lists.listItems(QStringLiteral("complete")).first().content.toUtf8().constData());
    const int drno = XMLGetNodeInteger(first.document_element(), "driver");
    ASSERT_GT(drno, 0);
    // The hours search takes the number as text padded to four digits, 7 becoming "0007"; the
    // requests below take the integer.
    const QString driverText = QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));

    const std::vector<driverhours::TDrHours> hours = driverhours::SearchHours(driverText, TrailTestDay, "H", 3000);
    ASSERT_FALSE(hours.empty());
    EXPECT_TRUE(hours.front().start.isValid());
    EXPECT_GT(hours.front().dhSig, 0);
    const auto files = driverdetails::ListDriverFiles(drno);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), 2u);
    const auto paperwork = driverdetails::ListPaperwork(drno);
    ASSERT_TRUE(paperwork);
    EXPECT_FALSE(paperwork->empty());
    const auto info = driverdetails::DriverAddInfo(drno);
    ASSERT_TRUE(info);
    EXPECT_GT(info->size(), 3u);

    devserver::AddressLookupHttpServer lookup;
    ASSERT_TRUE(lookup.loadSuburbs(devserver::DataDir()));
    ASSERT_TRUE(lookup.listen());
    BrelvinKey().writeString(QStringLiteral("AddressLookupURL"), lookup.address());
    pugi::xml_document suburbs;
    // The same suburbs.xml the look-up server loaded, so the position sent is one it knows and its
    // name can be expected back.
    QFile file(QDir(devserver::DataDir()).filePath(QStringLiteral("suburbs.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    suburbs.load_buffer(bytes.constData(), size_t(bytes.size()));
    const pugi::xml_node suburb = suburbs.document_element().first_child();
    // The fields count from 1 and the results from 0: lat1 and lon1 answer in element 0, lat2 and
    // lon2 in element 1.
    const auto addresses = gpshistory::LookupAddresses(
        {{"lat1", XMLGetNodeString(suburb, "lat")}, {"lon1", XMLGetNodeString(suburb, "long")}, {"lat2", "0"}, {"lon2", "0"}}, 2);
    ASSERT_TRUE(addresses);
    ASSERT_TRUE((*addresses)[0]);
    EXPECT_TRUE((*addresses)[0]->endsWith(", " + XMLGetNodeString(suburb, "name"))) << (*addresses)[0]->toStdString();
    // The position 0, 0 must come back as an empty string; an element holding no value would not
    // compare equal.
    EXPECT_EQ((*addresses)[1], QString());
    FZELP = nullptr;
}
