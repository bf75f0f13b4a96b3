#include "board/FormEscape.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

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

// The boxes beside a list that the list's chosen row fills, as a window of
// records (devices, users) fills them.
class RecordForm : public Form {
public:
    RecordForm()
    {
        rows = new QListWidget(this);
        rows->addItems({QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")});
        layout()->addWidget(rows);
        connect(rows, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row < 0)
                return;
            name->setText(rows->item(row)->text());
            flag->setChecked(row % 2 == 1);
            kind->setCurrentIndex(row % 3);
        });
        // The list's own buttons, and one whose rows come later, as an
        // answer's do.
        add = new QPushButton(QStringLiteral("Add"), this);
        connect(add, &QPushButton::clicked, this, [this] {
            rows->addItem(name->text());
            name->clear();
        });
        up = new QPushButton(QStringLiteral("Move Up"), this);
        connect(up, &QPushButton::clicked, this, [this] { move(-1); });
        down = new QPushButton(QStringLiteral("Move Down"), this);
        connect(down, &QPushButton::clicked, this, [this] { move(1); });
        search = new QPushButton(QStringLiteral("Search"), this);
        connect(search, &QPushButton::clicked, this, [this] {
            QTimer::singleShot(0, this, [this] { rows->addItem(QStringLiteral("found")); });
        });
        for (QWidget *w : std::initializer_list<QWidget *>{add, up, down, search})
            layout()->addWidget(w);
    }
    void move(int by)
    {
        const int row = rows->currentRow();
        if (row + by < 0 || row + by >= rows->count())
            return;
        QListWidgetItem *item = rows->takeItem(row);
        rows->insertItem(row + by, item);
        rows->setCurrentRow(row + by);
    }
    QListWidget *rows;
    QPushButton *add, *up, *down, *search;
};

void ChooseRow(QListWidget *rows, int row)
{
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(row)).center());
}

