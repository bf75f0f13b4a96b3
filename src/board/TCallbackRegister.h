#pragma once

#include <QChar>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class TListJob;

// Every callback through which the main window reaches a panel, once. Each
// line gives:
//   Name    the register's slot p<Name>, its bit slot<Name> (TPanelFactory.h)
//           and the panel's function <Name> (TPanelBase)
//   Type    the slot's type name
//   Target  the TPanelBase function the slot calls
//   Result, the slot's parameters (the panel obj among them), the panel
//   function's parameters and the arguments the slot passes on, and what a
//   panel answers that does not take part.
// Adding a callback is one line here, and its broadcast where the main
// window hears of the event.
//
// Keys: key is the typed character (QChar() when none) and fkey the Qt key
// code (0 when none), both by reference so a panel can swallow them; a
// callback returns true when it took the key. ShowJob's job is valid only
// during the call (null: show no job). AllocateDateChange's date is invalid
// for no allocation date.
#define CORVANE_PANEL_CALLBACKS(X)                                                                                 \
    X(Create, pCallbackCreate, attach, bool, (QWidget * parent, QWidget * obj), (QWidget * parent), (parent), true) \
    X(Destroy, pCallback, detach, bool, (QWidget * obj), (), (), true)                                             \
    X(Refresh, pCallback, Refresh, bool, (QWidget * obj), (), (), false)                                           \
    X(Keypress, pKeyCallback, Keypress, bool, (QWidget * obj, QChar & key, int &fkey, Qt::KeyboardModifiers shift), \
      (QChar & key, int &fkey, Qt::KeyboardModifiers shift), (key, fkey, shift), false)                            \
    X(ShowJob, pShowJobCallback, ShowJob, bool, (QWidget * obj, TListJob * job, bool forceRefresh, bool fromDocket), \
      (const TListJob *job, bool forceRefresh, bool fromDocket), (job, forceRefresh, fromDocket), false)          \
    X(ShowJobByNo, pShowJobByNoCallback, ShowJobByNo, bool, (QWidget * obj, int book, int bday, bool forceRefresh), \
      (int book, int bday, bool forceRefresh), (book, bday, forceRefresh), false)                                  \
    X(SelectDriver, pSelectDriverCallback, SelectDriver, bool, (QWidget * obj, int drno), (int drno), (drno), false) \
    X(SelectJob, pSelectJobCallback, SelectJob, bool, (QWidget * obj, int book, int bday), (int book, int bday),   \
      (book, bday), false)                                                                                         \
    X(FormMoved, pCallBackmove, FormMoved, void, (QWidget * obj), (), (), )                                        \
    X(MessageToDriver, pMessageToDriverCallback, MessageToDriver, void, (QWidget * obj, int drno, int maxid),      \
      (int drno, int maxid), (drno, maxid), )                                                                      \
    X(DrivAvailableRefresh, pAvailableDriverRefresh, DrivAvailableRefresh, bool, (QWidget * obj, int nvisible),    \
      (int nvisible), (nvisible), false)                                                                           \
    X(AllocateDateChange, pCallBackAllocateDateChange, AllocateDateChange, bool,                                    \
      (QWidget * obj, const QDateTime &d), (const QDateTime &d), (d), false)                                       \
    X(DriverStatusRefresh, pCallbackDriverStatusRefresh, DriverStatusRefresh, bool, (QWidget * obj), (), (), false)

#define CORVANE_PANEL_SLOT_TYPE(Name, Type, Target, Result, SlotParams, ...) using Type = std::function<Result SlotParams>;
CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_SLOT_TYPE)
#undef CORVANE_PANEL_SLOT_TYPE
using pResizeCallback = std::function<bool(QWidget *parent, QWidget *obj)>;

// The main window's single-panel hooks (focus targets and driver navigation).
using pFocusUnallocated = std::function<void(QWidget *obj)>;
using pFocusAllocated = std::function<void(QWidget *obj)>;
using pFocusAllocatedStops = std::function<void(QWidget *obj)>;
using pSelectNextDriver = std::function<void(QWidget *obj)>;
using pSelectPrevDriver = std::function<void(QWidget *obj)>;
using pVisibleDriver = std::function<bool(QWidget *obj, int drno)>;

// The callbacks of one panel; an empty one means the panel does not take
// part in that event.
struct TCallbackRegister {
    QPointer<QWidget> obj; // the panel; a destroyed panel is skipped by every walk
#define CORVANE_PANEL_SLOT(Name, Type, ...) Type p##Name;
    CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_SLOT)
#undef CORVANE_PANEL_SLOT
    pResizeCallback pResize; // never called
};
