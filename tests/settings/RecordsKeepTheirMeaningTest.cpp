// What a window sends becomes a record the server keeps, so each box takes
// only what that record can mean: minutes its setting can mean, an area of
// the list beside it, a range that ends after it starts, a stop's window
// within its day, a leg of the job shown. The rest is refused in words, in
// the box's own terms, with nothing sent; values the record can mean are
// taken as typed. On the development site.

#include "support/DevSiteFixture.h"
#include "support/TestMain.h"

#include "board/Screens/TFServAreaZoneMap.h"
#include "devserver/DevServer.h"
#include "devserver/ManifestServer.h"
#include "drivers/Screens/TFAddSignature.h"
#include "jobs/TJobListHandler.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "manifests/RunSheetRecords.h"
#include "manifests/RunSheetRules.h"
#include "manifests/Screens/TFManifestJobFilter.h"
#include "manifests/Screens/TFNewManifestStop.h"
#include "manifests/Screens/TFrsStopEdit.h"
#include "settings/Screens/PreferenceFieldPages.h"
#include "settings/Screens/TFPreferences.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;

class RecordsKeepTheirMeaningTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ASSERT_TRUE(startSite()) << siteError.toStdString();
    }
    void TearDown() override
    {
        stopSite();
        QLocale::setDefault(QLocale::system());
    }

    qsizetype wire() { return site.server().received().size(); }

    // A window opened (what it reads as it opens is not counted): the press
    // to make, and whether what the window holds is as it was.
    struct Opened {
        std::function<void()> press;
        std::function<bool()> kept = [] { return true; };
    };

    std::function<Opened()> preference(const char *name, const char *typed)
    {
        return [=] {
            auto w = std::make_shared<TFPreferences>();
            EXPECT_TRUE(w->Open());
            return Opened{[=] {
                qobject_cast<QLineEdit *>(w->fields->Control(QString::fromLatin1(name)))->setText(QString::fromLatin1(typed));
                w->OkClick();
            }};
        };
    }
    std::function<Opened()> zoneMap(const char *typed)
    {
        return [=] {
            auto w = std::make_shared<TFServAreaZoneMap>();
            w->Load();
            const QList<int> before = w->map.area;
            return Opened{[=] {
                              w->areaEdit->setText(QString::fromLatin1(typed));
                              w->AreaEntered();
                          },
                          [=] { return w->map.area == before; }};
        };
    }
    // The first bound added as a hand adds it; the press adds the second.
    std::function<Opened()> filter(int firstType, const char *first, int secondType, const char *second)
    {
        return [=] {
            auto held = std::make_shared<std::vector<TJobFilter>>();
            auto w = std::make_shared<TFManifestJobFilter>(*held);
            const auto add = [w](int type, const char *typed) {
                w->cmbType->setCurrentIndex(type - 1);
                w->edtValue->setText(QString::fromLatin1(typed));
                w->btnAdd->click();
            };
            add(firstType, first);
            EXPECT_EQ(w->current.size(), 1u);
            return Opened{[=] { add(secondType, second); }, [held, w] { return w->current.size() == 1u; }};
        };
    }
    std::function<Opened()> stop(const char *start, const char *minutes)
    {
        return [=] {
            auto w = std::make_shared<TFNewManifestStop>(1, 101, 0);
            return Opened{[=] {
                w->StopName->setText(QStringLiteral("Depot"));
                w->startTime->setText(QString::fromLatin1(start));
                w->Duration->setText(QString::fromLatin1(minutes));
                w->Button1Click();
            }};
        };
    }
};

}

