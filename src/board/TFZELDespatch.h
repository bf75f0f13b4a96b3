#pragma once

#include "board/TCallbackRegister.h"
#include "link/AppTools.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QKeyEvent;
class QTimer;
class TAlignPanel;
class TEdgeSplitter;
class TFLaunch;
class TLayoutPanel;
class ListCacheChannels;
class TListJob;
class TPanelRegister;
class TZELJob;
struct TLayoutElement;
struct TimeCheckReply;
namespace platform {
class Registry;
}
namespace pugi {
class xml_document;
class xml_node;
}

// The despatcher's main window. Created hidden before the login; its first
// show fetches the site's layout file "despatch.xml", sets the site options
// from it and builds the panels it describes, registers the pushed lists and
// starts the 2-second timer that keeps the list connections open and checks
// the clock with the server. Panels meet here through the register: the
// broadcasts call one callback of every registered panel, in registration
// order, and the keys that reach the window are offered to them in turn.
class TFZELDespatch : public QMainWindow {
    Q_OBJECT
public:
    // The creation handler: prepares the lists and the clock-check time.
    explicit TFZELDespatch(QWidget *parent = nullptr);
    ~TFZELDespatch() override;

    // ---- layout
    // The window's own client area, the parent of the top-level elements.
    TAlignPanel *clientArea() const { return m_client; }
    // Lays out n and its following siblings into parentWindow.
    void ProcessNode(TAlignPanel *parentWindow, const pugi::xml_node &n);
    TLayoutPanel *AddPanel(TAlignPanel *parentWindow, const pugi::xml_node &n);
    // One panel element; null when its panel kind is not installed.
    QWidget *AddFrame(TAlignPanel *parentWindow, const pugi::xml_node &n, const TLayoutElement &element);
    TEdgeSplitter *CreateASplitter(TAlignPanel *myparent, XMLAlign align);
    // Applies saved sizes to the filled panels and panels inside panel, recursively.
    void SetSize(const platform::Registry &reg, TAlignPanel *panel);
    // The element a panel was made from ("unallocated"); empty for other widgets.
    static QString LayoutElementOf(const QWidget *frame);

    // ---- broadcasts
    void RefreshFrames();
    void ShowJob(int book, int bday, bool forcerefresh, bool fromdocket);
    void ShowJob(TListJob *ljp, bool forcerefresh, bool fromdocket);
    void SelectDriver(int drno);
    void SelectJob(int book, int bday);
    // d invalid: no allocation date.
    void SetAllocatedDate(const QDateTime &d);
    void SendMessageToDriver(QWidget *parentWindow, int drno);
    void RefreshAvailableDrivers(int nvisible);
    void RefreshDriverStatus();
    bool DriverVisible(int drno) const;
    bool IsOnMainScreen(const QWidget *p) const;
    bool IsOnMainDespatchScreen(const QWidget *p) const;
    // The job last shown through ShowJob: the cached job when it is still
    // held, else the copy taken then; null when none.
    const TListJob *selectedJob() const;
    // Whether that job was shown as a completed job.
    bool selectedFromDocket() const { return m_selectedFromDocket; }

    // ---- keys: true when the key was consumed
    bool FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    bool FormKeyPress(QChar &Key);
    void Action1Execute();  // "&Exit"
    void Action12Execute(); // "View Map"

    // ---- timer, lists, shutdown
    void RepaintTimerTimer();
    void AfterDriversHaveLoaded();

    // ---- state the panels and screens read and set
    std::unique_ptr<TPanelRegister> registerList; // from the first show to the close
    QList<QPointer<TLayoutPanel>> panelList;
    QList<QPointer<QWidget>> frameList;
    QList<QPointer<TFLaunch>> windowList;

    QWidget *unallocatedData = nullptr;
    pFocusUnallocated FocusUnallocated;
    QWidget *allocatedData = nullptr;
    pFocusAllocated FocusAllocated;
    QWidget *allocatedStopsData = nullptr;
    pFocusAllocatedStops FocusAllocatedStops;
    QWidget *selectDriverData = nullptr;
    pSelectNextDriver selectNextDriver;
    pSelectPrevDriver selectPrevDriver;
    QWidget *visibleDriverData = nullptr;
    pVisibleDriver visibleDriver;

    int selectedDriver = 0;
    // While above 0 the despatcher's choices (show job, select driver,
    // select job) are broadcast to nobody: a panel setting itself up shows
    // the board's choices and makes none of its own.
    int holdChoices = 0;
    // The full job the main window's job details panel has loaded; that
    // panel owns it and clears this when it lets the job go.
    TZELJob *currentJob = nullptr;
    QDateTime currentAllocatedDate;
    int lastDriverCount = -1;
    bool refreshingDrivers = false;
    bool closing = false;
    QDateTime despatchStarted;
    QDateTime nextTimeCheck;
    bool dontpingserver = false;
    int unreadMail = 0;

    QTimer *RepaintTimer = nullptr;
    QAction *Action1 = nullptr;
    QAction *Action12 = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Key preview: every key of this window, before the focused control.
    bool previewKey(QKeyEvent *key);
    void FormShow();
    // The keyboard goes where the board's keys work: the grid of the panel
    // Left brings it to, else Right's.
    void keyboardToWorkPanel();
    void FormCloseQuery();
    void closeOtherWindows();
    void registerLists();
    void applySizes(const platform::Registry &reg);
    void keepPanelsWhole();
    void restoreWindowRect(const platform::Registry &reg);
    void saveSizes(platform::Registry &reg);
    void ClockCheck();
    void ClockCheckReply(const TimeCheckReply &reply);

    TAlignPanel *m_client = nullptr;
    bool m_shown = false;
    // The panels' create callbacks have run: moves reach them from then on.
    // Before that only a move that stored values make goes through; any
    // other waits (m_moveHeld) until the panels exist.
    bool m_panelsCreated = false;
    bool m_storedMove = false;
    bool m_moveHeld = false;
    int m_selectedBook = 0;
    int m_selectedDay = 0;
    std::unique_ptr<TListJob> m_selectedCopy;
    bool m_selectedFromDocket = false;
    std::unique_ptr<ListCacheChannels> m_cacheChannels; // the caches' list handlers, from the first show
};

extern TFZELDespatch *FZELDespatch;
// The heading bar panel; null until it is made.
extern QPointer<QWidget> frameHMenu;

// Makes the main window hidden (its creation handler runs now) and sets
// FZELDespatch; the program block calls it before the login and shows the
// window after a successful login.
TFZELDespatch *CreateMainWindow();
// Fills what the program, the connections, the caches and the despatch
// commands ask of the main window: its making, whether it is closing, its
// broadcasts and its selected job. Each reaches the window only while it
// exists; a window fills them again when it is made.
void InstallMainWindowHooks();
