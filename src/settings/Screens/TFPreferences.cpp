/*
 * Builds a dialog with one stacked page per category and carries values between the preference
 * store and the controls of four helper objects. Open loads the store, keeps an XML snapshot of it
 * and then fills the controls; ChooseCategory prepares a page as it is shown. OkClick checks,
 * stores and saves in that order, and reject reads the snapshot back when a save has failed. Open
 * must therefore run after construction and before exec, as RunPreferences does.
 */
#include "settings/Screens/TFPreferences.h"

#include "board/TFZELDespatch.h"
#include "jobs/ServAreaFiles.h"
#include "jobs/TJobListHandler.h"
#include "link/SettingsServices.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "settings/Screens/PreferenceAreaPages.h"
#include "settings/Screens/PreferenceFieldPages.h"
#include "settings/Screens/PreferenceFilePages.h"
#include "settings/Screens/PreferenceListPages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

TFPreferences *FPreferences = nullptr;

namespace {

// Index into Categories() counted from 0: row 12 is "Driver Late Job Queries", whose page shows a
// different title from its list entry.
constexpr int ReminderPage = 12;

}

// The position of a name is its page number. ListBox1 rows, the stacked pages and the numbers
// given to BuildPage and PreparePage all rely on it, so inserting or moving a name shifts them
// together and ReminderPage must follow.
const QStringList &TFPreferences::Categories()
{
    static const QStringList names{
        QStringLiteral("General Behaviour"),       QStringLiteral("Vehicle Identification"),
        QStringLiteral("Job Times"),               QStringLiteral("Queries"),
        QStringLiteral("Job List Displays"),       QStringLiteral("General Preferences"),
        QStringLiteral("Service Areas"),           QStringLiteral("Radio Channels"),
        QStringLiteral("Manifest Generation"),     QStringLiteral("Highlighted Services"),
        QStringLiteral("Highlighted Vehicles"),    QStringLiteral("Highlighted Notes"),
        QStringLiteral("Driver Late Job Queries"), QStringLiteral("Available Drivers"),
        QStringLiteral("Canned Messages"),         QStringLiteral("Auto Query Services"),
        QStringLiteral("Late Jobs Setup"),         QStringLiteral("Administrator Users"),
        QStringLiteral("SMS Job Format")};
    return names;
}

