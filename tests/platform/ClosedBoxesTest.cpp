// A box that takes no typing looks it, whatever colour a form paints it,
// never leaves the keyboard in another box, and lets what it shows be read
// off: chosen with the mouse, copied with Ctrl+C or its menu.
#include "platform/ClosedBoxes.h"
#include "platform/WholeValue.h"
#include "support/BoxLook.h"
#include "support/Hand.h"
#include "support/TestMain.h"
#include "support/TypedKeys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using corvane::test::DrawnBackground;
using corvane::test::DrawnClosed;
using corvane::test::waitFor;

namespace {

const QColor PaintedGreen(0xC0, 0xDC, 0xC0);

// As the forms' rules paint a box: one colour whatever its state.
void PaintBase(QWidget *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

QString BoxName(const QWidget *w)
{
    return w ? w->objectName() : QStringLiteral("no box");
}

}

TEST(ClosedBoxes, ABoxThatTakesNoTypingLooksItWhateverItIsPainted)
{
    const QColor white = QApplication::palette().color(QPalette::Active, QPalette::Base);
    const struct {
        const char *box;
        std::function<QWidget *(QWidget *)> make;
        bool closed;
        QColor painted; // an open box's colour
    } cases[] = {
        {"an open box", [](QWidget *p) { return new QLineEdit(QStringLiteral("STD"), p); }, false, white},
        {"an open box painted",
         [](QWidget *p) {
             auto *e = new QLineEdit(QStringLiteral("$20.00"), p);
             PaintBase(e, PaintedGreen);
             return e;
         },
         false, PaintedGreen},
        {"a read-only box painted",
         [](QWidget *p) {
             auto *e = new QLineEdit(QStringLiteral("$22.00"), p);
             PaintBase(e, PaintedGreen);
             e->setReadOnly(true);
             return e;
         },
         true, {}},
        {"a box painted once read-only",
         [](QWidget *p) {
             auto *e = new QLineEdit(QStringLiteral("$22.00"), p);
             e->setReadOnly(true);
             PaintBase(e, PaintedGreen);
             return e;
         },
         true, {}},
        {"a disabled box painted the window colour",
         [white](QWidget *p) {
             auto *e = new QLineEdit(p);
             PaintBase(e, white);
             e->setEnabled(false);
             return e;
         },
         true, {}},
        {"a read-only box opened again",
         [](QWidget *p) {
             auto *e = new QLineEdit(QStringLiteral("$20.00"), p);
             PaintBase(e, PaintedGreen);
             e->setReadOnly(true);
             e->setReadOnly(false);
             return e;
         },
         false, PaintedGreen},
        {"a disabled spin box painted",
         [](QWidget *p) {
             auto *s = new QSpinBox(p);
             PaintBase(s, PaintedGreen);
             s->setEnabled(false);
             return s;
         },
         true, {}},
        {"a read-only date box",
         [](QWidget *p) {
             auto *d = new QDateEdit(QDate(2021, 1, 7), p);
             d->setReadOnly(true);
             return d;
         },
         true, {}},
        {"an open spin box painted",
         [](QWidget *p) {
             auto *s = new QSpinBox(p);
             PaintBase(s, PaintedGreen);
             return s;
         },
         false, PaintedGreen},
        {"a read-only text box",
         [](QWidget *p) {
             auto *t = new QPlainTextEdit(QStringLiteral("Running late"), p);
             t->setReadOnly(true);
             return t;
         },
         true, {}},
        {"a disabled text box painted",
         [](QWidget *p) {
             auto *t = new QPlainTextEdit(p);
             PaintBase(t, PaintedGreen);
             t->setEnabled(false);
             return t;
         },
         true, {}},
        {"an open text box",
         [](QWidget *p) { return new QPlainTextEdit(QStringLiteral("Running late"), p); }, false, white},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        QWidget *box = c.make(&window);
        box->setMinimumSize(120, 24);
        row->addWidget(box);
        window.show();
        EXPECT_EQ(platform::IsClosedBox(box), c.closed);
        const QColor drawn = DrawnBackground(box);
        if (c.closed)
            EXPECT_TRUE(DrawnClosed(box)) << "drawn on " << drawn.name().toStdString();
        else
            EXPECT_EQ(drawn.name(), c.painted.name());
    }
}

namespace {

// Line 1's service code, open; a time a rule disabled; a price the server
// sets, read-only and painted as the price rules paint it; a price typed.
struct PriceLine {
    QDialog dialog;
    QLineEdit *service = new QLineEdit(QStringLiteral("STD"), &dialog);
    QLineEdit *from = new QLineEdit(&dialog);
    QLineEdit *priceInc = new QLineEdit(QStringLiteral("$22.00"), &dialog);
    QLineEdit *priceEx = new QLineEdit(QStringLiteral("$20.00"), &dialog);
    QStringList edited;

