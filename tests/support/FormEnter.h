#pragma once

// Enter tried in a form as a hand types it, against what the table of forms
// (platform/EnterKey.h) says Enter does there.

#include "devserver/DevServer.h"
#include "platform/CellKeys.h"
#include "platform/DefaultButton.h"
#include "platform/EnterKey.h"
#include "platform/RefusedBoxes.h"
#include "support/ShownWindows.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

// The boxes of the window that can be typed in, as Tab reaches them: a spin
// box or a combo box for the line inside it.
inline QList<QWidget *> TypingBoxes(QWidget *window, bool editableLists = false)
{
    QList<QWidget *> boxes;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            if (!line->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                && !qobject_cast<QComboBox *>(w->parentWidget()))
                boxes << w;
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            if (!plain->isReadOnly())
                boxes << w;
        } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
            if (!rich->isReadOnly())
                boxes << w;
        } else if (qobject_cast<QAbstractSpinBox *>(w)) {
            boxes << w;
        } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && editableLists && combo->isEditable()) {
            boxes << w;
        }
    }
    return boxes;
}

// Return in the first cell of the form's grid that can be typed into ends
// the cell's edit and moves the keyboard on from the grid to the next
// control: the form stays and no button is pressed. False when no cell of
// the form takes typing.
inline bool expectEnterMovesOnFromACell(QWidget *window, const QString &where);

// What a control that holds the keyboard is, for what its form's row says
// Enter does there.
enum class EnterControl { Button, TextBox, Box, Grid, Other };

inline EnterControl EnterControlOf(const QWidget *w)
{
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w))
        return EnterControl::Button;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->isReadOnly() ? EnterControl::Other : EnterControl::TextBox;
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->isReadOnly() ? EnterControl::Other : EnterControl::TextBox;
    if (qobject_cast<const QAbstractItemView *>(w))
        return EnterControl::Grid;
    if (const auto *list = qobject_cast<const QComboBox *>(w))
        return list->isEditable() ? EnterControl::Box : EnterControl::Other;
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return EnterControl::Box;
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return line->isReadOnly() ? EnterControl::Other : EnterControl::Box;
    return EnterControl::Other;
}

// A web page's keys are the page's own (a map's, a job's details).
inline bool OnAWebPage(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    return false;
}

// The controls of the window that can hold the keyboard, once each, in the
// order Tab takes them: a spin or drop-down box rather than the line within
// it, not a cell being typed into (tried by its grid's rule), nor a web page.
inline QList<QWidget *> KeyboardControls(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (controls.contains(w))
            break;
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus
            || platform::GridTypedInto(w) || qobject_cast<QAbstractSpinBox *>(w->parentWidget())
            || qobject_cast<QComboBox *>(w->parentWidget()) || OnAWebPage(w))
            continue;
        controls << w;
    }
    return controls;
}

// The presses of a window's buttons while Enter is tried: each press is
// noted, and the click it would make held back (its release and click go
// unheard, a checkable button keeps its state), so that trying Enter on a
// button or on what presses one sends and closes nothing.
class ButtonPresses {
public:
    explicit ButtonPresses(QWidget *window)
    {
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (b->window() != window)
                continue;
            m_buttons.push_back({b, b->signalsBlocked(), b->isChecked()});
            m_spies << QObject::connect(b, &QAbstractButton::pressed, b, [this, b] {
                pressed << ButtonText(b);
                b->blockSignals(true);
            });
        }
    }
    ~ButtonPresses()
    {
        for (const QMetaObject::Connection &c : m_spies)
            QObject::disconnect(c);
        for (const Held &h : m_buttons)
            if (h.button) {
                h.button->blockSignals(true);
                h.button->setChecked(h.checked);
                h.button->blockSignals(h.blocked);
            }
    }
    QStringList pressed;

private:
    struct Held {
        QPointer<QAbstractButton> button;
        bool blocked;
        bool checked;
    };
    std::vector<Held> m_buttons;
    QList<QMetaObject::Connection> m_spies;
};

// What a form's Enter was tried on, over its sweeps: what its row's fields
// speak of met at least once.
struct EnterTried {
    bool boxes = false;     // a one-line box
    bool textBoxes = false; // a text box that takes typing
    bool others = false;    // a list, a grid, a tick box, a drop-down list...
    bool cells = false;     // a cell that takes typing
    void add(const EnterTried &o)
    {
        boxes = boxes || o.boxes;
        textBoxes = textBoxes || o.textBoxes;
        others = others || o.others;
        cells = cells || o.cells;
    }
};