TEST_F(RecordsKeepTheirMeaningTest, ValuesNoRecordCanMeanAreRefusedInWordsWithNothingSent)
{
    // A job of the day with two stops, for Add Signature's legs.
    const TListJob *twoStops = nullptr;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (!twoStops && j.stops.size() == 2)
            twoStops = &j;
    });
    ASSERT_NE(twoStops, nullptr);
    const int book = twoStops->book;
    const QDate day = DateFromJobDay(twoStops->bday);
    const QString noJob = QStringLiteral(": no job could pass both.");
    const auto addSignature = [book, day] {
        auto w = std::make_shared<TFAddSignature>();
        w->FormShow();
        w->JobDate->setDate(day);
        w->JobNumber->setText(QString::number(book));
        w->SearchClick();
        EXPECT_TRUE(w->job() && w->job()->Stops.size() == 2u);
        return w;
    };
    const struct {
        const char *window, *box;
        QString said, ends; // the refusal starts with said and ends with ends
        std::function<Opened()> open;
    } boxes[] = {
        {"Preferences", "Minutes before Drivers go Gray", "Minutes before Drivers go Gray cannot be negative.", {},
         preference("PrefDriverGrayMin", "-5")},
        {"Preferences", "Default Minutes Till Late PU", "Default Minutes Till Late PU cannot be negative.", {},
         preference("PrefLatePUDefault", "-5")},
        {"Preferences", "Advanced Job Notice", "Advanced Job Notice cannot be negative.", {},
         preference("PrefAdvancedNotice", "-5")},
        {"Preferences", "Confirm Allocation minutes",
         "Confirm Allocation when driver worked more than this many minutes cannot be negative.", {},
         preference("PrefCheckMinutesOnAllocation", "-5")},
        {"Preferences", "First Level Mins (beyond a day)", "First Level Mins cannot be more than 1,440.", {},
         preference("PrefUnallocatedMins1", "1441")},
        {"Preferences", "Second Level Mins (beyond a day before)", "Second Level Mins cannot be less than -1,440.", {},
         preference("PrefUnallocatedMins2", "-1441")},
        {"Zone Map", "an area the list does not hold",
         "Service Area Number: 11 is not an area of the list. Please enter an area from 1 to 10 of Available Areas, "
         "or 0 for none.",
         {}, zoneMap("11")},
        {"Zone Map", "a box of spaces", "Service Area Number must be filled in. Please enter an area from 1 to 10", {},
         zoneMap("   ")},
        {"Manifest Job Filter", "Max Job Number below Min",
         "Max Job Number (10400) is below Min Job Number (10500)" + noJob, {},
         filter(9, "10500", 10, "10400")},
        {"Manifest Job Filter", "Min Weight above Max", "Min Weight (500) is above Max Weight (100)" + noJob, {},
         filter(12, "100", 11, "500")},
        {"Manifest Job Filter", "Max Book Time before Min",
         "Max Book Time (17/12/2026 09:30) is before Min Book Time (17/12/2026 17:45)" + noJob, {},
         filter(19, "17/12/2026 17:45", 20, "17/12/2026 09:30")},
        // Two times of one day hold a window of less than a day: a whole
        // day's would read back as none.
        {"New Manifest Stop", "a window of a whole day", QStringLiteral("Duration cannot be more than 1,439."), {},
         stop("09:30", "1440")},
        {"New Manifest Stop", "minutes no window has", QStringLiteral("Duration cannot be more than 1,439."), {},
         stop("00:00", "99999999")},
        {"Add Signature", "a leg the job does not have",
         QStringLiteral("Leg No: job %1 has 2 legs. Please enter a leg from 1 to 2.").arg(book), {},
         [&addSignature] {
             const auto w = addSignature();
             return Opened{[w] {
                 w->LegNo->setValue(9);
                 w->PrintedName->setText(QStringLiteral("Sam Ng"));
                 w->UploadFile(QStringLiteral("signature.pdf"));
             }};
         }},
        // Typed as a hand types it: left to itself the box would make it 1.
        {"Add Signature", "leg 0", QStringLiteral("0 is outside what this box takes: enter a figure from 1 to 55."), {},
         [&addSignature] {
             const auto w = addSignature();
             return Opened{[w] {
                               w->LegNo->selectAll();
                               QTest::keyClicks(w->LegNo, QStringLiteral("0"));
                               QTest::keyClick(w->LegNo, Qt::Key_Return);
                           },
                           [w] { return w->LegNo->value() == 1 && w->LegNo->text() == QStringLiteral("1"); }};
         }},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(std::string(b.window) + ": " + b.box);
        const Opened opened = b.open();
        dialogs().clear();
        const qsizetype before = wire();
        opened.press();
        ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join(u'|').toStdString();
        const QString said = dialogs().shown().front().text;
        EXPECT_TRUE(said.startsWith(b.said)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(b.ends)) << said.toStdString();
        EXPECT_EQ(wire(), before) << "nothing is sent";
        EXPECT_TRUE(opened.kept());
    }
}

