// The allocated stops panel: the device and despatch lists of a driver made
// from his jobs and the sequence his mobile holds, the list "seq", and the
// job listener that keeps the despatch list current.
#include "StopsLateFixtures.h"

#include "board/TFZELDespatch.h"
#include "board/TPanelFactory.h"
#include "jobs/TDriverListHandler.h"
#include "link/Globals.h"
#include "link/TDListComms.h"
#include "worklists/AllocatedStopsSequence.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/StopOrderRules.h"

#include "devserver/ListServer.h"

#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;

std::vector<int> StopIds(const std::vector<SStop> &entries)
{
    std::vector<int> ids;
    for (const SStop &e : entries)
        ids.push_back(e.stop.stopid);
    return ids;
}

// A seq item of the driver's slot: the stop ids in order, with the device's details.
void Sequence(int slot, int drno, const std::vector<int> &ids, const QString &device = QStringLiteral("A"))
{
    QString children;
    for (int id : ids)
        children += QStringLiteral("<s stopid=\"%1\"/>").arg(id);
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<item type=\"Insert\" list=\"seq\" id=\"%1\" subid=\"%2\">"
                                   "<seq battery=\"81% and some more text\" carrier=\"Telstra\" device=\"%3\">%4</seq></item>")
                        .arg(slot)
                        .arg(drno)
                        .arg(device, children)
                        .toUtf8()
                        .constData());
    SequenceHandler(lcInsert, doc.document_element(), 0);
}

class AllocatedStopsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixClock();
        InitJobListHandler();
        ResetDriverListHandler();
        InstallStopsAndLateJobs();
        driver = AddDriver(7, QStringLiteral("D7"));
        driver->drmobile = QStringLiteral("0412 555 010");
        AddDriver(8);
        panel = std::make_unique<TFrameAllocatedStops>();
        panel->resize(420, 600);
        panel->attach(nullptr);
    }
    void TearDown() override
    {
        if (panel)
            panel->detach();
        panel.reset();
        SetLocalClockForTest(QDateTime());
    }

    // Driver 7's day: a picked-up job with a finished drop, a job whose
    // second drop the device lacks, a job the device has not taken, a box
    // job, a preallocated job, and another driver's job.
    void DriverDay()
    {
        const QString done = QStringLiteral("timeld=\"%1\"").arg(Stamp(At(9, 30)));
        PushJobWithStops(AllocatedJob(100, 7, 0, "timep=\"" + Stamp(At(9, 10)) + "\""),
                         {StopXml(11, "ALPHA", 1), StopXml(12, "BRAVO", 2, done), StopXml(13, "CHARLIE", 3)});
        PushJobWithStops(AllocatedJob(101, 7, 5), {StopXml(21, "DELTA", 4), StopXml(22, "ECHO", 5)});
        PushJobWithStops(AllocatedJob(102, 7, 2), {StopXml(31, "FOXTROT", 6), StopXml(32, "GOLF", 7)});
        PushJobWithStops(AllocatedJob(103, 7, 1, "box=\"B\""), {StopXml(41, "HOTEL", 8), StopXml(42, "INDIA", 9)});
        PushJobWithStops(QStringLiteral("book=\"104\" bday=\"%1\" driver=\"7\" ready=\"%2\"").arg(Day()).arg(Stamp(At(9, 0))),
                         {StopXml(51, "JULIET", 10), StopXml(52, "KILO", 11)});
        PushJobWithStops(AllocatedJob(105, 8), {StopXml(61, "LIMA", 12), StopXml(62, "MIKE", 13)});
        Sequence(0, 7, {21, 13, 41, 51, 12, 11});
    }

    TdriverDetails *driver = nullptr;
    std::unique_ptr<TFrameAllocatedStops> panel;
};

TEST_F(AllocatedStopsTest, DeviceAndDespatchListsOfADriver)
{
    ASSERT_TRUE(TPanelFactory::find(QStringLiteral("allocatedstops"))) << "the layout's and the Tools menu's panel";
    DriverDay();
    panel->SelectDriver(7);
    // The device shows the open stops its sequence holds, in its order: not
    // the finished drop nor the pickup of the picked-up job, box and
    // preallocated jobs included.
    EXPECT_EQ(StopIds(panel->stopsList), (std::vector<int>{21, 13, 41, 51}));
    // The despatch list holds the allocated work outside the boxes: the
    // sequence's order first (its finished stops while it still holds
    // them), then the stops it lacks by allocation time and stop.
    EXPECT_EQ(StopIds(panel->allocatedList), (std::vector<int>{21, 13, 12, 11, 31, 32, 22}));
    EXPECT_EQ(panel->allocatedList.back().seq, StopNotInSequence);
    EXPECT_TRUE(panel->DriverRunDetails->text().startsWith(QStringLiteral("4 stops ")));
    EXPECT_TRUE(panel->DespatchRunDetails->text().startsWith(QStringLiteral("7 stops ")));

    panel->SelectDriver(8);
    EXPECT_TRUE(panel->stopsList.empty()) << "driver 8 has no sequence";
    EXPECT_EQ(StopIds(panel->allocatedList), (std::vector<int>{61, 62}));
    panel->SelectDriver(0);
    EXPECT_TRUE(panel->allocatedList.empty());
    EXPECT_EQ(panel->DespatchRunDetails->text(), QStringLiteral("0 stops 0kms"));
}

