/*
 * Lays out child widgets along the panel's edges, with Client children in the room left over, and
 * lets splitters change an edge child's size. m_items holds the children in layout order with the
 * extent each wishes for: height at the top and bottom, width at the sides. relayout places them
 * by fittedExtents, which shrinks the wishes to the room there is without overwriting them. A
 * splitter drag makes the fitted sizes the new wishes, limits the change through allowedExtent and
 * stores it with setExtent, which lays out again.
 */
#include "board/TAlignPanel.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {
constexpr int kSplitterSize = 4;
// What a splitter leaves of a child that shows nothing it must keep.
constexpr int kMinExtent = 8;

bool vertical(XMLAlign a)
{
    return a == XMLAlign::Top || a == XMLAlign::Bottom;
}

bool horizontal(XMLAlign a)
{
    return a == XMLAlign::Left || a == XMLAlign::Right;
}

QSize LeastSizeOf(const QWidget *w)
{
    // A nested panel works out its need from its own children, so the least size is summed up
    // through all levels.
    if (const auto *panel = qobject_cast<const TAlignPanel *>(w))
        return panel->leastSize();
    if (qobject_cast<const TEdgeSplitter *>(w))
        return QSize(kSplitterSize, kSplitterSize);
    // A widget without a hint reports -1 by -1; the floor of 0 keeps such values out of the sums.
    return w->minimumSizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(0, 0));
}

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
    // The cast only shares the search; the other find changes nothing.
    return const_cast<TAlignPanel *>(this)->find(w);
}

int TAlignPanel::positionKey(const QWidget *w, XMLAlign align) const
{
    // The outer edge of the child, the one facing its side of the panel, decides its place among
    // its fellows.
    switch (align) {
    case XMLAlign::Top: return w->y();
    case XMLAlign::Bottom: return w->y() + w->height();
    case XMLAlign::Left: return w->x();
    case XMLAlign::Right: return w->x() + w->width();
    default: return 0;
    }
}

void TAlignPanel::addAligned(QWidget *child, XMLAlign align)
{
    if (child->parentWidget() != this)
        child->setParent(this);
    // Adding a child again moves it instead of entering it twice.
    removeAligned(child);
    // The child's present size becomes its wish, so it should have its size before it is added.
    // Clients keep 0, as they take what is left.
    int extent = 0;
    if (align == XMLAlign::Top || align == XMLAlign::Bottom)
        extent = child->height();
    else if (align == XMLAlign::Left || align == XMLAlign::Right)
        extent = child->width();
    Item item{child, child, align, extent};

    // Find where the new child goes among those of its alignment.
    const int key = positionKey(child, align);
    auto pos = m_items.end();
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->align != align)
            continue;
        const int other = positionKey(it->widget, align);
        // Items nearer the panel's edge come first, so Top and Left sort upwards and Bottom and
        // Right downwards. With Top children at y 0 and 40, one at 30 goes between them; at an
        // equal position the new child goes in front. Other alignments keep the order of adding.
        const bool otherFirst = (align == XMLAlign::Top || align == XMLAlign::Left) ? other < key
                              : (align == XMLAlign::Bottom || align == XMLAlign::Right) ? other > key
                                                                                     : true;
        if (!otherFirst) {
            pos = it;
            break;
        }
    }
    if (pos == m_items.end()) {
        // After the last of its alignment (or at the end when none).
        auto last = std::find_if(m_items.rbegin(), m_items.rend(), [&](const Item &i) { return i.align == align; });
        // base() of the reverse iterator points just behind the item found, which is the place to
        // insert.
        pos = last == m_items.rend() ? m_items.end() : last.base();
    }
    m_items.insert(pos, item);
    // relayout passes over hidden children, so the child must be shown first.
    child->show();
    relayout();
}

void TAlignPanel::removeAligned(QWidget *child)
{
    // Only the entry goes: the widget stays a child of the panel where it is, and no layout
    // follows.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](const Item &i) { return i.widget == child; }),
                  m_items.end());
}

XMLAlign TAlignPanel::alignOf(const QWidget *child) const
{
    const Item *i = find(child);
    return i ? i->align : XMLAlign::None;
}

int TAlignPanel::extent(const QWidget *child) const
{
    const Item *i = find(child);
    if (!i)
        return 0;
    // This is the stored wish, which can be larger than what a small panel currently shows.
    if (i->align == XMLAlign::Top || i->align == XMLAlign::Bottom || i->align == XMLAlign::Left || i->align == XMLAlign::Right)
        return i->extent;
    return i->align == XMLAlign::None ? child->height() : 0;
}

