/*
 * Draws the grouped drivers as painted buttons and turns mouse and drag events into calls on the
 * panel. setLayout stores the placed items and a table from driver number to item; painting and
 * hit tests both narrow the items down by height with itemsBetween. The layout knows drivers by
 * number and the panel by index, so each hit is translated through the panel at that moment, as
 * indexes may have moved since the layout was made. A press is remembered in m_pressed until a
 * release makes it a click or a longer move makes it a drag.
 */
#include "drivers/Frames/DriverButtonBoard.h"

#include "drivers/Frames/DriverStatePictures.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>
#include <utility>

DriverButtonBoard::DriverButtonBoard(TFrameDriverList *panel, QWidget *parent) : QWidget(parent), m_panel(panel)
{
    setAcceptDrops(true);
    // The cream Window colour is filled in before paintEvent runs, which therefore draws only the
    // items.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0)); // cream
    setPalette(p);
}

void DriverButtonBoard::setLayout(driverlist::GroupedLayout layout)
{
    m_layout = std::move(layout);
    int most = 0;
    for (const driverlist::GroupedItem &i : m_layout.items)
        most = std::max(most, i.drno);
    // Indexed by driver number, with -1 for a number without a button. A heading followed by
    // drivers 12 and 7 gives 13 entries, with 1 at place 12 and 2 at place 7. If a driver has two
    // buttons, the later one stays in the table.
    m_buttonOf.assign(size_t(most + 1), -1);
    for (size_t k = 0; k < m_layout.items.size(); ++k)
        if (!m_layout.items[k].heading && m_layout.items[k].drno > 0)
            m_buttonOf[size_t(m_layout.items[k].drno)] = int(k);
    // The scroll box gives the board its viewport's size, or this height when more.
    setMinimumHeight(m_layout.height);
    update();
}

QSize DriverButtonBoard::sizeHint() const
{
    return QSize(200, m_layout.height);
}

QRect DriverButtonBoard::buttonRect(int index) const
{
    const TdriverDetails *d = m_panel->driverAt(index);
    // A driver who joined the list after the layout was made may have a number beyond the table's
    // end, or an entry of -1; both give an empty rectangle.
    if (!d || d->drNumber >= int(m_buttonOf.size()) || m_buttonOf[size_t(d->drNumber)] < 0)
        return {};
    return m_layout.items[size_t(m_buttonOf[size_t(d->drNumber)])].rect;
}

std::pair<size_t, size_t> DriverButtonBoard::itemsBetween(int top, int bottom) const
{
    const auto &items = m_layout.items;
    // Items are placed top to bottom; the tallest item is a button or a heading row.
    const auto first = std::lower_bound(items.begin(), items.end(), top - 60,
                                        [](const driverlist::GroupedItem &i, int y) { return i.rect.y() < y; });
    const auto last = std::upper_bound(first, items.end(), bottom,
                                       [](int y, const driverlist::GroupedItem &i) { return y < i.rect.y(); });
    return {size_t(first - items.begin()), size_t(last - items.begin())};
}

const driverlist::GroupedItem *DriverButtonBoard::buttonAt(QPoint p) const
{
    // The same height twice gives the items with tops from 60 pixels above the point down to it;
    // contains() then settles which one is hit.
    const auto [from, to] = itemsBetween(p.y(), p.y());
    for (size_t k = from; k < to; ++k) {
        const driverlist::GroupedItem &i = m_layout.items[k];
        if (!i.heading && i.rect.contains(p))
            return &i;
    }
    return nullptr;
}

int DriverButtonBoard::driverAt(QPoint p) const
{
    const driverlist::GroupedItem *i = buttonAt(p);
    return i ? m_panel->indexOfDriver(i->drno) : -1;
}

int DriverButtonBoard::driverNumberAt(QPoint p) const
{
    const driverlist::GroupedItem *i = buttonAt(p);
    return i ? i->drno : 0;
}