// Escape closes a form with nothing of the despatcher's in it at once; one
// that holds his work asks first, and No keeps the work where it was.
TEST_F(FormEscapeTest, EscapeClosesAFormAtOnceOrAsksWhenItHoldsWork)
{
    using platform::DialogAnswer;
    struct Case {
        const char *what;
        std::function<QWidget *(RecordForm &)> act; // what the hand did; the widget Escape then goes to
        bool work;
    };
    const Case cases[] = {
        {"nothing done", [](RecordForm &f) { return f.name; }, false},
        {"a field clicked, nothing typed", [](RecordForm &f) { QTest::mouseClick(f.name, Qt::LeftButton); return f.name; }, false},
        {"a name typed", [](RecordForm &f) { QTest::keyClicks(f.name, QStringLiteral("ab")); return f.name; }, true},
        {"typed and rubbed out again",
         [](RecordForm &f) {
             QTest::keyClicks(f.name, QStringLiteral("a"));
             QTest::keyClick(f.name, Qt::Key_Backspace);
             return f.name;
         },
         false},
        {"the box ticked", [](RecordForm &f) { Tick(f.flag); return f.flag; }, true},
        {"ticked and unticked",
         [](RecordForm &f) {
             Tick(f.flag);
             Tick(f.flag);
             return f.flag;
         },
         false},
        {"another kind chosen by key", [](RecordForm &f) { QTest::keyClick(f.kind, Qt::Key_Down); return f.kind; }, true},
        {"a note written", [](RecordForm &f) { QTest::keyClicks(f.note, QStringLiteral("call first")); return f.note; }, true},
        {"the count stepped up", [](RecordForm &f) { QTest::keyClick(f.count, Qt::Key_Up); return f.count; }, true},
        {"a grid cell edited",
         [](RecordForm &f) {
             EditFirstCell(f.grid, QStringLiteral("5"));
             return f.grid;
         },
         true},
        {"the form's own state changed", [](RecordForm &f) { QTest::mouseClick(f.more, Qt::LeftButton); return f.more; }, true},
        {"a field the hand never touched filled by the form",
         [](RecordForm &f) {
             f.name->setText(QStringLiteral("looked up"));
             return f.name;
         },
         false},
        // The boxes the rows fill were touched before, but hold nothing of his.
        {"rows chosen after the boxes were clicked",
         [](RecordForm &f) {
             QTest::mouseClick(f.name, Qt::LeftButton);
             Tick(f.flag);
             Tick(f.flag);
             QTest::keyClick(f.kind, Qt::Key_Down);
             QTest::keyClick(f.kind, Qt::Key_Up);
             ChooseRow(f.rows, 1);
             ChooseRow(f.rows, 2);
             QTest::keyClick(f.rows, Qt::Key_Up);
             return f.rows;
         },
         false},
        {"a row of a grid chosen, then the list scrolled and a row pushed",
         [](RecordForm &f) {
             QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->visualItemRect(f.grid->item(0, 0)).center());
             QCoreApplication::processEvents();
             f.grid->item(0, 0)->setText(QStringLiteral("pushed"));
             QWheelEvent wheel(QPointF(5, 5), f.grid->viewport()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                               Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(f.grid->viewport(), &wheel);
             f.grid->item(0, 0)->setText(QStringLiteral("pushed again"));
             return f.grid;
         },
         false},
        // A list edited with its buttons is his work as a typed box is; rows
        // that come after the press, as an answer's, are the form's.
        {"a row added with the list's button",
         [](RecordForm &f) {
             QTest::keyClicks(f.name, QStringLiteral("104"));
             QTest::mouseClick(f.add, Qt::LeftButton);
             return f.add;
         },
         true},
        {"a row moved up",
         [](RecordForm &f) {
             ChooseRow(f.rows, 2);
             QTest::mouseClick(f.up, Qt::LeftButton);
             return f.rows;
         },
         true},
        {"a row moved up and down again",
         [](RecordForm &f) {
             ChooseRow(f.rows, 2);
             QTest::mouseClick(f.up, Qt::LeftButton);
             QTest::mouseClick(f.down, Qt::LeftButton);
             return f.rows;
         },
         false},
        {"rows found by a search",
         [](RecordForm &f) {
             QTest::mouseClick(f.search, Qt::LeftButton);
             QCoreApplication::processEvents();
             return f.search;
         },
         false},
        // What he typed, the form then rewriting it, is still his.
        {"typed, then a row chosen",
         [](RecordForm &f) {
             QTest::keyClicks(f.name, QStringLiteral("12ab"));
             ChooseRow(f.rows, 1);
             return f.rows;
         },
         true},
    };
    for (const Case &c : cases) {
        for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
            RecordForm form;
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            QWidget *at = c.act(form);
            const QString name = form.name->text();
            EXPECT_EQ(formescape::Changed(&form), c.work) << c.what;
            corvane::test::dialogs().clear();
            corvane::test::dialogs().queueAnswer(answer);
            QTest::keyClick(at, Qt::Key_Escape);
            EXPECT_EQ(corvane::test::dialogs().shownTexts(),
                      c.work ? QStringList{formescape::CloseQuestion()} : QStringList())
                << c.what;
            // His work goes on a Yes: a Return or a second Escape keeps it.
            for (const platform::DialogRecord &asked : corvane::test::dialogs().shown())
                EXPECT_EQ(asked.defaultButton, DialogAnswer::No) << c.what;
            const bool closes = !c.work || answer == DialogAnswer::Yes;
            EXPECT_EQ(!form.isVisible(), closes) << c.what;
            if (closes)
                EXPECT_EQ(form.result(), QDialog::Rejected) << c.what;
            else
                EXPECT_EQ(form.name->text(), name) << c.what;
        }
    }
}

TEST_F(FormEscapeTest, PickersCloseOnEscapeUnasked)
{
    Form picker;
    formescape::EscapeAlwaysCloses(&picker);
    picker.show();
    QTest::keyClicks(picker.name, QStringLiteral("KEN"));
    corvane::test::dialogs().clear();
    QTest::keyClick(picker.name, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(corvane::test::dialogs().shownTexts().isEmpty());
}

// A choice made in a combo box's list with the mouse is the hand's, though
// the list is a window of its own.
TEST_F(FormEscapeTest, AChoiceFromAComboBoxListIsWork)
{
    Form form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.kind, Qt::LeftButton);
    auto *list = form.kind->view();
    ASSERT_TRUE(corvane::test::waitFor([&] { return list->isVisible(); }));
    // A list just dropped takes no release as a choice within a double click's time.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect item = list->visualRect(form.kind->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_EQ(form.kind->currentIndex(), 2);
    EXPECT_TRUE(formescape::Changed(&form));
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
        corvane::test::dialogs().clear();
        corvane::test::dialogs().queueAnswer(platform::DialogAnswer::No);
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
