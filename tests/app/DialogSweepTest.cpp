// Every window and dialog the console opens, opened as a despatcher opens
// them on the development site's board at 1366 × 768: each shows its texts
// whole at the size it opens at (its title, labels, buttons, headings and
// cells), Tab leaves every box that can be typed in without typing a tab
// into it, Enter does what the table of forms says it does there, a box that takes no typing looks it and a click on it leaves
// what is typed next in no box, a dialog names the button that finishes it,
// and a dialog closes on Escape, asking first only when it holds work.
#include "BoardSiteFixture.h"

#include "board/FormEscape.h"
#include "board/Frames/TFrameHMenu.h"
#include "devserver/DevicePeer.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobs/TJobListHandler.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/ClosedBoxes.h"
#include "platform/DefaultButton.h"
#include "platform/Registry.h"
#include "settings/Screens/TFDespatchCalendar.h"
#include "support/BoxLook.h"
#include "support/FormEnter.h"
#include "support/Hand.h"
#include "support/ScreenOfItsOwn.h"
#include "support/ShownWindows.h"
#include "support/TextsShownWhole.h"
#include "worklists/LateMonitor.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

using corvane::test::ButtonText;
using corvane::test::dialogs;
using corvane::test::FindAction;
using corvane::test::TypingBoxes;
using corvane::test::waitFor;

QString BoxText(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->toPlainText();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->text();
    return {};
}

// The lists of the window that show rows.
QList<QAbstractItemView *> Lists(QWidget *window)
{
    QList<QAbstractItemView *> lists;
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
        if (v->window() == window->window() && v->isVisible() && v->model() && v->model()->rowCount() > 0
            && !qobject_cast<QHeaderView *>(v))
            lists << v;
    return lists;
}

// A button of a date box's calendar: its month and year choosers, not the window's.
bool InCalendar(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QCalendarWidget *>(w))
            return true;
    return false;
}

// A button that takes something away, which asks only a question: what
// the buttons after it open needs what it would take.
bool Removes(const QString &text)
{
    return text.startsWith(QLatin1String("Del")) || text.startsWith(QLatin1String("Deallocate"));
}

bool Holds(const QWidget *box, const QWidget *focus)
{
    return focus && (focus == box || box->isAncestorOf(focus));
}

// The captions of the window's push buttons, the default one marked.
QString ButtonCaptions(QWidget *window)
{
    QStringList captions;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->window() == window)
            captions << ButtonText(b) + (b->isDefault() ? QStringLiteral(" (default)") : QString());
    return captions.join(QStringLiteral(", "));
}

// The boxes of the window that take no typing now, as shown: not one a
// panel closed to nothing holds (the queries' message preview).
QList<QWidget *> ClosedBoxesOf(QWidget *window)
{
    QList<QWidget *> boxes;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && w->isVisible() && !w->visibleRegion().isEmpty() && platform::IsClosedBox(w))
            boxes << w;
    return boxes;
}

// What every box of the window holds.
QStringList BoxTexts(QWidget *window)
{
    QStringList texts;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window
            && (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)))
            texts << corvane::test::Named(w) + QStringLiteral(": ") + BoxText(w);
    return texts;
}

class DialogSweepTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    // The board on a laptop's screen; false when the test ran in a process
    // of its own that has one, and has nothing left to do here.
    bool openBoard()
    {
        if (!corvane::test::OnScreenOfSize(QSize(1366, 768)))
            return false;
        started = true;
        // Device Access lists the site's own devices.
        httpServices = true;
        EXPECT_TRUE(startBoardSite()) << siteError.toStdString();
        if (site.devices())
            BrelvinKey().writeString(QStringLiteral("DeviceServiceURL"), site.devices()->url());
        EXPECT_TRUE(showBoard(1366, 744));
        heading = qobject_cast<TFrameHMenu *>(frameHMenu.data());
        TLateJobThread::setDelays(0, 20);
        return heading != nullptr;
    }
    void TearDown() override
    {
        if (!started)
            return;
        expectEnterTried();
        stopBoardSite();
        TLateJobThread::resetDelays();
    }

    static QSet<QWidget *> windowsNow() { return corvane::test::ShownWindows(); }

    // Tab in each box the window takes typing in moves on, and types no tab.
    void tabsOn(QWidget *window, const QString &where)
    {
        for (QWidget *box : TypingBoxes(window)) {
            const QPointer<QWidget> alive(box);
            if (!box->isVisible() || !box->isEnabled())
                continue;
            box->setFocus(Qt::TabFocusReason);
            if (!Holds(box, window->focusWidget()))
                continue;
            const QString before = BoxText(box);
            // A box may keep the keyboard when it refuses what it holds, in words.
            const size_t boxes = dialogs().shown().size();
            // A date or time box's Tab goes from part to part first, then on.
            auto *dated = qobject_cast<QDateTimeEdit *>(box);
            if (dated)
                dated->setCurrentSectionIndex(0);
            for (int part = 0; part < (dated ? dated->sectionCount() : 1); ++part) {
                QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                if (!alive || !window->isVisible())
                    return;
                if (!Holds(box, window->focusWidget()))
                    break;
            }
            const bool refused = dialogs().shown().size() > boxes;
            EXPECT_TRUE(refused || !Holds(box, window->focusWidget()))
                << where.toStdString() << ": Tab stays in " << corvane::test::Named(box).toStdString();
            EXPECT_EQ(BoxText(box).count(QLatin1Char('\t')), before.count(QLatin1Char('\t')))
                << where.toStdString() << ": Tab typed into " << corvane::test::Named(box).toStdString();
        }
    }

    // The keys do in every form what its description says.
    void enterAsItsFormSays(QWidget *window, const QString &where)
    {
        corvane::test::EnterTried met;
        const QString form =
            corvane::test::ExpectEnterAsItsFormSays(window, where, site.server(), [this] { return quiet(); }, &met);
        if (!form.isEmpty())
            enterChecked[form].add(met);
    }

    // Every form of the table this sweep is to reach had its Enter tried,
    // and every form tried met what its row speaks of.
    void expectEnterTried() const
    {
        const std::string me = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (const auto &[form, sweep] : corvane::test::FormsTheBoardSweepTries()) {
            const auto tried = enterChecked.constFind(QString::fromStdString(form));
            EXPECT_TRUE(sweep != me || tried != enterChecked.constEnd())
                << "Enter was not tried in " << form << "; it was in "
                << QStringList(enterChecked.keys()).join(QStringLiteral(", ")).toStdString();
            if (sweep == me && tried != enterChecked.constEnd())
                for (const corvane::test::formkeys::Form &keys : corvane::test::formkeys::Forms())
                    if (form == keys.form)
                        corvane::test::ExpectEveryFieldOfTheRowMet(keys, *tried);
        }
    }

    // A box that takes no typing is drawn closed, and a click on it leaves
    // the keyboard in no box: "1030" typed then changes nothing. A box the
    // despatcher was in may refuse what it holds as the click leaves it, and
    // keep the keyboard: said in words, that is no key gone astray.
    void closedBoxesRefuseKeys(QWidget *window, const QString &where)
    {
        const QPointer<QWidget> alive(window);
        for (const QPointer<QWidget> box : ClosedBoxesOf(window)) {
            if (!alive || !window->isVisible() || !box || !box->isVisible())
                return;
            const std::string named = (where + QStringLiteral(": ") + corvane::test::Named(box)).toStdString();
            EXPECT_TRUE(corvane::test::DrawnClosed(box))
                << named << " takes no typing but is drawn on " << corvane::test::DrawnBackground(box).name().toStdString();
            const size_t said = dialogs().shown().size();
            press(where + QStringLiteral(" > a click on ") + corvane::test::Named(box), [box] {
                corvane::test::Hand hand(box);
                hand.click(box, box->rect().center());
            });
            if (!alive || !window->isVisible() || !box || dialogs().shown().size() > said)
                continue;
            QWidget *focus = window->focusWidget();
            EXPECT_FALSE(focus && TypingBoxes(window).contains(focus))
                << named << ": the click left the keyboard in " << corvane::test::Named(focus).toStdString();
            const QStringList before = BoxTexts(window);
            for (const char key : {'1', '0', '3', '0'})
                QTest::keyClick(window->windowHandle(), key);
            if (alive && window->isVisible()) {
                EXPECT_EQ(BoxTexts(window), before) << named << ": typed after a click on it";
            }
        }
    }

    // Escape in a dialog closes it. What the sweep did in it (Tab through
    // its boxes, a row chosen in each list) is no work of the despatcher's:
    // it closes without asking. Its buttons pressed (Add, Move Up, Select
    // All) may have edited its lists, which is work: it may ask. Asked, Yes
    // closes it.
    void escapeCloses(QWidget *dialog, const QString &where, bool buttonsPressed = false)
    {
        const QPointer<QWidget> alive(dialog);
        chooseFirstRows(dialog, where);
        if (!alive || !dialog->isVisible())
            return;
        QWidget *at = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        bool asked = false;
        const auto was = dialogs().whileOpen;
        dialogs().whileOpen = [&](const platform::DialogRecord &box) {
            if (box.text == formescape::CloseQuestion()) {
                asked = true;
                dialogs().queueAnswer(platform::DialogAnswer::Yes);
            }
            if (was)
                was(box);
        };
        QTest::keyClick(at, Qt::Key_Escape);
        dialogs().whileOpen = was;
        EXPECT_TRUE(!alive || !alive->isVisible()) << where.toStdString() << ": Escape leaves it open";
        EXPECT_FALSE(asked && !buttonsPressed) << where.toStdString() << ": Escape asks of nothing typed";
    }

    // Each page of the window as a hand turns to it, its tabs or its list of
    // pages: its texts whole, and Tab moving on in it.
    void pagesShown(QWidget *window, const QString &where)
    {
        const auto check = [&](const QString &page) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList cut = corvane::test::TextsCut(window);
            if (!cutPending.contains(window->windowTitle())) {
                EXPECT_TRUE(cut.isEmpty()) << (where + page).toStdString() << " cuts:\n  "
                                           << cut.join(QStringLiteral("\n  ")).toStdString();
            }
            tabsOn(window, where + page);
            closedBoxesRefuseKeys(window, where + page);
        };
        check(QString());
        const QPointer<QWidget> alive(window);
        for (QStackedWidget *pages : window->findChildren<QStackedWidget *>()) {
            if (!alive || !window->isVisible())
                return;
            if (pages->window() != window || !pages->isVisible() || pages->count() < 2)
                continue;
            const QPointer<QStackedWidget> still(pages);
            const int was = pages->currentIndex();
            for (int i = 0; i < pages->count() && still && alive && window->isVisible(); ++i) {
                if (i == was)
                    continue;
                auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget());
                if (tabs)
                    tabs->setCurrentIndex(i);
                else
                    pages->setCurrentIndex(i);
                check(QStringLiteral(", page %1").arg(tabs ? tabs->tabText(i) : QString::number(i + 1)));
            }
            if (still && alive) {
                if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
                    tabs->setCurrentIndex(was);
                else
                    pages->setCurrentIndex(was);
            }
        }
    }

    // The checks of one window, once: its texts as it opened, Tab, and
    // Escape for a dialog (which closes it) unless it is to be pressed first.
    void sweep(QWidget *window, const QString &path, bool escape = true)
    {
        if (swept.contains(window))
            return;
        swept.insert(window);
        // Another window may be made where this one was.
        QObject::connect(window, &QObject::destroyed, window, [this, window] { swept.remove(window); });
        const QString where = path + QStringLiteral(" > \"") + window->windowTitle() + QLatin1Char('"');
        titles << window->windowTitle();
        QCoreApplication::processEvents();
        // Texts set as it settled laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        pagesShown(window, where);
        enterAsItsFormSays(window, where);
        if (qobject_cast<QDialog *>(window) && !qobject_cast<QMessageBox *>(window) && window->isVisible()) {
            EXPECT_TRUE(platform::NamesFinishingButton(window))
                << where.toStdString() << " names no button that finishes it, nor that none does (its buttons: "
                << ButtonCaptions(window).toStdString() << ")";
        }
        if (escape && window->isVisible() && qobject_cast<QDialog *>(window))
            escapeCloses(window, where);
    }

    // Does what act does, sweeping and closing every modal dialog, box, menu
    // and window that comes up.
    void press(const QString &what, const std::function<void()> &act)
    {
        const QSet<QWidget *> before = windowsNow();
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = corvane::test::ModalUp();
            if (!modal || inSweep.contains(modal))
                return;
            inSweep.insert(modal);
            const QPointer<QWidget> alive(modal);
            const bool inside = pressInside.contains(modal->windowTitle());
            sweep(modal, what, !inside);
            if (inside && alive && modal->isVisible()) {
                pressEveryButton(modal, what + QStringLiteral(" > ") + modal->windowTitle());
                if (alive && modal->isVisible())
                    escapeCloses(modal, what + QStringLiteral(" > ") + modal->windowTitle(), true);
            }
            if (alive && modal->isVisible())
                modal->close();
            inSweep.remove(modal);
        });
        watch.start();
        act();
        watch.stop();
        for (QWidget *w : windowsNow())
            if (!before.contains(w)) {
                sweep(w, what);
                if (w->isVisible())
                    w->close();
            }
        QCoreApplication::processEvents();
    }

    // A row chosen in each list that has none, as a hand would before a
    // button acts on it.
    void chooseFirstRows(QWidget *opener, const QString &name)
    {
        for (QAbstractItemView *v : Lists(opener)) {
            if (v->selectionModel() && v->selectionModel()->hasSelection())
                continue;
            const QRect first = v->visualRect(v->model()->index(0, 0));
            if (first.isValid())
                press(name + QStringLiteral(" > the first row"),
                      [v, first] { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, first.center()); });
        }
    }

    // Presses every button of the window but those that close it, and the
    // actions of the menus its buttons drop.
    void pressEveryButton(QWidget *opener, const QString &name, const std::function<void(QWidget *)> &ready = {})
    {
        ASSERT_TRUE(opener) << name.toStdString();
        // Lists filled as the window opens have their rows: what it asked
        // the server for has come.
        EXPECT_TRUE(quiet() && settled()) << name.toStdString() << ": what it asked for as it opened never came";
        const QPointer<QWidget> alive(opener);
        if (ready)
            press(name + QStringLiteral(" > made ready"), [&] { ready(opener); });
        const QStringList closers{QStringLiteral("Close"), QStringLiteral("Cancel"), QStringLiteral("Done"),
                                  QStringLiteral("Exit"), QStringLiteral("Ok"), QStringLiteral("OK")};
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : opener->findChildren<QAbstractButton *>())
            if (b->window() == opener->window() && (qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b))
                && !InCalendar(b))
                buttons << b;
        for (const QPointer<QAbstractButton> &b : buttons) {
            if (alive)
                chooseFirstRows(opener, name);
            if (alive && ready)
                press(name + QStringLiteral(" > made ready"), [&] { ready(opener); });
            if (!alive || !b || !b->isVisible() || !b->isEnabled() || closers.contains(ButtonText(b))
                || Removes(ButtonText(b)) || pressed.contains(b))
                continue;
            pressed.insert(b);
            const QString what = name + QStringLiteral(" > ") + ButtonText(b);
            if (QMenu *menu = corvane::test::DroppedMenu(b)) {
                for (QAction *a : corvane::test::ActingItems(menu))
                    press(what + QStringLiteral(" > ") + a->text().remove(QLatin1Char('&')), [a] { a->trigger(); });
                continue;
            }
            press(what, [b] {
                if (b)
                    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            });
        }
    }

    // Opens a window that is not modal, sweeps it, presses its buttons and
    // closes it: a dialog by its Escape.
    void walk(const QString &title, const std::function<void()> &open,
              const std::function<void(QWidget *)> &prepare = {})
    {
        SCOPED_TRACE(title.toStdString());
        open();
        QWidget *w = nullptr;
        // A window of its own that stays made is brought up again.
        waitFor([&] { return (w = corvane::test::ShownWindow(title)) != nullptr; });
        ASSERT_TRUE(w) << title.toStdString() << " did not open";
        const QPointer<QWidget> alive(w);
        inSweep.insert(w);
        sweep(w, title, false);
        // Its buttons as it opens, then those a page of its own made ready shows.
        if (alive)
            pressEveryButton(w, title);
        if (alive && prepare)
            pressEveryButton(w, title, prepare);
        // What its buttons brought, whole too.
        if (alive && w->isVisible() && !cutPending.contains(title)) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList cut = corvane::test::TextsCut(w);
            EXPECT_TRUE(cut.isEmpty()) << title.toStdString() << " once used, cuts:\n  "
                                       << cut.join(QStringLiteral("\n  ")).toStdString();
        }
        if (alive && w->isVisible() && qobject_cast<QDialog *>(w))
            escapeCloses(w, title, true);
        if (alive && w->isVisible())
            w->close();
        inSweep.remove(w);
        pressed.clear();
        QCoreApplication::processEvents();
    }

    std::function<void()> fromTools(const char *action)
    {
        return [this, action] {
            QAction *a = FindAction(heading->ToolsPopupMenu, QString::fromLatin1(action));
            ASSERT_TRUE(a) << action;
            // What the site leaves off (the calendar until its days are read) is swept all the same.
            a->setEnabled(true);
            a->trigger();
        };
    }
    std::function<void()> fromShowWindow(const char *action)
    {
        return [this, action] {
            QAction *a = FindAction(heading->RunWindowsMenu, QString::fromLatin1(action));
            ASSERT_TRUE(a) << action;
            a->trigger();
        };
    }
    std::function<void()> click(QAbstractButton *b)
    {
        return [b] { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); };
    }

    // Each of the titles was among the windows swept.
    void expectSwept(std::initializer_list<const char *> expected) const
    {
        for (const char *title : expected)
            EXPECT_TRUE(titles.contains(QLatin1String(title)))
                << title << " was not swept; swept: " << titles.join(QStringLiteral(", ")).toStdString();
    }

    bool started = false;
    TFrameHMenu *heading = nullptr;
    QSet<QWidget *> swept;
    QSet<QWidget *> inSweep;
    QSet<QAbstractButton *> pressed;
    QStringList titles;
    // The forms whose Enter was tried, by class, with what was met.
    QHash<QString, corvane::test::EnterTried> enterChecked;
    // Modal windows whose buttons are pressed too, for the dialogs they open.
    QStringList pressInside{QStringLiteral("Channel Selection"), QStringLiteral("Device Access"), QStringLiteral("Preferences"),
                            QStringLiteral("Despatch Calendar"), QStringLiteral("Manifest Billing"),
                            QStringLiteral("Manifest History")};
    // Windows whose texts are still to be fitted: swept for Tab and Escape only.
    // Set Time: its "Break Mins" heading is a few pixels short of its text.
    QStringList cutPending{QStringLiteral("Geo Fence Setup"), QStringLiteral("Recommend Job"),
                           QStringLiteral("Drivers Stop Sequence"), QStringLiteral("Set Time")};
};

