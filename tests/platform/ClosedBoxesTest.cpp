// A box that takes no typing looks it, whatever colour a form paints it, and
// never leaves the keyboard in another box.
#include "platform/ClosedBoxes.h"
#include "support/BoxLook.h"
#include "support/Hand.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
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
// despatcher was in (what he typed there is finished) and gives it to none:
// "1030" typed then lands nowhere, never on the end of line 1's service
// code, and never in the read-only box, which a click would give it.
TEST(ClosedBoxes, AClickOnAClosedBoxLeavesTheKeysInNoBox)
{
    for (const char *closed : {"from", "priceInc"}) {
        SCOPED_TRACE(closed);
        PriceLine line;
        QLineEdit *box = QByteArray(closed) == "from" ? line.from : line.priceInc;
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
        EXPECT_EQ(line.dialog.focusWidget(), nullptr) << BoxName(line.dialog.focusWidget()).toStdString();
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
