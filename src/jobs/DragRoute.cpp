#include "jobs/DragRoute.h"

#include "jobs/DriverDropRule.h"
#include "jobs/JobAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "platform/StateReset.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace dragroute {

namespace {

// Every drop passes here before the widget it lands on sees it.
class DropGuard : public QObject {
public:
    static void install()
    {
        static QPointer<DropGuard> one;
        if (one || !qApp)
            return;
        one = new DropGuard(qApp);
        qApp->installEventFilter(one);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Drop)
            return false;
        // The window's drop goes on to the widget under the pointer, which
        // is where it is said.
        auto *over = qobject_cast<QWidget *>(watched);
        auto *drop = static_cast<QDropEvent *>(event);
        const TDragDrop *d = over ? TDragDrop::From(drop->mimeData()) : nullptr;
        const QString why = d ? NoLongerAsTaken(*d) : QString();
        if (why.isEmpty())
            return false;
        Refuse(drop, over, why);
        return true;
    }

private:
    using QObject::QObject;
};

driverdroprule::DraggedFrom ListOf(const TDragDrop &drag)
{
    if (drag.fromBox)
        return driverdroprule::DraggedFrom::Box;
    if (drag.fromMAlloc || drag.fromMUnalloc || drag.fromRsUnalloc)
        return driverdroprule::DraggedFrom::Manifests;
    return driverdroprule::DraggedFrom::Work;
}

}

JobTaken CarriedJobs(const TDragDrop &drag)
{
    std::vector<JobKey> keys;
    if (drag.lj)
        keys.push_back({drag.book(), drag.bday()});
    for (const TMultijob &m : drag.multiple)
        if (std::find(keys.begin(), keys.end(), JobKey{m.book, m.bday}) == keys.end())
            keys.push_back({m.book, m.bday});
    return JobTaken(keys);
}

QString NoLongerAsTaken(const TDragDrop &drag)
{
    if (drag.lj) {
        const TListJob *now = jlHandler ? jlHandler->FindActiveJob(drag.book(), drag.bday()) : nullptr;
        return driverdroprule::DraggedJobMoved(*drag.lj, now, ListOf(drag));
    }
    // A driver's record lives for the whole run; he is dragged out of the
    // list he is shown in.
    if (drag.drv)
        return driverdroprule::DriverMoved(*drag.drv, true, drag.drvLoggedOff);
    return {};
}

bool Route(QEvent *event, const Accepts &hovers, const Accepts &lands, const Drop &drop)
{
    DropGuard::install();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *de = static_cast<QDragMoveEvent *>(event);
        const TDragDrop *d = TDragDrop::From(de->mimeData());
        // A list that turns a drag away as it comes in hears nothing more of
        // it, not even a move onto the place that takes it: a drag of ours
        // is let in, and each move (the first follows at once) says whether
        // it may land there.
        if (hovers(d, de->position().toPoint()) || (d && event->type() == QEvent::DragEnter))
            de->acceptProposedAction();
        else
            de->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(event);
        const TDragDrop *d = TDragDrop::From(de->mimeData());
        const QPoint at = de->position().toPoint();
        if (!lands(d, at) || !d)
            return true;
        de->acceptProposedAction();
        // The drop's act runs on past the drop: a question or menu it opens
        // is answered on the jobs carried as they are then.
        const JobAct act(CarriedJobs(*d));
        drop(*d, at);
        return true;
    }
    default: return false;
    }
}

bool Route(QEvent *event, const Accepts &accepts, const Drop &drop)
{
    return Route(event, accepts, accepts, drop);
}

bool AsMoved(const TDragDrop *drag, QPoint)
{
    return drag != nullptr;
}

namespace {

bool underway = false;

Carrier &carrier()
{
    static Carrier c;
    return c;
}

// A test's carrier goes with its test.
void ForgetCarrier()
{
    carrier() = {};
}

const bool carrierResetRegistered = platform::addStateReset(platform::StateLayer::Jobs, ForgetCarrier);

}