    PriceLine()
    {
        auto *row = new QHBoxLayout(&dialog);
        for (QLineEdit *e : {service, from, priceInc, priceEx}) {
            row->addWidget(e);
            e->setMinimumWidth(80);
        }
        service->setObjectName(QStringLiteral("service"));
        from->setObjectName(QStringLiteral("from"));
        priceInc->setObjectName(QStringLiteral("priceInc"));
        priceEx->setObjectName(QStringLiteral("priceEx"));
        QObject::connect(service, &QLineEdit::editingFinished, &dialog, [this] { edited << service->text(); });
        from->setEnabled(false);
        for (QLineEdit *price : {priceInc, priceEx})
            PaintBase(price, PaintedGreen);
        priceInc->setReadOnly(true);
    }
    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        return QTest::qWaitForWindowActive(&dialog);
    }
    QStringList texts() const
    {
        return {service->text(), from->text(), priceInc->text(), priceEx->text()};
    }
    // Keys as the window system gives them: to the window, which hands them
    // to the box that has its keyboard.
    void type(const QString &keys)
    {
        for (const QChar k : keys)
            QTest::keyClick(dialog.windowHandle(), k.toLatin1());
    }
};

}

// A click on a box that takes no typing takes the keyboard from the box the
// despatcher was in (what he typed there is finished): a disabled box
// leaves it in none, a read-only one keeps it, to be copied from. "1030"
// typed then lands nowhere, never on the end of line 1's service code, and
// never in the read-only box.
TEST(ClosedBoxes, AClickOnAClosedBoxTakesTheKeyboardFromTheBoxAndTypingLandsNowhere)
{
    for (const char *closed : {"from", "priceInc"}) {
        SCOPED_TRACE(closed);
        PriceLine line;
        QLineEdit *box = QByteArray(closed) == "from" ? line.from : line.priceInc;
        const QWidget *keeps = box->isEnabled() ? box : nullptr;
        ASSERT_TRUE(line.show());
        corvane::test::Hand hand(line.service);
        hand.click(line.service, line.service->rect().center());
        ASSERT_TRUE(line.service->hasFocus()) << BoxName(QApplication::focusWidget()).toStdString();
        QTest::keyClick(line.dialog.windowHandle(), Qt::Key_End);
        QTest::keyClick(line.dialog.windowHandle(), 'X');
        const QStringList before = line.texts();
        hand.wait(2000);
        hand.click(box, box->rect().center());
        EXPECT_EQ(line.edited, QStringList{QStringLiteral("STDX")});
        EXPECT_EQ(line.dialog.focusWidget(), keeps) << BoxName(line.dialog.focusWidget()).toStdString();
        line.type(QStringLiteral("1030"));
        EXPECT_EQ(line.texts(), before);
        EXPECT_TRUE(DrawnClosed(box)) << DrawnBackground(box).name().toStdString();
    }
}