void DriverButtonBoard::paintEvent(QPaintEvent *event)
{
    QPainter g(this);
    const QRect clip = event->rect();
    // Only items near the area to be redrawn are visited, so the cost follows what is visible
    // rather than the size of the fleet.
    const auto [from, to] = itemsBetween(clip.top(), clip.bottom());
    QFont headingFont = font();
    headingFont.setBold(true);
    QFont buttonFont = font();
    buttonFont.setPointSize(m_panel->FontSize ? m_panel->FontSize->value() : 8);
    const bool showName = m_panel->ShowName && m_panel->ShowName->isChecked();
    if (!showName)
        buttonFont.setFamily(QStringLiteral("Tahoma"));
    const bool wide = m_panel->ShowPreallocJobs && m_panel->ShowPreallocJobs->isChecked();
    for (size_t k = from; k < to; ++k) {
        const driverlist::GroupedItem &i = m_layout.items[k];
        if (i.heading) {
            g.setFont(headingFont);
            g.setPen(Qt::black);
            // A heading's text may run to the board's right edge, past its own rectangle.
            const QRect text(i.rect.x(), i.rect.y(), width() - i.rect.x(), i.rect.height());
            g.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, i.text);
            g.setPen(QColor(128, 128, 128));
            g.drawLine(10, i.lineY, 10 + i.lineWidth, i.lineY);
            continue;
        }
        // The range goes by height alone and starts 60 pixels early, so it can hold buttons that
        // lie outside the clip.
        if (!i.rect.intersects(clip))
            continue;
        const int index = m_panel->indexOfDriver(i.drno);
        const TdriverDetails *d = GetDriverDetails(i.drno);
        if (!d)
            continue;
        // A driver who left the list since the board was laid out (a drag
        // keeps it) is drawn where he was, greyed.
        const bool listed = index >= 0;
        QStyleOptionButton b;
        b.initFrom(this);
        b.rect = i.rect;
        b.state = listed ? QStyle::State_Enabled | QStyle::State_Raised : QStyle::State_Raised;
        if (listed && index == m_panel->selected)
            b.state |= QStyle::State_On | QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_PushButtonBevel, &b, &g, this);
        const QRect inner = i.rect.adjusted(3, 2, -3, -2);
        QRect text = inner;
        // The picture is looked up by index, so a driver no longer listed (index -1) must not get
        // here; his caption takes the whole inner area. A picture 16 high in an inner height of 20
        // starts 2 pixels down.
        if (listed) {
            const QPixmap &pic = DriverStatePicture(wide, m_panel->drivers()[size_t(index)].imageIndex);
            g.drawPixmap(inner.x(), inner.y() + (inner.height() - pic.height()) / 2, pic);
            text = inner.adjusted(pic.width() + 2, 0, 0, 0);
        }
        g.setFont(buttonFont);
        g.setPen(!listed                          ? QColor(0xA0, 0xA0, 0xA0)
                 : d->drloggedon == dsLoggedOff ? QColor(160, 0, 0)
                                                : QColor(Qt::black));
        g.drawText(text, (showName ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, m_panel->buttonCaption(*d));
    }
}

void DriverButtonBoard::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Remembered for the right button as well, since a release is compared with it whichever
    // button is used; only the left button on a driver arms a drag.
    m_pressed = driverAt(p);
    m_dragArm.press(p, event->button() == Qt::LeftButton && m_pressed >= 0);
}

void DriverButtonBoard::mouseMoveEvent(QMouseEvent *event)
{
    // A list of every available driver starts its drag after a small move;
    // the channel lists wait for a longer one.
    if (m_pressed < 0 || !m_dragArm.starts(event, PrefDriversByChannel ? 30 : 5))
        return;
    // m_pressed is cleared before the panel starts the drag, so further moves do not start a
    // second one and a later release is not taken for a click.
    m_panel->StartDriverDrag(std::exchange(m_pressed, -1), event->modifiers());
}

void DriverButtonBoard::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const int index = driverAt(p);
    // A click needs press and release on the same driver: pressing on index 3 and releasing on 4
    // does nothing.
    const bool same = index >= 0 && index == std::exchange(m_pressed, -1);
    m_dragArm.disarm();
    if (!same)
        return;
    if (event->button() == Qt::LeftButton)
        m_panel->ClickDriver(index, event->modifiers());
    else if (event->button() == Qt::RightButton)
        m_panel->RightClickDriver(index, event->globalPosition().toPoint(), driverdrop::Target::Grouped);
}

bool DriverButtonBoard::hovers(const TDragDrop *d, QPoint p) const
{
    // A null drag is refused. On a button the answer depends only on whether lj is set, wherever
    // the drag began.
    if (!d)
        return false;
    if (driverNumberAt(p) > 0)
        return d->lj.has_value();
    // The empty area shows work from the work lists as welcome; dropping there does nothing.
    return d->fromUnalloc || d->fromBox;
}

bool DriverButtonBoard::event(QEvent *event)
{
    // Only drags go to the panel: other events reach the board while the
    // panel that owns it is being destroyed.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: {
        const auto hover = [this](const TDragDrop *d, QPoint p) { return hovers(d, p); };
        const auto driverNumber = [this](QPoint p) { return driverNumberAt(p); };
        // An event the panel does not take falls through to QWidget::event below.
        if (m_panel->routeDriverDrop(event, hover, driverNumber, driverdrop::Target::Grouped, this,
                                     parentWidget() ? parentWidget() : this))
            return true;
        break;
    }
    default:
        break;
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = driverAt(help->pos());
        const TdriverDetails *d = index >= 0 ? m_panel->driverAt(index) : nullptr;
        // The driver's name appears only while the box is ticked. Passing the button's rectangle
        // makes Qt hide the tip once the mouse leaves that button. The event counts as handled
        // either way.
        if (d && m_panel->LMDCheckBox1 && m_panel->LMDCheckBox1->isChecked())
            QToolTip::showText(help->globalPos(), d->drname, this, buttonRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    // The base class hands painting and mouse events to the handlers above, so whatever is not
    // dealt with here must reach it.
    return QWidget::event(event);
}
