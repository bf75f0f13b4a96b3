#include "GeofenceFixture.h"

#include "board/Frames/HeadingHooks.h"
#include "board/geofence/GeofenceInstall.h"
#include "board/geofence/GeofenceReportModel.h"
#include "board/geofence/TFGeofenceReport.h"
#include "devserver/GeofenceReportServer.h"

#include <QDateEdit>
#include <QPushButton>

using corvane::test::dialogs;

namespace {

QStringList RowTexts(const QAbstractItemModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.index(row, c).data().toString();
    return out;
}

QStringList Headings(const QAbstractItemModel &m)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

}

class GeofenceReportWindowTest : public GeofenceFixture {
protected:
    void SetUp() override
    {
        GeofenceFixture::SetUp();
        visits.seed(Day);
        visits.install(server);
    }
    const QDate Day{2021, 1, 7};
    devserver::GeofenceReportServer visits;
};

TEST_F(GeofenceReportWindowTest, RunShowsTheDaysVisits)
{
    TFGeofenceReport report;
    report.FormShow();
    EXPECT_EQ(report.DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(report.DateTimePicker1->maximumDate(), QDate::currentDate()) << "no later day can be picked";
    EXPECT_EQ(Headings(*report.model),
              (QStringList{"Drno", "Customer", "Location", "Arrived", "Departed", "Time on site"}));
    ASSERT_EQ(report.model->rowCount(), 1) << "one empty row before any run";
    EXPECT_EQ(RowTexts(*report.model, 0), QStringList(6, QString()));

    report.DateTimePicker1->setDate(Day);
    report.Button1Click();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_TRUE(report.Button1->isEnabled());
    ASSERT_EQ(report.model->rowCount(), 4);
    EXPECT_EQ(RowTexts(*report.model, 1), (QStringList{"7", "GLOBEX", "Globex Head Office", "08:10", "09:25", "1:15"}));
    EXPECT_EQ(RowTexts(*report.model, 3), (QStringList{"21", "WAYNE", "Wayne Freight", "11:30", "", "0:00"}))
        << "still on site: no departure";

    report.DateTimePicker1->setDate(Day.addDays(1));
    report.Button1Click();
    EXPECT_TRUE(report.items.isEmpty());
    ASSERT_EQ(report.model->rowCount(), 1) << "a day without visits shows one empty row";
    EXPECT_EQ(RowTexts(*report.model, 0), QStringList(6, QString()));
}

TEST_F(GeofenceReportWindowTest, ServerFailuresLeaveAnEmptyList)
{
    const std::pair<devserver::Handler, const char *> failures[] = {
        {[](const devserver::Request &) {
             return devserver::Reply::zel(QStringLiteral("<geofence STATUS=\"FAILED\"><v drno=\"1\"/></geofence>"));
         },
         "There was an error getting the data from the server"},
        {[](const devserver::Request &) { return devserver::Reply::zel(QStringLiteral("<other STATUS=\"SUCCESS\"/>")); },
         "There was an error getting the data from the server"},
        {[](const devserver::Request &) { return devserver::Reply::hangUp(); },
         "Data was not received from the server in time"},
    };
    for (const auto &[handler, message] : failures) {
        TFGeofenceReport report;
        report.FormShow();
        report.DateTimePicker1->setDate(Day);
        report.Button1Click();
        ASSERT_EQ(report.items.size(), 4);
        dialogs().clear();
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("geofence"), handler);
        report.Button1Click();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{QString::fromLatin1(message)});
        EXPECT_TRUE(report.items.isEmpty()) << message;
        EXPECT_EQ(report.model->rowCount(), 1) << message;
        EXPECT_TRUE(report.Button1->isEnabled()) << message;
        visits.install(server);
    }
}

TEST(GeofenceInstall, TheHeadingBarsGeofencingItemsOpenTheirWindows)
{
    ResetHeadingHooks();
    InstallGeofenceWindows();
    EXPECT_TRUE(headingHooks().RunGeofenceReport);
    EXPECT_TRUE(headingHooks().RunGeofenceMaintenance);
    ResetHeadingHooks();
}