// Every field of the form's row that says something was met: a row that
// speaks of boxes, text boxes, other controls or cells the form does not
// have says nothing.
inline void ExpectEveryFieldOfTheRowMet(const platform::EnterRule &rule, const EnterTried &tried)
{
    if (rule.boxes == platform::EnterDoes::PressesButton) {
        EXPECT_TRUE(tried.boxes) << rule.form << ": its row gives its boxes a button, and no box was met";
    }
    if (rule.textBoxes != platform::EnterDoes::NewLine) {
        EXPECT_TRUE(tried.textBoxes) << rule.form << ": its row speaks of its text boxes, and none was met";
    }
    if (rule.others == platform::EnterDoes::PressesButton) {
        EXPECT_TRUE(tried.others) << rule.form << ": its row gives its other controls a button, and none was met";
    }
    if (rule.cells == platform::CellEnter::MovesOn) {
        EXPECT_TRUE(tried.cells) << rule.form << ": its row moves on from its cells, and no cell took typing";
    }
}

// The requests received from mark on, as "module/element command".
inline QStringList RequestsSince(const devserver::DevServer &server, qsizetype mark)
{
    QStringList requests;
    for (const devserver::Received &r : server.received().mid(mark))
        // The main window's check of the clock goes on its own timer.
        if (!r.xmlText.contains(QLatin1String("<timecheck")))
            requests << r.module + QLatin1Char('/') + r.element + QLatin1Char(' ') + r.command;
    return requests;
}