TFPreferences::TFPreferences(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(819, 845);
    fields = new PreferenceFieldPages(this);
    lists = new PreferenceListPages(this);
    areas = new PreferenceAreaPages(this);
    files = new PreferenceFilePages(this);

    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Preference Category"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->addItems(Categories());
    ListBox1->setFixedWidth(185);
    left->addWidget(ListBox1, 1);
    root->addLayout(left);

    auto *right = new QVBoxLayout;
    pages = new QStackedWidget(this);
    for (int page = 0; page < Categories().size(); ++page)
        pages->addWidget(BuildPage(page));
    right->addWidget(pages, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    platform::NameFinishingButton(btnOk);
    for (QPushButton *b : {btnCancel, btnOk}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    right->addLayout(bottom);
    root->addLayout(right, 1);

    // Connected once the pages and helpers exist, since ChooseCategory uses them straight away.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFPreferences::ChooseCategory);
    connect(btnCancel, &QPushButton::clicked, this, &TFPreferences::reject);
    connect(btnOk, &QPushButton::clicked, this, &TFPreferences::OkClick);

    FPreferences = this;
}

TFPreferences::~TFPreferences()
{
    // A window built later takes the pointer over, so only the window it still names may clear it.
    if (FPreferences == this)
        FPreferences = nullptr;
}

// Takes the first widget a helper offers: a null answer passes the page on to the next one. The
// field helper is asked only for pages HasFields claims.
QWidget *TFPreferences::BuildPage(int page)
{
    QWidget *content = nullptr;
    if (PreferenceFieldPages::HasFields(page))
        content = fields->BuildPage(page, this);
    if (!content)
        content = lists->BuildPage(page, this);
    if (!content)
        content = areas->BuildPage(page, this);
    if (!content)
        content = files->BuildPage(page, this);

    auto *page_ = new QWidget(this);
    auto *v = new QVBoxLayout(page_);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(page == ReminderPage ? QStringLiteral("Driver Reminders") : Categories()[page], page_);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    v->addWidget(title);
    auto *scroll = new QScrollArea(page_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    v->addWidget(scroll, 1);
    return page_;
}

bool TFPreferences::LoadAutoQuery()
{
    return files->LoadAutoQuery();
}

bool TFPreferences::SaveAutoQuery()
{
    return files->SaveAutoQuery();
}

bool TFPreferences::Open()
{
    {
        // Without the blocker, selecting row 0 could run ChooseCategory and prepare a page before
        // the preferences are loaded.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(0);
    }
    pages->setCurrentIndex(0);
    files->pickup.message->clear();
    files->drop.message->clear();
    files->remindersChanged = false;
    files->dRemind.clear();

    bool autoQueryAsked = false;
    auto load = settingsServices().LoadAutoQuery;
    // The hook is replaced during LoadPreferences to learn whether loading got as far as the
    // auto-query file. It refers to a local variable, so the old hook must be back in place before
    // Open returns.
    settingsServices().LoadAutoQuery = [&autoQueryAsked, load] {
        autoQueryAsked = true;
        return load ? load() : true;
    };
    const bool loaded = LoadPreferences();
    settingsServices().LoadAutoQuery = load;
    // A failed load stops the opening only if the auto-query file was never asked for. If it was,
    // the window still opens and the warning further down names what was not read.
    if (!loaded && !autoQueryAsked) {
        platform::Dialogs::error(QStringLiteral("The preferences could not be read from the server, so they cannot be "
                                                "changed now.\r%1").arg(PreferencesError()));
        return false;
    }
    // Emptied first because document_element() returns the first root: after a second opening, an
    // old "zel" node would otherwise be the one reject restores.
    m_snapshot.reset();
    WritePreferences(m_snapshot.append_child("zel"));

    fields->ShowValues();
    lists->ShowValues();
    areas->ShowValues();
    files->pickup.code->clear();
    files->drop.code->clear();
    files->LoadReminders();

    QStringList unread;
    if (!files->autoQueryLoaded)
        unread << NotLoadedMessage(QStringLiteral("autoquery.xml"));
    if (!files->remindersLoaded)
        unread << NotLoadedMessage(QStringLiteral("driverReminders.xml"));
    if (!unread.isEmpty())
        platform::Dialogs::warning(unread.join(u'\r'));
    return true;
}

int TFPreferences::shownPage() const
{
    return pages->currentIndex();
}

void TFPreferences::ChooseCategory(int index)
{
    // The list reports row -1 when nothing is current, and that ends here.
    if (index < 0 || index >= pages->count())
        return;
    pages->setCurrentIndex(index);
    fields->PreparePage(index);
    lists->PreparePage(index);
    areas->PreparePage(index);
    files->PreparePage(index);
}

void TFPreferences::OkClick()
{
    QWidget *field = nullptr;
    // The field check and SavePending both come before the first StoreValues, so a refusal by
    // either keeps the controls' values out of the store.
    const QString problem = fields->Problem(&field);
    if (!problem.isEmpty()) {
        platform::Dialogs::error(problem);
        // Finds the page by ancestry and switches through ListBox1, so the list and the page stay
        // in step. Focus comes afterwards, as a field on a hidden page cannot show it.
        for (int page = 0; field && page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(field))
                ListBox1->setCurrentRow(page);
        if (field)
            field->setFocus();
        return;
    }
    if (!lists->SavePending(shownPage()))
        return;
    fields->StoreValues();
    lists->StoreValues();
    areas->StoreValues();
    if (!SavePreferences()) {
        // The new values are already in the store at this point, so the flag tells reject to undo
        // them. Pressing Ok again repeats the whole sequence, and a successful save clears it.
        m_saveFailed = true;
        // Without a reason its missing answer was said already: not as failed too.
        if (!PreferencesError().isEmpty())
            platform::Dialogs::error(QStringLiteral("The preferences could not be saved.\r%1").arg(PreferencesError()));
        return;
    }
    m_saveFailed = false;
    if (jlHandler)
        jlHandler->ReserviceJobs();
    if (FZELDespatch)
        FZELDespatch->RefreshFrames();
    if (PrefDriverRanks)
        LoadRanks();
    files->SaveReminders();
    accept();
}

// QDialog also sends Escape and the window's close button here, so they undo a failed save just as
// Cancel does.
void TFPreferences::reject()
{
    // After a save the server refused, the console goes back to what it holds.
    if (m_saveFailed) {
        ReadPreferences(m_snapshot.document_element());
        if (FZELDespatch)
            FZELDespatch->RefreshFrames();
        m_saveFailed = false;
    }
    QDialog::reject();
}

void RunPreferences()
{
    QWidget *parent = FZELDespatch ? static_cast<QWidget *>(FZELDespatch) : QApplication::activeWindow();
    // Lives on the stack, so the destructor clears FPreferences on both ways out.
    TFPreferences window(parent);
    if (!window.Open())
        return;
    window.exec();
}
