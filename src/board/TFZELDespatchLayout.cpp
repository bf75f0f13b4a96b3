// The main window's layout: the layout file's element tree made into filled
// panels, splitters and panels, and their sizes kept per user.

#include "board/TFZELDespatch.h"

#include "board/TAlignPanel.h"
#include "board/TLayoutPanel.h"
#include "board/TPanelFactory.h"
#include "board/TPanelRegister.h"
#include "board/WindowPlacement.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "platform/Registry.h"

#include <pugixml.hpp>

namespace {

const char *const kElementProperty = "layoutElement";

bool verticalEdge(XMLAlign a)
{
    return a == XMLAlign::Top || a == XMLAlign::Bottom;
}

bool horizontalEdge(XMLAlign a)
{
    return a == XMLAlign::Left || a == XMLAlign::Right;
}

XMLAlign layoutAlign(const pugi::xml_node &n)
{
    const XMLExactAttributeNames exact;
    return GetXMLAlign(n);
}

// Width, height, left and top where the element gives them.
void applyGeometry(QWidget *w, const pugi::xml_node &n)
{
    const XMLExactAttributeNames exact;
    if (XMLHasAttribute(n, "width"))
        w->resize(XMLGetNodeInteger(n, "width"), w->height());
    if (XMLHasAttribute(n, "height"))
        w->resize(w->width(), XMLGetNodeInteger(n, "height"));
    if (XMLHasAttribute(n, "left"))
        w->move(XMLGetNodeInteger(n, "left"), w->y());
    if (XMLHasAttribute(n, "top"))
        w->move(w->x(), XMLGetNodeInteger(n, "top"));
}

void applyColour(QWidget *w, const pugi::xml_node &n)
{
    const XMLExactAttributeNames exact;
    if (XMLHasAttribute(n, "colour"))
        ApplyLayoutColour(w, XMLGetNodeInteger(n, "colour"));
}

// Splitters come with every edge-aligned element: before it for top and left,
// after it for bottom and right.
bool splitterBefore(XMLAlign a)
{
    return a == XMLAlign::Top || a == XMLAlign::Left;
}

bool splitterAfter(XMLAlign a)
{
    return a == XMLAlign::Bottom || a == XMLAlign::Right;
}

bool isLayoutChild(const QWidget *w)
{
    return qobject_cast<const TLayoutPanel *>(w) || !TFZELDespatch::LayoutElementOf(w).isEmpty();
}

// The saved size across the child's edge, when the key holds one.
void applySavedExtent(const platform::Registry &reg, QWidget *w)
{
    auto *parent = qobject_cast<TAlignPanel *>(w->parentWidget());
    if (!parent)
        return;
    const XMLAlign a = parent->alignOf(w);
    QString name;
    if (verticalEdge(a))
        name = w->objectName() + QStringLiteral("-height");
    else if (horizontalEdge(a))
        name = w->objectName() + QStringLiteral("-width");
    else
        return;
    // As saved: what the panels need is known only once they are built
    // (keepPanelsWhole), and one too large for the window is fitted as it
    // is laid out.
    if (reg.valueExists(name))
        parent->setExtent(w, reg.readInteger(name));
}

}

QString TFZELDespatch::LayoutElementOf(const QWidget *frame)
{
    return frame ? frame->property(kElementProperty).toString() : QString();
}

void TFZELDespatch::ProcessNode(TAlignPanel *parentWindow, const pugi::xml_node &first)
{
    for (pugi::xml_node n = first; n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        if (XMLNameIs(n, "options")) {
            ApplyLayoutOptions(n);
            if (n.first_child())
                LoadDefaultOptions(n.first_child());
        } else if (XMLNameIs(n, "panel")) {
            AddPanel(parentWindow, n);
        } else if (const TLayoutElement *element = TPanelFactory::element(XMLNodeName(n))) {
            AddFrame(parentWindow, n, *element);
        }
    }
}

TEdgeSplitter *TFZELDespatch::CreateASplitter(TAlignPanel *myparent, XMLAlign align)
{
    return myparent->createSplitter(align);
}

