/*
 * Drives the Preferences window, and in one test Channel Selection, against a test server. A test
 * opens the window, changes controls found by preference name or through the page objects, presses
 * OK or Cancel, and checks the global preferences, the dialogs shown and the files sent. Opening
 * reads the server's preferences, so a test that needs its own values sets the file first. Saves
 * are counted from the requests received, so they are cleared or compared with an earlier count.
 * Answers to questions must be queued before the step that asks.
 */
#include "SettingsFixture.h"

#include "board/FormEscape.h"
#include "board/TFZELDespatch.h"
#include "board/TPanelRegister.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "platform/Registry.h"
#include "settings/Screens/ColourBox.h"
#include "settings/Screens/PreferenceAreaPages.h"
#include "settings/Screens/PreferenceFieldPages.h"
#include "settings/Screens/PreferenceFilePages.h"
#include "settings/Screens/PreferenceListPages.h"
#include "settings/Screens/TFChannelSelect.h"
#include "settings/Screens/TFPreferences.h"
#include "support/RegionalFigures.h"
#include "support/TestClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <sstream>

using corvane::test::dialogs;
using platform::DialogAnswer;

namespace {

class PreferencesWindowTest : public SettingsFixture {
protected:
    // The board is destroyed here, ahead of the base fixture's teardown. Left to the member it
    // would go only after that teardown had run.
    void TearDown() override
    {
        board.reset();
        SettingsFixture::TearDown();
    }