// Tab passes a closed box, both ways, even one the form gave a tab stop;
// the form's tab order and tab stops stand for when the box opens: Price
// (Inc) ordered after Price (Ex) while it was closed comes after it open.
TEST(ClosedBoxes, TabPassesClosedBoxesAndTheFormsTabOrderStands)
{
    PriceLine line;
    QWidget::setTabOrder(line.service, line.priceEx);
    QWidget::setTabOrder(line.priceEx, line.priceInc);
    QWidget::setTabOrder(line.priceInc, line.from);
    line.priceInc->setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(line.show());
    const auto tabFrom = [&line](QLineEdit *box, Qt::Key key = Qt::Key_Tab) {
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(line.dialog.windowHandle(), key);
        return BoxName(line.dialog.focusWidget());
    };
    EXPECT_EQ(tabFrom(line.service), QStringLiteral("priceEx"));
    EXPECT_EQ(tabFrom(line.priceEx), QStringLiteral("service"));
    EXPECT_EQ(tabFrom(line.service, Qt::Key_Backtab), QStringLiteral("priceEx"));

    line.priceInc->setReadOnly(false);
    EXPECT_EQ(tabFrom(line.priceEx), QStringLiteral("priceInc"));
    // No tab stop, as a form gives a price it fills itself: a click still takes it.
    line.priceInc->setFocusPolicy(Qt::ClickFocus);
    EXPECT_EQ(tabFrom(line.priceEx), QStringLiteral("service"));
    corvane::test::Hand hand(line.priceInc);
    hand.click(line.priceInc, line.priceInc->rect().center());
    EXPECT_EQ(BoxName(line.dialog.focusWidget()), QStringLiteral("priceInc"));
}

namespace {

// A form with a value to read off beside the service code the despatcher
// tabbed into, "OVN" chosen whole as Tab chooses it.
struct ValueBeside {
    QDialog dialog;
    QLineEdit *service = new QLineEdit(QStringLiteral("OVN"), &dialog);
    QWidget *shown;

    explicit ValueBeside(const std::function<QWidget *(QWidget *)> &make) : shown(make(&dialog))
    {
        auto *row = new QHBoxLayout(&dialog);
        row->addWidget(service);
        row->addWidget(shown);
        shown->setMinimumSize(180, 60);
        service->setObjectName(QStringLiteral("service"));
    }
    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        service->setFocus(Qt::TabFocusReason);
        service->selectAll();
        return service->hasFocus();
    }
    // Where the hand goes: a text box's lines, else the widget itself.
    QWidget *surface() const
    {
        auto *text = qobject_cast<QPlainTextEdit *>(shown);
        return text ? text->viewport() : shown;
    }
    // A point on the first line of the value, x pixels in.
    QPoint onFirstLine(int x) const
    {
        const int y = qobject_cast<QPlainTextEdit *>(shown) ? shown->fontMetrics().height() / 2 + 4 : surface()->height() / 2;
        return {x, y};
    }
    QString texts() const
    {
        QString value;
        if (auto *line = qobject_cast<QLineEdit *>(shown))
            value = line->text();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(shown))
            value = text->toPlainText();
        else if (auto *label = qobject_cast<QLabel *>(shown))
            value = label->text();
        return service->text() + QLatin1Char('|') + value;
    }
    QString chosen() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(shown))
            return line->selectedText();
        if (auto *text = qobject_cast<QPlainTextEdit *>(shown))
            return text->textCursor().selectedText();
        if (auto *label = qobject_cast<QLabel *>(shown))
            return label->selectedText();
        return {};
    }
};

// The Copy of the menu up now, clicked; false when no menu with one is up.
bool ClickCopy(corvane::test::Hand &hand)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction *a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String("&Copy") && a->isEnabled()) {
            hand.moveOver(menu);
            hand.click(menu, menu->actionGeometry(a).center());
            return true;
        }
    return false;
}

}

