#include "platform/PressGuard.h"

#include "platform/AnswerWait.h"
#include "platform/DoubleClick.h"
#include "platform/StateReset.h"
#include "platform/SteadyClock.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

// What a press sets off: a button, or a label's link (every label takes
// the mouse on links, so only one that shows a link counts).
bool takesPresses(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w))
        return true;
    const auto *label = qobject_cast<const QLabel *>(w);
    return label && (label->textInteractionFlags() & Qt::LinksAccessibleByMouse)
           && label->text().contains(QLatin1String("<a "), Qt::CaseInsensitive);
}

// More came and went than any click brings: after such a flood, everything
// counts as come.
constexpr qsizetype kStirredAtMost = 4096;

// The window system's clock, which stamps the hand's events, read at any
// moment: a change on the screen is timed on it against the presses that
// follow, however late a busy console handles them. It is the steady clock
// less the least lag seen between an event's stamp and its coming here. That
// lag may grow by a millisecond a second (the clock of a window system on
// another machine drifting), and is learnt afresh when the stamps go back
// (their clock wrapped).
class EventClock {
public:
    void forget() { m_known = false; }

    // An event of the hand stamped `stamp` comes in now.
    void heard(quint64 stamp)
    {
        const qint64 steady = SteadyMSecs();
        const qint64 lag = steady - qint64(stamp);
        if (!m_known || qint64(stamp) < m_lastStamp || lag <= grown(steady)) {
            m_least = lag;
            m_leastAt = steady;
            m_known = true;
        }
        m_lag = grown(steady);
        m_lastStamp = qint64(stamp);
    }

    // Empty before the hand's first event.
    std::optional<quint64> now() const
    {
        if (!m_known)
            return std::nullopt;
        return quint64(std::max<qint64>(0, SteadyMSecs() - m_lag));
    }

private:
    qint64 grown(qint64 steady) const { return m_least + (steady - m_leastAt) / 1000; }

    bool m_known = false;
    qint64 m_least = 0;
    qint64 m_leastAt = 0;
    qint64 m_lag = 0;
    qint64 m_lastStamp = 0;
};

class PressGuard : public QObject {
public:
    PressGuard() { setObjectName(QStringLiteral("PressGuard")); }

    // No press before: a fresh start (each test's).
    void forget()
    {
        m_clock.forget();
        m_toolbars.clear();
        m_last.reset();
        m_stirred.clear();
        m_flood = false;
        m_clickAt.reset();
        m_clickOn = nullptr;
        m_takenAway = false;
        m_to = nullptr;
        m_following = false;
    }

    // Widgets shown or moved since the last press, and what stirred in or
    // around a toolbar.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize)
            || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!m_toolbars.empty())
            toolbarStirred(w);
        if (type == QEvent::Show || type == QEvent::Move)
            noteStirred(w, type == QEvent::Move ? static_cast<QMoveEvent *>(event) : nullptr);
        return false;
    }

    void toolbarActsOn(QWidget &bar, size_t item)
    {
        Toolbar *t = toolbarOf(&bar);
        if (!t) {
            m_toolbars.emplace_back();
            t = &m_toolbars.back();
            t->bar = &bar;
            t->item = item;
            settleSoon(*t);
            return;
        }
        if (t->item != item) {
            t->item = item;
            settleSoon(*t);
        }
    }

    bool takesAway(QObject *receiver, QEvent *event)
    {
        // The clock the hand's events are stamped on, from events of its own
        // (not those Qt makes up, as a pointer put somewhere by the program).
        if (event->spontaneous()) {
            const auto &me = *static_cast<const QMouseEvent *>(event);
            if (me.source() == Qt::MouseEventNotSynthesized)
                m_clock.heard(me.timestamp());
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // What the program sends on (a press passed to the rows) is
            // judged where it began.
            if (!event->spontaneous() || !receiver->isWidgetType())
                return false;
            // A window waiting for its answer takes no press at all: the
            // press before stays the one that sent.
            if (AnswerWait::waiting(static_cast<QWidget *>(receiver)))
                return false;
            const auto &press = *static_cast<const QMouseEvent *>(event);
            // The double click that follows its own press.
            if (!m_clickAt || *m_clickAt != press.timestamp())
                judge(static_cast<QWidget *>(receiver), press);
            if (!m_takenAway)
                return false;
            passOn(press);
            return true;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (!m_following || !event->spontaneous() || receiver != m_clickOn)
                return false;
            const auto &me = *static_cast<const QMouseEvent *>(event);
            if (event->type() == QEvent::MouseButtonRelease && me.buttons() == Qt::NoButton)
                m_following = false;
            passOn(me);
            return true;
        }
        default: return false;
        }
    }

