#pragma once

#include <QString>
#include <QWidget>

class QKeyEvent;
struct TCallbackRegister;

// The panel kinds a floating window can host.
enum TLaunchKind : unsigned {
    wtUnallocated = 1,
    wtAllocated = 2,
    wtJobDetails = 3,
    wtDriverList = 4,
    wtMessages = 5,
    wtQueries = 6,
    wtLocation = 7,
    wtDropBoxList = 8,
    wtAllAllocated = 9,
    wtEarnings = 10,
    wtAllocatedStops = 11,
};

// A floating window hosting one panel. While open, a registered window's
// panel is in the main window's register like the panels of the layout, so
// it gets the broadcasts and the main window's keys; closing it calls the
// panel's destroy callback and takes the entry out of the register. A closed
// window is freed.
class TFLaunch : public QWidget {
    Q_OBJECT
public:
    // The window with its panel, not registered (callback null) and not
    // listed in the main window's windowList; the panel's kind must be
    // installed, else frame stays null.
    explicit TFLaunch(unsigned kind, QWidget *parent = nullptr);

    // The caption of a kind ("Unallocated work"; empty for unknown kinds).
    static QString captionOf(unsigned kind);
    // The layout element whose panel a kind hosts; empty for unknown kinds.
    static QString elementOf(unsigned kind);

    unsigned kind;
    QWidget *frame = nullptr;
    bool processKeys = false;
    TCallbackRegister *callback = nullptr; // null once closed, and for unregistered windows

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The hosted panel's keys: every key of this window, before the focused control.
    bool previewKey(QKeyEvent *key);
    void FormShow();
    // The panel takes the driver and the job the board shows.
    void followBoard();
    void FormClose();
    void FormKeyPress(QChar &Key);
    void FormKeyUp(int &Key, Qt::KeyboardModifiers Shift);

    bool m_shown = false;
    bool m_closed = false;
};

// Opens a registered floating window of the kind (the heading bar's Show
// Window and Tools items): the panel joins the main window's register and the
// window its windowList. Null when there is no main window or the kind's
// panel is not installed.
TFLaunch *OpenLaunchWindow(unsigned kind);