// A panel made after the main window broadcast a driver (the Tools menu's
// floating window) starts on that driver and follows the next broadcast.
TEST_F(AllocatedStopsTest, ALaterPanelShowsTheDriverLastSelected)
{
    DriverDay();
    TFZELDespatch main;
    ASSERT_EQ(FZELDespatch, &main);
    main.SelectDriver(7);
    TFrameAllocatedStops floating;
    floating.attach(nullptr);
    EXPECT_EQ(floating.currentDriver, 7);
    EXPECT_EQ(StopIds(floating.stopsList), (std::vector<int>{21, 13, 41, 51}));
    EXPECT_FALSE(floating.DriverName->text().isEmpty());
    floating.SelectDriver(8);
    EXPECT_EQ(StopIds(floating.allocatedList), (std::vector<int>{61, 62}));
    floating.detach();

    main.SelectDriver(0);
    TFrameAllocatedStops none;
    none.attach(nullptr);
    EXPECT_EQ(none.currentDriver, 0);
    EXPECT_TRUE(none.allocatedList.empty());
    none.detach();
}

TEST_F(AllocatedStopsTest, TheRunsLengthAndTheSequenceItems)
{
    std::vector<SStop> run(3);
    run[0].job.company = 1, run[0].stop.subno = 10;
    run[1].stop.subno = 20;
    run[2].stop.subno = 30;
    std::vector<QString> asked;
    const QString text = RunDetails(run, [&](int company, int from, int to) {
        asked.push_back(QStringLiteral("%1:%2-%3").arg(company).arg(from).arg(to));
        return from / 10 + 1;
    });
    EXPECT_EQ(text, QStringLiteral("3 stops 5kms"));
    EXPECT_EQ(asked, (std::vector<QString>{"1:10-20", "0:20-30"})) << "each leg by the earlier stop's company";

    struct Case {
        const char *item;
        bool read;
    };
    for (const Case c : {Case{"id=\"0\" subid=\"7\"", true}, Case{"id=\"2\" subid=\"9999\"", true},
                         Case{"id=\"3\" subid=\"7\"", false}, Case{"id=\"-1\" subid=\"7\"", false},
                         Case{"id=\"0\" subid=\"0\"", false}, Case{"id=\"0\"", false},
                         Case{"id=\"0\" subid=\"10000\"", false}}) {
        pugi::xml_document doc;
        doc.load_string((std::string("<item type=\"Insert\" list=\"seq\" ") + c.item + "><seq><s stopid=\"5\"/></seq></item>")
                            .c_str());
        EXPECT_EQ(ReadSequenceItem(doc.document_element()).has_value(), c.read) << c.item;
    }
}

TEST_F(AllocatedStopsTest, TheDriversDeviceDetails)
{
    panel->SelectDriver(7);
    EXPECT_TRUE(panel->btnSMS->isVisibleTo(panel.get()));
    Sequence(0, 7, {1, 2}, QStringLiteral("iPhone"));
    EXPECT_EQ(driver->battery, QStringLiteral("81% and some more te")) << "kept to 20 characters";
    EXPECT_EQ(driver->carrier, QStringLiteral("Telstra"));
    EXPECT_EQ(driver->device, QStringLiteral("i"));
    EXPECT_EQ(panel->Battery->text(), driver->battery);
    EXPECT_EQ(panel->DriverNo->text(), QStringLiteral("D7"));
    EXPECT_TRUE(panel->DriverName->text().endsWith(QStringLiteral("0412 555 010")));
    EXPECT_FALSE(panel->DevicePicture->pixmap().isNull());

    driver->drmobile = QStringLiteral("041255");
    panel->UpdateDriverDetails();
    EXPECT_FALSE(panel->btnSMS->isVisibleTo(panel.get())) << "fewer than 7 characters";

    // A driver the cache does not know keeps his sequence, without details.
    Sequence(0, 77, {5, 6});
    ASSERT_TRUE(driverSeq.find(0, 77));
    EXPECT_EQ(*driverSeq.find(0, 77), (std::vector<int>{5, 6}));
    panel->SelectDriver(77);
    EXPECT_TRUE(panel->DriverNo->text().isEmpty());
    EXPECT_FALSE(panel->btnSMS->isVisibleTo(panel.get()));
}