void TAlignPanel::setExtent(QWidget *child, int pixels)
{
    if (Item *i = find(child)) {
        // Only negative sizes are stopped here; the limits for a drag come from allowedExtent
        // beforehand.
        i->extent = std::max(0, pixels);
        relayout();
    }
}

TEdgeSplitter *TAlignPanel::createSplitter(XMLAlign align)
{
    auto *s = new TEdgeSplitter(align, this);
    addAligned(s, align);
    return s;
}

QSize TAlignPanel::minimumSizeHint() const
{
    return leastSize();
}

QSize TAlignPanel::leastSize() const
{
    // From the inside out, as relayout hands out the room from the outside
    // in: the clients share what is left, the left and right children stand
    // beside them, the top and bottom ones above and below all of those.
    QSize need(0, 0);
    // Left stands for both sides here and Top for top and bottom. A client of 100 x 50, a left
    // child of 40 x 80 and a top child of 60 x 20 grow as 100 x 50, then 140 x 80, then 140 x 100.
    for (XMLAlign a : {XMLAlign::Client, XMLAlign::Left, XMLAlign::Top}) {
        for (const Item &i : m_items) {
            const bool group = a == XMLAlign::Client ? i.align == XMLAlign::Client
                             : a == XMLAlign::Left   ? horizontal(i.align)
                                                     : vertical(i.align);
            if (!group || i.widget->isHidden())
                continue;
            const QSize least = LeastSizeOf(i.widget);
            if (a == XMLAlign::Client)
                need = need.expandedTo(least);
            else if (a == XMLAlign::Left)
                need = QSize(need.width() + least.width(), std::max(need.height(), least.height()));
            else
                need = QSize(std::max(need.width(), least.width()), need.height() + least.height());
        }
    }
    const QMargins m = contentsMargins();
    return need.grownBy(m);
}

int TAlignPanel::leastExtent(const QWidget *child) const
{
    const Item *target = find(child);
    if (!target || !(vertical(target->align) || horizontal(target->align)))
        return 0;
    const QSize least = LeastSizeOf(child);
    // The floor of 8 also applies to splitters, which are only 4 thick. They thus never have
    // anything to give up in fittedExtents.
    return std::max(kMinExtent, vertical(target->align) ? least.height() : least.width());
}

int TAlignPanel::allowedExtent(const QWidget *child, int wanted) const
{
    const Item *target = find(child);
    if (!target || !(vertical(target->align) || horizontal(target->align)))
        return wanted;
    // True when the child's extent is a height; along then picks the matching side of any size.
    const bool across = vertical(target->align);
    const auto along = [across](const QSize &s) { return across ? s.height() : s.width(); };
    // The room the child shares with the others of its axis and with what
    // lies between them (for left and right children only the clients: the
    // top and bottom ones span the whole width).
    int room = along(contentsRect().size());
    int rest = 0;
    for (const Item &i : m_items) {
        if (i.widget == child || i.widget->isHidden())
            continue;
        if (across ? vertical(i.align) : horizontal(i.align))
            room -= i.extent;
        else if (i.align == XMLAlign::Client || (across && horizontal(i.align)))
            rest = std::max(rest, along(LeastSizeOf(i.widget)));
    }
    const int least = leastExtent(child);
    // With a height of 400, other top and bottom children taking 104 and a client needing 80, room
    // is 296 and most is 216.
    const int most = room - rest;
    const int now = target->extent;
    // Growing stops at most and shrinking at least, but neither turns the drag round: a child
    // already past a limit keeps its present size. From 150, a wish for 300 gives 216 in the
    // example above, and a wish for 2 gives 8 when that is the least.
    if (wanted > now)
        return std::max(now, std::min(wanted, most));
    return std::min(now, std::max(wanted, least));
}

QList<QWidget *> TAlignPanel::alignedChildren() const
{
    QList<QWidget *> out;
    // The same order in which relayout deals out the room; children aligned None are left out.
    for (XMLAlign a : {XMLAlign::Top, XMLAlign::Bottom, XMLAlign::Left, XMLAlign::Right, XMLAlign::Client})
        for (const auto &i : m_items)
            if (i.align == a)
                out << i.widget;
    return out;
}