// The heading bar's buttons and the Tools menu's windows, and the dialogs
// the buttons of its modal windows open.
TEST_F(DialogSweepTest, TheHeadingAndToolsWindows)
{
    if (!openBoard())
        return;
    // A channel not worked that asks its password when ticked.
    PrefChannels[0].passwd = QStringLiteral("night");
    __global_channels[0] = false;
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{heading->btnBook, heading->Button3, heading->Button1})
        press(ButtonText(b), click(b));
    for (const char *action :
         {"Manifest History", "Manifest Billing", "Generate a specific permanent", "Generate for a specific date",
          "Check Driver Times", "Driver Devices", "Pricing Summary", "Manually Upload Signatures", "Last Allocated Jobs",
          "Recommendation", "Late Jobs", "Calendar", "Geofence Report", "Set Advance Time", "Define Geofences"})
        press(QString::fromLatin1(action), fromTools(action));
    // A day of the calendar double-clicked.
    press(QStringLiteral("Calendar > a day"), [] { ShowCalOptions(QDate::currentDate()); });
    expectSwept({"Customer Search", "Channel Selection", "Password Required", "Preferences", "Device Access",
                 "Despatch Calendar", "Diary Entry", "Manifest Billing", "Create Docket", "Set advance time"});
}

// The windows of their own and what their buttons open.
TEST_F(DialogSweepTest, TheBuildersAndWindowsOfTheirOwn)
{
    if (!openBoard())
        return;
    walk(QStringLiteral("Despatcher Check List"), fromTools("Despatcher Check List"));
    // A manifest chosen on the page of the manifests being built.
    walk(QStringLiteral("Manifest Builder"), fromTools("Manifest Build"), [](QWidget *w) {
        auto *builder = qobject_cast<TFManifestBuilder *>(w);
        ASSERT_TRUE(builder);
        if (!builder->btnNewManifest->isVisible())
            QTest::mouseClick(builder->btnNew, Qt::LeftButton);
        ASSERT_GT(builder->ComboBox1->count(), 0);
        if (builder->ComboBox1->currentIndex() < 0)
            builder->ComboBox1->setCurrentIndex(builder->ComboBox1->count() - 1);
    });
    walk(QStringLiteral("Run Sheet Builder"), fromTools("Run sheets"));
    walk(QStringLiteral("Search for a Job In Despatch"), click(heading->Button4));
    walk(QStringLiteral("Driver Modifications"), fromTools("Driver Modifications"));
    walk(QStringLiteral("Driver Hours"), fromTools("Driver Hours"));
    expectSwept({"New Manifest", "Modify Manifest", "New Manifest Stop", "Allocate Manifest to Driver",
                 "Manifest Job Filter", "Run Sheet Search", "Despatcher Check List"});
}

