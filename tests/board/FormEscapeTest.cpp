#include "board/FormEscape.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A form of every kind of field, and a count of its own that a button
// changes (its state beyond the fields).
class Form : public QDialog, public formescape::FormState {
public:
    Form()
    {
        auto *layout = new QVBoxLayout(this);
        name = new QLineEdit(this);
        flag = new QCheckBox(QStringLiteral("Flag"), this);
        kind = new QComboBox(this);
        kind->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        note = new QPlainTextEdit(this);
        count = new QSpinBox(this);
        grid = new QTableWidget(2, 2, this);
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
        more = new QPushButton(QStringLiteral("More"), this);
        connect(more, &QPushButton::clicked, this, [this] { ++extra; });
        for (QWidget *w : std::initializer_list<QWidget *>{name, flag, kind, note, count, grid, more})
            layout->addWidget(w);
    }
    QString formState() const override { return QString::number(extra); }

    QLineEdit *name;
    QCheckBox *flag;
    QComboBox *kind;
    QPlainTextEdit *note;
    QSpinBox *count;
    QTableWidget *grid;
    QPushButton *more;
    int extra = 0;
};

class FormEscapeTest : public ::testing::Test {
protected:
    void SetUp() override { formescape::Install(); }
    void TearDown() override { formescape::Remove(); }
};

// A click on the first cell, then typing over it and Enter.
void EditFirstCell(QTableWidget *grid, const QString &text)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
    QTest::keyClicks(grid, text);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the typed value on the next turn of the event loop.
    QCoreApplication::processEvents();
}

void Tick(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

TEST_F(FormEscapeTest, EscapeClosesAFormOnlyWhenNothingInItWasChanged)
{
    struct Case {
        const char *what;
        std::function<QWidget *(Form &)> act; // what the hand did; the widget Escape then goes to
        bool closes;
    };
    const Case cases[] = {
        {"nothing done", [](Form &f) { return f.name; }, true},
        {"a field clicked, nothing typed", [](Form &f) { QTest::mouseClick(f.name, Qt::LeftButton); return f.name; }, true},
        {"a name typed", [](Form &f) { QTest::keyClicks(f.name, QStringLiteral("ab")); return f.name; }, false},
        {"typed and rubbed out again",
         [](Form &f) {
             QTest::keyClicks(f.name, QStringLiteral("a"));
             QTest::keyClick(f.name, Qt::Key_Backspace);
             return f.name;
         },
         true},
        {"the box ticked", [](Form &f) { Tick(f.flag); return f.flag; }, false},
        {"ticked and unticked",
         [](Form &f) {
             Tick(f.flag);
             Tick(f.flag);
             return f.flag;
         },
         true},
        {"another kind chosen", [](Form &f) { QTest::keyClick(f.kind, Qt::Key_Down); return f.kind; }, false},
        {"a note written", [](Form &f) { QTest::keyClicks(f.note, QStringLiteral("call first")); return f.note; }, false},
        {"the count stepped up", [](Form &f) { QTest::keyClick(f.count, Qt::Key_Up); return f.count; }, false},
        {"a grid cell edited",
         [](Form &f) {
             EditFirstCell(f.grid, QStringLiteral("5"));
             return f.grid;
         },
         false},
        {"the form's own state changed", [](Form &f) { QTest::mouseClick(f.more, Qt::LeftButton); return f.more; }, false},
        {"a field the hand never touched filled by the form",
         [](Form &f) {
             f.name->setText(QStringLiteral("looked up"));
             return f.name;
         },
         true},
    };
    for (const Case &c : cases) {
        Form form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QWidget *at = c.act(form);
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_EQ(!form.isVisible(), c.closes) << c.what;
        EXPECT_EQ(formescape::Changed(&form), !c.closes) << c.what;
    }
}

TEST_F(FormEscapeTest, CancelStillClosesAChangedFormAndPickersAlwaysCloseOnEscape)
{
    Form changed;
    changed.show();
    QTest::keyClicks(changed.name, QStringLiteral("half a booking"));
    QTest::keyClick(changed.name, Qt::Key_Escape);
    ASSERT_TRUE(changed.isVisible());
    EXPECT_EQ(changed.name->text(), "half a booking");
    changed.reject();
    EXPECT_FALSE(changed.isVisible());

    Form picker;
    formescape::EscapeAlwaysCloses(&picker);
    picker.show();
    QTest::keyClicks(picker.name, QStringLiteral("KEN"));
    QTest::keyClick(picker.name, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
}

// A big form asks before Escape throws its changes away: Yes closes it as
// Cancel does, No keeps it as typed. Unchanged, it closes without a word.
TEST_F(FormEscapeTest, ABigFormAsksBeforeEscapeThrowsItsChangesAway)
{
    using platform::DialogAnswer;
    const QString question = QStringLiteral("Close this form without saving your changes?");
    const struct {
        const char *what;
        bool typed;
        DialogAnswer answer;
        bool closes;
    } cases[] = {
        {"nothing typed", false, DialogAnswer::No, true},
        {"typed, and Yes to closing", true, DialogAnswer::Yes, true},
        {"typed, and No to closing", true, DialogAnswer::No, false},
    };
    for (const auto &c : cases) {
        Form form;
        formescape::EscapeAsks(&form);
        form.show();
        if (c.typed)
            QTest::keyClicks(form.name, QStringLiteral("half a booking"));
        corvane::test::dialogs().clear();
        corvane::test::dialogs().queueAnswer(c.answer);
        QTest::keyClick(form.name, Qt::Key_Escape);
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), c.typed ? QStringList{question} : QStringList()) << c.what;
        EXPECT_EQ(!form.isVisible(), c.closes) << c.what;
        if (c.closes) {
            EXPECT_EQ(form.result(), QDialog::Rejected) << c.what;
        } else {
            EXPECT_EQ(form.name->text(), "half a booking") << c.what;
        }
    }
}

// A form whose Escape answers someone, as Request From Driver's Reject does.
class AnsweringForm : public Form {
public:
    int answers = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++answers;
            reject();
            return;
        }
        Form::keyPressEvent(event);
    }
};

// A form that acts on Escape keeps it, typed work or not; one that does not
// say so is guarded as any other.
TEST_F(FormEscapeTest, AWindowWhoseEscapeIsAnActionKeepsIt)
{
    const struct {
        const char *what;
        bool acts, typed;
        int answers;
    } cases[] = {
        {"nothing typed", true, false, 1},
        {"a reply typed", true, true, 1},
        {"a reply typed, the form not saying it acts", false, true, 0},
        {"nothing typed, the form not saying it acts", false, false, 1},
    };
    for (const auto &c : cases) {
        AnsweringForm form;
        if (c.acts)
            formescape::EscapeActs(&form);
        form.show();
        if (c.typed)
            QTest::keyClicks(form.note, QStringLiteral("No, finish the run"));
        QTest::keyClick(form.note, Qt::Key_Escape);
        EXPECT_EQ(form.answers, c.answers) << c.what;
        EXPECT_EQ(form.isVisible(), c.answers == 0) << c.what;
    }
}

TEST_F(FormEscapeTest, AFieldGoneWithItsRowLeavesTheCheckToTheRest)
{
    Form form;
    form.show();
    QTest::keyClicks(form.name, QStringLiteral("x"));
    delete form.name;
    form.name = nullptr;
    EXPECT_FALSE(formescape::Changed(&form));
    QTest::keyClick(form.note, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

}