std::vector<int> TAlignPanel::fittedExtents() const
{
    // The result runs parallel to m_items, index for index. Working on a copy lets the children
    // regain their wished sizes when the panel grows again.
    std::vector<int> out;
    out.reserve(m_items.size());
    for (const Item &i : m_items)
        out.push_back(i.extent);
    // Each axis on its own: the top and bottom children share the height
    // with the tallest least of what lies between them, the left and right
    // ones the width with the widest least of the clients.
    for (const bool across : {true, false}) {
        const auto along = [across](const QSize &s) { return across ? s.height() : s.width(); };
        int room = along(contentsRect().size());
        int middle = 0;
        int wanted = 0;
        int spare = 0;
        std::vector<int> excess(m_items.size(), 0);
        for (size_t k = 0; k < m_items.size(); ++k) {
            const Item &i = m_items[k];
            if (i.widget->isHidden())
                continue;
            if (across ? vertical(i.align) : horizontal(i.align)) {
                wanted += i.extent;
                // What the child could lose before reaching its least; a child already below it
                // gives nothing.
                excess[k] = std::max(0, i.extent - leastExtent(i.widget));
                spare += excess[k];
            } else if (i.align == XMLAlign::Client || (across && horizontal(i.align))) {
                middle = std::max(middle, along(LeastSizeOf(i.widget)));
            }
        }
        // Too little room: each gives up a share of what it has above its
        // least, in proportion, so that what lies between keeps its own.
        int shortBy = std::min(spare, wanted + middle - room);
        // The shortage was capped at spare, so when even the least sizes do not fit, each child
        // stops at its own and the rest stays uncovered.
        if (shortBy <= 0)
            continue;
        const int total = spare;
        int given = 0;
        for (size_t k = 0; k < m_items.size(); ++k) {
            if (excess[k] == 0)
                continue;
            // Rounded down, so given cannot pass shortBy; qint64 keeps the product from
            // overflowing. Extents 100 and 150 with excess 60 and 120, short by 100, lose 33 and
            // 66. The missing pixel comes from the first, leaving 66 and 84.
            const int share = int(qint64(excess[k]) * shortBy / total);
            out[k] -= share;
            excess[k] -= share;
            given += share;
        }
        // What the rounding left, a pixel each from the first that can.
        for (size_t k = 0; k < m_items.size() && given < shortBy; ++k)
            while (excess[k] > 0 && given < shortBy) {
                --out[k];
                --excess[k];
                ++given;
            }
    }
    return out;
}

void TAlignPanel::adoptFittedExtents()
{
    // All sizes are worked out before the first is stored, as each depends on the others. The
    // earlier wishes are lost, and no layout is done here.
    const std::vector<int> fitted = fittedExtents();
    for (size_t k = 0; k < m_items.size(); ++k)
        m_items[k].extent = fitted[k];
}

void TAlignPanel::keepLeastExtents()
{
    // Splitters are left out because leastExtent would thicken them from 4 to 8.
    for (Item &i : m_items)
        if (!qobject_cast<const TEdgeSplitter *>(i.widget))
            i.extent = std::max(i.extent, leastExtent(i.widget));
    relayout();
}

