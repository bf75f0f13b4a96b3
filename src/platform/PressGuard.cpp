#include "platform/PressGuard.h"

#include "platform/AnswerWait.h"
#include "platform/DoubleClick.h"
#include "platform/StateReset.h"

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

class PressGuard : public QObject {
public:
    PressGuard() { setObjectName(QStringLiteral("PressGuard")); }

    // No press before: a fresh start (each test's).
    void forget()
    {
        m_last.reset();
        m_stirred.clear();
        m_flood = false;
        m_clickAt.reset();
        m_clickOn = nullptr;
        m_takenAway = false;
        m_to = nullptr;
        m_following = false;
    }

    // Widgets shown or moved since the last press.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Move) || !watched->isWidgetType())
            return false;
        noteStirred(static_cast<QWidget *>(watched), type == QEvent::Move ? static_cast<QMoveEvent *>(event) : nullptr);
        return false;
    }

    bool takesAway(QObject *receiver, QEvent *event)
    {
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
        const bool takenAway =
            m_last && WithinDoubleClick(m_last->at, press.timestamp()) && tookThePlace(w, global);
        QWidget *to = nullptr;
        if (takenAway) {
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
            // For the next quick press the hand still aims where it did.
            now.under = to ? to : m_last->under.data();
            now.underKnown = to || m_last->underKnown;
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