TLayoutPanel *TFZELDespatch::AddPanel(TAlignPanel *parentWindow, const pugi::xml_node &n)
{
    const XMLAlign align = layoutAlign(n);
    if (splitterBefore(align))
        CreateASplitter(parentWindow, align);

    auto *panel = new TLayoutPanel(parentWindow);
    applyGeometry(panel, n);
    {
        const XMLExactAttributeNames exact;
        panel->setCaption(XMLGetNodeString(n, "caption"));
    }
    applyColour(panel, n);
    parentWindow->addAligned(panel, align);
    if (n.first_child())
        ProcessNode(panel, n.first_child());

    if (splitterAfter(align))
        CreateASplitter(parentWindow, align);
    panel->setObjectName(QStringLiteral("PanelNumber%1").arg(panelList.size()));
    panelList.append(panel);
    return panel;
}

QWidget *TFZELDespatch::AddFrame(TAlignPanel *parentWindow, const pugi::xml_node &n, const TLayoutElement &element)
{
    const auto kind = TPanelFactory::find(element.name);
    if (!kind)
        return nullptr; // that panel is not part of this build yet

    const XMLAlign align = layoutAlign(n);
    if (element.splitters && splitterBefore(align))
        CreateASplitter(parentWindow, align);

    QWidget *frame = kind->create(parentWindow);
    frame->setObjectName(element.componentName);
    frame->setProperty(kElementProperty, element.name);
    applyGeometry(frame, n);
    if (element.readsColour)
        applyColour(frame, n);
    if (element.name == QLatin1String("hheading")) {
        // The bar's height follows the clock preference, whatever the file says.
        frame->resize(frame->width(), PrefShowClock ? 50 : 28);
        frameHMenu = frame;
    }
    parentWindow->addAligned(frame, align);

    TCallbackRegister entry = TPanelFactory::keepSlots(kind->callbacks, element.mainSlots);
    entry.obj = frame;
    if (registerList)
        registerList->append(std::move(entry));
    frameList.append(frame);

    if (element.name == QLatin1String("driverlist")) {
        // The last driver list added steers the driver keys.
        selectDriverData = frame;
        visibleDriverData = frame;
        selectNextDriver = kind->selectNextDriver;
        selectPrevDriver = kind->selectPrevDriver;
        visibleDriver = kind->visibleDriver;
    }

    if (element.splitters && splitterAfter(align))
        CreateASplitter(parentWindow, align);
    return frame;
}

void TFZELDespatch::SetSize(const platform::Registry &reg, TAlignPanel *panel)
{
    const QList<QWidget *> children = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *c : children)
        if (isLayoutChild(c))
            applySavedExtent(reg, c);
    for (QWidget *c : children)
        if (auto *inner = qobject_cast<TLayoutPanel *>(c))
            SetSize(reg, inner);
}

void TFZELDespatch::applySizes(const platform::Registry &reg)
{
    for (const QPointer<TLayoutPanel> &p : panelList)
        if (p && !qobject_cast<TLayoutPanel *>(p->parentWidget()))
            SetSize(reg, p);
    for (auto it = panelList.crbegin(); it != panelList.crend(); ++it)
        if (*it)
            applySavedExtent(reg, *it);
    for (const QPointer<QWidget> &f : frameList)
        if (f)
            applySavedExtent(reg, f);
}

void TFZELDespatch::keepPanelsWhole()
{
    // A size saved or laid out that would cut a panel's heading or buttons
    // off is brought up to what they need, as the built panels need it:
    // before they are built their needs are other ones, and the sizes
    // shown would differ from those saved at the last close.
    if (!m_client)
        return;
    m_client->keepLeastExtents();
    for (TAlignPanel *panel : m_client->findChildren<TAlignPanel *>())
        panel->keepLeastExtents();
}

void TFZELDespatch::saveSizes(platform::Registry &reg)
{
    SaveWindowPlace(reg, *this);
    for (const QPointer<TLayoutPanel> &p : panelList) {
        if (!p)
            continue;
        const QString name = p->objectName();
        reg.writeInteger(name + QStringLiteral("-width"), p->width());
        reg.writeInteger(name + QStringLiteral("-height"), p->height());
        reg.writeInteger(name + QStringLiteral("-left"), p->x());
        reg.writeInteger(name + QStringLiteral("-top"), p->y());
    }
    for (const QPointer<QWidget> &f : frameList) {
        if (!f)
            continue;
        auto *parent = qobject_cast<TAlignPanel *>(f->parentWidget());
        if (parent && parent->alignOf(f) == XMLAlign::Client)
            continue;
        // Both, so that a left- or right-aligned panel's width comes back too.
        reg.writeInteger(f->objectName() + QStringLiteral("-height"), f->height());
        reg.writeInteger(f->objectName() + QStringLiteral("-width"), f->width());
    }
}