void TAlignPanel::relayout()
{
    // Setting a child's geometry can lead back here; the nested call returns so that one pass
    // finishes with its own rectangle.
    if (m_layingOut)
        return;
    m_layingOut = true;
    QRect r = contentsRect();
    const std::vector<int> fitted = fittedExtents();
    // Each child cuts its strip off r, so the order decides who gets the corners: top and bottom
    // span the full width, the sides take the height between them. Clients cut nothing off and all
    // get the same rectangle.
    for (XMLAlign a : {XMLAlign::Top, XMLAlign::Bottom, XMLAlign::Left, XMLAlign::Right, XMLAlign::Client}) {
        for (size_t k = 0; k < m_items.size(); ++k) {
            const Item &i = m_items[k];
            if (i.align != a || i.widget->isHidden())
                continue;
            const int extent = fitted[k];
            QRect g;
            switch (a) {
            case XMLAlign::Top:
                g = QRect(r.left(), r.top(), r.width(), extent);
                r.setTop(r.top() + extent);
                break;
            case XMLAlign::Bottom:
                // QRect's bottom is the last row inside, hence the + 1: with rows 0 to 99 and an
                // extent of 20 the child starts at 80, and r then ends at 79. Right works the same
                // way.
                g = QRect(r.left(), r.bottom() + 1 - extent, r.width(), extent);
                r.setBottom(r.bottom() - extent);
                break;
            case XMLAlign::Left:
                g = QRect(r.left(), r.top(), extent, r.height());
                r.setLeft(r.left() + extent);
                break;
            case XMLAlign::Right:
                g = QRect(r.right() + 1 - extent, r.top(), extent, r.height());
                r.setRight(r.right() - extent);
                break;
            default:
                g = r;
                break;
            }
            // When the strips use up more than there is, r gets a negative size; normalized swaps
            // its edges so the widget receives a proper rectangle.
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
        // Any child, a widget or not, and perhaps half destroyed: looked up
        // by identity only.
        const QObject *child = static_cast<QChildEvent *>(event)->child();
        // A child moved to another parent also arrives here and drops out of the layout.
        const auto gone = std::remove_if(m_items.begin(), m_items.end(), [child](const Item &i) { return i.object == child; });
        if (gone != m_items.end()) {
            m_items.erase(gone, m_items.end());
            relayout();
        }
    } else if (event->type() == QEvent::LayoutRequest) {
        relayout();
        // What holds this panel learns when what its children need changed.
        const QSize least = leastSize();
        // updateGeometry asks the parent to lay out again, so it is called only on a real change.
        // In nested panels the news climbs one level at a time this way.
        if (least != m_least) {
            m_least = least;
            updateGeometry();
        }
    }
    return QFrame::event(event);
}

TEdgeSplitter::TEdgeSplitter(XMLAlign align, TAlignPanel *owner) : QWidget(owner), m_align(align), m_owner(owner)
{
    // Here the word describes the bar itself, lying flat for Top and Bottom, unlike the function
    // horizontal above, which is true for Left and Right.
    const bool horizontal = align == XMLAlign::Top || align == XMLAlign::Bottom;
    // addAligned takes the extent from this size, so the thickness must be set before the splitter
    // is added.
    resize(horizontal ? owner->width() : kSplitterSize, horizontal ? kSplitterSize : owner->height());
    setCursor(horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

QWidget *TEdgeSplitter::target() const
{
    // The splitter serves the visible child of its own alignment that touches its outer side. This
    // is read from the laid-out geometry: a Top child with rows 0 to 99 fits a splitter starting
    // at 100. Without such a neighbour a drag does nothing.
    const QRect me = geometry();
    for (QWidget *w : m_owner->alignedChildren()) {
        if (w == this || w->isHidden() || m_owner->alignOf(w) != m_align || qobject_cast<const TEdgeSplitter *>(w))
            continue;
        const QRect g = w->geometry();
        switch (m_align) {
        case XMLAlign::Top: if (g.bottom() + 1 == me.top()) return w; break;
        case XMLAlign::Bottom: if (g.top() == me.bottom() + 1) return w; break;
        case XMLAlign::Left: if (g.right() + 1 == me.left()) return w; break;
        case XMLAlign::Right: if (g.left() == me.right() + 1) return w; break;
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
    // A drag goes on from the sizes the despatcher sees, not from larger
    // ones that a window too small for them squeezed.
    m_owner->adoptFittedExtents();
    // A positive delta enlarges the target whatever its side. setExtent also does the layout that
    // brings the adopted sizes into effect.
    m_owner->setExtent(t, m_owner->allowedExtent(t, m_owner->extent(t) + delta));
}

void TEdgeSplitter::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates are used because the splitter moves along under the pointer, which would
    // shift local ones during the drag.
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
    case XMLAlign::Top: delta = d.y(); break;
    // Children at the bottom and right grow when the pointer moves up or left, so the sign turns:
    // 5 pixels up is a delta of 5.
    case XMLAlign::Bottom: delta = -d.y(); break;
    case XMLAlign::Left: delta = d.x(); break;
    case XMLAlign::Right: delta = -d.x(); break;
    default: break;
    }
    if (delta != 0) {
        dragBy(delta);
        // The start moves along, so each event brings only the movement since the last one and
        // nothing is counted twice.
        m_pressAt = now;
    }
}

void TEdgeSplitter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // In Qt's styles a splitter is horizontal when it parts widgets side by side, so the upright
    // bars carry the flag.
    opt.state |= (m_align == XMLAlign::Top || m_align == XMLAlign::Bottom) ? QStyle::State_None : QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &opt, &p, this);
}