    // Open reads the files and may fail, which is recorded here while the window is still handed
    // back. A test that expects a failed Open builds the window itself.
    std::unique_ptr<TFPreferences> open()
    {
        auto w = std::make_unique<TFPreferences>();
        EXPECT_TRUE(w->Open());
        return w;
    }
    // Finds a control by the name of its preference and casts it to the kind the test expects. An
    // unknown name and a control of another kind both give null, and the failure names the field.
    template <class Control>
    static Control *field(TFPreferences &w, const char *name)
    {
        auto *c = qobject_cast<Control *>(w.fields->Control(QString::fromLatin1(name)));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Setting the text alone is like typing without leaving the box, so OK meets it raw. With
    // leave set, the signal that leaving sends is given by hand, and the field can tidy its text
    // first.
    static void type(TFPreferences &w, const char *name, const QString &text, bool leave)
    {
        QLineEdit *e = field<QLineEdit>(w, name);
        e->setText(text);
        if (leave)
            emit e->editingFinished();
    }
    // A main window whose one panel counts its refreshes.
    void makeBoard()
    {
        board = std::make_unique<TFZELDespatch>();
        board->registerList = std::make_unique<TPanelRegister>();
        TCallbackRegister panel;
        panel.obj = board.get();
        panel.pRefresh = [this](QWidget *) {
            ++refreshes;
            return true;
        };
        board->registerList->append(panel);
    }
    // Puts a job into the job list as an item element holding the given attributes. The document
    // is local, so its nodes end with the call.
    static void pushJob(const QString &attributes)
    {
        pugi::xml_document item;
        item.load_string(QStringLiteral("<item><job %1/></item>").arg(attributes).toUtf8().constData());
        jlHandler->JobListHandler(0, item.document_element(), 0);
    }

    // Null until makeBoard is called, so a test without it runs OK with no main window from this
    // fixture.
    std::unique_ptr<TFZELDespatch> board;
    int refreshes = 0;
};

// The values are picked to test falling back: ZZZ is no vehicle of the site, Purple is no vacant
// colour on offer, and 536870911 ends up as the default selected colour. The divisor of 11 lets OK
// pass.
const QString BasePreferences = QStringLiteral(
    R"(<zel PrefLatePUDefault="45" PrefVehicleType1a="ZZZ" PrefVehicleType1b="van" PrefDriverVacantColour="Purple"
          PrefSelectedJobColour="536870911" PrefGSTDivisor="11" PrefDriverGrayMin="20">
         <PrefAdminUsers><user name="admin"/><user name="supervisor"/></PrefAdminUsers>
       </zel>)");

}

TEST_F(PreferencesWindowTest, OkSavesReservicesTheJobsAndRefreshesThePanels)
{
    // The preferences come before the job, so that the highlight rule for VIP is there for the job
    // to take up.
    ASSERT_TRUE(LoadPreferences());
    pushJob(QStringLiteral(R"(book="1500" bday="1210107" serv="VIP" driver="5")"));
    const TListJob *job = jlHandler->GetJob(1500, 1210107);
    ASSERT_TRUE(job && job->svc);
    EXPECT_EQ(job->svc->color, 128);
    makeBoard();
    // Forgets the requests made so far, so that the counts below are of this window's saves alone.
    server.clearReceived();

    auto w = open();
    EXPECT_EQ(FPreferences, w.get());
    EXPECT_TRUE(field<QCheckBox>(*w, "PrefShowOwnNo")->isChecked());
    EXPECT_EQ(w->lists->users.entries, (QStringList{"admin", "supervisor", "despatch"}));
    field<QCheckBox>(*w, "PrefShowOwnNo")->setChecked(false);
    w->ListBox1->setCurrentRow(9);
    PreferenceListPages::HighlightPage &services = w->lists->services;
    // Choosing the row fills the entry fields from the VIP rule. The new colour is set without
    // pressing the page's Save, so OK has to take the pending entry in.
    services.list->setCurrentRow(0);
    EXPECT_EQ(services.code->text(), QStringLiteral("VIP"));
    services.colour->setColour(255);
    w->OkClick();

    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(saves(QStringLiteral("despatchPreferences.xml")), 1);
    EXPECT_EQ(saves(QStringLiteral("autoquery.xml")), 1);
    // The reminders file is written only after a reminder was edited, unlike the other two, which
    // each OK writes.
    EXPECT_EQ(saves(QStringLiteral("driverReminders.xml")), 0) << "no reminder was saved or deleted";
    EXPECT_FALSE(XMLGetNodeBoolean(data.file(QStringLiteral("despatchPreferences.xml")), "PrefShowOwnNo"));
    // Looked up again and not taken from the earlier pointer, so the check is of what the job list
    // holds now.
    job = jlHandler->GetJob(1500, 1210107);
    ASSERT_TRUE(job && job->svc);
    EXPECT_EQ(job->svc->color, 255) << "the cached job took the new rule";
    EXPECT_EQ(refreshes, 1);
    // The global pointer follows the window's life: set while it is open, and null once it is
    // destroyed.
    w.reset();
    EXPECT_EQ(FPreferences, nullptr);
}

TEST_F(PreferencesWindowTest, CancelLeavesThePreferencesOfTheServerFile)
{
    ASSERT_TRUE(LoadPreferences());
    // The console's own values are made to differ from the server's first. If Cancel only kept
    // what was there before opening, the checks below would find false and an empty list.
    PrefShowOwnNo = false;
    PrefAdminUsers.clear();
    auto w = open();
    field<QCheckBox>(*w, "PrefShowClock")->setChecked(false);
    w->lists->users.field->setText(QStringLiteral("ZED"));
    w->lists->EntryAdd(w->lists->users);
    w->reject();
    EXPECT_TRUE(PrefShowOwnNo) << "opening read the server's value";
    EXPECT_TRUE(PrefShowClock);
    EXPECT_EQ(PrefAdminUsers, (QStringList{"admin", "supervisor", "despatch"}));
    EXPECT_EQ(saves(QStringLiteral("despatchPreferences.xml")), 0);
}

TEST_F(PreferencesWindowTest, AFileThatCouldNotBeReadIsNeverWritten)
{
    // Each row makes one file unreadable and says whether the window still opens and how often the
    // preferences file is then saved.
    struct Case {
        const char *failing;
        bool opens;
        int preferenceSaves;
    };
    // Without its main file the window does not open. When one of the other two fails it does, and
    // only the file that failed is held back from saving, so that empty data cannot replace what
    // the server has.
    const Case cases[] = {
        {"despatchpreferences.xml", false, 0},
        {"autoquery.xml", true, 1},
        {"driverreminders.xml", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        // Each pass begins with the site's own files, since the OK of the pass before wrote to
        // them.
        ASSERT_TRUE(data.load());
        ASSERT_TRUE(LoadPreferences());
        const QStringList admins = PrefAdminUsers;
        failing = {QString::fromLatin1(c.failing)};
        server.clearReceived();
        dialogs().clear();
        TFPreferences w;
        ASSERT_EQ(w.Open(), c.opens);
        ASSERT_FALSE(dialogs().shown().empty()) << "the despatcher is told what could not be read";
        EXPECT_EQ(PrefAdminUsers, admins) << "a failed read empties no list";
        // A reminder is saved on the page so that its file has something to write. Without this
        // edit a count of 0 would prove nothing about the failed read.
        if (c.opens) {
            w.ListBox1->setCurrentRow(12);
            w.files->serviceCode->setText(QStringLiteral("ovn"));
            w.files->firstMin->setText(QStringLiteral("10"));
            w.files->ReminderSave();
            w.OkClick();
        }
        EXPECT_EQ(saves(QStringLiteral("despatchPreferences.xml")), c.preferenceSaves);
        EXPECT_EQ(saves(QStringLiteral("autoquery.xml")), c.opens && QByteArray(c.failing) != "autoquery.xml" ? 1 : 0);
        EXPECT_EQ(saves(QStringLiteral("driverReminders.xml")),
                  c.opens && QByteArray(c.failing) != "driverreminders.xml" ? 1 : 0);
        // Reading must work again for the next pass, which begins by loading the preferences.
        failing.clear();
    }
}

TEST_F(PreferencesWindowTest, FieldsAreConvertedOnOk)
{
    // leave says whether the box is left before OK, and stored checks the preference afterwards,
    // along with the dialog where the text is refused.
    struct Case {
        const char *field;
        const char *text;
        bool leave;
        std::function<bool()> stored;
    };
    // Text that is no number of minutes is refused in words, on leaving the
    // field and on OK, and the preference keeps what it held.
    const auto refused = [](const char *caption) {
        const QString said = QString::fromLatin1(caption) + QStringLiteral(": \"abc\" is not a number of minutes.");
        const QStringList shown = dialogs().shownTexts();
        // Only the opening of the message is compared, so what follows the refusal is free to
        // vary.
        return std::any_of(shown.begin(), shown.end(), [&](const QString &t) { return t.startsWith(said); });
    };
    // Empty text depends on the field: it stores the unset value 9999 for PrefDriverGrayMin, 0 for
    // a time, an empty list for the customers, and keeps the 45 of the base file for
    // PrefLatePUDefault. Code lists must update two preferences together, the text and the list
    // split from it, so both are checked.
    const Case cases[] = {
        {"PrefDriverGrayMin", "", false, [] { return PrefDriverGrayMin == 9999; }},
        {"PrefUnallocatedMins1", "abc", false,
         [&] { return PrefUnallocatedMins1 == -9999 && refused("First Level Mins"); }},
        {"PrefAdvancedNotice", "abc", false, [&] { return PrefAdvancedNotice == 0 && refused("Advanced Job Notice"); }},
        {"PrefAdvancedNotice", "abc", true, [&] { return PrefAdvancedNotice == 0 && refused("Advanced Job Notice"); }},
        {"PrefAdvancedNotice", "1,440", true, [] { return PrefAdvancedNotice == 1440; }},
        {"PrefLatePUDefault", "n/a", true, [] { return PrefLatePUDefault == 0; }},
        {"PrefLatePUDefault", "15", false, [] { return PrefLatePUDefault == 15; }},
        {"PrefLatePUDefault", "", false, [] { return PrefLatePUDefault == 45; }},
        {"PrefGSTDivisor", "$1,100.50", false, [] { return PrefGSTDivisor == 1100.5; }},
        {"PrefGSTValue", "$12.50", false, [] { return PrefGSTValue == 12.5; }},
        {"PrefManifestDefaultStart", "0830", true, [] { return PrefManifestDefaultStart == 830; }},
        {"PrefManifestDefaultFinish", "", false, [] { return PrefManifestDefaultFinish == 0; }},
        {"PrefMapIgnoreServices", " abc , ,d e", true,
         [] { return PrefMapIgnoreServices == u"ABC,DE" && PrefExcludeServices == QStringList{"ABC", "DE"}; }},
        {"PrefMixedFreightCustomers", "", false,
         [] { return PrefMixedFreightCustomers.isEmpty() && PrefMixedFreightCustomerList.isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.text + "'");
        dialogs().clear();
        // Every case starts from the same file, because the OK of the case before saved its own
        // change.
        ASSERT_TRUE(data.setFile(QStringLiteral("despatchPreferences.xml"), BasePreferences));
        auto w = open();
        type(*w, c.field, QString::fromLatin1(c.text), c.leave);
        w->OkClick();
        EXPECT_TRUE(c.stored());
    }
    // The other way round: stored values that stand for nothing must show as an empty box or N/A,
    // and times in their clock form. The attribute is PrefUnallocatedMin1, while the field and the
    // variable are called PrefUnallocatedMins1.
    ASSERT_TRUE(data.setFile(QStringLiteral("despatchPreferences.xml"),
                             QStringLiteral(R"(<zel PrefDriverGrayMin="9999" PrefManifestDefaultStart="830"
                                                   PrefManifestDefaultFinish="1200" PrefLatePUDefault="0"
                                                   PrefUnallocatedMin1="-9999" PrefGSTValue="0.1"/>)")));
    auto w = open();
    EXPECT_EQ(field<QLineEdit>(*w, "PrefDriverGrayMin")->text(), QString()) << "9999 shows empty";
    EXPECT_EQ(field<QLineEdit>(*w, "PrefUnallocatedMins1")->text(), QString());
    EXPECT_EQ(field<QLineEdit>(*w, "PrefManifestDefaultStart")->text(), QStringLiteral("8:30 am"));
    EXPECT_EQ(field<QLineEdit>(*w, "PrefManifestDefaultFinish")->text(), QStringLiteral("12:00 pm"));
    EXPECT_EQ(field<QLineEdit>(*w, "PrefLatePUDefault")->text(), QStringLiteral("N/A"));
    EXPECT_EQ(field<QLineEdit>(*w, "PrefGSTValue")->text(), QStringLiteral("0.1"));
}

// One rule per kind of setting, the same bounds for like boxes: minutes of
// lateness either side of a job's time, minutes of a day, a count, a weight.
// What none can mean is refused in words on OK and nothing is stored; a
// value the server holds beyond them is shown as it is stored and kept.
TEST_F(PreferencesWindowTest, EachKindOfSettingHasOneBoundAndStoredValuesShowAsStored)
{
    // The rows step just outside a bound or far beyond it: -1,440 to 1,440 for the unallocated
    // levels, 0 to 1,440 for other minutes, 0 to 99,999 for pieces and up to 100 for the GST
    // value. The text must match the dialog in full, with the bound written in grouped form.
    const struct {
        const char *field, *typed, *said;
    } refused[] = {
        {"PrefUnallocatedMins1", "1441", "First Level Mins cannot be more than 1,440."},
        {"PrefUnallocatedMins2", "-1441", "Second Level Mins cannot be less than -1,440."},
        {"PrefDriverGrayMin", "-5", "Minutes before Drivers go Gray cannot be negative."},
        {"PrefDriverGrayMin", "1441", "Minutes before Drivers go Gray cannot be more than 1,440."},
        {"PrefDriverBlackMin", "99999", "Minutes before Drivers go Black cannot be more than 1,440."},
        {"PrefAdvancedNotice", "99999", "Advanced Job Notice cannot be more than 1,440."},
        {"PrefLatePUDefault", "99999", "Default Minutes Till Late PU cannot be more than 1,440."},
        {"PrefAdvancedSortMins", "-9999", "Adjust Advanced Sort Mins cannot be negative."},
        {"PrefCheckMinutesOnAllocation", "1441",
         "Confirm Allocation when driver worked more than this many minutes cannot be more than 1,440."},
        {"PrefMinPieces", "-5", "Highlight Pieces cannot be negative."},
        {"PrefMinPieces", "99999999", "Highlight Pieces cannot be more than 99,999."},
        {"PrefMinWeight", "-9999", "Highlight Weight cannot be negative."},
        {"PrefManifestEstimatedStopTime", "1441", "Estimated Stop Time cannot be more than 1,440."},
        {"PrefGSTValue", "99999999", "GST Value cannot be more than 100."},
        {"PrefGSTValue", "-5", "GST Value cannot be negative."},
        {"PrefGSTDivisor", "12,345.67", "GST Divisor cannot be more than 10,001."},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(std::string(r.field) + " '" + r.typed + "'");
        ASSERT_TRUE(data.setFile(QStringLiteral("despatchPreferences.xml"), BasePreferences));
        auto w = open();
        // Kept as the window shows it, to be compared with a fresh window at the end of the pass.
        const QString before = field<QLineEdit>(*w, r.field)->text();
        // The requests are not cleared between passes, so the check is that the count does not
        // move.
        const int saved = saves(QStringLiteral("despatchPreferences.xml"));
        type(*w, r.field, QString::fromLatin1(r.typed), false);
        // Cleared after typing, so that the list then holds the dialogs of OK and nothing else.
        // Exactly one is expected.
        dialogs().clear();
        w->OkClick();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{QString::fromLatin1(r.said)});
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_EQ(saves(QStringLiteral("despatchPreferences.xml")), saved) << "nothing is saved";
        w->reject();
        // A new window reads the server's file again, so an equal text shows that the refused
        // figure got no further than the box.
        EXPECT_EQ(open()->fields->Control(QString::fromLatin1(r.field))->property("text").toString(), before);
    }

    // Held beyond the bounds (by an older console, or set on the server):
    // shown as stored, and kept by an OK that does not touch them.
    ASSERT_TRUE(data.setFile(QStringLiteral("despatchPreferences.xml"),
                             QStringLiteral(R"(<zel PrefMinPieces="-5" PrefMinWeight="-9999" PrefDriverGrayMin="99999"
                                                   PrefAdvancedSortMins="-9999" PrefAdvancedNotice="99999"
                                                   PrefUnallocatedMin1="-5" PrefGSTDivisor="11"/>)")));
    auto w = open();
    const std::pair<const char *, const char *> shown[] = {
        {"PrefMinPieces", "-5"},          {"PrefMinWeight", "-9999"},       {"PrefDriverGrayMin", "99999"},
        {"PrefAdvancedSortMins", "-9999"}, {"PrefAdvancedNotice", "99999"}, {"PrefUnallocatedMins1", "-5"},
    };
    for (const auto &[name, text] : shown)
        EXPECT_EQ(field<QLineEdit>(*w, name)->text(), QString::fromLatin1(text)) << name;
    dialogs().clear();
    // No box was touched, so OK must not apply the bounds to these values. Otherwise a despatcher
    // could not save any other change until they were put right.
    w->OkClick();
    EXPECT_EQ(w->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_EQ(PrefMinPieces, -5);
    EXPECT_EQ(PrefMinWeight, -9999);
    EXPECT_EQ(PrefDriverGrayMin, 99999);
    EXPECT_EQ(PrefAdvancedSortMins, -9999);
    EXPECT_EQ(PrefAdvancedNotice, 99999);
}

// OK with nothing typed is taken in every locale Qt knows and keeps every
// preference as it was: each field shows what it holds in a form it reads.
TEST_F(PreferencesWindowTest, OkWithNothingTypedIsTakenInEveryLocale)
{
    ASSERT_TRUE(data.setFile(QStringLiteral("despatchPreferences.xml"),
                             QStringLiteral(R"(<zel PrefGSTDivisor="11" PrefGSTValue="10.5" PrefUnallocatedMin1="-15"
                                                   PrefDriverGrayMin="20" PrefLatePUDefault="45"
                                                   PrefDriverVacantColour="Blue"/>)")));
    auto w = open();
    // Makes sure that opening really loaded this file before anything is compared with it.
    ASSERT_EQ(PrefGSTValue, 10.5);
    // The preferences as the file holds them, written the C way.
    const auto stored = [] {
        // A QLocale built with no argument is the current default, kept here so that it can be put
        // back. Writing under the C locale gives the same text for the same values in any region,
        // so a difference can only come from the values.
        const QLocale region;
        QLocale::setDefault(QLocale::c());
        pugi::xml_document doc;
        WritePreferences(doc.append_child("zel"));
        QLocale::setDefault(region);
        std::ostringstream out;
        doc.save(out);
        return out.str();
    };
    // What OK stores in the region the window opened in, every other region must store too.
    w->fields->StoreValues();
    // The baseline is taken after one store, so anything the window settles by itself on storing
    // is not counted as a change.
    const std::string before = stored();
    for (const QLocale &locale : corvane::test::EveryLocale()) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        // The boxes still hold text in the form of the region before, so they are written anew
        // before being judged in this one.
        w->fields->ShowValues();
        QWidget *refused = nullptr;
        const QString problem = w->fields->Problem(&refused);
        EXPECT_EQ(problem, QString());
        // Storing is skipped when a field is refused, so one bad region gives one clear failure
        // and does not upset the values for the next.
        if (problem.isEmpty()) {
            w->fields->StoreValues();
            EXPECT_TRUE(stored() == before) << "a preference changed";
        }
    }
    // Persian writes its own digits and decimal mark, so this region shows that the box neither
    // falls back to 10.5 in Latin digits nor fails to read its own text when OK is pressed.
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    w->fields->ShowValues();
    EXPECT_EQ(field<QLineEdit>(*w, "PrefGSTValue")->text(), QStringLiteral("\u06F1\u06F0\u066B\u06F5"));
    dialogs().clear();
    w->OkClick();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(PrefGSTValue, 10.5);
}

TEST_F(PreferencesWindowTest, ASaveTheServerRefusesKeepsTheWindowAndCancelGoesBack)
{
    // Takes over the reply to file saves and answers each with a failure, which stands in for a
    // server that refuses to write.
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<xmlsave STATUS=\"FAILED\" ERROR=\"read only\"/>"));
    });
    auto w = open();
    field<QCheckBox>(*w, "PrefShowOwnNo")->setChecked(false);
    // A refused save must not close the window, so that the typed changes are still there to be
    // tried again.
    w->OkClick();
    EXPECT_NE(w->result(), QDialog::Accepted);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().shownTexts().last().startsWith(QStringLiteral("The preferences could not be saved.")));
    // OK had already put the unticked value into the preferences, so Cancel has to fetch the
    // server's again.
    w->reject();
    EXPECT_TRUE(PrefShowOwnNo) << "the console holds the server's values again";
}

TEST_F(PreferencesWindowTest, ChoosersAndColoursFallBackAsTheyShould)
{
    ASSERT_TRUE(data.setFile(QStringLiteral("despatchPreferences.xml"), BasePreferences));
    auto w = open();
    // -1 means that nothing is chosen, so the chooser does not show some other vehicle in place of
    // the missing one.
    EXPECT_EQ(field<QComboBox>(*w, "PrefVehicleType1")->currentIndex(), -1) << "a vehicle no longer on the site";
    // The file holds "van" in small letters, and it is still matched. The chooser shows the name
    // Van but stores the code VAN, as the check after OK shows.
    EXPECT_EQ(field<QComboBox>(*w, "PrefVehicleType2")->currentText(), QStringLiteral("Van"));
    EXPECT_EQ(field<QComboBox>(*w, "PrefDriverVacantColour")->currentText(), QStringLiteral("Blue"));
    EXPECT_EQ(field<ColourBox>(*w, "PrefSelectedJobColour")->colour(), 16749885);
    // Choosing no colour by hand is treated like a file without one: OK stores the default, both
    // in the variable and in the file.
    field<ColourBox>(*w, "PrefSelectedJobColour")->setColour(ColourNone);
    w->OkClick();
    // OK with nothing chosen empties the setting, so the unknown code does not live on.
    EXPECT_EQ(PrefVehicleType[1], QString());
    EXPECT_EQ(PrefVehicleType[2], QStringLiteral("VAN"));
    EXPECT_EQ(PrefDriverVacantColour, QStringLiteral("Blue"));
    EXPECT_EQ(PrefSelectedJobColour, 16749885);
    EXPECT_EQ(XMLGetNodeInteger(data.file(QStringLiteral("despatchPreferences.xml")), "PrefSelectedJobColour"), 16749885);
}

TEST_F(PreferencesWindowTest, AGstDivisorOfZeroOrLettersIsRefused)
{
    // The three texts reach the refusal in different ways: a real zero, letters that are no
    // figure, and an emptied box.
    for (const char *text : {"0", "abc", ""}) {
        SCOPED_TRACE(text);
        dialogs().clear();
        auto w = open();
        // The box is left before OK, so this also covers text that has been tidied, where 0 and
        // letters have become empty.
        type(*w, "PrefGSTDivisor", QString::fromLatin1(text), true);
        w->OkClick();
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_TRUE(dialogs().wasShown(QStringLiteral("The GST Divisor must be a number above 0.")));
        EXPECT_EQ(w->shownPage(), 5) << "the field's page is shown";
        EXPECT_EQ(saves(QStringLiteral("despatchPreferences.xml")), 0);
    }
    // The refusals leave the variable at its stored value, since it is what amounts are divided
    // by.
    EXPECT_EQ(PrefGSTDivisor, 11);
}

TEST_F(PreferencesWindowTest, OkSavesTheEntryPendingOnTheShownHighlightPage)
{
    // Each row names a page, the code typed on it and how to count the rules of that page.
    const std::tuple<int, const char *, std::function<int()>> cases[] = {
        {9, "NEW", [] { return int(PrefHighlightServices.size()); }},
        {10, "NEW", [] { return int(PrefHighlightVehicles.size()); }},
        {11, "NEW", [] { return int(PrefHighlightNotes.size()); }},
    };
    // How many services, vehicles and notes the test site starts with, in the order of the cases.
    const int before[] = {3, 1, 2};
    int i = 0;
    for (const auto &[page, code, count] : cases) {
        SCOPED_TRACE(page);
        auto w = open();
        w->ListBox1->setCurrentRow(page);
        // The three pages share one type and differ in the rules they hold, so the same steps
        // serve them all.
        PreferenceListPages::HighlightPage &p = page == 9 ? w->lists->services : page == 10 ? w->lists->vehicles
                                                                                           : w->lists->notes;
        p.code->setText(QString::fromLatin1(code));
        w->OkClick();
        EXPECT_EQ(count(), before[i] + (page == 11 ? 0 : 1)) << "a notes entry left in its field is dropped";
        // OK has written the new entry to the server's file. Loading the site's data again brings
        // back the counts that the next case begins from.
        ASSERT_TRUE(data.load());
        ++i;
    }
}

TEST_F(PreferencesWindowTest, RanksAreReadAgainWhenTheSwitchIsOn)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        auto w = open();
        field<QCheckBox>(*w, "PrefDriverRanks")->setChecked(on);
        // Loads add up over the test and opening may add its own, so the count is taken just
        // before OK and only the difference matters.
        const int before = loads(QStringLiteral("ranks.xml"));
        w->OkClick();
        EXPECT_EQ(loads(QStringLiteral("ranks.xml")) - before, on ? 1 : 0);
    }
}

TEST_F(PreferencesWindowTest, HighlightAndStringListPages)
{
    auto w = open();
    PreferenceListPages &l = *w->lists;
    // A service saved in another case updates its entry; a zero grouping shows 50.
    l.services.rules[1]->grouping = 0;
    // Choosing the row copies the rule into the fields, where a grouping of 0 shows as the default
    // 50.
    l.services.list->setCurrentRow(1);
    EXPECT_EQ(l.services.grouping->text(), QStringLiteral("50"));
    l.services.code->setText(QStringLiteral("exp"));
    // An empty grouping is saved as 50, so the stored 0 is really replaced and not just shown
    // differently.
    l.services.grouping->clear();
    l.RuleSave(l.services);
    EXPECT_EQ(l.services.rules.size(), 3u);
    EXPECT_EQ(l.services.rules[1]->grouping, 50);
    // Saving ends the edit: no row is chosen and the code is empty, so the next code typed starts
    // a new entry.
    EXPECT_EQ(l.services.list->currentRow(), -1);
    EXPECT_TRUE(l.services.code->text().isEmpty());

    // Modify with a text naming another entry keeps every entry.
    QStringList before = l.users.entries;
    // The entry being changed is row 2, despatch, while the text names row 0 in another case.
    l.users.list->setCurrentRow(2);
    l.users.field->setText(QStringLiteral("ADMIN"));
    l.EntryModify(l.users);
    EXPECT_EQ(l.users.entries, before);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("ADMIN is already in the list.")));

    // The question about oneself is asked about the entry that would go.
    __global_zelusername = QStringLiteral("Admin");
    // The row and the field disagree on purpose. Row 0 is the user's own entry in another case,
    // and the field names somebody else, so the question shows that the row decides.
    l.users.list->setCurrentRow(0);
    l.users.field->setText(QStringLiteral("SUPERVISOR"));
    // Queued first, because the delete asks and waits for its answer within the call.
    dialogs().queueAnswer(DialogAnswer::No);
    l.EntryDelete(l.users);
    EXPECT_EQ(l.users.entries, before) << "answered No";
    EXPECT_EQ(dialogs().shownTexts().last(),
              QStringLiteral("You are about to delete your self from having access to preferences!\rAre you sure you "
                             "want to do this?"));
    const size_t asked = dialogs().shown().size();
    // Now the field names the user and the row does not. Nothing is asked, and it is the
    // supervisor of row 1 that goes.
    l.users.list->setCurrentRow(1);
    l.users.field->setText(QStringLiteral("ADMIN"));
    l.EntryDelete(l.users);
    EXPECT_EQ(dialogs().shown().size(), asked) << "deleting someone else asks nothing";
    EXPECT_EQ(l.users.entries, (QStringList{"admin", "despatch"}));

    l.ignoreServices.field->setText(QStringLiteral("admin"));
    EXPECT_TRUE(l.ignoreServices.entries == QStringList{"OVN"});
    l.EntryAdd(l.ignoreServices);
    l.ignoreServices.field->setText(QStringLiteral("AAA"));
    l.EntryAdd(l.ignoreServices);
    w->OkClick();
    // The order ignores case: by plain character codes the small letters of admin would come after
    // OVN.
    EXPECT_EQ(prefIgnoreServices, (QStringList{"AAA", "admin", "OVN"})) << "kept in alphabetical order";
    EXPECT_EQ(PrefAdminUsers, (QStringList{"admin", "despatch"}));
}

