#pragma once

#include "board/TCallbackRegister.h"

#include <QString>

#include <functional>
#include <memory>

// What a panel brings to the layout: how to make it and the callbacks it
// has. Each panel installs its kind under its layout element name when its
// library starts; elements whose kind is not installed are skipped.
struct TPanelKind {
    // Makes the panel as a child of parent.
    std::function<QWidget *(QWidget *parent)> create;
    // Every callback the panel has (obj is filled per panel). The main window
    // and the floating windows each keep only the slots their tables give
    // the kind.
    TCallbackRegister callbacks;

    // Driver lists: the main window's driver navigation and the rebuild after
    // the driver list has loaded.
    pSelectNextDriver selectNextDriver;
    pSelectPrevDriver selectPrevDriver;
    pVisibleDriver visibleDriver;
    std::function<void(QWidget *obj)> RefigureClear;
    // Heading bar: the unread mail count of the clock check.
    std::function<void(QWidget *obj, int newmail)> UpdateUnreadMail;
};

// Which callbacks an entry keeps: one bit per callback, slot<Name>.
enum TCallbackIndex : unsigned {
#define CORVANE_PANEL_INDEX(Name, ...) index##Name,
    CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_INDEX)
#undef CORVANE_PANEL_INDEX
};
enum TCallbackSlot : unsigned {
#define CORVANE_PANEL_BIT(Name, ...) slot##Name = 1u << index##Name,
    CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_BIT)
#undef CORVANE_PANEL_BIT
    slotsBasic = slotCreate | slotDestroy | slotKeypress,
};

// One element of the layout file's panel grammar.
struct TLayoutElement {
    QString name;          // canonical element name ("queries" for "drivermessages")
    QString componentName; // the registry name of its size values ("FrameUnallocated")
    bool readsColour;      // the `colour` attribute applies
    bool splitters;        // gets automatic splitters (all but the heading bar)
    unsigned mainSlots;    // the callbacks a panel of this kind keeps on the main window
};

class TPanelFactory {
public:
    static void install(const QString &element, TPanelKind kind);
    static void uninstall(const QString &element);
    static void reset();

    // The grammar entry of an element name (any case, aliases resolved);
    // null for names that are not panel elements.
    static const TLayoutElement *element(const QString &name);
    // The installed kind of an element; null when none is installed. Kept
    // alive for the caller even when the kind is installed anew meanwhile.
    static std::shared_ptr<const TPanelKind> find(const QString &name);

    // The entry's callbacks cut down to the slots given.
    static TCallbackRegister keepSlots(const TCallbackRegister &all, unsigned slotMask);
};
