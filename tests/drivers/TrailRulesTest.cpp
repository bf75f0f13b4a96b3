/*
 * Checks the rules that turn job times, trail points and messages into what the map page draws,
 * with no window or server involved. ReadDocketBatch fills the list of job times from which
 * PointColours and TrailRoute colour the points. ReadTrailMessages gives the messages that
 * MessagePoint matches to a point and MessageDotCall writes as a script call. The tests touch two
 * global settings, the default locale and the proof-of-delivery preference, and put only the
 * preference back.
 */
#include "drivers/TrailRules.h"

#include "link/Preferences.h"

#include <QLocale>

#include "TrailAssetTestValues.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// All points start at the same place, so only time, speed and direction tell them apart.
TLocation TrailPoint(const QDateTime &t, int speed = 0, int direction = 0)
{
    TLocation p;
    p.stamp = t;
    p.lat = -33.8;
    p.lon = 151.2;
    p.speed = speed;
    p.direction = direction;
    return p;
}

// A point takes a colour when it is less than three minutes before or after a job time, and the
// first such point uses that time up. With points at 9:00 and 9:01, the first takes the 9:00
// pickup; for the second only the 10:00 completion is left, 59 minutes away, so it stays orange.
// Within one job the completion is looked at after the pickup and so wins when both are near.
TEST(TrailColours, PointsNearAJobsTimesTakeItsColourOnce)
{
    const trail::TrailJobTimes job{100, 1210107, TrailAt(9, 0), TrailAt(10, 0)};
    struct Case {
        const char *what;
        std::vector<QDateTime> points;
        std::vector<trail::TrailJobTimes> jobs;
        QStringList colours;
    } cases[] = {
        {"2:59 after the pickup is green, 3:00 after is not", {TrailAt(9, 2, 59)}, {job}, {"green"}},
        {"3:00 after the pickup", {TrailAt(9, 3, 0)}, {job}, {"orange"}},
        {"2:59 before the pickup", {TrailAt(8, 57, 1)}, {job}, {"green"}},
        {"a second point near the same pickup stays orange", {TrailAt(9, 0), TrailAt(9, 1)}, {job}, {"green", "orange"}},
        {"near the completion", {TrailAt(10, 1)}, {job}, {"blue"}},
        {"near both a pickup and a completion", {TrailAt(9, 0)}, {{1, 1, TrailAt(9, 0), TrailAt(9, 2)}}, {"blue"}},
        // Jobs are looked at in list order; the last match wins.
        {"a later job's pickup wins over an earlier one's completion",
         {TrailAt(12, 0)},
         {{1, 1, QDateTime(), TrailAt(12, 1)}, {2, 1, TrailAt(11, 59), QDateTime()}},
         {"green"}},
        {"a job without times colours nothing", {TrailAt(9, 0)}, {{1, 1, QDateTime(), QDateTime()}}, {"orange"}},
        {"no jobs", {TrailAt(9, 0), TrailAt(9, 30)}, {}, {"orange", "orange"}},
    };
    for (const Case &c : cases) {
        std::vector<TLocation> points;
        for (const QDateTime &t : c.points)
            points.push_back(TrailPoint(t));
        EXPECT_EQ(trail::PointColours(points, c.jobs), c.colours) << c.what;
    }
}

