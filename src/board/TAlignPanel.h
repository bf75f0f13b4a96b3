#pragma once

#include <QFrame>

#include <vector>

#include "link/AppTools.h"

// Edge alignment of child controls as the site's layout file describes it:
// top, bottom, left and right children stack against their edge in turn,
// the client child takes what is left, unaligned children keep their place.

class TEdgeSplitter;

class TAlignPanel : public QFrame {
    Q_OBJECT
public:
    explicit TAlignPanel(QWidget *parent = nullptr);

    // Adds a child with its alignment. A new child goes in front of those of
    // its alignment that do not lie strictly before its own position (its
    // top, left, bottom or right edge), so children added with no position
    // stack outward from the edge in reverse order of adding, as the layout
    // files written for this console expect.
    void addAligned(QWidget *child, XMLAlign align);
    void removeAligned(QWidget *child);
    XMLAlign alignOf(const QWidget *child) const;

    // The child's size across its edge: height for top and bottom, width for
    // left and right. Splitters change it.
    int extent(const QWidget *child) const;
    void setExtent(QWidget *child, int pixels);

    // A splitter aligned like the child next to it; it resizes that child.
    TEdgeSplitter *createSplitter(XMLAlign align);

    // The least size the panel's children can be laid out in: each panel
    // its heading, its buttons and a sliver of its list (its minimum size
    // hint), a nested layout panel what its own children need.
    QSize leastSize() const;
    // What holds the panel (the board's scroll area, an outer panel) keeps
    // it no smaller than that.
    QSize minimumSizeHint() const override;
    // The least extent the child keeps its heading and its buttons in (0
    // for a child on no edge).
    int leastExtent(const QWidget *child) const;
    // The extent a splitter may give the child: no less than the child's
    // least, no more than leaves the rest of the panel its own least; a
    // child already outside those bounds is not pushed further out.
    int allowedExtent(const QWidget *child, int wanted) const;

    // The children keep the extents they are laid out with (fittedExtents).
    void adoptFittedExtents();
    // Each edge child's extent is no less than its least.
    void keepLeastExtents();

    // Children in layout order: tops, bottoms, lefts, rights, clients.
    QList<QWidget *> alignedChildren() const;

    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Item {
        QWidget *widget;
        // The same child, matched when it leaves: by then it may be no widget
        // any more (it is being destroyed), so it is never cast back.
        const QObject *object;
        XMLAlign align;
        int extent;
    };
    Item *find(const QWidget *w);
    const Item *find(const QWidget *w) const;
    int positionKey(const QWidget *w, XMLAlign align) const;
    // The extents the children are laid out with, in the order of m_items:
    // their own, but where the panel is too small for them and for the
    // least of what lies between, each edge child gives up part of what it
    // has above its least.
    std::vector<int> fittedExtents() const;

    std::vector<Item> m_items; // grouped by alignment, each group in layout order
    bool m_layingOut = false;
    QSize m_least; // as last told to what holds the panel
};

class TEdgeSplitter : public QWidget {
    Q_OBJECT
public:
    TEdgeSplitter(XMLAlign align, TAlignPanel *owner);
    XMLAlign align() const { return m_align; }
    // The child this splitter resizes: the one of its alignment lying against it
    // on the side away from the client area.
    QWidget *target() const;
    // Moves the splitter by delta pixels away from its edge, as a drag does.
    void dragBy(int delta);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    XMLAlign m_align;
    TAlignPanel *m_owner;
    QPoint m_pressAt;
};