// A real Return on every control of the form that can hold the keyboard
// (its boxes, text boxes, lists, grids, tick boxes, drop-down lists, tabs
// and buttons), through the application as the keyboard gives it, does what
// the form's row in the table of forms says:
// - on a button, that button is pressed and no other;
// - on a control whose row gives Enter a button, that button, which
//   finishes the form;
// - in a text box whose row gives it a new line, a new line;
// - in a control the row names as one with an Enter of its own, what the
//   row says that is (a search or a row moved may send);
// - where the window takes Enter first, nothing of what is not typed;
// - anywhere else the keyboard goes on, as Tab takes it, unless the control
//   refused what it holds in words; no button is pressed, and nothing goes
//   on the wire that Tab's leaving of it does not send.
// The form stays open, and no window comes up. The presses are noted and
// their clicks held back (ButtonPresses).
//
// A window the table does not name fails, but a message box and Qt's own
// dialogs (an input box), which keep Qt's Enter. Returns the form's class
// when it is one of the table's, with what was met; else empty. The keyboard
// goes back where it was.
inline QString ExpectEnterAsItsFormSays(QWidget *window, const QString &where, const devserver::DevServer &server,
                                        const std::function<bool()> &quiet, EnterTried *tried = nullptr)
{
    if (!window->isVisible() || qobject_cast<QMessageBox *>(window))
        return {};
    const platform::EnterRule *rule = platform::EnterRuleOf(window);
    const char *form = window->metaObject()->className();
    if (!rule) {
        EXPECT_EQ(form[0], 'Q') << where.toStdString() << ": " << form
                                << " is not in the table of what Enter does in each form";
        return {};
    }
    // The controls the row names are the form's still, by those names.
    for (const platform::OwnEnterControl &own : rule->own)
        EXPECT_TRUE(window->findChild<QWidget *>(QString::fromLatin1(own.name)))
            << where.toStdString() << ": the row names " << own.name << ", which " << form << " no longer has";
    QPushButton *enters = platform::DefaultButtonOf(window);
    if (platform::EnterPressesDefault(*rule)) {
        EXPECT_TRUE(enters) << where.toStdString() << ": Enter presses no button";
        if (enters) {
            const platform::ButtonUse use = platform::UseOf(enters);
            EXPECT_TRUE(use != platform::ButtonUse::WholeList && use != platform::ButtonUse::OpensWindow)
                << where.toStdString() << ": Enter presses " << ButtonText(enters).toStdString();
        }
    } else {
        EXPECT_FALSE(enters) << where.toStdString() << ": Enter presses no button, yet "
                             << ButtonText(enters).toStdString() << " is drawn as its button";
    }
    EnterTried met;
    const QPointer<QWidget> alive(window);
    // The keyboard goes back where it was, a box's list closed with it.
    const QPointer<QWidget> wasIn = window->focusWidget();
    const auto restore = qScopeGuard([&] {
        if (!alive || !window->isVisible())
            return;
        if (wasIn && wasIn->isVisible())
            wasIn->setFocus(Qt::OtherFocusReason);
        else if (QWidget *focus = window->focusWidget())
            focus->clearFocus();
    });
    // A pop-up a control drops (a button's menu) is closed; a window that
    // comes up is noted and closed.
    QStringList opened;
    QTimer popups;
    popups.setInterval(10);
    QObject::connect(&popups, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()); modal && modal != window) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->reject();
        }
    });
    popups.start();
    // What the form set going has run and been answered, each of its timers
    // once it has fired or stopped: what it put off to do once (its load
    // after it opened, a search after typing) and its repeating timers of a
    // moment (a re-price after a box's exit). A deadline of a minute or
    // more, a day's turn or a clock that ticks on is no key's.
    const auto settle = [&] {
        if (!quiet())
            return false;
        std::vector<std::pair<QPointer<QTimer>, std::shared_ptr<bool>>> due;
        if (alive)
            for (QTimer *t : window->findChildren<QTimer *>())
                if (t->isActive() && (t->interval() <= 50 || (t->isSingleShot() && t->interval() <= 5000))) {
                    auto fired = std::make_shared<bool>(false);
                    QObject::connect(t, &QTimer::timeout, t, [fired] { *fired = true; }, Qt::SingleShotConnection);
                    due.emplace_back(t, fired);
                }
        const bool ran = waitFor([&] {
            for (const auto &[t, fired] : due)
                if (t && t->isActive() && !*fired)
                    return false;
            return true;
        });
        return ran && quiet();
    };
    // A key, and what it set going, answered: what comes on the wire
    // meanwhile is that key's.
    const auto press = [&](Qt::Key key) {
        ButtonPresses presses(window);
        QTest::keyClick(window->windowHandle(), key);
        EXPECT_TRUE(settle()) << where.toStdString() << ": what a key set going never ended";
        return presses.pressed;
    };
    // Those with an Enter of their own last: theirs may close the form.
    // Where the window takes Enter first, every control is its.
    QList<QPointer<QWidget>> controls, ownLast;
    for (QWidget *c : KeyboardControls(window))
        (platform::OwnEnterOf(*rule, c) ? ownLast : controls) << c;
    controls << ownLast;
    QSet<QWidget *> done;
    for (const QPointer<QWidget> &control : controls) {
        if (!alive || !window->isVisible())
            break;
        if (!control || !control->isVisible() || !control->isEnabled())
            continue;
        control->setFocus(Qt::TabFocusReason);
        // What the keyboard leaving another control sent is no key's.
        settle();
        const QPointer<QWidget> held = window->focusWidget();
        if (!held || (held != control && !control->isAncestorOf(held)) || done.contains(held))
            continue;
        done.insert(held);
        const auto holds = [&] { return held && window->focusWidget() == held; };
        const EnterControl kind = EnterControlOf(control);
        const platform::OwnEnterControl *ownControl = platform::OwnEnterOf(*rule, control);
        const std::optional<platform::OwnEnter> own =
            rule->windowsOwn ? rule->windowsOwn
                             : ownControl ? std::optional<platform::OwnEnter>(ownControl->does) : std::nullopt;
        const std::string named = (where + QStringLiteral(": Enter on ") + Named(control)).toStdString();
        // What Enter does there, by the row.
        platform::EnterDoes does = platform::EnterDoes::MovesOn;
        if (kind == EnterControl::Box) {
            met.boxes = true;
            does = rule->boxes;
        } else if (kind == EnterControl::TextBox) {
            met.textBoxes = true;
            does = rule->textBoxes;
        } else if (kind != EnterControl::Button && !(kind == EnterControl::Grid && rule->cells == platform::CellEnter::MovesOn)) {
            met.others = true;
            does = rule->others;
        }
        const bool movesOn = !own && kind != EnterControl::Button && does == platform::EnterDoes::MovesOn;
        // What Tab does from there, for Enter to do the same: what its
        // leaving sends or says, whether it leaves at all.
        QStringList tabSent;
        bool tabLeaves = false;
        if (movesOn) {
            const qsizetype mark = server.received().size();
            const size_t said = dialogs().shown().size();
            press(Qt::Key_Tab);
            tabSent = RequestsSince(server, mark);
            tabLeaves = !holds() && dialogs().shown().size() == said;
            if (!alive || !window->isVisible() || !control || !control->isVisible())
                break;
            control->setFocus(Qt::TabFocusReason);
            settle();
            if (!holds())
                continue;
        }
        const QString text = platform::TypedText(control).value_or(QString());
        const size_t said = dialogs().shown().size();
        const qsizetype mark = server.received().size();
        const QStringList pressed = press(Qt::Key_Return);
        const QStringList sent = RequestsSince(server, mark);
        const std::string went = " (sent: " + sent.join(QStringLiteral(", ")).toStdString() + "; opened: "
                                 + opened.join(QStringLiteral(", ")).toStdString() + ")";
        const bool open = alive && window->isVisible();
        const bool refused = dialogs().shown().size() > said;
        const QStringList cameUp = std::exchange(opened, {});
        if (own) {
            // What the row says the form's own Enter is: a search, a row
            // moved, a login or a hosted panel's key may send (a row's value
            // taken or a row shown may not); a login or a choice may close
            // the form, and the window its caller opens next may come up.
            // Nothing else, and no button is pressed.
            using platform::OwnEnter;
            const bool closes = *own == OwnEnter::LogsIn || *own == OwnEnter::Chooses;
            EXPECT_TRUE(open || closes) << named << ", its own, closed the form" << went;
            const bool keepsToItself = *own == OwnEnter::TakesRow || *own == OwnEnter::ShowsRow;
            EXPECT_TRUE(sent.isEmpty() || !keepsToItself) << named << ", its own, sent" << went;
            EXPECT_TRUE(cameUp.isEmpty() || (closes && !open)) << named << ", its own, opened a window" << went;
            EXPECT_TRUE(pressed.isEmpty()) << named << ", its own, pressed " << pressed.join(u',').toStdString() << went;
            if (!open)
                break;
            continue;
        }
        EXPECT_TRUE(open) << named << " closed the form" << went;
        EXPECT_TRUE(cameUp.isEmpty()) << named << " opened a window" << went;
        if (!open)
            break;
        QStringList expected;
        if (kind == EnterControl::Button) {
            expected << ButtonText(static_cast<QAbstractButton *>(control.data()));
        } else if (does == platform::EnterDoes::PressesButton && enters) {
            expected << ButtonText(enters);
        }
        // A box that refused what it holds stops the press it would make.
        EXPECT_TRUE(pressed == expected || (refused && pressed.isEmpty()))
            << named << " pressed [" << pressed.join(u',').toStdString() << "] where the row presses ["
            << expected.join(u',').toStdString() << "]" << went;
        QStringList unsent = sent;
        if (movesOn)
            for (const QString &r : tabSent)
                unsent.removeOne(r);
        EXPECT_TRUE(unsent.isEmpty()) << named << " sent " << unsent.join(u',').toStdString()
                                      << (movesOn ? ", which Tab does not" : "") << went;
        if (!control)
            continue;
        if (does == platform::EnterDoes::NewLine) {
            // Its new line taken back, as the hand would.
            const QString now = platform::TypedText(control).value_or(QString());
            EXPECT_TRUE(now.size() == text.size() + 1 && now.count(QLatin1Char('\n')) == text.count(QLatin1Char('\n')) + 1)
                << named << " started no new line: " << now.toStdString();
            QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
            continue;
        }
        if (movesOn && tabLeaves && !refused) {
            EXPECT_FALSE(holds()) << named << " left the keyboard there, where Tab moves on" << went;
        }
    }
    if (rule->cells == platform::CellEnter::MovesOn && alive && window->isVisible())
        met.cells = expectEnterMovesOnFromACell(window, where);
    if (tried)
        tried->add(met);
    return QString::fromLatin1(form);
}