TEST(TrailColours, RouteCarriesPositionSpeedHeadingTimeAndColour)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    // The second heading, 350 degrees, is 10 short of a full turn, so it has to come round to
    // "North".
    std::vector<TLocation> points{TrailPoint(TrailAt(9, 0, 30), 40, 45), TrailPoint(TrailAt(9, 30), 0, 350)};
    points[1].lat = -33.9;
    // The pickup at 9:01 is 30 seconds after the first point, which turns green. The second point
    // is 29 minutes later, and the job has no completion time that could match it.
    const QList<TRoutePoint> route = trail::TrailRoute(points, {{1, 1, TrailAt(9, 1), QDateTime()}});
    ASSERT_EQ(route.size(), 2);
    EXPECT_EQ(route[0].colour, QStringLiteral("green"));
    EXPECT_EQ(route[0].speed, 40);
    EXPECT_EQ(route[0].heading, QStringLiteral("North East"));
    EXPECT_EQ(route[0].time, routemap::LongTime(QTime(9, 0, 30)));
    EXPECT_EQ(route[1].colour, QStringLiteral("orange"));
    EXPECT_EQ(route[1].heading, QStringLiteral("North"));
    EXPECT_DOUBLE_EQ(route[1].lat, -33.9);
    // The colouring of one drawing leaves the window's jobs as they were.
    const std::vector<trail::TrailJobTimes> jobs{{1, 1, TrailAt(9, 1), QDateTime()}};
    // Run only for its possible effect on jobs: if it used up the 9:01 pickup in the caller's
    // list, the next call would give orange.
    trail::TrailRoute(points, jobs);
    EXPECT_EQ(trail::TrailRoute(points, jobs)[0].colour, QStringLiteral("green"));
}

TEST(TrailDockets, RecordsGiveThePickupAndCompletionTimes)
{
    pugi::xml_document doc;
    // Times are written as day, month, year, hour and minute, so 070120210900 is 9:00 on 7 January
    // 2021.
    doc.load_string("<zel><docket status='success'>"
                    "<record d_doc='101' d_docday='1210107' d_t_pu='070120210900' d_t_del='070120211000' "
                    "        d_t_pod='070120210950'/>"
                    "<record d_doc='102' d_blink='1' d_t_pu='070120211100'/>"
                    "<other d_doc='103'/>"
                    "<record d_doc='104' d_t_pu='070120211200' d_t_del='070120211300' d_t_pod='010119700000'/>"
                    "</docket></zel>");
    const pugi::xml_node docket = doc.document_element().child("docket");
    std::vector<trail::TrailJobTimes> jobs;
    EXPECT_TRUE(trail::ReadDocketBatch(docket, false, jobs));
    ASSERT_EQ(jobs.size(), 2u); // the linked docket and the other element give none
    EXPECT_EQ(jobs[0].book, 101);
    EXPECT_EQ(jobs[0].bday, 1210107);
    EXPECT_EQ(jobs[0].pickup, TrailAt(9, 0));
    EXPECT_EQ(jobs[0].completed, TrailAt(10, 0));

    PrefUsePODTimeInPlaceOfCompleteTime = true;
    // Emptied so that the indexes below belong to this second read.
    jobs.clear();
    trail::ReadDocketBatch(docket, true, jobs);
    EXPECT_EQ(jobs[0].completed, TrailAt(9, 50));
    // A proof-of-delivery time of 1970 or before is no time: the delivery time stands.
    EXPECT_EQ(jobs[1].completed, TrailAt(13, 0));
    // The preference is global and would otherwise change the completion times in later tests.
    ResetPreferences();

    pugi::xml_document other;
    other.load_string("<zel><docket status='EOF'><record d_doc='1'/></docket></zel>");
    jobs.clear();
    // With status EOF the answer counts as the end, and even a record inside it is not taken.
    EXPECT_FALSE(trail::ReadDocketBatch(other.document_element().child("docket"), false, jobs));
    EXPECT_TRUE(jobs.empty());
    // An empty node, as pugixml returns for a child that is not there, also ends the reading and
    // is no error.
    EXPECT_FALSE(trail::ReadDocketBatch(pugi::xml_node(), false, jobs));
}