// Each change of a job puts its stops where a panel made afresh has them,
// in both lists: by the device's order, whatever another slot holds, and
// ties by job whatever order the jobs came in.
TEST_F(AllocatedStopsTest, JobChangesKeepBothListsAsAFreshPanelHasThem)
{
    DriverDay();
    panel->SelectDriver(7);
    const auto same = [&](const char *what) {
        panel->flushNow();
        TFrameAllocatedStops fresh;
        fresh.attach(nullptr);
        fresh.SelectDriver(7);
        EXPECT_EQ(StopIds(panel->stopsList), StopIds(fresh.stopsList)) << what;
        EXPECT_EQ(StopIds(panel->allocatedList), StopIds(fresh.allocatedList)) << what;
        EXPECT_EQ(panel->DriverRunDetails->text(), fresh.DriverRunDetails->text()) << what;
        EXPECT_EQ(panel->DespatchRunDetails->text(), fresh.DespatchRunDetails->text()) << what;
        fresh.detach();
    };
    Sequence(1, 7, {90, 91, 92, 22, 93, 94, 95, 21});
    PushJobWithStops(AllocatedJob(101, 7, 5, "userno=\"X\""), {StopXml(21, "DELTA", 4), StopXml(22, "ECHO", 5)});
    same("a job changes");
    EXPECT_EQ(StopIds(panel->allocatedList), (std::vector<int>{21, 13, 12, 11, 31, 32, 22}));

    // A new allocated job of the driver joins; one in a box does not. Two
    // allocated at the same minute stand by job number, the later one first in.
    PushJobWithStops(AllocatedJob(108, 7, 30), {StopXml(72, "QUEBEC", 14)});
    PushJobWithStops(AllocatedJob(106, 7, 30), {StopXml(71, "NOVEMBER", 14)});
    PushJobWithStops(AllocatedJob(107, 7, 31, "box=\"B\""), {StopXml(81, "OSCAR", 15)});
    same("new jobs");
    EXPECT_EQ(StopIds(panel->allocatedList), (std::vector<int>{21, 13, 12, 11, 31, 32, 22, 71, 72}));

    // A job taken off the driver leaves both lists, the device's included.
    PushJobWithStops(AllocatedJob(102, 8, 2), {StopXml(31, "FOXTROT", 6), StopXml(32, "GOLF", 7)});
    PushJobWithStops(AllocatedJob(101, 8, 5), {StopXml(21, "DELTA", 4), StopXml(22, "ECHO", 5)});
    same("jobs moved to another driver");
    EXPECT_EQ(StopIds(panel->stopsList), (std::vector<int>{13, 41, 51}));
    // A finished stop leaves the device list and stays in the despatch list
    // while the sequence holds it.
    const QString done = QStringLiteral("timeld=\"%1\"").arg(Stamp(At(10, 0)));
    PushJobWithStops(AllocatedJob(100, 7, 0, "timep=\"" + Stamp(At(9, 10)) + "\""),
                     {StopXml(11, "ALPHA", 1), StopXml(12, "BRAVO", 2, done), StopXml(13, "CHARLIE", 3, done)});
    same("a stop finished");
    EXPECT_EQ(StopIds(panel->stopsList), (std::vector<int>{41, 51}));
    EXPECT_EQ(StopIds(panel->allocatedList), (std::vector<int>{13, 12, 11, 71, 72}));
    // The job coming back to him comes back to his device's list.
    PushJobWithStops(AllocatedJob(101, 7, 5), {StopXml(21, "DELTA", 4), StopXml(22, "ECHO", 5)});
    same("a job back");
    EXPECT_EQ(StopIds(panel->stopsList), (std::vector<int>{21, 41, 51}));
}

TEST_F(AllocatedStopsTest, AJobTheCacheRemovesLeavesBothLists)
{
    DriverDay();
    panel->SelectDriver(7);
    ASSERT_EQ(StopIds(panel->stopsList), (std::vector<int>{21, 13, 41, 51}));
    RemoveJob(101);
    RemoveJob(103);
    panel->flushNow();
    EXPECT_EQ(StopIds(panel->stopsList), (std::vector<int>{13, 51}));
    EXPECT_EQ(panel->drLIst->model()->rowCount(), 2);
    EXPECT_EQ(StopIds(panel->allocatedList), (std::vector<int>{13, 12, 11, 31, 32}));

    jlHandler->JobListHandler(lcClear, pugi::xml_node(), 0);
    panel->flushNow();
    EXPECT_TRUE(panel->stopsList.empty());
    EXPECT_TRUE(panel->allocatedList.empty());
    EXPECT_EQ(panel->despList->model()->rowCount(), 0);
}