inline bool expectEnterMovesOnFromACell(QWidget *window, const QString &where)
{
    for (QAbstractItemView *grid : window->findChildren<QAbstractItemView *>()) {
        if (grid->window() != window || !grid->isVisible() || !grid->model())
            continue;
        QModelIndex cell;
        const QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount() && !cell.isValid(); ++row)
            for (int column = 0; column < model->columnCount() && !cell.isValid(); ++column)
                if (model->flags(model->index(row, column)) & Qt::ItemIsEditable)
                    cell = model->index(row, column);
        if (!cell.isValid())
            continue;
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget *editor = grid->indexWidget(cell);
        EXPECT_TRUE(editor) << where.toStdString() << ": the cell does not open for typing";
        if (!editor)
            return true;
        QStringList pressed;
        const QPointer<QWidget> alive(window);
        {
            ButtonPresses presses(window);
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            pressed = presses.pressed;
        }
        EXPECT_TRUE(alive && window->isVisible()) << where.toStdString() << ": Enter in a cell closed the form";
        if (!alive || !window->isVisible())
            return true;
        EXPECT_TRUE(pressed.isEmpty()) << where.toStdString() << ": Enter in a cell pressed "
                                       << pressed.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(grid->indexWidget(cell)) << where.toStdString() << ": Enter left the cell being typed into";
        const QWidget *focus = window->focusWidget();
        EXPECT_TRUE(focus && focus != grid && !grid->isAncestorOf(focus))
            << where.toStdString() << ": Enter in a cell left the keyboard in the grid";
        return true;
    }
    return false;
}

