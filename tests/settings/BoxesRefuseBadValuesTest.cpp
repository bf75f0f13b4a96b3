// The number, phone, time and name boxes of the windows met less often, on
// the development site: each refuses a value that is not one in words, with
// the form it takes, and nothing reaches the server or the device service.

#include "support/DevSiteFixture.h"
#include "support/TestMain.h"

#include "board/Screens/TFServAreaZoneMap.h"
#include "devserver/DevServer.h"
#include "devserver/DevicePeer.h"
#include "drivers/Screens/TFAddSignature.h"
#include "drivers/Screens/TFDeviceAccess.h"
#include "drivers/Screens/TFSendSMS.h"
#include "link/LayoutOptions.h"
#include "link/RegionalDateTime.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRequests.h"
#include "manifests/RunSheetRecords.h"
#include "manifests/Screens/TFManifestBilling.h"
#include "manifests/Screens/TFManifestBuilderPTVImport.h"
#include "manifests/Screens/TFManifestJobFilter.h"
#include "manifests/Screens/TFManifestSendSMS.h"
#include "manifests/Screens/TFNewManifest.h"
#include "manifests/Screens/TFNewManifestStop.h"
#include "manifests/Screens/TFrsStopEdit.h"
#include "platform/Registry.h"
#include "settings/Screens/PreferenceFieldPages.h"
#include "settings/Screens/PreferenceListPages.h"
#include "settings/Screens/TFDespatchCalendar.h"
#include "settings/Screens/TFPreferences.h"
#include "worklists/Screens/TFQueryHandleNotify.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;

// Gives the test a development site of its own, a count of what reached it, and Box, the shape of
// one line of the table below. The site and the calls that start and stop it come from the
// DevSiteFixtureUpTo base.
class BoxesRefuseBadValuesTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    // An ASSERT that fails here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        // Expected words hold figures such as 9,999 and typed ones such as 1,500, so the locale is
        // fixed and not left to the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        // Set before the site starts, because the test needs a device service beside the server:
        // wire() counts the posts of both.
        httpServices = true;
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        // wire() and the next line use this pointer without looking at it again.
        ASSERT_NE(site.devices(), nullptr);
        // The address is taken from the running service, so this has to follow the start.
        BrelvinKey().writeString(QStringLiteral("DeviceServiceURL"), site.devices()->url());
        __global_devicecompanyid = 12;
    }
    void TearDown() override
    {
        stopSite();
        // The default locale belongs to the whole process, so it goes back to the system's for the
        // tests that follow.
        QLocale::setDefault(QLocale::system());
    }

    // What reached the server and the device service so far.
    qsizetype wire() { return site.server().received().size() + site.devices()->posts().size(); }

    // One box of one window: the window opened (what it reads as it opens is
    // not counted), then the value typed and the window's press, which must
    // be refused in words, the words starting with said.
    struct Box {
        const char *window;
        const char *box;
        // Only the beginning is compared, so a message may go on after these words.
        QString said;
        // Two stages, so that the count can be taken between them: the outer call makes the window
        // and lets it read what it needs, the inner one types and presses. The inner function
        // holds the window, which therefore lives until the press is over.
        std::function<std::function<void()>()> open; // returns the typing and the press
        // Cases whose window edits something held outside it give their own check; for the others
        // the words and the count are enough.
        std::function<bool()> kept = [] { return true; }; // what the window holds is unchanged
    };
};

// A window kept alive by its press.
template <class W, class... Args> std::shared_ptr<W> make(Args &&...args)
{
    // Shared and not unique, because std::function needs what it holds to be copyable and the
    // lambdas capture this pointer.
    return std::make_shared<W>(std::forward<Args>(args)...);
}

}

