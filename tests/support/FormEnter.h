#pragma once

// The keys tried in a form as a hand types them, against what the form's own
// description gives them (ExpectedFormKeys.h), written apart from the
// console's table of forms (platform/EnterKey.h) that it tests.

#include "devserver/DevServer.h"
#include "platform/CellKeys.h"
#include "platform/DefaultButton.h"
#include "platform/RefusedBoxes.h"
#include "support/ExpectedFormKeys.h"
#include "support/ShownWindows.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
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
#include <optional>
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

// What a control that holds the keyboard is, for what its form's description
// says Enter does there.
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

// The presses of a window's buttons while a key is tried: each press is
// noted, and the click it would make held back (its release and click go
// unheard, a checkable button keeps its state), so that trying a key on a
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

// What a form's keys were tried on, over its sweeps: what its description
// speaks of met at least once.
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

// The form's expectations, by its class or its nearest base's; nullptr for
// a window no description speaks of (a message box, an input box).
inline const formkeys::Form *ExpectedKeysOf(const QWidget *window)
{
    for (const QMetaObject *m = window->metaObject(); m; m = m->superClass())
        for (const formkeys::Form &f : formkeys::Forms())
            if (QLatin1String(f.form) == QLatin1String(m->className()))
                return &f;
    return nullptr;
}

// What Enter does on a control, by the form's description.
enum class EnterDoes {
    MovesOn,   // the keyboard goes on as Tab takes it; nothing pressed
    Finishes,  // the form's finishing button is pressed
    PressesIt, // the button the hand is on is pressed
    NewLine,   // a text box's own new line
};

inline EnterDoes ExpectedEnter(const formkeys::Form &keys, EnterControl kind)
{
    using formkeys::Said;
    const auto pressesFrom = [&keys](unsigned char from) {
        return keys.enter == Said::PressesItsButton && (keys.from & from) != 0;
    };
    switch (kind) {
    case EnterControl::Button:
        return keys.enter == Said::MovesOnAnywhere ? EnterDoes::MovesOn : EnterDoes::PressesIt;
    case EnterControl::TextBox:
        if (pressesFrom(formkeys::TextBoxes))
            return EnterDoes::Finishes;
        return keys.enter == Said::MovesOnAnywhere || keys.noNewLine ? EnterDoes::MovesOn : EnterDoes::NewLine;
    case EnterControl::Box:
        return pressesFrom(formkeys::Boxes) ? EnterDoes::Finishes : EnterDoes::MovesOn;
    default:
        return pressesFrom(formkeys::Others) ? EnterDoes::Finishes : EnterDoes::MovesOn;
    }
}

// Whether Enter in a cell being typed into ends its edit and goes on.
inline bool CellsMoveOn(const formkeys::Form &keys)
{
    return keys.cells == formkeys::Cell::MovesOn
           || (keys.cells == formkeys::Cell::AsTheForm && keys.enter == formkeys::Said::MovesOnAnywhere);
}

