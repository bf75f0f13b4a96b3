/*
 * Checks how drag events reach a list and how a drop is refused when its job or driver has changed
 * meanwhile. RouteOne builds one Qt event, sends it through dragroute::Route and records what the
 * two callbacks saw and whether the event ended up accepted. The arm test feeds mouse events in
 * sequence to one object, whose state carries over from call to call. The remaining tests compare
 * a job or driver as it was with how it is now and expect a reason as text, where an empty text
 * lets the drop go on.
 */
#include "jobs/DragRoute.h"
#include "jobs/DriverDropRule.h"
#include "jobs/TDragDrop.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// What a list saw of one event routed to it.
struct Seen {
    int asked = 0;
    // Set from the last question: true if the list was handed a drag of our own type, false if it
    // was handed null.
    bool askedOurs = false;
    int dropped = 0;
    QPoint droppedAt;
};

// taken is what Route returned, accepted is the flag left on the event. They differ: a refused
// move is taken but not accepted.
struct Routed {
    bool taken = false;
    bool accepted = false;
    Seen seen;
};

// asMoved: the drop lands as the last move left it, else the list is asked again.
Routed RouteOne(QEvent::Type type, const QMimeData *data, bool accepts, bool asMoved)
{
    const QPoint at(12, 34);
    // The enter and move events derive from QDropEvent, so one pointer type can hold all three.
    std::unique_ptr<QDropEvent> event;
    if (type == QEvent::Drop)
        event = std::make_unique<QDropEvent>(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    else if (type == QEvent::DragEnter)
        event = std::make_unique<QDragEnterEvent>(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    else
        event = std::make_unique<QDragMoveEvent>(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so an accepted event at the end can only be the work of Route.
    event->ignore();
    Routed r;
    // The list is asked for foreign data too, with a null pointer in place of the drag.
    const dragroute::Accepts ask = [&](const TDragDrop *d, QPoint) {
        ++r.seen.asked;
        r.seen.askedOurs = d != nullptr;
        return accepts;
    };
    // The drop callback gets a reference, so there must be a drag of ours before it can be called.
    const dragroute::Drop drop = [&](const TDragDrop &, QPoint p) {
        ++r.seen.dropped;
        r.seen.droppedAt = p;
    };
    // With AsMoved a drop does not call ask again; without it the drop depends on a fresh answer.
    r.taken = asMoved ? dragroute::Route(event.get(), ask, dragroute::AsMoved, drop)
                      : dragroute::Route(event.get(), ask, drop);
    r.accepted = event->isAccepted();
    return r;
}

}

TEST(DragRoute, MovesAskTheListAndDropsFollowTheCheck)
{
    TDragDrop ours;
    // Plain mime data stands for a drag from elsewhere; ours is passed the same way because
    // TDragDrop is itself mime data.
    QMimeData foreign;
    foreign.setText(QStringLiteral("not a job"));
    struct Case {
        const char *what;
        QEvent::Type type;
        const QMimeData *data;
        bool accepts;
        bool asMoved;
        // How often each callback must have run. A refused drop is asked 1, dropped 0; one taken
        // as moved is asked 0, dropped 1.
        int asked, dropped;
        bool accepted;
    };
    const Case cases[] = {
        // A list that refuses the drag as it comes in would hear nothing more
        // of it, not even a move onto the place that takes it.
        {"a drag of ours comes in where the list refuses it", QEvent::DragEnter, &ours, false, false, 1, 0, true},
        {"a foreign drag does not", QEvent::DragEnter, &foreign, false, false, 1, 0, false},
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
        // Holds for every row, the refused ones too: Route has dealt with the event and the list
        // must not handle it again.
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.seen.asked, c.asked);
        EXPECT_EQ(r.seen.dropped, c.dropped);
        EXPECT_EQ(r.accepted, c.accepted);
        // Without a question askedOurs keeps its false, which would be wrong for our own drop
        // taken as moved.
        if (c.asked) {
            EXPECT_EQ(r.seen.askedOurs, c.data == &ours);
        }
        // The position is only filled in by the drop callback, and must arrive unchanged.
        if (c.dropped) {
            EXPECT_EQ(r.seen.droppedAt, QPoint(12, 34));
        }
    }
}

TEST(DragRoute, LeavesOtherEventsToTheList)
{
    QEvent press(QEvent::MouseButtonPress);
    int calls = 0;
    // Both callbacks count, so zero calls afterwards proves that neither was consulted for an
    // event that is no drag.
    EXPECT_FALSE(dragroute::Route(
        &press, [&](const TDragDrop *, QPoint) { return ++calls > 0; }, [&](const TDragDrop &, QPoint) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

TEST(DragRoute, APressBecomesADragOnceItHasGoneTheDragDistance)
{
    // Taken from the application's setting plus one, so the move is far enough whatever distance
    // the platform uses.
    const int far = QApplication::startDragDistance() + 1;
    // button is the one that changed and held are those down after the event. A move therefore has
    // no button of its own, and a release has none held.
    const auto event = [](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        return QMouseEvent(type, QPointF(at), QPointF(at), button, held, Qt::NoModifier);
    };
    const auto press = [&](Qt::MouseButton b) { return event(QEvent::MouseButtonPress, QPoint(10, 10), b, b); };
    const auto move = [&](int dx, Qt::MouseButtons held) {
        return event(QEvent::MouseMove, QPoint(10 + dx, 10), Qt::NoButton, held);
    };
    const QMouseEvent release = event(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);

    // One object is used throughout, so the order of the calls below matters: each expectation
    // builds on what the earlier events left.
    dragroute::Arm arm;
    const QMouseEvent left = press(Qt::LeftButton), right = press(Qt::RightButton);
    const QMouseEvent near = move(1, Qt::LeftButton), away = move(far, Qt::LeftButton), loose = move(far, Qt::NoButton);
    EXPECT_FALSE(arm.follow(&away)) << "no press, no drag";
    arm.follow(&left);
    // One pixel is too short for a drag but leaves the press armed.
    EXPECT_FALSE(arm.follow(&near));
    // A far move without the button held starts nothing, yet it does not disarm either: the next
    // one, with the button held, still becomes a drag.
    EXPECT_FALSE(arm.follow(&loose)) << "the button let go of";
    EXPECT_TRUE(arm.follow(&away));
    EXPECT_FALSE(arm.follow(&away)) << "one drag a press";
    // Armed afresh, so that it is the release that stops the drag and not the one already started.
    arm.follow(&left);
    arm.follow(&release);
    EXPECT_FALSE(arm.follow(&away)) << "released";
    arm.follow(&right);
    EXPECT_FALSE(arm.follow(&away)) << "a right press does not arm";
    // The two halves used apart: the caller reports the press itself and says with false that it
    // must not arm.
    arm.press(QPoint(10, 10), false);
    EXPECT_FALSE(arm.starts(&away)) << "a press the list refused";
}

// What of a dragged job's place counts depends on the list it was dragged
// from: its driver and his confirmation everywhere, its manifest for the
// builders' lists, its box and box driver for the drop box. A change that
// does not count never refuses the drop.
TEST(DragRoute, ADraggedJobMovedIsToldByTheListItCameFrom)
{
    using driverdroprule::DraggedFrom;
    TListJob then;
    then.book = 501;
    then.bday = 1261217;
    // Changes a copy, so every row starts from the same untouched job.
    const auto with = [&](const std::function<void(TListJob &)> &change) {
        TListJob j = then;
        change(j);
        return j;
    };
    const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0));
    // A driver number without time_a is a preallocation; the same driver with time_a set is an
    // allocation. The expected texts below turn on this difference.
    const TListJob preallocated = with([](TListJob &j) { j.drno = 7; j.despno = QStringLiteral("B7"); });
    const TListJob confirmed = with([&](TListJob &j) {
        j.drno = 7;
        j.despno = QStringLiteral("B7");
        j.time_a = noon;
    });
    struct Case {
        const char *what;
        TListJob from;
        std::optional<TListJob> now; // none: gone from the active work
        // The same change can count or not depending on this: manid set to 3 is ignored from the
        // work but means that the job has left a builder's list.
        DraggedFrom list;
        QString why;
    };
    // The text shows the driver's display number if the job has one. The row with driver 9 starts
    // from the bare job, without despno, so it reads "driver 9", not "driver B7". When a driver is
    // taken off, the old job supplies the name.
    const Case cases[] = {
        {"as it was", then, then, DraggedFrom::Work, {}},
        {"gone", then, std::nullopt, DraggedFrom::Work, "Job 501 has left the list"},
        {"preallocated meanwhile", then, preallocated, DraggedFrom::Work, "Job 501 is preallocated to driver B7"},
        {"its preallocation confirmed", preallocated, confirmed, DraggedFrom::Work, "Job 501 is allocated to driver B7"},
        {"moved to another driver", confirmed, with([&](TListJob &j) { j.drno = 9; j.time_a = noon; }),
         DraggedFrom::Work, "Job 501 is allocated to driver 9"},
        {"given back", confirmed, then, DraggedFrom::Work, "Job 501 is no longer allocated to driver B7"},
        {"its preallocation taken off", preallocated, then, DraggedFrom::Work,
         "Job 501 is no longer preallocated to driver B7"},
        {"put on a manifest, from the work", then, with([](TListJob &j) { j.manid = 3; }), DraggedFrom::Work, {}},
        {"put on a manifest, from a builder", then, with([](TListJob &j) { j.manid = 3; }), DraggedFrom::Manifests,
         "Job 501 has left the list"},
        {"another ready time, from a builder", then, with([&](TListJob &j) { j.time = noon; }), DraggedFrom::Manifests, {}},
        {"split, from the work", confirmed, with([&](TListJob &j) { j = confirmed; j.drno2 = 9; }), DraggedFrom::Work, {}},
        {"preallocated in its box", then, with([](TListJob &j) { j.drno2 = 9; }), DraggedFrom::Box,
         "Job 501 has left the list"},
        {"taken out of its box", with([](TListJob &j) { j.boxstat = QStringLiteral("B"); }), then, DraggedFrom::Box,
         "Job 501 has left the list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A job that is gone is passed as a null pointer.
        EXPECT_EQ(driverdroprule::DraggedJobMoved(c.from, c.now ? &*c.now : nullptr, c.list), c.why);
    }
}

// An answer goes on only for the job as the act took it: whatever list it
// was in, its driver, his confirmation, a second driver, its box and its
// manifest count; its ready time and notes never do.
TEST(DragRoute, AnAnswerIsRefusedForAJobThatMovedWhileItWasAsked)
{
    TListJob then;
    then.book = 502;
    then.bday = 1261217;
    then.drno = 7;
    then.despno = QStringLiteral("B7");
    const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0));
    then.time_a = noon;
    // Takes the job by value, so a row can start from any job, such as the boxed one, without
    // changing it.
    const auto with = [](TListJob j, const std::function<void(TListJob &)> &change) {
        change(j);
        return j;
    };
    // In a box drno2 is the driver the job waits for. Changing it means that the job left the
    // list, while outside a box a second driver means a split.
    TListJob boxed = with(then, [](TListJob &j) {
        j.boxstat = QStringLiteral("B");
        j.boxno = 1;
        j.drno2 = 4;
    });
    struct Case {
        const char *what;
        TListJob from;
        std::optional<TListJob> now; // none: gone from its list
        QString why;
    };
    // Unlike the test before, no list is named, so driver, split, box and manifest changes are all
    // refused. Clearing time_a on both sides turns the same driver change into a preallocation,
    // and with despno cleared the text falls back to the number 9.
    const Case cases[] = {
        {"as it was", then, then, {}},
        {"its notes and ready time changed", then, with(then, [&](TListJob &j) {
             // Both are changed at once, and the answer still goes through.
             j.despnote = QStringLiteral("call first");
             j.time = noon.addSecs(1800);
         }),
         {}},
        {"completed or cancelled", then, std::nullopt, "Job 502 has left the list"},
        {"moved to another driver", then, with(then, [](TListJob &j) { j.drno = 9; j.despno = QStringLiteral("C9"); }),
         "Job 502 is allocated to driver C9"},
        {"preallocated to another", with(then, [](TListJob &j) { j.time_a = {}; }),
         with(then, [](TListJob &j) { j.time_a = {}; j.drno = 9; j.despno.clear(); }), "Job 502 is preallocated to driver 9"},
        {"deallocated", then, with(then, [](TListJob &j) { j.drno = 0; j.time_a = {}; }),
         "Job 502 is no longer allocated to driver B7"},
        {"shared with a second driver", then, with(then, [](TListJob &j) { j.drno2 = 9; }), "Job 502 is already split"},
        {"its second driver taken off", with(then, [](TListJob &j) { j.drno2 = 9; }), then, "Job 502 is no longer split"},
        {"put in a box", then, with(then, [](TListJob &j) { j.boxstat = QStringLiteral("P"); j.boxno = 2; }),
         "Job 502 has left the list"},
        {"moved to another hub's box", boxed, with(boxed, [](TListJob &j) { j.boxno = 2; }), "Job 502 has left the list"},
        {"waiting in its box for another driver", boxed, with(boxed, [](TListJob &j) { j.drno2 = 5; }),
         "Job 502 has left the list"},
        {"put on a manifest", then, with(then, [](TListJob &j) { j.manid = 3; }), "Job 502 has left the list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(driverdroprule::JobMovedSince(c.from, c.now ? &*c.now : nullptr), c.why);
    }
}

TEST(DragRoute, ADriverMovedIsToldAsHeLeftOrLoggedOff)
{
    TdriverDetails d;
    d.drNumber = 104;
    d.despno = QStringLiteral("G4");
    d.drloggedon = dsClear;
    // The first flag says whether he is still in the list, the second whether he was already
    // logged off when the drag began.
    EXPECT_EQ(driverdroprule::DriverMoved(d, true, false), QString());
    EXPECT_EQ(driverdroprule::DriverMoved(d, false, false), QStringLiteral("Driver G4 has left the list"));
    d.drloggedon = dsLoggedOff;
    EXPECT_EQ(driverdroprule::DriverMoved(d, true, false), QStringLiteral("Driver G4 has logged off"));
    // Only a change during the drag refuses the drop, so a driver who was logged off from the
    // start may still be dropped.
    EXPECT_EQ(driverdroprule::DriverMoved(d, true, true), QString()) << "logged off as the drag began";
}
