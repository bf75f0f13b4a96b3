#include "board/TAlignPanel.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {
constexpr int kSplitterSize = 4;
constexpr int kMinExtent = 8;

bool sameAxisGroup(TAlign a) { return a != TAlign::None; }
}

TAlign AlignFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("top")) return TAlign::Top;
    if (t == QLatin1String("bottom")) return TAlign::Bottom;
    if (t == QLatin1String("left")) return TAlign::Left;
    if (t == QLatin1String("right")) return TAlign::Right;
    if (t == QLatin1String("client")) return TAlign::Client;
    return TAlign::None;
}

TAlignPanel::TAlignPanel(QWidget *parent) : QFrame(parent) {}

TAlignPanel::Item *TAlignPanel::find(const QWidget *w)
{
    for (auto &i : m_items)
        if (i.widget == w)
            return &i;
    return nullptr;
}

const TAlignPanel::Item *TAlignPanel::find(const QWidget *w) const
{
    return const_cast<TAlignPanel *>(this)->find(w);
}

int TAlignPanel::positionKey(const QWidget *w, TAlign align) const
{
    switch (align) {
    case TAlign::Top: return w->y();
    case TAlign::Bottom: return w->y() + w->height();
    case TAlign::Left: return w->x();
    case TAlign::Right: return w->x() + w->width();
    default: return 0;
    }
}

void TAlignPanel::addAligned(QWidget *child, TAlign align)
{
    if (child->parentWidget() != this)
        child->setParent(this);
    removeAligned(child);
    int extent = 0;
    if (align == TAlign::Top || align == TAlign::Bottom)
        extent = child->height();
    else if (align == TAlign::Left || align == TAlign::Right)
        extent = child->width();
    Item item{child, align, extent};

    // Find where the new child goes among those of its alignment.
    const int key = positionKey(child, align);
    auto pos = m_items.end();
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->align != align)
            continue;
        const int other = positionKey(it->widget, align);
        const bool otherFirst = (align == TAlign::Top || align == TAlign::Left) ? other < key
                              : (align == TAlign::Bottom || align == TAlign::Right) ? other > key
                                                                                     : true;
        if (!otherFirst) {
            pos = it;
            break;
        }
    }
    if (pos == m_items.end()) {
        // After the last of its alignment (or at the end when none).
        auto last = std::find_if(m_items.rbegin(), m_items.rend(), [&](const Item &i) { return i.align == align; });
        pos = last == m_items.rend() ? m_items.end() : last.base();
    }
    m_items.insert(pos, item);
    child->show();
    relayout();
}

void TAlignPanel::removeAligned(QWidget *child)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](const Item &i) { return i.widget == child; }),
                  m_items.end());
}

TAlign TAlignPanel::alignOf(const QWidget *child) const
{
    const Item *i = find(child);
    return i ? i->align : TAlign::None;
}

int TAlignPanel::extent(const QWidget *child) const
{
    const Item *i = find(child);
    if (!i)
        return 0;
    if (i->align == TAlign::Top || i->align == TAlign::Bottom || i->align == TAlign::Left || i->align == TAlign::Right)
        return i->extent;
    return i->align == TAlign::None ? child->height() : 0;
}

void TAlignPanel::setExtent(QWidget *child, int pixels)
{
    if (Item *i = find(child)) {
        i->extent = std::max(0, pixels);
        relayout();
    }
}

TEdgeSplitter *TAlignPanel::createSplitter(TAlign align)
{
    auto *s = new TEdgeSplitter(align, this);
    addAligned(s, align);
    return s;
}

QList<QWidget *> TAlignPanel::alignedChildren() const
{
    QList<QWidget *> out;
    for (TAlign a : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client})
        for (const auto &i : m_items)
            if (i.align == a)
                out << i.widget;
    return out;
}

void TAlignPanel::relayout()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    QRect r = contentsRect();
    for (TAlign a : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client}) {
        for (auto &i : m_items) {
            if (i.align != a || i.widget->isHidden())
                continue;
            QRect g;
            switch (a) {
            case TAlign::Top:
                g = QRect(r.left(), r.top(), r.width(), i.extent);
                r.setTop(r.top() + i.extent);
                break;
            case TAlign::Bottom:
                g = QRect(r.left(), r.bottom() + 1 - i.extent, r.width(), i.extent);
                r.setBottom(r.bottom() - i.extent);
                break;
            case TAlign::Left:
                g = QRect(r.left(), r.top(), i.extent, r.height());
                r.setLeft(r.left() + i.extent);
                break;
            case TAlign::Right:
                g = QRect(r.right() + 1 - i.extent, r.top(), i.extent, r.height());
                r.setRight(r.right() - i.extent);
                break;
            default:
                g = r;
                break;
            }
            i.widget->setGeometry(g.normalized());
        }
    }
    m_layingOut = false;
}

void TAlignPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    relayout();
}

bool TAlignPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ChildRemoved) {
        auto *ce = static_cast<QChildEvent *>(event);
        removeAligned(static_cast<QWidget *>(ce->child()));
        relayout();
    } else if (event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return QFrame::event(event);
}

TEdgeSplitter::TEdgeSplitter(TAlign align, TAlignPanel *owner) : QWidget(owner), m_align(align), m_owner(owner)
{
    const bool horizontal = align == TAlign::Top || align == TAlign::Bottom;
    resize(horizontal ? owner->width() : kSplitterSize, horizontal ? kSplitterSize : owner->height());
    setCursor(horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

QWidget *TEdgeSplitter::target() const
{
    const QRect me = geometry();
    for (QWidget *w : m_owner->alignedChildren()) {
        if (w == this || w->isHidden() || m_owner->alignOf(w) != m_align || qobject_cast<const TEdgeSplitter *>(w))
            continue;
        const QRect g = w->geometry();
        switch (m_align) {
        case TAlign::Top: if (g.bottom() + 1 == me.top()) return w; break;
        case TAlign::Bottom: if (g.top() == me.bottom() + 1) return w; break;
        case TAlign::Left: if (g.right() + 1 == me.left()) return w; break;
        case TAlign::Right: if (g.left() == me.right() + 1) return w; break;
        default: break;
        }
    }
    return nullptr;
}

void TEdgeSplitter::dragBy(int delta)
{
    QWidget *t = target();
    if (!t)
        return;
    m_owner->setExtent(t, std::max(kMinExtent, m_owner->extent(t) + delta));
}

void TEdgeSplitter::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->globalPosition().toPoint();
}

void TEdgeSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->globalPosition().toPoint();
    const QPoint d = now - m_pressAt;
    int delta = 0;
    switch (m_align) {
    case TAlign::Top: delta = d.y(); break;
    case TAlign::Bottom: delta = -d.y(); break;
    case TAlign::Left: delta = d.x(); break;
    case TAlign::Right: delta = -d.x(); break;
    default: break;
    }
    if (delta != 0) {
        dragBy(delta);
        m_pressAt = now;
    }
}

void TEdgeSplitter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    opt.state |= (m_align == TAlign::Top || m_align == TAlign::Bottom) ? QStyle::State_None : QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &opt, &p, this);
}