private:
    struct Press {
        quint64 at = 0;
        QPointF global;
        // The widget at that point then; unknown when the press went to
        // one that holds the mouse elsewhere (a menu, a grab).
        QPointer<QWidget> under;
        bool underKnown = false;
    };
    struct Stir {
        bool shown = false;
        QPoint back; // from where it stands to where it stood at the press
    };
    // A toolbar's button as last seen settled on the screen, once the turn
    // that changed it was over (a move there and back within a turn never
    // showed). Times are the event clock's; empty is before the hand's first
    // event.
    struct Standing {
        QPointer<QAbstractButton> button;
        bool shown = false;
        QRect at; // in its window
        // When it came where it stands: shown there, or its toolbar turned
        // to another item.
        std::optional<quint64> cameAt;
        // When it last moved, and where it stood throughout the moves in
        // quick succession up to then, where it stands included.
        std::optional<quint64> movedAt;
        QRect stood;
    };
    struct Toolbar {
        QPointer<QWidget> bar;
        size_t item = 0;
        // What its buttons were last seen standing for, and how; seen is
        // false before the first sight.
        bool seen = false;
        size_t itemSeen = 0;
        std::vector<Standing> buttons;
        bool due = false; // stirred since
        std::optional<quint64> stirredAt;
    };

    Toolbar *toolbarOf(const QWidget *bar)
    {
        for (Toolbar &t : m_toolbars)
            if (t.bar == bar)
                return &t;
        return nullptr;
    }

    // The toolbar w is or stands in.
    Toolbar *toolbarHolding(const QWidget *w)
    {
        for (; w; w = w->parentWidget()) {
            if (Toolbar *t = toolbarOf(w))
                return t;
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

    // w was shown, hidden, moved or resized: the toolbar it is, stands in,
    // or holds (its window moving moves nothing under the pointer) is to be
    // seen again.
    void toolbarStirred(const QWidget *w)
    {
        for (Toolbar &t : m_toolbars)
            if (t.bar && (t.bar == w || t.bar->isAncestorOf(w) || (!w->isWindow() && w->isAncestorOf(t.bar))))
                settleSoon(t);
    }

    // Seen again once the turn is over, or before a press asks, as it
    // stood at its last stir: the press may have come meanwhile.
    void settleSoon(Toolbar &t)
    {
        t.due = true;
        t.stirredAt = m_clock.now();
        if (std::exchange(m_settleDue, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_settleDue = false;
                std::erase_if(m_toolbars, [](const Toolbar &t) { return !t.bar; });
                for (Toolbar &t : m_toolbars)
                    if (t.due)
                        settle(t);
            },
            Qt::QueuedConnection);
    }

    static const Standing *standingOf(const std::vector<Standing> &buttons, const QAbstractButton *b)
    {
        const auto it = std::find_if(buttons.begin(), buttons.end(), [b](const Standing &s) { return s.button == b; });
        return it == buttons.end() ? nullptr : &*it;
    }

    // What the toolbar's buttons stand for and where, as they stand now,
    // against how they were last seen.
    void settle(Toolbar &t)
    {
        t.due = false;
        QWidget *bar = t.bar;
        if (!bar)
            return;
        const std::optional<quint64> now = t.stirredAt;
        const bool turned = !t.seen || t.item != t.itemSeen;
        QList<QAbstractButton *> all = bar->findChildren<QAbstractButton *>();
        if (auto *self = qobject_cast<QAbstractButton *>(bar))
            all.prepend(self);
        std::vector<Standing> next;
        for (QAbstractButton *b : all) {
            Standing s;
            s.button = b;
            s.shown = b->isVisible();
            if (s.shown)
                s.at = QRect(b->mapTo(b->window(), QPoint()), b->size());
            const Standing *was = standingOf(t.buttons, b);
            if (s.shown && (turned || !was || !was->shown)) {
                s.cameAt = now;
                s.stood = s.at;
            } else if (s.shown) {
                s.cameAt = was->cameAt;
                s.movedAt = was->movedAt;
                s.stood = was->stood;
                if (was->at != s.at) {
                    const bool inARow = s.movedAt && now && WithinDoubleClick(*s.movedAt, *now);
                    s.stood = (inARow ? s.stood : was->at) & s.at;
                    s.movedAt = now;
                }
            }
            next.push_back(s);
        }
        // A button that went from over another (the "»" over those it
        // stands for) left that one in its place.
        for (const Standing &went : t.buttons) {
            const Standing *is = went.shown ? standingOf(next, went.button) : nullptr;
            if (!went.shown || (is && is->shown && is->at == went.at))
                continue;
            for (Standing &s : next) {
                const Standing *was = standingOf(t.buttons, s.button);
                if (s.shown && s.button != went.button && was && was->shown && was->at.intersects(went.at))
                    s.cameAt = now;
            }
        }
        t.buttons = std::move(next);
        t.itemSeen = t.item;
        t.seen = true;
    }

    // Whether the press on w is on a toolbar's button that came under it, or
    // moved there, or took another item, within the double-click interval.
    bool cameUnderThePress(QWidget *w, const QMouseEvent &press)
    {
        auto *button = qobject_cast<QAbstractButton *>(w);
        Toolbar *t = button ? toolbarHolding(button) : nullptr;
        if (!t)
            return false;
        if (t->due)
            settle(*t);
        const Standing *s = standingOf(t->buttons, button);
        if (!s || !s->shown)
            return false;
        const quint64 at = press.timestamp();
        if (s->cameAt && WithinDoubleClick(*s->cameAt, at))
            return true;
        const QPoint point = w->mapTo(w->window(), press.position().toPoint());
        return s->movedAt && WithinDoubleClick(*s->movedAt, at) && !s->stood.contains(point);
    }

    void noteStirred(QWidget *w, const QMoveEvent *move)
    {
        if (!m_last || m_flood)
            return;
        if (m_stirred.size() >= kStirredAtMost && !m_stirred.contains(w)) {
            m_flood = true;
            m_stirred.clear();
            return;
        }
        Stir &s = m_stirred[w];
        if (move)
            s.back += move->oldPos() - move->pos();
        else
            s.shown = true;
    }

    // w, or anything it stands in, was shown or moved since the last press.
    bool stirred(const QWidget *w) const
    {
        if (m_flood)
            return true;
        for (; w; w = w->parentWidget()) {
            if (m_stirred.contains(w))
                return true;
            if (w->isWindow())
                break;
        }
        return false;
    }

    // w came under the point since the last press: it, or anything it
    // stands in, was shown, or it stood elsewhere then. A button a layout
    // moved a few pixels still stood under the pointer.
    bool cameTo(const QWidget *w, const QPointF &global) const
    {
        if (m_flood)
            return true;
        QPoint shift;
        for (const QWidget *x = w; x; x = x->parentWidget()) {
            const auto s = m_stirred.constFind(x);
            if (s != m_stirred.cend()) {
                if (s->shown)
                    return true;
                shift += s->back;
            }
            if (x->isWindow())
                break;
        }
        const QRect then(w->mapToGlobal(QPoint()) + shift, w->size());
        return !then.contains(global.toPoint());
    }

    bool atTheSamePoint(const QPointF &a, const QPointF &b) const
    {
        return (a - b).manhattanLength() <= std::max(1, QGuiApplication::styleHints()->mouseDoubleClickDistance());
    }

    // Whether the press on w took the place of what the press before aimed at.
    bool tookThePlace(QWidget *w, const QPointF &global) const
    {
        if (!m_last->underKnown)
            return false;
        QWidget *aimed = m_last->under;
        if (atTheSamePoint(m_last->global, global)) {
            const bool gone = !aimed || !aimed->isVisible();
            if (gone || (aimed != w && !w->isAncestorOf(aimed)))
                return gone || takesPresses(w);
        }
        return aimed && aimed != w && takesPresses(w) && aimed->isAncestorOf(w) && cameTo(w, global);
    }

    // Whether the press on w is the hand's, and where it goes when not.
    void judge(QWidget *w, const QMouseEvent &press)
    {
        const QPointF global = press.globalPosition();
        const bool tookPlace = m_last && WithinDoubleClick(m_last->at, press.timestamp()) && tookThePlace(w, global);
        const bool takenAway = tookPlace || cameUnderThePress(w, press);
        QWidget *to = nullptr;
        if (tookPlace) {
            QWidget *before = m_last->under;
            if (before && before != w && before->isAncestorOf(w) && before->isVisible() && !stirred(before)
                && before->rect().contains(before->mapFromGlobal(global).toPoint()))
                to = before;
        }
        m_clickAt = press.timestamp();
        m_clickOn = w;
        m_takenAway = takenAway;
        m_following = takenAway;
        m_to = to;

        Press now;
        now.at = press.timestamp();
        now.global = global;
        now.under = w;
        now.underKnown = w->rect().contains(press.position().toPoint());
        if (takenAway) {
            // For the next quick press the hand still aims where it did: at
            // what stood there before, which has gone.
            now.under = to ? to : tookPlace ? m_last->under.data() : nullptr;
            now.underKnown = to || !tookPlace || m_last->underKnown;
        }
        m_stirred.clear();
        m_flood = false;
        m_last = now;
    }

    void passOn(const QMouseEvent &event)
    {
        if (!m_to)
            return;
        const QPointF at = m_to->mapFromGlobal(event.globalPosition());
        QMouseEvent there(event.type(), at, event.globalPosition(), event.button(), event.buttons(),
                          event.modifiers(), event.pointingDevice());
        there.setTimestamp(event.timestamp());
        QCoreApplication::sendEvent(m_to, &there);
    }

    EventClock m_clock;
    std::vector<Toolbar> m_toolbars;
    bool m_settleDue = false;
    std::optional<Press> m_last; // the last press taken or judged
    QHash<const QWidget *, Stir> m_stirred; // shown or moved since it
    bool m_flood = false;
    // The click judged last: its press's time and the widget it came to.
    std::optional<quint64> m_clickAt;
    QPointer<QWidget> m_clickOn;
    // Not taken: its events go to m_to, or nowhere when there is none.
    bool m_takenAway = false;
    QPointer<QWidget> m_to;
    // Its moves and release follow it until the buttons are up.
    bool m_following = false;
};

QPointer<PressGuard> &installed()
{
    static QPointer<PressGuard> guard;
    return guard;
}

void forgetPresses()
{
    if (PressGuard *guard = installed())
        guard->forget();
}

const bool g_pressGuardReset = addStateReset(StateLayer::Platform, &forgetPresses);

}

void InstallPressGuard()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installed())
        return;
    auto *guard = new PressGuard;
    guard->setParent(app);
    app->installEventFilter(guard);
    installed() = guard;
}

void ToolbarActsOn(QWidget &toolbar, size_t item)
{
    if (PressGuard *guard = installed())
        guard->toolbarActsOn(toolbar, item);
}

bool PressGuardTakesAway(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: break;
    default: return false;
    }
    PressGuard *guard = installed();
    return guard && receiver && guard->takesAway(receiver, event);
}

}
