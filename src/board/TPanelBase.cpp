#include "board/TPanelBase.h"

#include "board/TFZELDespatch.h"
#include "link/Globals.h"
#include "platform/Registry.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <tuple>

bool __global_indragdrop = false;

TPanelBase::TPanelBase(QWidget *parent) : QFrame(parent) {}

TPanelBase::~TPanelBase() = default;

#define CORVANE_PANEL_DEFAULT(Name, Type, Target, Result, SlotParams, PanelParams, Args, Default)                   \
    Result TPanelBase::Name PanelParams                                                                                \
    {                                                                                                                  \
        static_cast<void>(std::forward_as_tuple Args);                                                                \
        return Result(Default);                                                                                        \
    }
CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_DEFAULT)
#undef CORVANE_PANEL_DEFAULT

bool TPanelBase::attach(QWidget *parentForm)
{
    m_parentForm = parentForm;
    setMainWindowFocus(true);
    m_created = true;
    return Create(parentForm);
}

bool TPanelBase::detach()
{
    if (!m_created)
        return false;
    if (onMainScreen())
        saveSettings();
    const bool r = Destroy();
    setMainWindowFocus(false);
    m_created = false;
    return r;
}

bool TPanelBase::onMainScreen() const
{
    return FZELDespatch && FZELDespatch->IsOnMainScreen(this);
}

platform::Registry TPanelBase::settingsKey(const QString &form) const
{
    return DespatchUserKey(__global_regsetting + QLatin1Char('\\') + form + objectName());
}

bool TPanelBase::storedBool(const platform::Registry &reg, const char *name, const char *def, bool current)
{
    return ReadStoredBool(reg, name, def, current);
}

int TPanelBase::storedInt(const platform::Registry &reg, const char *name, const char *def, int current)
{
    return ReadStoredInt(reg, name, def, current);
}

namespace {

// The relative luminance of a colour, as contrast ratios are reckoned.
double Luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor ReadableOn(const QColor &ground)
{
    const double l = Luminance(ground);
    return (1.05 / (l + 0.05)) >= ((l + 0.05) / 0.05) ? QColor(Qt::white) : QColor(Qt::black);
}

}

TPanelBase::HeadingBar TPanelBase::makeHeadingBar(const QString &text, const QColor &colour, bool bold)
{
    HeadingBar h;
    h.bar = new QWidget(this);
    h.bar->setAutoFillBackground(true);
    QPalette bp = h.bar->palette();
    bp.setColor(QPalette::Window, colour);
    bp.setColor(QPalette::WindowText, Qt::white);
    h.bar->setPalette(bp);
    h.layout = new QHBoxLayout(h.bar);
    h.layout->setContentsMargins(2, 2, 2, 2);
    h.heading = new QLabel(text, h.bar);
    if (bold) {
        QFont f = h.heading->font();
        f.setBold(true);
        h.heading->setFont(f);
    }
    h.options = new QToolButton(h.bar);
    h.options->setText(QStringLiteral("..."));
    h.options->setToolTip(QStringLiteral("Display/Hide Options"));
    // The dots straight on the heading's own colour, in white or black,
    // whichever stands out more from it; pressed (the options open) or
    // under the pointer, a frame in the dots' colour.
    // As wide as the plain button: the heading keeps its room for its texts.
    h.options->setFixedWidth(h.options->sizeHint().width());
    h.options->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: transparent; border: 1px solid transparent;"
                       " padding: 0px; font-weight: bold; }"
                       " QToolButton:hover, QToolButton:checked, QToolButton:pressed { border-color: %1; }")
            .arg(ReadableOn(colour).name()));
    h.layout->addWidget(h.heading, 1);
    h.layout->addWidget(h.options);
    return h;
}

QLabel *TPanelBase::makeEntryBox(QWidget *parent)
{
    auto *box = new QLabel(parent);
    box->setMinimumWidth(60);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    return box;
}