// A window's load put off until just after it shows is waited for before
// the sweep's first key, so that it is no key's: Driver Modifications asks
// for its list half a second after it opens.
TEST_F(DialogSweepTest, WaitsForAWindowsPutOffLoadBeforeItsKeys)
{
    if (!openBoard())
        return;
    const QString title = QStringLiteral("Driver Modifications");
    const qsizetype mark = site.server().received().size();
    fromTools("Driver Modifications")();
    QWidget *w = nullptr;
    ASSERT_TRUE(waitFor([&] { return (w = corvane::test::ShownWindow(title)) != nullptr; }));
    enterAsItsFormSays(w, title);
    const QStringList sent = corvane::test::RequestsSince(site.server(), mark);
    EXPECT_TRUE(sent.contains(QStringLiteral("zelpisam/drivmods search")))
        << "the sweep ended before the window asked for its list; sent: "
        << sent.join(QStringLiteral(", ")).toStdString();
    w->close();
}

// What the job details' buttons open for a job on the board.
TEST_F(DialogSweepTest, TheJobsDialogs)
{
    if (!openBoard())
        return;
    auto *details = window->findChild<TframeJobDetails *>();
    ASSERT_TRUE(details);
    const TListJob *allocated = nullptr;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (!allocated && j.drno > 0 && !j.time_c.isValid())
            allocated = &j;
    });
    ASSERT_TRUE(allocated);
    // Its times too.
    PrefTimeMods = true;
    details->ShowJob(allocated->book, allocated->bday, allocated->sa, QString(), true, true, false, false);
    ASSERT_TRUE(waitFor([&] { return !details->zelpbusy && details->currentBook == allocated->book; }));
    pressEveryButton(details, QStringLiteral("Job Details"));
    expectSwept({"Send SMS", "Queries For Job", "Modify Job Details", "Cancel Job", "Note Maintenance", "Set Time"});
}

