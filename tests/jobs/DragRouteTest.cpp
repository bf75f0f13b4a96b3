#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a list saw of one event routed to it.
struct Seen {
    int asked = 0;
    bool askedOurs = false;
    int dropped = 0;
    QPoint droppedAt;
};

struct Routed {
    bool taken = false;
    bool accepted = false;
    Seen seen;
};

// asMoved: the drop lands as the last move left it, else the list is asked again.
Routed RouteOne(QEvent::Type type, const QMimeData *data, bool accepts, bool asMoved)
{
    const QPoint at(12, 34);
    std::unique_ptr<QDropEvent> event;
    if (type == QEvent::Drop)
        event = std::make_unique<QDropEvent>(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    else
        event = std::make_unique<QDragMoveEvent>(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event->ignore();
    Routed r;
    const dragroute::Accepts ask = [&](const TDragDrop *d, QPoint) {
        ++r.seen.asked;
        r.seen.askedOurs = d != nullptr;
        return accepts;
    };
    const dragroute::Drop drop = [&](const TDragDrop &, QPoint p) {
        ++r.seen.dropped;
        r.seen.droppedAt = p;
    };
    r.taken = asMoved ? dragroute::Route(event.get(), ask, dragroute::AsMoved, drop)
                      : dragroute::Route(event.get(), ask, drop);
    r.accepted = event->isAccepted();
    return r;
}

}

TEST(DragRoute, MovesAskTheListAndDropsFollowTheCheck)
{
    TDragDrop ours;
    QMimeData foreign;
    foreign.setText(QStringLiteral("not a job"));
    struct Case {
        const char *what;
        QEvent::Type type;
        const QMimeData *data;
        bool accepts;
        bool asMoved;
        int asked, dropped;
        bool accepted;
    };
    const Case cases[] = {
        {"a move it accepts", QEvent::DragMove, &ours, true, false, 1, 0, true},
        {"a move it refuses", QEvent::DragMove, &ours, false, false, 1, 0, false},
        {"a foreign move is asked as none", QEvent::DragMove, &foreign, false, false, 1, 0, false},
        {"a drop it accepts", QEvent::Drop, &ours, true, false, 1, 1, true},
        {"a drop it refuses", QEvent::Drop, &ours, false, false, 1, 0, false},
        {"a drop taken as moved is not asked again", QEvent::Drop, &ours, false, true, 0, 1, true},
        {"a foreign drop is never taken", QEvent::Drop, &foreign, true, true, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Routed r = RouteOne(c.type, c.data, c.accepts, c.asMoved);
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.seen.asked, c.asked);
        EXPECT_EQ(r.seen.dropped, c.dropped);
        EXPECT_EQ(r.accepted, c.accepted);
        if (c.asked) {
            EXPECT_EQ(r.seen.askedOurs, c.data == &ours);
        }
        if (c.dropped) {
            EXPECT_EQ(r.seen.droppedAt, QPoint(12, 34));
        }
    }
}

TEST(DragRoute, LeavesOtherEventsToTheList)
{
    QEvent press(QEvent::MouseButtonPress);
    int calls = 0;
    EXPECT_FALSE(dragroute::Route(
        &press, [&](const TDragDrop *, QPoint) { return ++calls > 0; }, [&](const TDragDrop &, QPoint) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

TEST(DragRoute, APressBecomesADragOnceItHasGoneTheDragDistance)
{
    const int far = QApplication::startDragDistance() + 1;
    const auto event = [](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        return QMouseEvent(type, QPointF(at), QPointF(at), button, held, Qt::NoModifier);
    };
    const auto press = [&](Qt::MouseButton b) { return event(QEvent::MouseButtonPress, QPoint(10, 10), b, b); };
    const auto move = [&](int dx, Qt::MouseButtons held) {
        return event(QEvent::MouseMove, QPoint(10 + dx, 10), Qt::NoButton, held);
    };
    const QMouseEvent release = event(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);

    dragroute::Arm arm;
    const QMouseEvent left = press(Qt::LeftButton), right = press(Qt::RightButton);
    const QMouseEvent near = move(1, Qt::LeftButton), away = move(far, Qt::LeftButton), loose = move(far, Qt::NoButton);
    EXPECT_FALSE(arm.follow(&away)) << "no press, no drag";
    arm.follow(&left);
    EXPECT_FALSE(arm.follow(&near));
    EXPECT_FALSE(arm.follow(&loose)) << "the button let go of";
    EXPECT_TRUE(arm.follow(&away));
    EXPECT_FALSE(arm.follow(&away)) << "one drag a press";
    arm.follow(&left);
    arm.follow(&release);
    EXPECT_FALSE(arm.follow(&away)) << "released";
    arm.follow(&right);
    EXPECT_FALSE(arm.follow(&away)) << "a right press does not arm";
    arm.press(QPoint(10, 10), false);
    EXPECT_FALSE(arm.starts(&away)) << "a press the list refused";
}