TEST(TrailMessages, EachKindIsLabelledAndMarkedAtItsPoint)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    pugi::xml_document doc;
    // A stamp may come with or without seconds, and the message element may have another name: "m"
    // is read just like "message".
    doc.load_string("<zel><mobmess command='list'>"
                    "<message stamp='070120210905' book='1234' fromdrno='1'>Goods not ready</message>"
                    "<m stamp='07012021091030' book='0' fromdrno='0'>Call base</m>"
                    "</mobmess></zel>");
    const std::vector<trail::TrailMessage> read = trail::ReadTrailMessages(doc.document_element());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].stamp, TrailAt(9, 5));
    EXPECT_EQ(read[0].book, 1234);
    EXPECT_EQ(read[0].fromdrno, 1);
    EXPECT_EQ(read[0].text, QStringLiteral("Goods not ready"));
    EXPECT_EQ(read[1].stamp, TrailAt(9, 10, 30));

    const TLocation still = TrailPoint(TrailAt(9, 5));
    const TLocation moving = TrailPoint(TrailAt(9, 5), 42, 90);
    const QString time = QStringLiteral("Time ") + routemap::LongTime(QTime(9, 5));
    // A job number and the sender together choose among four titles. The job line appears only
    // with a job number, and the speed and heading lines only for a moving point.
    struct Case {
        int book, fromdrno;
        const TLocation &point;
        QStringList lines;
    } cases[] = {
        {1234, 1, still, {"Dr Query", "Job 1234", time, "hi"}},
        {0, 1, still, {"Dr Message", time, "hi"}},
        {0, 0, still, {"Message Sent", time, "hi"}},
        {1234, 0, moving, {"Job Sent", "Job 1234", time, "hi", "Speed 42", "Heading East"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trail::MessageLabel({TrailAt(9, 5), c.book, c.fromdrno, QStringLiteral("hi")}, c.point), c.lines) << c.book;

    // Within two whole minutes of a point, the first such point in trail order.
    const std::vector<TLocation> points{TrailPoint(TrailAt(9, 0)), TrailPoint(TrailAt(9, 3)), TrailPoint(TrailAt(9, 4))};
    // 9:01:59 is 119 seconds from the first point and 61 from the second: the first in trail order
    // wins, not the nearest.
    EXPECT_EQ(trail::MessagePoint(points, TrailAt(9, 1, 59)), 0);
    // Now 150 seconds from 9:00, which is too far, so the point at 9:03 is taken.
    EXPECT_EQ(trail::MessagePoint(points, TrailAt(9, 2, 30)), 1);
    EXPECT_EQ(trail::MessagePoint(points, TrailAt(9, 7)), -1); // three minutes from every point
    EXPECT_EQ(trail::MessagePoint({}, TrailAt(9, 0)), -1);
}

TEST(TrailMessages, TheDriversTextCannotBreakOrInjectIntoThePage)
{
    const trail::TrailMessage m{TrailAt(9, 5), 0, 1, QStringLiteral("it's \"done\" </script><img src=x onerror=alert(1)> C:\\path|x\nend")};
    const QString call = trail::MessageDotCall(m, TrailPoint(TrailAt(9, 5)));
    EXPECT_TRUE(call.startsWith(QLatin1String("plotDot('Dr Message|Time "))) << call.toStdString();
    EXPECT_TRUE(call.endsWith(
        QLatin1String("', {lat:-33.800000,lon:151.200000,title:'Message',name:' ',color:'red',lines:true});")))
        << call.toStdString();
    // The label is one single-quoted string: no quote, backslash, bracket, angle
    // bracket or line break of the driver's text is left in it.
    const QString label = call.mid(9, call.indexOf(QLatin1String("', {")) - 9);
    for (const QChar c : {u'\'', u'"', u'\\', u'<', u'>', u'[', u']', u'\n'})
        EXPECT_FALSE(label.contains(c)) << label.toStdString();
    // A "|" of the text divides no lines of its own.
    EXPECT_EQ(label.count(u'|'), 2) << label.toStdString();
    // Each special character becomes one space, so the words around it stay apart.
    EXPECT_EQ(trail::StripSpecials(QStringLiteral("a<b>c!d\\e&f/g")), QStringLiteral("a b c d e f g"));
}

}