TEST_F(PreferencesWindowTest, ChannelsPage)
{
    ASSERT_TRUE(LoadPreferences());
    auto w = open();
    PreferenceAreaPages &a = *w->areas;
    w->ListBox1->setCurrentRow(7);
    // No channel is chosen when the page opens, so a mark cannot land on one by accident.
    EXPECT_EQ(a.channelChooser->currentIndex(), -1);
    EXPECT_EQ(a.password->echoMode(), QLineEdit::Password) << "a channel password is never shown";
    a.channelChooser->setCurrentIndex(1);
    EXPECT_EQ(a.password->text(), QStringLiteral("vic"));
    EXPECT_EQ(a.areaChecks->count(), 10);
    EXPECT_EQ(a.companyChecks->count(), 3);
    EXPECT_EQ(a.companyChecks->item(1)->checkState(), Qt::Checked);
    ASSERT_FALSE(PrefChannels[1].drzones[0]);
    // The mark goes straight into the global channel, with no OK, which is why the line before
    // makes sure that it was not set already.
    a.zoneChecks->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(PrefChannels[1].drzones[0]) << "a mark of an existing channel is in effect at once";

    // The name of the new channel is asked for in a dialog, so the text has to be waiting.
    dialogs().queueText(QStringLiteral("Night"));
    a.ChannelAdd();
    EXPECT_EQ(a.channelChooser->currentText(), QStringLiteral("Night"));
    EXPECT_EQ(a.areaChecks->item(0)->checkState(), Qt::Unchecked);
    a.areaChecks->item(3)->setCheckState(Qt::Checked);
    // The new channel stays in the chooser while the first one is chosen and deleted, so the two
    // changes are pending together.
    a.channelChooser->setCurrentIndex(0);
    dialogs().queueAnswer(DialogAnswer::Yes);
    a.ChannelDelete();
    EXPECT_EQ(dialogs().shownTexts().last(), QStringLiteral("Are you sure you want to delete this area?"));
    // Three is the old count, with neither change applied. After OK it is three again, one added
    // and one removed, so the names are needed to tell the two states apart.
    EXPECT_EQ(PrefChannels.size(), 3) << "the chooser's changes wait for OK";
    w->OkClick();
    ASSERT_EQ(PrefChannels.size(), 3);
    EXPECT_EQ(PrefChannels[0].name, QStringLiteral("Melbourne"));
    EXPECT_EQ(PrefChannels[2].name, QStringLiteral("Night"));
    // The mark put on the new channel before it was saved has come along with it, at the same
    // index as its line in the list.
    EXPECT_TRUE(PrefChannels[2].servarea[3]);

    auto cancelled = open();
    cancelled->ListBox1->setCurrentRow(7);
    cancelled->areas->channelChooser->setCurrentIndex(0);
    // Unlike an added or deleted channel, a mark on an existing one takes effect at once, so
    // Cancel does not take it back.
    cancelled->areas->areaChecks->item(9)->setCheckState(Qt::Unchecked);
    cancelled->reject();
    EXPECT_FALSE(PrefChannels[0].servarea[9]) << "kept after Cancel until the preferences are read again";
}