TEST_F(AllocatedStopsTest, ASequenceItemRefreshesEveryPanelOfItsDriver)
{
    DriverDay();
    TFrameAllocatedStops second;
    second.attach(nullptr);
    TFrameAllocatedStops other;
    other.attach(nullptr);
    panel->SelectDriver(7);
    second.SelectDriver(7);
    other.SelectDriver(8);
    Sequence(0, 7, {22, 21});
    EXPECT_EQ(StopIds(panel->stopsList), (std::vector<int>{22, 21}));
    EXPECT_EQ(StopIds(second.stopsList), (std::vector<int>{22, 21}));
    EXPECT_TRUE(other.stopsList.empty());

    // Selecting the same driver again changes nothing; another hides the
    // re-order buttons.
    panel->btnUpdate->setVisible(true);
    panel->SelectDriver(7);
    EXPECT_TRUE(panel->btnUpdate->isVisibleTo(panel.get()));
    panel->SelectDriver(8);
    EXPECT_FALSE(panel->btnUpdate->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->btnSortJobs->isVisibleTo(panel.get()));
    second.detach();
    other.detach();
}

// The list "seq" on a live list connection.
class StopsListChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixClock();
        InitJobListHandler();
        ResetDriverListHandler();
        ASSERT_TRUE(lists.listen());
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        comms = std::make_unique<TDListComms>();
        DListComms = comms.get();
        comms->StartComms();
    }
    void TearDown() override
    {
        ResetStopSequences();
        DListComms = nullptr;
        comms.reset();
        SetLocalClockForTest(QDateTime());
    }

    int seqRequests(const char *type) const
    {
        int n = 0;
        for (const devserver::ListRequest &r : lists.requests(QString::fromLatin1(type)))
            n += r.list.compare(QLatin1String("seq"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        return n;
    }

    devserver::ListServer lists;
    std::unique_ptr<TDListComms> comms;
};

TEST_F(StopsListChannelTest, TheFirstPanelSubscribesAndTheLastLetsGo)
{
    lists.setListItems(QStringLiteral("seq"), {devserver::ListItem{QStringLiteral("Insert"), 0, 7,
                                                                   QStringLiteral("<seq device=\"W\"><s stopid=\"9\"/></seq>")}});
    auto first = std::make_unique<TFrameAllocatedStops>();
    first->attach(nullptr);
    ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("seq")) == 1; }));
    // The refresh brings the sequences the server holds.
    ASSERT_TRUE(waitFor([&] { return driverSeq.find(0, 7) != nullptr; }));
    EXPECT_EQ(*driverSeq.find(0, 7), std::vector<int>{9});

    TFrameAllocatedStops second;
    second.attach(nullptr);
    first->detach();
    first.reset();
    EXPECT_EQ(stopsFrames.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(lists.subscriberCount(QStringLiteral("seq")), 1);
    EXPECT_EQ(seqRequests("refresh"), 1) << "registered once, by the first panel";
    second.detach();
    ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("seq")) == 0; }));
    EXPECT_TRUE(stopsFrames.empty());
}

}

namespace {

// A page that keeps each text drawn on it with where it went.
class TextPage : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        qreal left, right;
    };
    QList<Drawn> drawn;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 400;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextPage &page) : m_page(page) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const qreal x = p.x() + painter()->transform().dx();
            m_page.drawn.append({item.text(), x, x + item.width()});
        }
        Type type() const override { return User; }

    private:
        TextPage &m_page;
    };
    mutable Engine m_engine{*this};
};

}

// The job's figures on a card stand whole in the number's column, left of
// the stop's suburb and address.
TEST(AllocatedStopsCard, PiecesAndWeightStandWholeBesideTheStop)
{
    SStop s;
    s.job.book = 10081;
    s.job.rate = QStringLiteral("HR");
    s.job.pcs = 17;
    s.job.wgt = 320;
    s.stop.sub = QStringLiteral("PARRAMATTA");
    s.stop.addr = QStringLiteral("12 CHURCH ST");
    StopCardCells cells(false);
    StopRow row;
    GridCells::ExpandedCell e;
    e.cell = QRect(0, 0, 240, StopCardCells::CardHeight);
    TextPage page;
    {
        QPainter p(&page);
        cells.paintExpanded(p, e, row, s, 0);
    }
    QStringList texts;
    for (const TextPage::Drawn &d : page.drawn) {
        texts << d.text;
        if (d.text.endsWith(QLatin1String("pc")) || d.text.endsWith(QLatin1String("kg"))) {
            EXPECT_LE(d.right, 60) << d.text.toStdString();
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("17pc"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("320kg"))) << texts.join('|').toStdString();
}