TEST_F(RecordsKeepTheirMeaningTest, ValuesARecordCanMeanAreTakenAsTyped)
{
    // A colour threshold before the job's time and a full day's notice.
    {
        TFPreferences w;
        ASSERT_TRUE(w.Open());
        qobject_cast<QLineEdit *>(w.fields->Control(QStringLiteral("PrefUnallocatedMins1")))->setText(QStringLiteral("-30"));
        qobject_cast<QLineEdit *>(w.fields->Control(QStringLiteral("PrefAdvancedNotice")))->setText(QStringLiteral("1440"));
        qobject_cast<QLineEdit *>(w.fields->Control(QStringLiteral("PrefDriverGrayMin")))->setText(QStringLiteral("9999"));
        dialogs().clear();
        w.OkClick();
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
        EXPECT_EQ(PrefUnallocatedMins1, -30);
        EXPECT_EQ(PrefAdvancedNotice, 1440);
        EXPECT_EQ(PrefDriverGrayMin, 9999);
    }
    // The last area of the list, and 0 for none.
    {
        TFServAreaZoneMap w;
        w.Load();
        ASSERT_GE(w.map.area.size(), 2);
        for (const auto &[typed, area] : {std::pair{"10", 10}, std::pair{"0", 0}}) {
            const int pair = w.grid->currentRow();
            w.areaEdit->setText(QString::fromLatin1(typed));
            w.AreaEntered();
            EXPECT_EQ(w.map.area[pair], area) << typed;
        }
    }
    // A range that ends where it starts passes the jobs of that number.
    {
        std::vector<TJobFilter> held;
        TFManifestJobFilter w(held);
        for (const auto &[type, typed] : {std::pair{9, "10400"}, std::pair{10, "10400"}}) {
            w.cmbType->setCurrentIndex(type - 1);
            w.edtValue->setText(QString::fromLatin1(typed));
            w.btnAdd->click();
        }
        EXPECT_EQ(w.current.size(), 2u);
    }
    // A window is sent and kept as it was meant, one that runs past
    // midnight too: its finish wraps to the next day's time.
    {
        const struct {
            const char *start, *minutes;
            int swindow, fwindow, kept; // kept: the server's minutes
        } windows[] = {{"23:00", "59", 2300, 2359, 59}, {"23:30", "60", 2330, 30, 60}, {"09:30", "1439", 930, 929, 1439},
                       {"23:30", "30", 2330, 0, 30}};
        for (const auto &c : windows) {
            SCOPED_TRACE(std::string(c.start) + " for " + c.minutes);
            const int manid = site.manifests().addManifest({});
            TFNewManifestStop w(1, manid, 0);
            w.StopName->setText(QStringLiteral("Depot"));
            w.startTime->setText(QString::fromLatin1(c.start));
            w.Duration->setText(QString::fromLatin1(c.minutes));
            dialogs().clear();
            w.Button1Click();
            EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
            const devserver::ManifestServer::Manifest *kept = site.manifests().manifest(manid);
            ASSERT_TRUE(kept && kept->stops.size() == 1);
            EXPECT_EQ(kept->stops.front().swindow, c.swindow);
            EXPECT_EQ(kept->stops.front().fwindow, c.fwindow);
            EXPECT_EQ(kept->stops.front().minutes, c.kept);
            ASSERT_TRUE(w.newStop.has_value());
            EXPECT_EQ(WindowMinutes(w.newStop->mandws, w.newStop->mandwf), c.kept);
        }
    }
    // A postcode keeps its four digits, in the stop's line and in its box.
    {
        TrsStop s;
        s.name = QStringLiteral("Depot");
        s.suburb = QStringLiteral("Botany");
        s.state = QStringLiteral("NSW");
        s.postcode = 2019;
        TFrsStopEdit w(s);
        w.postcode->setText(QStringLiteral("0800"));
        w.Save();
        EXPECT_EQ(s.postcode, 800);
        EXPECT_EQ(RunSheetRules::StopSuburbText(s), QStringLiteral("Botany, 0800, NSW"));
        TFrsStopEdit again(s);
        EXPECT_EQ(again.postcode->text(), QStringLiteral("0800"));
    }
}