void TPanelBase::setMainWindowFocus(bool on)
{
    if (!FZELDespatch || focusRole() == FocusRole::None)
        return;
    // Only a panel of the main window's own screen takes the role; a copy in
    // a floating window must not take it from that one (nor end it on close).
    if (on && !FZELDespatch->IsOnMainDespatchScreen(this))
        return;
    const auto focus = [](QWidget *obj) {
        if (auto *p = qobject_cast<TPanelBase *>(obj))
            p->FocusMe();
    };
    auto set = [&](QWidget *&data, std::function<void(QWidget *)> &hook) {
        if (on) {
            data = this;
            hook = focus;
        } else if (data == this) {
            // Only the panel that holds the role lets it go.
            data = nullptr;
            hook = nullptr;
        }
    };
    switch (focusRole()) {
    case FocusRole::Unallocated: set(FZELDespatch->unallocatedData, FZELDespatch->FocusUnallocated); break;
    case FocusRole::Allocated: set(FZELDespatch->allocatedData, FZELDespatch->FocusAllocated); break;
    case FocusRole::AllocatedStops: set(FZELDespatch->allocatedStopsData, FZELDespatch->FocusAllocatedStops); break;
    case FocusRole::None: break;
    }
}

namespace {

TPanelBase *panel(QWidget *obj)
{
    return qobject_cast<TPanelBase *>(obj);
}

}

TCallbackRegister TPanelBase::Callbacks()
{
    // Each slot calls the panel's function; a widget that is no panel (or
    // has gone) takes part in nothing.
    TCallbackRegister r;
#define CORVANE_PANEL_ROUTE(Name, Type, Target, Result, SlotParams, PanelParams, Args, Default)                    \
    r.p##Name = [] SlotParams -> Result {                                                                              \
        if (TPanelBase *p = panel(obj))                                                                                \
            return p->Target Args;                                                                                     \
        return Result();                                                                                               \
    };
    CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_ROUTE)
#undef CORVANE_PANEL_ROUTE
    return r;
}

namespace {

// A wheel turned over an options pane scrolls the pane: a box the pointer
// merely passes over keeps its choice. Every widget put into the pane is
// watched as it comes; a box's own drop-down list (a window of its own)
// takes its wheel as usual.
class OptionsWheel : public QObject {
public:
    OptionsWheel(QScrollArea *area, QWidget *body) : QObject(area), m_area(area) { watch(body); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(w);
        } else if (event->type() == QEvent::Wheel) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->window() == m_area->window()) {
                QCoreApplication::sendEvent(m_area->verticalScrollBar(), event);
                return true;
            }
        }
        return false;
    }

private:
    void watch(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *child : w->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    QScrollArea *m_area;
};

}

QWidget *TPanelBase::makeOptionsPanel(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's own colour shows through, as it did without the scrolling.
    area->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(area->viewport());
    body->setAutoFillBackground(false);
    area->setWidget(body);
    new OptionsWheel(area, body);
    return area;
}

QWidget *TPanelBase::optionsBody(QWidget *panel)
{
    return static_cast<QScrollArea *>(panel)->widget();
}

int TPanelBase::closeOptionsPanel(QWidget *panel, int designWidth)
{
    // Room for the scroll bar that a panel lower than its rows shows.
    const int rows = optionsBody(panel)->sizeHint().width() + panel->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = std::max(designWidth, rows);
    panel->setFixedWidth(0);
    return width;
}

bool TPanelBase::slideOptionsPanel(QWidget *panel, int openWidth, std::function<void()> closed)
{
    const bool closing = panel->width() != 0 && panel->maximumWidth() != 0;
    const int from = std::min(panel->width(), panel->maximumWidth());
    const int to = closing ? 0 : openWidth;
    auto *slide = panel->findChild<QPropertyAnimation *>(QStringLiteral("optionsSlide"), Qt::FindDirectChildrenOnly);
    if (!slide) {
        // The animation moves the maximum width; the minimum follows, so the
        // panel has exactly that width at every step.
        slide = new QPropertyAnimation(panel, QByteArrayLiteral("maximumWidth"), panel);
        slide->setObjectName(QStringLiteral("optionsSlide"));
        connect(slide, &QVariantAnimation::valueChanged, panel,
                [panel](const QVariant &w) { panel->setMinimumWidth(w.toInt()); });
    }
    slide->stop();
    QObject::disconnect(slide, &QAbstractAnimation::finished, panel, nullptr);
    // A step of 40 pixels a frame, as the slide always went.
    slide->setDuration(std::max(1, std::abs(to - from) / 40) * 16);
    slide->setStartValue(from);
    slide->setEndValue(to);
    if (closing && closed)
        connect(slide, &QAbstractAnimation::finished, panel, std::move(closed));
    slide->start();
    return closing;
}