TEST_F(PreferencesWindowTest, SuburbCoordinatesTool)
{
    // A small server of the test's own answers the place lookups. Its address goes in through the
    // registry value below, so it must be listening before the address is read.
    devserver::LocateHttpServer locate;
    ASSERT_TRUE(locate.listen());
    locate.setPlace(QStringLiteral("LANGWOOD"), QStringLiteral("2107"), QStringLiteral("-33.98"), QStringLiteral("150.81"));
    // OLD PIER gets an answer that differs from its stored place, so a lookup that should not
    // happen would show in the grid.
    locate.setPlace(QStringLiteral("OLD PIER"), QStringLiteral("2000"), QStringLiteral("1"), QStringLiteral("2"));
    platform::Registry key = BrelvinKey();
    key.writeString(QStringLiteral("SuburbLocateUrl"), locate.address());

    auto anna = open();
    EXPECT_TRUE(anna->areas->coordinatesTool->isHidden()) << "only for the support login";
    // Changing the login after the first window was opened does not touch that one; the tool is
    // judged in a new window.
    __global_zelusername = QStringLiteral("SUPPORT");
    auto w = open();
    PreferenceAreaPages &a = *w->areas;
    EXPECT_FALSE(a.coordinatesTool->isHidden());
    a.LoadSuburbs();
    QTableWidget *g = a.suburbGrid;
    ASSERT_EQ(g->rowCount(), 5);
    // Rows are found by name, so the test does not depend on the order of the grid. A name that is
    // not there gives -1.
    auto row = [&](const QString &name) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0)->text() == name)
                return r;
        return -1;
    };
    const int kenford = row(QStringLiteral("KENFORD")), langwood = row(QStringLiteral("LANGWOOD")),
              pier = row(QStringLiteral("OLD PIER")), clarewood = row(QStringLiteral("CLAREWOOD"));
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Postcode"));
    EXPECT_EQ(g->item(kenford, 2)->text(), QStringLiteral("-33.66564000"));
    EXPECT_EQ(g->item(langwood, 2)->text(), QString());

    a.GetLatLong();
    EXPECT_EQ(g->item(langwood, 2)->text(), QStringLiteral("-33.98"));
    EXPECT_EQ(g->item(langwood, 3)->text(), QStringLiteral("150.81"));
    EXPECT_EQ(g->item(pier, 2)->text(), QStringLiteral("-33.80000000")) << "suburbs below 200 are not asked";
    EXPECT_EQ(locate.requestCount(), 2);
    // From here every lookup gets the same reply with two places. The second one has longitude 4,
    // so that is what the cell must hold.
    locate.setFixedReply(R"(<places><place lat="1" lon="2"/><place lat="3" lon="4"/></places>)");
    a.GetLatLong();
    EXPECT_EQ(g->item(clarewood, 3)->text(), QStringLiteral("4")) << "the last place given stays";

    // Counts the job requests that carry coordinates, since other requests of the same kind may
    // have been received.
    auto sent = [this] {
        int n = 0;
        for (const devserver::Received &r : received(QStringLiteral("despatch"), QStringLiteral("job")))
            n += r.xmlText.contains(QStringLiteral("addsublatlong"));
        return n;
    };
    // With every coordinate empty there is nothing worth sending, and an update now must not wipe
    // what the server holds.
    a.ClearAll();
    a.UpdateZel();
    EXPECT_EQ(sent(), 0) << "cleared coordinates are not sent over the server's";
    // One suburb is filled in by hand, so exactly one request must go out, carrying its number and
    // the text as typed.
    g->item(langwood, 2)->setText(QStringLiteral("-33.5"));
    g->item(langwood, 3)->setText(QStringLiteral("151.25"));
    a.UpdateZel();
    ASSERT_EQ(sent(), 1);
    const pugi::xml_node job = parsed(received(QStringLiteral("despatch"), QStringLiteral("job")).last()).child("job");
    EXPECT_EQ(XMLGetNodeInteger(job, "subno"), 201);
    EXPECT_EQ(XMLGetNodeString(job, "lat"), QStringLiteral("-33.5"));
}