// What a box that takes no typing shows, and a value label, is read off as
// from Qt's read-only line edit: a drag across it chooses its text, which
// Ctrl+C copies (not the service code the keyboard was in) and so does its
// menu's Copy, a double-click on "PO" chooses the whole job number, and
// "1030" typed after lands in no box. A disabled box takes nothing.
TEST(ClosedBoxes, TextThatTakesNoTypingIsReadOff)
{
    const QString value = QStringLiteral("PO-79501 (10022)");
    enum class Kind { ReadOnlyBox, ReadOnlyTextBox, ValueLabel, DisabledBox };
    const auto make = [&value](Kind kind, QWidget *parent) -> QWidget * {
        switch (kind) {
        case Kind::ReadOnlyTextBox: {
            auto *text = new QPlainTextEdit(value, parent);
            text->setReadOnly(true);
            return text;
        }
        case Kind::ValueLabel: {
            auto *label = new QLabel(value, parent);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            return label;
        }
        case Kind::ReadOnlyBox:
        case Kind::DisabledBox: break;
        }
        auto *line = new QLineEdit(value, parent);
        line->setReadOnly(kind == Kind::ReadOnlyBox);
        line->setEnabled(kind == Kind::ReadOnlyBox);
        return line;
    };
    const struct {
        const char *shown;
        Kind kind;
        bool readOff;
    } cases[] = {
        {"a read-only box", Kind::ReadOnlyBox, true},
        {"a read-only text box", Kind::ReadOnlyTextBox, true},
        {"a value label", Kind::ValueLabel, true},
        {"a disabled box", Kind::DisabledBox, false},
    };
    QClipboard *clipboard = QApplication::clipboard();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        ValueBeside form([&](QWidget *parent) { return make(c.kind, parent); });
        ASSERT_TRUE(form.show());
        const QString before = form.texts();
        clipboard->setText(QStringLiteral("before"));
        QWidget *surface = form.surface();
        corvane::test::Hand hand(surface);
        hand.drag(surface, form.onFirstLine(2), form.onFirstLine(surface->width() - 2));
        corvane::test::TypeKeys(form.dialog.windowHandle(), QStringLiteral("<Ctrl+C>"));
        EXPECT_EQ(clipboard->text(), c.readOff ? value : QStringLiteral("before"));

        clipboard->setText(QStringLiteral("before"));
        hand.wait(2000);
        hand.rightClick(surface, form.onFirstLine(surface->width() / 2));
        if (c.readOff) {
            ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() != nullptr; })) << "no menu came";
            EXPECT_TRUE(ClickCopy(hand)) << "the menu has no Copy";
            EXPECT_EQ(clipboard->text(), value);
            hand.moveOver(surface);
        } else {
            corvane::test::turnsPass();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();

        if (c.readOff) {
            hand.wait(2000);
            hand.doubleClick(surface, form.onFirstLine(4));
            EXPECT_EQ(form.chosen(), QStringLiteral("PO-79501"));
        }
        corvane::test::TypeKeys(form.dialog.windowHandle(), QStringLiteral("1030"));
        EXPECT_EQ(form.texts(), before);
    }
}

// The word a double-click chose, widened to the value it lies in.
TEST(ClosedBoxes, ADoubleClickChoosesTheWholeValue)
{
    const struct {
        const char *text;
        int start, end;       // the word chosen
        const char *expected; // the value taken
    } cases[] = {
        {"PO-15193", 0, 2, "PO-15193"},
        {"PO-15193", 3, 8, "PO-15193"},
        {"PO-79501 (10022)", 10, 15, "10022"},
        {"0412 345 678", 5, 8, "345"},
        {"Ref: 4411/AB-9, Bay 3", 5, 9, "4411/AB-9"},
        {"PO-15193 ", 3, 9, "PO-15193"},
        {"a  b", 1, 3, "  "},
        {"", 0, 0, ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const auto [from, to] = platform::WholeValueAt(text, c.start, c.end);
        EXPECT_EQ(text.mid(from, to - from), QString::fromLatin1(c.expected)) << c.text << " from " << c.start;
    }
}