void Start(QObject *source, TDragDrop *data, Qt::DropActions actions)
{
    DropGuard::install();
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    // A drag started from a drop another carries (none should be) ends with
    // the first.
    const bool first = !std::exchange(underway, true);
    if (first)
        emit DragWatch::instance()->started();
    if (carrier()) {
        carrier()(*drag);
        drag->deleteLater();
    } else {
        drag->exec(actions);
    }
    if (!first)
        return;
    underway = false;
    emit DragWatch::instance()->ended();
}

bool Underway()
{
    return underway;
}

DragWatch *DragWatch::instance()
{
    // Gone with the application, made again with the next.
    static QPointer<DragWatch> watch;
    if (!watch)
        watch = new DragWatch(qApp);
    return watch;
}

void CarryDrags(Carrier c)
{
    carrier() = std::move(c);
}

namespace {

const QString kRefusalNote = QStringLiteral("DropRefusal");

// The words said where a drop was refused, looking as a tool tip does. A
// tool tip goes with the first enter, leave or change of focus, and the end
// of a drag brings several: the note stays until the hand's next press, key
// or wheel, or a few seconds.
class RefusalNote : public QLabel {
public:
    explicit RefusalNote(QWidget *window) : QLabel(window, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
    {
        setObjectName(kRefusalNote);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setAutoFillBackground(true);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(3);
        m_shown.setSingleShot(true);
        m_shown.setInterval(10000);
        QObject::connect(&m_shown, &QTimer::timeout, this, &QWidget::hide);
    }
    void say(QPoint global, const QString &why)
    {
        setText(why);
        adjustSize();
        // Beside the pointer, as a tip stands, and on its screen.
        QPoint at = global + QPoint(2, 16);
        if (const QScreen *screen = QGuiApplication::screenAt(global)) {
            const QRect free = screen->availableGeometry();
            at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - width())));
            at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() - height())));
        }
        move(at);
        show();
        raise();
        qApp->installEventFilter(this);
        m_shown.start();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel: hide(); break;
        default: break;
        }
        return false;
    }
    void hideEvent(QHideEvent *event) override
    {
        qApp->removeEventFilter(this);
        m_shown.stop();
        QLabel::hideEvent(event);
    }

private:
    QTimer m_shown;
};

}

void SayRefused(QWidget *over, QPoint at, const QString &why)
{
    QMetaObject::invokeMethod(
        qApp,
        [over = QPointer<QWidget>(over), at, why] {
            if (!over)
                return;
            QWidget *window = over->window();
            auto *note = window->findChild<RefusalNote *>(kRefusalNote, Qt::FindDirectChildrenOnly);
            if (!note)
                note = new RefusalNote(window);
            note->say(over->mapToGlobal(at), why);
        },
        Qt::QueuedConnection);
}

void Refuse(QDropEvent *drop, QWidget *over, const QString &why)
{
    drop->ignore();
    SayRefused(over, drop->position().toPoint(), why);
}

QString RefusalSaid()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == kRefusalNote && w->isVisible())
            return static_cast<QLabel *>(w)->text();
    return {};
}

bool Arm::starts(const QMouseEvent *move)
{
    return take(move, (move->position().toPoint() - m_at).manhattanLength() >= QApplication::startDragDistance());
}

bool Arm::starts(const QMouseEvent *move, int beyond)
{
    const QPoint d = move->position().toPoint() - m_at;
    return take(move, std::abs(d.x()) > beyond || std::abs(d.y()) > beyond);
}

bool Arm::take(const QMouseEvent *move, bool far)
{
    if (!m_armed || !(move->buttons() & Qt::LeftButton) || !far)
        return false;
    m_armed = false;
    return true;
}

bool Arm::follow(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *me = static_cast<const QMouseEvent *>(event);
        press(me->position().toPoint(), me->button() == Qt::LeftButton);
        return false;
    }
    case QEvent::MouseButtonRelease: disarm(); return false;
    case QEvent::MouseMove: return starts(static_cast<const QMouseEvent *>(event));
    default: return false;
    }
}

} // namespace dragroute
