#pragma once

#include <QChar>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class TListJob;

// The callbacks through which the main window reaches one panel. Each
// callback takes the panel (obj) first; an empty one means the panel does not
// take part in that event.
//
// Keys: key is the typed character (QChar() when none) and fkey the Qt key
// code (0 when none), both by reference so a panel can swallow them; a
// callback returns true when it took the key.
using pCallbackCreate = std::function<bool(QWidget *parent, QWidget *obj)>;
using pCallback = std::function<bool(QWidget *obj)>;
using pKeyCallback = std::function<bool(QWidget *obj, QChar &key, int &fkey, Qt::KeyboardModifiers shift)>;
// ljp is valid only during the call (null: show no job).
using pShowJobCallback = std::function<bool(QWidget *obj, TListJob *ljp, bool forceRefresh, bool fromDocket)>;
using pShowJobByNoCallback = std::function<bool(QWidget *obj, int book, int bday, bool forceRefresh)>;
using pResizeCallback = std::function<bool(QWidget *parent, QWidget *obj)>;
using pSelectDriverCallback = std::function<bool(QWidget *obj, int drno)>;
using pSelectJobCallback = std::function<bool(QWidget *obj, int book, int bday)>;
using pCallBackmove = std::function<void(QWidget *obj)>;
using pMessageToDriverCallback = std::function<void(QWidget *obj, int drno, int maxid)>;
using pAvailableDriverRefresh = std::function<bool(QWidget *obj, int nvisible)>;
// d invalid: no allocation date.
using pCallBackAllocateDateChange = std::function<bool(QWidget *obj, const QDateTime &d)>;
using pCallbackDriverStatusRefresh = std::function<bool(QWidget *obj)>;

// The main window's single-panel hooks (focus targets and driver navigation).
using pFocusUnallocated = std::function<void(QWidget *obj)>;
using pFocusAllocated = std::function<void(QWidget *obj)>;
using pFocusAllocatedStops = std::function<void(QWidget *obj)>;
using pSelectNextDriver = std::function<void(QWidget *obj)>;
using pSelectPrevDriver = std::function<void(QWidget *obj)>;
using pVisibleDriver = std::function<bool(QWidget *obj, int drno)>;

struct TCallbackRegister {
    QPointer<QWidget> obj; // the panel; a destroyed panel is skipped by every walk
    pCallbackCreate pCreate;
    pCallback pDestroy;
    pCallback pRefresh;
    pKeyCallback pKeypress;
    pShowJobCallback pShowJob;
    pShowJobByNoCallback pShowJobByNo;
    pResizeCallback pResize; // never called
    pSelectDriverCallback pSelectDriver;
    pSelectJobCallback pSelectJob;
    pCallBackmove pFormMoved;
    pMessageToDriverCallback pMessageToDriver;
    pAvailableDriverRefresh pDrivAvailableRefresh;
    pCallBackAllocateDateChange pAllocateDateChange;
    pCallbackDriverStatusRefresh pDriverStatusRefresh;
};