TEST_F(PreferencesWindowTest, RemindersAndAutoQueryPages)
{
    // The codes sit under elements of different names, x, serv and other. Reading takes the code
    // from each whatever it is called, and the file is later written with serv for them all.
    ASSERT_TRUE(data.setFile(QStringLiteral("autoquery.xml"),
                             QStringLiteral(R"(<zel><drop msg=" Signed? "><x code="DG"/></drop>
                                               <pickup msg="Picked up"><serv code="VIP"/><other code="EXP"/></pickup></zel>)")));
    auto w = open();
    PreferenceFilePages &f = *w->files;
    EXPECT_EQ(f.pickup.codes, (QStringList{"VIP", "EXP"}));
    EXPECT_EQ(f.drop.codes, QStringList{"DG"});
    EXPECT_EQ(f.drop.message->text(), QStringLiteral("Signed?"));
    // Differs from a listed code only in case and spaces, so nothing is added. The next one is new
    // and goes in trimmed.
    f.pickup.code->setText(QStringLiteral(" vip "));
    f.QuerySave(f.pickup);
    f.pickup.code->setText(QStringLiteral(" OVN "));
    f.QuerySave(f.pickup);
    EXPECT_EQ(f.pickup.codes, (QStringList{"VIP", "EXP", "OVN"}));

    w->ListBox1->setCurrentRow(12);
    ASSERT_EQ(f.rulesGrid->rowCount(), 2);
    // One rule has a percentage and the other minutes, so both forms of the cell are seen.
    EXPECT_EQ(f.rulesGrid->item(0, 2)->text(), QStringLiteral("80%"));
    EXPECT_EQ(f.rulesGrid->item(1, 2)->text(), QStringLiteral("10 min"));
    // The code in small letters finds the EXP rule with the table left at 0. Saving replaces the
    // whole rule and does not merge: its 80% is gone from the file below, where just min2=25 is
    // left.
    f.serviceCode->setText(QStringLiteral("exp"));
    f.secondMin->setText(QStringLiteral("25"));
    f.ReminderSave();
    EXPECT_EQ(f.dRemind.size(), 2) << "the rule of that code and table is updated";
    EXPECT_EQ(f.rulesGrid->item(0, 3)->text(), QStringLiteral("25 min"));
    // A code with no rule deletes nothing, and the number of rules stays at two.
    f.serviceCode->setText(QStringLiteral("NONE"));
    f.ReminderDelete();
    EXPECT_EQ(f.dRemind.size(), 2);
    w->OkClick();
    EXPECT_EQ(fileLines(QStringLiteral("driverReminders.xml")),
              (QStringList{"reminder code=EXP table=0 perc1=0 perc2=0 min1=0 min2=25",
                           "reminder code=VIP table=2 perc1=0 perc2=0 min1=10 min2=5"}));
    EXPECT_EQ(fileLines(QStringLiteral("autoquery.xml")),
              (QStringList{"pickup msg=Picked up", "drop msg=Signed?"}));
    const pugi::xml_node pickup = data.file(QStringLiteral("autoquery.xml")).child("pickup");
    QStringList codes;
    for (const pugi::xml_node &s : XMLChildElements(pickup))
        codes << XMLNodeName(s) + u'=' + XMLGetNodeString(s, "code");
    EXPECT_EQ(codes, (QStringList{"serv=VIP", "serv=EXP", "serv=OVN"}));
}

// The minutes boxes of the list and file pages take minutes of a day, as
// the General page's do: a reminder's warning or a service's minutes to
// pickup typed past a day, or below nothing, is refused in words at Save,
// nothing of it kept or written; a day is taken.
TEST_F(PreferencesWindowTest, TheMinutesBoxesOfEveryPageStopAtADayInWords)
{
    auto w = open();
    w->show();
    // The test uses real clicks and keys, which reach a box only when its window is active.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    PreferenceFilePages &f = *w->files;
    PreferenceListPages::HighlightPage &services = w->lists->services;
    QPushButton *saveReminder = nullptr;
    // The page has no member for this button, so it is looked up by its text among those beside
    // the minutes box. The & in the text marks its shortcut letter.
    for (QPushButton *b : f.firstMin->parentWidget()->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("&Save"))
            saveReminder = b;
    ASSERT_TRUE(saveReminder);
    // Types as a hand does: click the box, select all with Ctrl+A and type over it. An ASSERT in a
    // lambda leaves just the lambda, so the focus is looked up again for each key.
    const auto typeAt = [](QLineEdit *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    // Writes each reminder as its code and two minutes, "LATE 1440 0", so that whole lists can be
    // compared as text.
    const auto reminders = [&f] {
        QStringList out;
        for (const TReminderService &r : f.dRemind)
            out << QStringLiteral("%1 %2 %3").arg(r.code).arg(r.min1).arg(r.min2);
        return out;
    };
    const auto pickupMinutes = [&services] {
        QStringList out;
        for (const auto &r : services.rules)
            out << QStringLiteral("%1 %2").arg(r->code).arg(r->puminutes);
        return out;
    };
    // 1441 is the first value refused and 1440 the last one taken. The refused rows come first,
    // while no LATE rule exists yet, and "1,440" shows that a grouped figure is read as well.
    const struct {
        int page;
        QLineEdit *code, *box;
        QPushButton *save;
        const char *typed;
        const char *said; // empty: taken, as the rule kept says
        const char *kept;
    } cases[] = {
        {12, f.serviceCode, f.firstMin, saveReminder, "100000", "First Min cannot be more than 1,440.", ""},
        {12, f.serviceCode, f.secondMin, saveReminder, "1441", "Second Min cannot be more than 1,440.", ""},
        {12, f.serviceCode, f.firstMin, saveReminder, "-5", "First Min cannot be negative.", ""},
        {9, services.code, services.minutes, services.save, "100000", "Minutes To Pickup cannot be more than 1,440.", ""},
        {12, f.serviceCode, f.firstMin, saveReminder, "1,440", "", "LATE 1440 0"},
        {9, services.code, services.minutes, services.save, "1440", "", "LATE 1440"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.typed);
        w->ListBox1->setCurrentRow(c.page);
        // The two lambdas have different types, so one branch is turned into std::function to give
        // the choice a common type.
        const std::function<QStringList()> rules = c.page == 12 ? std::function<QStringList()>(reminders) : pickupMinutes;
        // Taken before the attempt, so that a refused save can be shown to have changed nothing.
        const QStringList kept = rules();
        // Only the box of the case holds minutes.
        for (QLineEdit *e : {f.firstMin, f.secondMin, services.minutes})
            e->clear();
        typeAt(c.code, QStringLiteral("LATE"));
        typeAt(c.box, QString::fromLatin1(c.typed));
        dialogs().clear();
        QTest::mouseClick(c.save, Qt::LeftButton);
        if (*c.said) {
            EXPECT_EQ(dialogs().shownTexts(), QStringList{QString::fromLatin1(c.said)});
            // The focus goes back to the refused box, so the figure can be typed again at once.
            EXPECT_EQ(QApplication::focusWidget(), c.box);
            EXPECT_EQ(rules(), kept) << "nothing of it kept";
        } else {
            EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
            EXPECT_TRUE(rules().contains(QString::fromLatin1(c.kept))) << rules().join(u',').toStdString();
        }
    }
    dialogs().clear();
    // The boxes are left as they are for this OK. The file must then hold the reminder at the
    // bound and no trace of a refused one.
    w->OkClick();
    EXPECT_EQ(w->result(), QDialog::Accepted) << dialogs().shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(fileLines(QStringLiteral("driverReminders.xml"))
                    .contains(QStringLiteral("reminder code=LATE table=0 perc1=0 perc2=0 min1=1440 min2=0")))
        << fileLines(QStringLiteral("driverReminders.xml")).join(u',').toStdString();
    EXPECT_FALSE(fileLines(QStringLiteral("driverReminders.xml")).join(u',').contains(QStringLiteral("100000")));
}

TEST_F(PreferencesWindowTest, ColourBoxesKeepNoColourAndColoursOfTheirOwn)
{
    ColourBox box;
    EXPECT_EQ(box.colour(), ColourNone);
    EXPECT_EQ(box.currentText(), QStringLiteral("None"));
    // No name fits this value, so the box has to keep a colour of its own. The tip turns the bytes
    // round: 12 is blue, 34 green and 56 red, which reads #563412 in the usual red, green, blue
    // order.
    box.setColour(0x123456);
    EXPECT_EQ(box.colour(), 0x123456);
    EXPECT_EQ(box.currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(box.itemData(box.currentIndex(), Qt::ToolTipRole).toString(), QStringLiteral("#563412"));
    box.setColour(0xFF0000);
    EXPECT_EQ(box.currentText(), QStringLiteral("Blue")) << "colour values are blue, green, red from the high byte";
    int told = -1;
    QObject::connect(&box, &ColourBox::colourChosen, [&](int c) { told = c; });
    // Choosing no colour is a choice like the others, so it must be told to whoever listens.
    box.choose(ColourNone);
    EXPECT_EQ(told, ColourNone);
    box.clearChoice();
    EXPECT_EQ(box.colour(), ColourNone) << "no choice reads as no colour";
}

TEST_F(PreferencesWindowTest, AvailableDriversAreThoseWorkingToday)
{
    // Holds the clock still, so that the day cannot change between working out the dates here and
    // filling the list in the window.
    corvane::test::FixClockAt();
    const QDate today = LocalToday();
    // number, name, start, finish, available
    const std::tuple<int, const char *, QDate, QDate, bool> drivers[] = {
        {7, "Left Yesterday", QDate(), today.addDays(-1), true}, {8, "Leaves Today", QDate(), today, true},
        {9, "Starts Tomorrow", today.addDays(1), QDate(), true},  {10, "Started Today", today, QDate(), false},
    };
    for (const auto &[number, name, start, finish, available] : drivers) {
        // The driver list takes over each driver, so a new one is made on every pass.
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = number;
        d->drname = QString::fromLatin1(name);
        d->drstart = start;
        d->drfinish = finish;
        d->drAvailable = available;
        dlHandler->AddDriver(std::move(d));
    }
    auto w = open();
    QListWidget *list = w->lists->drivers;
    // Both end days count as working days: a finish today and a start today stay in, while a
    // finish yesterday and a start tomorrow drop out. An empty date sets no limit. Availability
    // does not decide who is listed, only the tick.
    ASSERT_EQ(list->count(), 2);
    // The number is filled up to four digits, 8 becoming 0008.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("0008 Leaves Today"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("0010 Started Today"));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
}

// A list edited with the buttons beside it is work, as a typed box is:
// Escape asks before throwing it away, No keeps it, Yes closes. A row only
// chosen, or moved and put back, is no work.
TEST_F(PreferencesWindowTest, ListsEditedWithTheirButtonsAreAskedAboutOnEscape)
{
    // Installs the Escape rule for the length of this test. As an object it is removed on leaving
    // the test by any way, an ASSERT that returns early included.
    struct EscapeRule {
        EscapeRule() { formescape::Install(); }
        ~EscapeRule() { formescape::Remove(); }
    } rule;
    ASSERT_TRUE(LoadPreferences());
    const auto click = [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); };
    const auto clickRow = [](QListWidget *list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    // Gives the nth button with that text below a widget, or null when there are fewer.
    const auto button = [](QWidget *w, const char *text, int nth) {
        QList<QPushButton *> found;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String(text))
                found << b;
        return found.value(nth);
    };
    const auto texts = [](const QListWidget *list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    };
    // edit does the work of the case and returns the list that gets the Escape key. work says
    // whether a question is expected.
    struct Case {
        const char *what;
        bool channels; // Channel Selection, else Preferences on Late Jobs Setup
        std::function<QListWidget *(QDialog &)> edit;
        bool work;
    };
    // The cast needs the dialog to be the Preferences window, which holds for cases with channels
    // set to false. The one for areas needs the other kind.
    const auto lateDrivers = [](QDialog &d) { return static_cast<TFPreferences &>(d).lists->ignoreDrivers.list; };
    const auto areas = [](QDialog &d) { return static_cast<TFChannelSelect &>(d).areaList; };
    const Case cases[] = {
        {"a driver added to Drivers to Ignore", false,
         [&](QDialog &d) {
             PreferenceListPages::StringListPage &p = static_cast<TFPreferences &>(d).lists->ignoreDrivers;
             click(p.field);
             // Typed and added with the button, so the entry is in the list and the field is no
             // longer what makes the window count as changed.
             QTest::keyClicks(p.field, QStringLiteral("104"));
             click(p.add);
             return p.list;
         },
         true},
        {"only the category chosen", false, lateDrivers, false},
        {"an area moved up", true,
         [&](QDialog &d) {
             clickRow(areas(d), 2);
             click(button(&d, "Move Up", 0));
             return areas(d);
         },
         true},
        {"an area moved up and down again", true,
         [&](QDialog &d) {
             // Up and down again leaves the order as it was, so what counts is the state of the
             // list and not that its buttons were used.
             clickRow(areas(d), 2);
             click(button(&d, "Move Up", 0));
             click(button(&d, "Move Down", 0));
             return areas(d);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QDialog> d;
        if (c.channels) {
            d = std::make_unique<TFChannelSelect>();
            static_cast<TFChannelSelect &>(*d).FormShow();
        } else {
            d = open();
        }
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        if (!c.channels) {
            auto &w = static_cast<TFPreferences &>(*d);
            // Found by its name and chosen with a click, as a despatcher does. For the second case
            // this click is all that happens.
            clickRow(w.ListBox1, int(TFPreferences::Categories().indexOf(QStringLiteral("Late Jobs Setup"))));
        }
        QListWidget *list = c.edit(*d);
        ASSERT_NE(list, nullptr);
        // Taken after the edit, because it is the edited list that must live through the No.
        const QStringList edited = texts(list);
        dialogs().clear();
        dialogs().queueAnswer(DialogAnswer::No);
        QTest::keyClick(list, Qt::Key_Escape);
        // Without work there must be no dialog at all, and the first Escape closes the window.
        // With work the question appears and No leaves it open.
        EXPECT_EQ(dialogs().shownTexts(), c.work ? QStringList{formescape::CloseQuestion()} : QStringList());
        EXPECT_EQ(d->isVisible(), c.work);
        if (!c.work)
            continue;
        EXPECT_EQ(texts(list), edited);
        // The same key on the same list, now answered Yes, must close the window, so the first
        // refusal has not blocked it for good.
        dialogs().queueAnswer(DialogAnswer::Yes);
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    }
}