// The queries and a job's details in windows of their own, and what a
// double click on a query opens.
TEST_F(DialogSweepTest, TheQueriesAndJobDetailsWindows)
{
    if (!openBoard())
        return;
    press(QStringLiteral("Job Details"), fromShowWindow("Job Details"));
    const auto once = std::make_shared<bool>(false);
    walk(QStringLiteral("Queries"), fromShowWindow("Queries"), [once](QWidget *w) {
        if (std::exchange(*once, true))
            return;
        QAbstractItemView *grid = Lists(w).value(0);
        ASSERT_TRUE(grid);
        // A double click as the mouse gives it: its first press chooses the row.
        const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    });
    expectSwept({"Job Details", "Queries", "Query Handler"});
}

// A driver's details and the messaging windows they open.
TEST_F(DialogSweepTest, TheDriversDialogs)
{
    if (!openBoard())
        return;
    auto *drivers = window->findChild<DriverButtonBoard *>();
    ASSERT_TRUE(drivers);
    walk(QStringLiteral("Driver Details"), [drivers] {
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(drivers, Qt::LeftButton, {}, drivers->buttonRect(0).center());
    });
    expectSwept({"Message Driver", "Drivers Full Details"});
}

}

namespace {

// Every question whose Yes (or OK) deletes, un-allocates, generates or moves
// work the server already holds keeps its own buttons and has the safe one
// ready (No, or Cancel): answered as Return or Space answers it, nothing goes
// to the server.
class DestructiveQuestionsTest : public DialogSweepTest {};

TEST_F(DestructiveQuestionsTest, HaveNoReadyAndTheirReturnSendsNothing)
{
    if (!openBoard())
        return;
    const struct {
        const char *tools;   // the Tools menu's item that opens the window
        const char *title;   // a window of its own; else it is modal
        QStringList presses; // the buttons pressed in it, in turn
        const char *command; // what a Yes would send
        platform::DialogButtons buttons;
        platform::DialogAnswer safe;
    } cases[] = {
        {"Set Advance Time", nullptr, {QStringLiteral("Select All"), QStringLiteral("Set")}, "setreqtime",
         platform::DialogButtons::OkCancel, platform::DialogAnswer::Cancel},
        {"Generate for a specific date", nullptr, {QStringLiteral("Generate")}, "genpermanent",
         platform::DialogButtons::YesNo, platform::DialogAnswer::No},
    };
    // A row chosen in each list, as the lists the choices fill come, then the buttons.
    const auto pressIn = [this](QWidget *window, const QString &where, const QStringList &presses) {
        const QPointer<QWidget> alive(window);
        EXPECT_TRUE(quiet() && settled()) << where.toStdString() << ": what it asked for as it opened never came";
        for (const QString &caption : presses) {
            for (int round = 0; round < 3 && alive; ++round) {
                chooseFirstRows(window, where);
                QCoreApplication::processEvents();
            }
            if (!alive)
                return;
            QAbstractButton *button = nullptr;
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                if (ButtonText(b) == caption && b->isVisible())
                    button = b;
            ASSERT_TRUE(button) << caption.toStdString();
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        if (alive)
            window->close();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tools);
        const QString where = QString::fromLatin1(c.tools);
        dialogs().clear();
        const qsizetype mark = site.server().received().size();
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = corvane::test::ModalUp();
            if (!modal || qobject_cast<QMessageBox *>(modal))
                return;
            watch.stop();
            pressIn(modal, where, c.presses);
        });
        if (!c.title)
            watch.start();
        fromTools(c.tools)();
        watch.stop();
        if (c.title) {
            QWidget *w = nullptr;
            ASSERT_TRUE(waitFor([&] { return (w = corvane::test::ShownWindow(QString::fromLatin1(c.title))); }));
            pressIn(w, where, c.presses);
        }
        bool asked = false;
        for (const platform::DialogRecord &shown : dialogs().shown())
            if (shown.buttons != platform::DialogButtons::Ok) {
                asked = true;
                EXPECT_EQ(shown.buttons, c.buttons) << shown.text.toStdString();
                EXPECT_EQ(shown.defaultButton, c.safe) << shown.text.toStdString();
            }
        EXPECT_TRUE(asked) << "shown: " << dialogs().shownTexts().join(QStringLiteral(" | ")).toStdString();
        for (const devserver::Received &r : site.server().received().mid(mark))
            EXPECT_NE(r.command.toLower(), QString::fromLatin1(c.command).toLower());
    }
}

}
