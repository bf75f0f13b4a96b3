#pragma once

// Enter tried in a form as a hand types it, against what the table of forms
// (platform/EnterKey.h) says Enter does there.

#include "devserver/DevServer.h"
#include "platform/DefaultButton.h"
#include "platform/EnterKey.h"
#include "support/ShownWindows.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <string>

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

// The boxes of the form a hand types in, an editable list's too, in the
// order Tab takes them.
inline QList<QWidget *> EnterBoxes(QWidget *window)
{
    const QList<QWidget *> boxes = TypingBoxes(window, true);
    QList<QWidget *> ordered;
    for (QWidget *w = window->nextInFocusChain(); w && w != window && ordered.size() < boxes.size();
         w = w->nextInFocusChain())
        if (boxes.contains(w) && !ordered.contains(w))
            ordered << w;
    for (QWidget *b : boxes)
        if (!ordered.contains(b))
            ordered << b;
    return ordered;
}

// Return in the first cell of the form's grid that can be typed into takes
// the cell and opens the next, as Tab does: the form stays and no button is
// pressed.
inline void expectEnterMovesOnFromACell(QWidget *window, const QString &where)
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
            return;
        QStringList clicked;
        QList<QMetaObject::Connection> spies;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->window() == window)
                spies << QObject::connect(b, &QAbstractButton::clicked, b, [&clicked, b] { clicked << ButtonText(b); });
        const QPointer<QWidget> alive(window);
        QTest::keyClick(editor->focusProxy() ? editor->focusProxy() : editor, Qt::Key_Return);
        for (const QMetaObject::Connection &c : spies)
            QObject::disconnect(c);
        ASSERT_TRUE(alive && window->isVisible()) << where.toStdString() << ": Enter in a cell closed the form";
        EXPECT_TRUE(clicked.isEmpty()) << where.toStdString() << ": Enter in a cell pressed "
                                       << clicked.join(QStringLiteral(", ")).toStdString();
        EXPECT_NE(grid->currentIndex(), cell) << where.toStdString() << ": Enter in a cell left it the one chosen";
        if (QWidget *next = grid->indexWidget(grid->currentIndex()))
            QTest::keyClick(next, Qt::Key_Escape);
        return;
    }
    ADD_FAILURE() << where.toStdString() << ": its cells move on, yet no cell takes typing";
}

// Enter does in the form what the table of forms says. Where it moves on,
// a real Return in a box at the start and one in the middle of the form
// takes the keyboard on to another control (unless the box refused what it
// holds, in words), and neither closes the form nor presses any of its
// buttons. Where it presses a button, that button finishes the form, never
// acting on a whole list or opening another window. The form's class when
// it is one the table names and has boxes to type in; else empty. The
// keyboard goes back where it was.
inline QString ExpectEnterAsItsFormSays(QWidget *window, const QString &where, const devserver::DevServer &server)
{
    if (!window->isVisible() || qobject_cast<QMessageBox *>(window))
        return {};
    const QList<QWidget *> boxes = EnterBoxes(window);
    const platform::EnterRule *rule = platform::EnterRuleOf(window);
    // Qt's own dialogs (an input box) keep Qt's Enter.
    const char *form = window->metaObject()->className();
    EXPECT_TRUE(rule || boxes.isEmpty() || form[0] == 'Q')
        << where.toStdString() << ": " << form << " is not in the table of what Enter does in each form";
    if (rule && boxes.isEmpty() && rule->cellsMoveOn) {
        expectEnterMovesOnFromACell(window, where);
        return QString::fromLatin1(form);
    }
    if (!rule || boxes.isEmpty())
        return {};
    // A hosted panel's keys are the panel's own, tried with the panel.
    if (rule->boxes == platform::EnterDoes::PanelsKey)
        return QString::fromLatin1(form);
    if (rule->boxes == platform::EnterDoes::PressesButton) {
        QPushButton *pressed = platform::DefaultButtonOf(window);
        EXPECT_TRUE(pressed) << where.toStdString() << ": Enter presses no button";
        if (pressed) {
            const platform::ButtonUse use = platform::UseOf(pressed);
            EXPECT_TRUE(use != platform::ButtonUse::WholeList && use != platform::ButtonUse::OpensWindow)
                << where.toStdString() << ": Enter presses " << ButtonText(pressed).toStdString();
        }
        return QString::fromLatin1(form);
    }
    EXPECT_FALSE(platform::DefaultButtonOf(window))
        << where.toStdString() << ": Enter moves on, yet "
        << ButtonText(platform::DefaultButtonOf(window)).toStdString() << " is drawn as its button";
    QList<QWidget *> tried{boxes.first()};
    if (boxes.size() > 2)
        tried << boxes.at(boxes.size() / 2);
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
    for (const QPointer<QWidget> box : tried) {
        if (!alive || !window->isVisible() || !box || !box->isVisible() || !box->isEnabled()
            || platform::HasOwnEnter(*rule, box))
            continue;
        const bool textBox = qobject_cast<QPlainTextEdit *>(box) || qobject_cast<QTextEdit *>(box);
        if (textBox && rule->textBoxes != platform::TextBoxEnter::MovesOn)
            continue;
        box->setFocus(Qt::TabFocusReason);
        QWidget *focus = window->focusWidget();
        if (!focus || (focus != box && !box->isAncestorOf(focus)))
            continue;
        const std::string named = (where + QStringLiteral(": Enter in ") + Named(box)).toStdString();
        QStringList clicked;
        QList<QMetaObject::Connection> spies;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->window() == window)
                spies << QObject::connect(b, &QAbstractButton::clicked, b, [&clicked, b] { clicked << ButtonText(b); });
        const size_t said = dialogs().shown().size();
        const qsizetype sent = server.received().size();
        QTest::keyClick(focus, Qt::Key_Return);
        for (const QMetaObject::Connection &c : spies)
            QObject::disconnect(c);
        QStringList requests;
        for (const devserver::Received &r : server.received().mid(sent))
            requests << r.module + QLatin1Char('/') + r.element + QLatin1Char(' ') + r.command;
        const std::string went = " (sent: " + requests.join(QStringLiteral(", ")).toStdString() + ")";
        EXPECT_TRUE(alive && window->isVisible()) << named << " closed the form" << went;
        if (!alive || !window->isVisible())
            break;
        EXPECT_TRUE(clicked.isEmpty()) << named << " pressed " << clicked.join(QStringLiteral(", ")).toStdString() << went;
        const auto inBox = [&] {
            QWidget *now = window->focusWidget();
            return box && now && (now == box || box->isAncestorOf(now));
        };
        // A box whose exit refuses to be left (in words, or with a beep
        // where the form's rule has no words) keeps the keyboard from Tab as
        // from Enter.
        if (dialogs().shown().size() > said || !inBox())
            continue;
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(!alive || inBox()) << named << " left the keyboard there, where Tab moves on" << went;
    }
    if (rule->cellsMoveOn)
        expectEnterMovesOnFromACell(window, where);
    return QString::fromLatin1(form);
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
    };
    return forms;
}

}