// Every part of the form's description that says something was met: a
// description that speaks of boxes, text boxes, other controls or cells the
// form does not have says nothing.
inline void ExpectEveryFieldOfTheRowMet(const formkeys::Form &form, const EnterTried &tried)
{
    if (form.enter == formkeys::Said::PressesItsButton) {
        const bool met = ((form.from & formkeys::Boxes) && tried.boxes)
                         || ((form.from & formkeys::TextBoxes) && tried.textBoxes)
                         || ((form.from & formkeys::Others) && tried.others);
        EXPECT_TRUE(met) << form.form << ": Enter presses its button from controls of which none was met";
    }
    if (form.noNewLine) {
        EXPECT_TRUE(tried.textBoxes) << form.form << ": it speaks of its text box, and none was met";
    }
    if (form.cells == formkeys::Cell::MovesOn) {
        EXPECT_TRUE(tried.cells) << form.form << ": Enter moves on from its cells, and no cell took typing";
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

// Those of sent that the form's description does not give it ("element
// command", or the element alone for every command of it).
inline QStringList NotGiven(const formkeys::Form &form, const QStringList &sent)
{
    QStringList out;
    for (const QString &request : sent) {
        const QString asked = request.section(QLatin1Char('/'), 1);
        const QString element = asked.section(QLatin1Char(' '), 0, 0);
        bool given = false;
        for (const char *g : form.sends)
            given = given || asked.compare(QLatin1String(g), Qt::CaseInsensitive) == 0
                    || element.compare(QLatin1String(g), Qt::CaseInsensitive) == 0;
        if (!given)
            out << request;
    }
    return out;
}

// Real keys, through the application as the keyboard gives them, on every
// control of the form that can hold the keyboard (its boxes, text boxes,
// lists, grids, tick boxes, drop-down lists, tabs and buttons): Left, Right,
// a typed digit, Tab and Return. What each does is what the form's own
// description says (ExpectedFormKeys.h), not what the console's table of
// forms says:
// - Left, Right and a digit send nothing the description does not give the
//   form (a search as it is typed), open no window and keep the form open;
//   what the digit typed is taken back as the hand would;
// - Tab sends only what leaving the control sends by the description;
// - Return on a control whose Enter the description gives the form's
//   button presses that button, which finishes the form; on a button, that
//   button and no other, but where Enter moves on anywhere; in a text box
//   whose Enter is a new line, a new line; in a control with an Enter of its
//   own, what that is (a search or a row moved may send); anywhere else, a
//   button where Enter moves on anywhere too, the keyboard goes on, as Tab
//   takes it, unless the control refused what it holds in words, no button
//   pressed, and nothing sent that Tab's leaving does not send.
// The presses are noted and their clicks held back (ButtonPresses).
//
// A window no description names fails, but a message box and Qt's own
// dialogs (an input box), which keep Qt's keys. Returns the form's class
// when it is one described, with what was met; else empty. The keyboard
// goes back where it was.
inline QString ExpectEnterAsItsFormSays(QWidget *window, const QString &where, const devserver::DevServer &server,
                                        const std::function<bool()> &quiet, EnterTried *tried = nullptr)
{
    if (!window->isVisible() || qobject_cast<QMessageBox *>(window))
        return {};
    const formkeys::Form *expected = ExpectedKeysOf(window);
    const char *form = window->metaObject()->className();
    if (!expected) {
        EXPECT_EQ(form[0], 'Q') << where.toStdString() << ": " << form
                                << " is a form whose keys no description gives";
        return {};
    }
    const formkeys::Form &keys = *expected;
    using formkeys::Own;
    const auto ownOf = [&keys](const QWidget *control) -> const formkeys::OwnControl * {
        if (!control || control->objectName().isEmpty())
            return nullptr;
        for (const formkeys::OwnControl &own : keys.own)
            if (control->objectName() == QLatin1String(own.name))
                return &own;
        return nullptr;
    };
    // The controls the description names are the form's still, by those names.
    for (const formkeys::OwnControl &own : keys.own)
        EXPECT_TRUE(window->findChild<QWidget *>(QString::fromLatin1(own.name)))
            << where.toStdString() << ": its description names " << own.name << ", which " << form << " does not have";
    const bool finishes = keys.enter == formkeys::Said::PressesItsButton;
    QPushButton *enters = platform::DefaultButtonOf(window);
    if (finishes) {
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
        (ownOf(c) ? ownLast : controls) << c;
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
        const formkeys::OwnControl *ownControl = ownOf(control);
        const std::optional<Own> own =
            keys.window ? keys.window : ownControl ? std::optional<Own>(ownControl->does) : std::nullopt;
        const std::string named = (where + QStringLiteral(": ") + Named(control)).toStdString();

        // Left, Right and a digit, each taken back as the hand would.
        {
            for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_7}) {
                const std::string onKey = named + (key == Qt::Key_7 ? ", 7 typed" : key == Qt::Key_Left ? ", Left" : ", Right");
                const QString text = platform::TypedText(control).value_or(QString());
                auto *list = qobject_cast<QComboBox *>(control.data());
                const int chosen = list ? list->currentIndex() : -1;
                auto *dated = qobject_cast<QDateTimeEdit *>(control.data());
                const QDateTime when = dated ? dated->dateTime() : QDateTime();
                // The digit typed after what a box holds, as the hand puts
                // the caret at its end first, to rub it out after. Not in a
                // one-line box that is empty, whose exit may then write what
                // it holds as its empty value (an amount's 0.00), nor in one
                // holding small letters, which a box that writes in
                // capitals would turn as it is typed in.
                const bool typesIn = (kind == EnterControl::Box || kind == EnterControl::TextBox) && !dated;
                if (key == Qt::Key_7 && qobject_cast<QLineEdit *>(control.data())
                    && (text.isEmpty() || text != text.toUpper()))
                    continue;
                if (key == Qt::Key_7 && typesIn)
                    QTest::keyClick(window->windowHandle(), Qt::Key_End);
                const qsizetype mark = server.received().size();
                press(key);
                const QStringList sent = RequestsSince(server, mark);
                EXPECT_EQ(NotGiven(keys, sent), QStringList()) << onKey << " sent what the form's description does not give it";
                EXPECT_TRUE(alive && window->isVisible()) << onKey << " closed the form";
                EXPECT_TRUE(std::exchange(opened, {}).isEmpty()) << onKey << " opened a window";
                if (!alive || !window->isVisible())
                    break;
                // Taken back: a cell opened by the digit let go, the digit
                // typed into a box rubbed out, a list's choice put back.
                if (QWidget *focus = window->focusWidget(); focus && platform::GridTypedInto(focus) && !platform::GridTypedInto(held))
                    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
                if (dated && control) {
                    // A digit types over a part of a date or a time.
                    if (dated->dateTime() != when)
                        dated->setDateTime(when);
                } else if (control && key == Qt::Key_7 && platform::TypedText(control).value_or(QString()) != text && holds()) {
                    QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
                }
                if (list && control && list->currentIndex() != chosen)
                    list->setCurrentIndex(chosen);
                settle();
                if (!control || !control->isVisible())
                    break;
                control->setFocus(Qt::TabFocusReason);
                settle();
            }
            if (!alive || !window->isVisible())
                break;
            if (!control || !holds())
                continue;
        }

        // What Enter does there, by the description.
        const EnterDoes does = ExpectedEnter(keys, kind);
        if (kind == EnterControl::Box)
            met.boxes = true;
        else if (kind == EnterControl::TextBox)
            met.textBoxes = true;
        else if (kind != EnterControl::Button)
            met.others = true;
        const bool movesOn = !own && does == EnterDoes::MovesOn;
        // What Tab does from there, for Enter to do the same: what its
        // leaving sends or says, whether it leaves at all.
        QStringList tabSent;
        bool tabLeaves = false;
        if (movesOn) {
            const qsizetype mark = server.received().size();
            const size_t said = dialogs().shown().size();
            press(Qt::Key_Tab);
            tabSent = RequestsSince(server, mark);
            EXPECT_EQ(NotGiven(keys, tabSent), QStringList()) << named << ", Tab sent what the form's description does not give it";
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
        const std::string onEnter = named + ", Return";
        if (own) {
            // The form's own Enter: a search, a row moved, a login or a
            // hosted panel's key may send (a row's value taken or a row
            // shown may not); a login or a choice may close the form, and
            // the window its caller opens next may come up. Nothing else,
            // and no button is pressed.
            const bool closes = *own == Own::LogsIn || *own == Own::Chooses;
            EXPECT_TRUE(open || closes) << onEnter << ", its own, closed the form" << went;
            const bool keepsToItself = *own == Own::TakesRow || *own == Own::ShowsRow;
            EXPECT_TRUE(sent.isEmpty() || !keepsToItself) << onEnter << ", its own, sent" << went;
            EXPECT_TRUE(cameUp.isEmpty() || (closes && !open)) << onEnter << ", its own, opened a window" << went;
            EXPECT_TRUE(pressed.isEmpty()) << onEnter << ", its own, pressed " << pressed.join(u',').toStdString() << went;
            if (!open)
                break;
            continue;
        }
        // A box whose list offers what it holds may take it, finishing the
        // form as its button would (a suburb's list in Set Suburb).
        const auto *dialog = qobject_cast<QDialog *>(window);
        const bool finished = !open && does == EnterDoes::Finishes && alive && dialog && dialog->result() == QDialog::Accepted
                              && pressed.isEmpty() && sent.isEmpty();
        EXPECT_TRUE(open || finished) << onEnter << " closed the form" << went;
        EXPECT_TRUE(cameUp.isEmpty()) << onEnter << " opened a window" << went;
        if (!open)
            break;
        QStringList expectedPress;
        if (does == EnterDoes::PressesIt) {
            expectedPress << ButtonText(static_cast<QAbstractButton *>(control.data()));
        } else if (does == EnterDoes::Finishes && enters) {
            expectedPress << ButtonText(enters);
        }
        // A box that refused what it holds stops the press it would make.
        EXPECT_TRUE(pressed == expectedPress || (refused && pressed.isEmpty()))
            << onEnter << " pressed [" << pressed.join(u',').toStdString() << "] where the form's description presses ["
            << expectedPress.join(u',').toStdString() << "]" << went;
        QStringList unsent = sent;
        if (movesOn)
            for (const QString &r : tabSent)
                unsent.removeOne(r);
        EXPECT_TRUE(unsent.isEmpty()) << onEnter << " sent " << unsent.join(u',').toStdString()
                                      << (movesOn ? ", which Tab does not" : "") << went;
        if (!control)
            continue;
        if (does == EnterDoes::NewLine) {
            // Its new line taken back, as the hand would.
            const QString now = platform::TypedText(control).value_or(QString());
            EXPECT_TRUE(now.size() == text.size() + 1 && now.count(QLatin1Char('\n')) == text.count(QLatin1Char('\n')) + 1)
                << onEnter << " started no new line: " << now.toStdString();
            QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
            continue;
        }
        if (movesOn && tabLeaves && !refused) {
            EXPECT_FALSE(holds()) << onEnter << " left the keyboard there, where Tab moves on" << went;
        }
    }
    if (CellsMoveOn(keys) && alive && window->isVisible())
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
