#include "platform/PressGuard.h"

#include "platform/DoubleClick.h"
#include "platform/StateReset.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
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
constexpr qsizetype kCameAtMost = 4096;

class PressGuard : public QObject {
public:
    PressGuard() { setObjectName(QStringLiteral("PressGuard")); }

    // No press before: a fresh start (each test's).
    void forget()
    {
        m_last.reset();
        m_came.clear();
        m_cameFlood = false;
        m_clickAt.reset();
        m_clickOn = nullptr;
        m_held = false;
        m_to = nullptr;
        m_rest = false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::ZOrderChange:
            noteCame(w);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // What the program sends on (a press passed to the rows) is
            // judged where it began.
            if (!event->spontaneous())
                return false;
            const auto &press = *static_cast<const QMouseEvent *>(event);
            // The same click again: handed on to a parent that takes it, or
            // the double click that follows its press.
            if (!m_clickAt || *m_clickAt != press.timestamp())
                judge(w, press);
            if (!m_held)
                return false;
            passOn(press);
            return true;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (!m_rest || !event->spontaneous() || w != m_clickOn)
                return false;
            const auto &me = *static_cast<const QMouseEvent *>(event);
            if (event->type() == QEvent::MouseButtonRelease && me.buttons() == Qt::NoButton)
                m_rest = false;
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

    void noteCame(const QWidget *w)
    {
        if (!m_last || m_cameFlood)
            return;
        if (m_came.size() >= kCameAtMost) {
            m_cameFlood = true;
            m_came.clear();
            return;
        }
        m_came.insert(w);
    }

    // w, or anything it stands in, was shown, moved or raised since the
    // last press.
    bool came(const QWidget *w) const
    {
        if (m_cameFlood)
            return true;
        for (; w; w = w->parentWidget()) {
            if (m_came.contains(w))
                return true;
            if (w->isWindow())
                break;
        }
        return false;
    }

    bool atTheSamePoint(const QPointF &a, const QPointF &b) const
    {
        return (a - b).manhattanLength() <= std::max(1, QGuiApplication::styleHints()->mouseDoubleClickDistance());
    }

    // Whether the press on w is the hand's, and where it goes when not.
    void judge(QWidget *w, const QMouseEvent &press)
    {
        const QPointF global = press.globalPosition();
        bool brought = false;
        if (m_last && takesPresses(w) && WithinDoubleClick(m_last->at, press.timestamp())) {
            if (came(w))
                brought = true;
            else if (m_last->underKnown && atTheSamePoint(m_last->global, global))
                brought = !m_last->under || (m_last->under != w && !w->isAncestorOf(m_last->under));
        }
        QWidget *to = nullptr;
        if (brought && m_last->underKnown) {
            QWidget *before = m_last->under;
            if (before && before != w && before->isAncestorOf(w) && before->isVisible() && !came(before))
                to = before;
        }
        m_clickAt = press.timestamp();
        m_clickOn = w;
        m_held = brought;
        m_rest = brought;
        m_to = to;

        Press now;
        now.at = press.timestamp();
        now.global = global;
        now.under = w;
        now.underKnown = w->rect().contains(press.position().toPoint());
        if (brought) {
            // For the next quick press the hand still aims where it did:
            // the button is still one that came under it.
            now.under = to ? to : m_last->under.data();
            now.underKnown = to || m_last->underKnown;
        }
        m_came.clear();
        m_cameFlood = false;
        m_last = now;
        if (brought)
            m_came.insert(w);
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
    QSet<const QObject *> m_came; // shown, moved or raised since it
    bool m_cameFlood = false;
    // The click judged last: its press's time and the widget it came to.
    std::optional<quint64> m_clickAt;
    QPointer<QWidget> m_clickOn;
    // Not taken: its events go to m_to, or nowhere when there is none.
    bool m_held = false;
    QPointer<QWidget> m_to;
    // Its moves and release follow it until the buttons are up.
    bool m_rest = false;
};

PressGuard *installed()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->findChild<PressGuard *>(QStringLiteral("PressGuard"), Qt::FindDirectChildrenOnly) : nullptr;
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
}

}