// The forms whose Enter the board's sweep (DialogSweepTest) tries, opened as
// a despatcher opens them, by the test of the sweep that reaches each; the
// table's other forms are opened by the sweep of the table (EnterTableTest).
inline const std::map<std::string, std::string> &FormsTheBoardSweepTries()
{
    static const std::map<std::string, std::string> forms = {
        {"TFpricingSummaryPelko", "TheHeadingAndToolsWindows"},
        {"TFManifestDocket", "TheHeadingAndToolsWindows"},
        {"TFGeneratePermanents", "TheHeadingAndToolsWindows"},
        {"TFZELSearchCustomer", "TheHeadingAndToolsWindows"},
        {"TFAddSignature", "TheHeadingAndToolsWindows"},
        {"TFSetadvanceTime", "TheHeadingAndToolsWindows"},
        {"TFLastAllocated", "TheHeadingAndToolsWindows"},
        {"TFShowCalOptions", "TheHeadingAndToolsWindows"},
        {"TFDeviceAccess", "TheHeadingAndToolsWindows"},
        {"TFRecommend", "TheHeadingAndToolsWindows"},
        {"TFChannelSelectPasswd", "TheHeadingAndToolsWindows"},
        {"TFManifestBilling", "TheHeadingAndToolsWindows"},
        {"TFLateJobs", "TheHeadingAndToolsWindows"},
        {"TFGeofenceReport", "TheHeadingAndToolsWindows"},
        {"TFNewAutoManifest", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFManifestJobFilter", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFJobSearch", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFDriverMods", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFrunSheetSearch", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFDriverHours", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFManifestAllocate", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFNewManifestStop", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFrunSheetBuilder", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFManifestSendSMS", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFNewManifest", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFManifestBuilder", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFLaunch", "TheQueriesAndJobDetailsWindows"},
        {"TFQueryHandler", "TheQueriesAndJobDetailsWindows"},
        {"TFMessageDriver", "TheDriversDialogs"},
        {"TFDriverDetails", "TheDriversDialogs"},
        {"TFSetSuburb", "TheDriversDialogs"},
        {"TFSetTime", "TheJobsDialogs"},
        {"TFSendSMS", "TheJobsDialogs"},
        {"TFSetJobETD", "TheJobsDialogs"},
        {"TFJobMod", "TheJobsDialogs"},
        {"TFDespatchNote", "TheJobsDialogs"},
        {"TFCancelJob", "TheJobsDialogs"},
        {"TFQueryJob", "TheJobsDialogs"},
        {"TFDelayJob", "TheJobsDialogs"},
        {"TFNote", "TheJobsDialogs"},
        {"TFQueryList", "TheJobsDialogs"},
        {"TFManifestHistory", "TheHeadingAndToolsWindows"},
        {"TFDeviceHistory", "TheHeadingAndToolsWindows"},
        {"TFGeofence", "TheHeadingAndToolsWindows"},
        {"TFCheckCompleted", "TheHeadingAndToolsWindows"},
        {"TFChannelSelect", "TheHeadingAndToolsWindows"},
        {"TFDespatchCalendar", "TheHeadingAndToolsWindows"},
        {"TFManifestMapJobs", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFManifestSearch", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFDespatcherCheckList", "TheBuildersAndWindowsOfTheirOwn"},
        {"TFDriverFullDetails", "TheDriversDialogs"},
    };
    return forms;
}

}