TEST_F(BoxesRefuseBadValuesTest, EachWindowRefusesWhatIsNotANumberPhoneTimeOrNameWithNothingSent)
{
    // Taken once, so that the dates put into the windows and those in the expected words agree
    // even if midnight passes during the test.
    const QDate today = LocalToday();
    // Like the makers below it, this works in three layers: called with the text to type it gives
    // a Box's open, which makes the window and gives the press. The texts are string literals, so
    // keeping the bare pointers until then is sound.
    const auto deviceNumber = [](const char *typed) {
        return [typed] {
            auto w = make<TFDeviceAccess>();
            w->FormShow();
            return std::function<void()>([w, typed] {
                w->numberEdit->setText(QString::fromLatin1(typed));
                w->SaveClick();
            });
        };
    };
    const auto despatchUser = [](const char *user, const char *password, const char *drivers) {
        return [=] {
            auto w = make<TFDeviceAccess>();
            w->FormShow();
            // The users are on the fourth page of the same window, which is why it serves both the
            // Device Access and the Despatch Users cases.
            w->tabs->setCurrentIndex(3);
            return std::function<void()>([=] {
                w->userEdit->setText(QString::fromLatin1(user));
                w->passwordEdit->setText(QString::fromLatin1(password));
                w->customersEdit->clear();
                w->driversEdit->setText(QString::fromLatin1(drivers));
                w->AddUserClick();
            });
        };
    };
    // Blanks alone count as nothing in both boxes: " " as a phone number and "  " as a message are
    // refused as if they were empty.
    const auto sms = [](const char *phone, const char *text) {
        return [=] {
            auto w = make<TFSendSMS>(0, QString(), QString(), QStringLiteral("SMS Job"), 0, 0);
            w->FormShow();
            return std::function<void()>([=] {
                w->Phone->setText(QString::fromLatin1(phone));
                w->Message->setPlainText(QString::fromLatin1(text));
                w->SendClick();
            });
        };
    };
    const auto stop = [](const char *name, const char *start, const char *minutes) {
        return [=] {
            auto w = make<TFNewManifestStop>(1, 101, 0);
            return std::function<void()>([=] {
                w->StopName->setText(QString::fromLatin1(name));
                w->startTime->setText(QString::fromLatin1(start));
                w->Duration->setText(QString::fromLatin1(minutes));
                w->Button1Click();
            });
        };
    };
    const auto diary = [today](const char *name, const char *startHour, const char *finishHour) {
        return [=] {
            auto w = make<TFShowCalOptions>(today);
            return std::function<void()>([=] {
                w->name->setText(QString::fromLatin1(name));
                // The hour goes in as text, so that "9x" can be tried too. It is checked together
                // with the minutes, which is why the refusal quotes "9x:00".
                w->startHour->setCurrentText(QString::fromLatin1(startHour));
                w->finishHour->setCurrentText(QString::fromLatin1(finishHour));
                w->OkClick();
            });
        };
    };
    const auto manifest = [](const char *driver, const char *charge) {
        return [=] {
            auto w = make<TFNewManifest>(false);
            // Gives the window a request that really goes to the server, so that a value let
            // through would show in wire().
            w->send = [] { return CommandAnswer(ManifestRequests::NewManifest(tman(), false)); };
            return std::function<void()>([=] {
                // A good name, so that only the driver or the charge number is left to refuse.
                w->ManifestName->setText(QStringLiteral("Evening run"));
                w->Driver->setText(QString::fromLatin1(driver));
                w->ChargeJobNumber->setText(QString::fromLatin1(charge));
                // Stands for the press of OK: the boxes are checked as the window is about to
                // close.
                w->done(QDialog::Accepted);
            });
        };
    };
    // The stop and the filter live outside their windows, so that kept() can look at them after
    // the press.
    auto runSheetStop = std::make_shared<TrsStop>();
    runSheetStop->name = QStringLiteral("Depot");
    runSheetStop->postcode = 2000;
    // The lambdas and the window refer to this one vector, so it has to outlive the table.
    std::vector<TJobFilter> filter;
    const auto filterBound = [&filter](int type, const char *typed) {
        return [&filter, type, typed] {
            auto w = make<TFManifestJobFilter>(filter);
            return std::function<void()>([w, type, typed] {
                w->cmbType->setCurrentIndex(type - 1);
                w->edtValue->setText(QString::fromLatin1(typed));
                w->btnAdd->click();
            });
        };
    };
    const auto preference = [](const char *name, const char *typed) {
        return [=] {
            auto w = make<TFPreferences>();
            EXPECT_TRUE(w->Open());
            return std::function<void()>([=] {
                // The box is looked up by the preference's name. The cast gives null for another
                // kind of control, so only preferences shown in a line edit can be named here.
                qobject_cast<QLineEdit *>(w->fields->Control(QString::fromLatin1(name)))->setText(QString::fromLatin1(typed));
                w->OkClick();
            });
        };
    };
    const auto extras = [](const char *typed) {
        return [=] {
            auto w = make<TFQueryHandleNotify>(std::nullopt, 61, JobDayFromDate(LocalToday()));
            return std::function<void()>([=] {
                w->extraWeight->setText(QString::fromLatin1(typed));
                w->ConfirmClick();
            });
        };
    };

    // The ending shared by the minutes of a manifest stop and those of the PTV import.
    const QString notAMinute = QStringLiteral("is not a number of minutes. Please enter a number of minutes such as 15.");
    // A comma has to group thousands: "1,5" is no number, while "1,500" is read as 1500 and
    // refused for its size, above 1,439 for a stop's duration and above 1,440 for the preference.
    // The driver number 99999999999 is too big for 32 bits, yet it must be refused as more than
    // 9,999 and not as something that is no number. Where every box is empty, only the first one
    // is complained of.
    const Box boxes[] = {
        {"Device Access", "Number (letters)",
         "Number: \"12ab\" is not a driver number. Please enter a driver number such as 101.", deviceNumber("12ab")},
        {"Device Access", "Number (beyond the field)", "Number cannot be more than 9,999.", deviceNumber("99999999999")},
        {"Device Access", "Number (negative)", "Number cannot be negative.", deviceNumber("-4")},
        {"Despatch Users", "every box empty", "Username must be filled in.", despatchUser("", "", "")},
        {"Despatch Users", "Password (blanks)", "Password must be filled in.", despatchUser("night", "   ", "")},
        {"Despatch Users", "Drivers Available (letters)",
         "Drivers Available: \"abc\" is not a driver number. Please enter a driver number such as 101.",
         despatchUser("night", "n1ght", "101,abc")},
        {"Send SMS", "SMS Phone Number (letters)",
         "SMS Phone Number: \"abc\" is not a phone number. Please enter a phone number such as 0412 345 678.",
         sms("abc", "Driver is 5 min away")},
        {"Send SMS", "SMS Phone Number (blank)", "SMS Phone Number must be filled in.", sms(" ", "Driver is 5 min away")},
        {"Send SMS", "Message (empty)", "You must enter text in the message", sms("0412 345 678", "  ")},
        {"New Manifest Stop", "every box empty", "Stop Name must be filled in.", stop("", "", "")},
        {"New Manifest Stop", "Duration (a comma figure)", "Duration: \"1,5\" " + notAMinute, stop("Depot", "", "1,5")},
        {"New Manifest Stop", "Duration (beyond a day)", "Duration cannot be more than 1,439.", stop("Depot", "", "1,500")},
        {"New Manifest Stop", "Start Time (letters)", "Unknown time format", stop("Depot", "nine", "")},
        {"Diary Entry", "Name (empty)", "Name must be filled in.", diary("", "8", "9")},
        {"Diary Entry", "Finish before start",
         QStringLiteral("The finish (%1 %2) is before the start (%1 %3).")
             .arg(ZELDisplayDate(today), TypedTimeText(QTime(8, 0)), TypedTimeText(QTime(9, 0))),
         diary("Stocktake", "9", "8")},
        {"Diary Entry", "Start hour (letters)", "Start Time: \"9x:00\" is not a time of day.", diary("Stocktake", "9x", "10")},
        {"Manifest Billing", "a range that ends before it starts",
         QStringLiteral("The Finish Date (%1) is before the Start Date (%2).")
             .arg(ZELDisplayDate(today.addDays(-1)), ZELDisplayDate(today)),
         [today] {
             auto w = make<TFManifestBilling>();
             return std::function<void()>([w, today] {
                 w->reportStart->setDate(today);
                 // Yesterday against today: one day is the smallest range that ends before it
                 // starts.
                 w->reportFinish->setDate(today.addDays(-1));
                 w->RefreshList();
             });
         }},
        {"New Manifest", "Charge Job Number (letters)",
         "Charge Job Number: \"abc\" is not a job number. Please enter a job number such as 100234.", manifest("", "abc")},
        {"New Manifest", "Charge Job Number (negative)", "Charge Job Number cannot be negative.", manifest("", "-5")},
        {"New Manifest", "Driver (letters)", "Driver: \"12ab\" is no driver's number or despatch number.",
         manifest("12ab", "")},
        {"Run Sheet Stop Edit", "Postcode (letters)",
         "Postcode: \"20x9\" is not a postcode. Please enter a postcode such as 2000.",
         [runSheetStop] {
             auto w = make<TFrsStopEdit>(*runSheetStop);
             return std::function<void()>([w] {
                 // The name typed here is a good one, so kept() also shows that a refused postcode
                 // holds back the whole stop and not just its own box.
                 w->stopName->setText(QStringLiteral("Renamed"));
                 w->postcode->setText(QStringLiteral("20x9"));
                 w->Save();
             });
         },
         [runSheetStop] { return runSheetStop->name == "Depot" && runSheetStop->postcode == 2000; }},
        {"Manifest Job Filter", "Min Weight (letters)",
         "Min Weight: \"ABC\" is not a whole number. Please enter a whole number such as 1,500.", filterBound(11, "abc"),
         [&filter] { return filter.empty(); }},
        {"Manifest Job Filter", "Max Volume (letters)", "Max Volume: \"1.2.3\" is not a figure.", filterBound(18, "1.2.3"),
         [&filter] { return filter.empty(); }},
        {"Preferences", "Estimated Stop Time (a day and more)", "Estimated Stop Time cannot be more than 1,440.",
         preference("PrefManifestEstimatedStopTime", "1,500")},
        {"Preferences", "Estimated Minutes Per KM (negative)", "Estimated Minutes Per KM cannot be negative.",
         preference("PrefManifestEstimatedTimePerKm", "-2")},
        {"Preferences", "Current Driver to ignore (letters)",
         "Current Driver: \"ABC\" is not a driver number. Please enter a driver number such as 101.",
         [] {
             auto w = make<TFPreferences>();
             // Opened in the first stage, so that whatever the window asks of the server is not
             // counted against the press.
             EXPECT_TRUE(w->Open());
             return std::function<void()>([w] {
                 w->lists->ignoreDrivers.field->setText(QStringLiteral("ABC"));
                 // The entry is refused when it is added to the list, ahead of any press of OK, so
                 // the list itself is looked at next.
                 w->lists->EntryAdd(w->lists->ignoreDrivers);
                 EXPECT_FALSE(w->lists->ignoreDrivers.entries.contains(QStringLiteral("ABC")));
             });
         }},
        {"Notify Customer of Extra Charges", "Extra Weight (letters)",
         "Extra Weight: \"heavy\" is not a whole number.", extras("heavy")},
        {"Notify Customer of Extra Charges", "Extra Weight (negative)", "Extra Weight cannot be negative.", extras("-3")},
        {"Zone Map", "Service Area Number (beyond the areas)",
         "Service Area Number: 500 is not an area of the list. Please enter an area from 1 to 10 of Available Areas, or "
         "0 for none.",
         [] {
             auto w = make<TFServAreaZoneMap>();
             // Loading belongs to the opening, before the count is taken; the list of areas must
             // be there for 500 to be judged against it.
             w->Load();
             return std::function<void()>([w] {
                 w->areaEdit->setText(QStringLiteral("500"));
                 w->AreaEntered();
             });
         }},
        {"Add Signature", "Job Number (letters)",
         "Job Number: \"abc\" is not a job number. Please enter a job number such as 100234.",
         [] {
             auto w = make<TFAddSignature>();
             w->FormShow();
             return std::function<void()>([w] {
                 w->JobNumber->setText(QStringLiteral("abc"));
                 w->SearchClick();
             });
         }},
        {"PTV Import", "Minutes (letters)", "Minutes: \"ten\" " + notAMinute,
         [] {
             // An empty import is enough, since the minutes are refused before anything is built
             // from it.
             auto w = make<TFManifestBuilderPTVImport>(QList<TPTV>{});
             return std::function<void()>([w] {
                 w->sizedWindows->setChecked(true);
                 w->minutes->setText(QStringLiteral("ten"));
                 w->importButton->click();
                 // A dialog that has not been closed has the result 0, which is Rejected, so this
                 // fails only if the import was accepted.
                 EXPECT_NE(w->result(), QDialog::Accepted);
             });
         }},
        {"SMS Customer", "SMS Template (empty)", "SMS Template must be filled in.",
         [] {
             TListJob job;
             job.book = 61;
             // The job has a good phone number, so that the empty template is the one thing to
             // refuse.
             job.sms = QStringLiteral("0412 345 678");
             auto w = make<TFManifestSendSMS>(std::vector<TListJob>{job}, &job, QStringLiteral("Send SMS for ONLY job 61"));
             return std::function<void()>([w] {
                 // Emptied here because the window may open with a template already filled in.
                 w->memTemplate->clear();
                 w->btnSend->click();
             });
         }},
    };
    for (const Box &b : boxes) {
        SCOPED_TRACE(std::string(b.window) + ": " + b.box);
        // Opens the window ahead of the clear and the count below, so that neither its dialogs nor
        // its requests are held against the press.
        const std::function<void()> press = b.open();
        dialogs().clear();
        const qsizetype before = wire();
        press();
        // Stops the whole table and not just this case, since the next line reads the first dialog
        // and there has to be one.
        ASSERT_FALSE(dialogs().shown().empty());
        const QString said = dialogs().shown().front().text;
        EXPECT_TRUE(said.startsWith(b.said)) << said.toStdString();
        // One press brings one refusal: a window that went on to its next box, or tried to save
        // all the same, could show a second.
        EXPECT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join(u'|').toStdString();
        // Compared as soon as the press returns, with both the server's requests and the device
        // service's posts in the sum.
        EXPECT_EQ(wire(), before) << "nothing is sent";
        EXPECT_TRUE(b.kept());
    }
}
