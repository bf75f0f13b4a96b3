#include "board/TFZELDespatch.h"

#include "board/BoardColours.h"
#include "board/BoardRequests.h"
#include "board/DriverServices.h"
#include "board/Frames/TFrameHMenu.h"
#include "board/TAlignPanel.h"
#include "board/TFLaunch.h"
#include "board/TLayoutPanel.h"
#include "board/TMainWindowHooks.h"
#include "board/TPanelFactory.h"
#include "board/TPanelRegister.h"
#include "board/WindowPlacement.h"
#include "board/grid/JobGridPanel.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TListJob.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/HostAddress.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ProgramHooks.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/KeyChain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTcpSocket>
#include <QTimer>
#include <QWindow>

#include <pugixml.hpp>

TFZELDespatch *FZELDespatch = nullptr;
QPointer<QWidget> frameHMenu;

namespace {
constexpr int kTimerMs = 2000;
constexpr int kClockCheckSecs = 30;
}

TFZELDespatch *CreateMainWindow()
{
    return new TFZELDespatch;
}

namespace {

// What the connections and the caches ask of the main window; each reaches
// the window only while it exists.
void installWindowHooks()
{
    // The connections go quiet once the window closes or is gone.
    auto closingOrGone = [] { return !FZELDespatch || FZELDespatch->closing; };
    zelpHooks().mainWindowClosing = closingOrGone;
    // A list channel reconnects on its own unless the window is closing.
    ListCommsHooks().MainWindowClosing = [] { return FZELDespatch && FZELDespatch->closing; };
    ListCommsHooks().ShowConnected = [](bool) { TFrameHMenu::LinksChanged(); };

    ListCacheHooks &lists = listCacheHooks();
    lists.RefreshDriverStatus = [] {
        if (FZELDespatch)
            FZELDespatch->RefreshDriverStatus();
    };
    lists.RefreshAvailableDrivers = [](int n) {
        if (FZELDespatch)
            FZELDespatch->RefreshAvailableDrivers(n);
    };
    lists.lastDriverCount = [] { return FZELDespatch ? FZELDespatch->lastDriverCount : -1; };
    lists.AfterDriversHaveLoaded = [] {
        if (FZELDespatch)
            FZELDespatch->AfterDriversHaveLoaded();
    };
}

}

void InstallMainWindowHooks()
{
    programHooks().CreateMainWindow = []() -> QWidget * { return CreateMainWindow(); };
    installWindowHooks();

    DespatchCommandHooks &commands = despatchCommandHooks();
    commands.SendMessageToDriver = [](int drno) {
        if (FZELDespatch)
            FZELDespatch->SendMessageToDriver(nullptr, drno);
    };
    commands.SelectDriver = [](int drno) {
        if (FZELDespatch)
            FZELDespatch->SelectDriver(drno);
    };
    commands.selectedJob = []() -> const TListJob * { return FZELDespatch ? FZELDespatch->selectedJob() : nullptr; };

    mainWindowHooks().ExitProgram = [] { QCoreApplication::exit(0); };
}

namespace {

// The board's scroll bars show only when the window is smaller than its
// panels' least; keys and the wheel still belong to the panels.
class BoardScrollArea : public QScrollArea {
public:
    explicit BoardScrollArea(QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("BoardScroll"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // A key a panel left alone is not the board's to scroll with.
    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
    bool viewportEvent(QEvent *event) override
    {
        // The board's least size changed with what a panel shows.
        if (event->type() == QEvent::LayoutRequest)
            setWidgetResizable(true);
        return QScrollArea::viewportEvent(event);
    }
};

}

TFZELDespatch::TFZELDespatch(QWidget *parent) : QMainWindow(parent)
{
    if (!FZELDespatch)
        FZELDespatch = this;
    setWindowTitle(QStringLiteral("Corvane"));
    platform::AnswerWait::keepButtons(this);
    platform::PreviewKeys(this, [this](QKeyEvent *key) { return previewKey(key); });
    // The board is watched all day on one screen: until a size has been
    // saved, it takes the whole of the screen's working area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(1024, 700);

    // A window smaller than its panels need scrolls the board rather than
    // cutting them.
    auto *board = new BoardScrollArea(this);
    m_client = new TAlignPanel(board);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, boardcolour::MainWindow);
    m_client->setPalette(pal);
    m_client->setAutoFillBackground(true);
    board->setWidget(m_client);
    setCentralWidget(board);

    RepaintTimer = new QTimer(this);
    RepaintTimer->setInterval(kTimerMs);
    connect(RepaintTimer, &QTimer::timeout, this, &TFZELDespatch::RepaintTimerTimer);

    Action1 = new QAction(QStringLiteral("&Exit"), this);
    // The main window's shortcuts work in every window of the program.
    Action1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Action1->setShortcutContext(Qt::ApplicationShortcut);
    connect(Action1, &QAction::triggered, this, &TFZELDespatch::Action1Execute);
    addAction(Action1);
    Action12 = new QAction(QStringLiteral("View Map"), this);
    Action12->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    Action12->setShortcutContext(Qt::ApplicationShortcut);
    connect(Action12, &QAction::triggered, this, &TFZELDespatch::Action12Execute);
    addAction(Action12);

    refreshingDrivers = false;
    frameHMenu = nullptr;
    despatchStarted = LocalNow();
    nextTimeCheck = despatchStarted.addSecs(kClockCheckSecs);
    installWindowHooks();
}

TFZELDespatch::~TFZELDespatch()
{
    if (FZELDespatch == this) {
        FZELDespatch = nullptr;
        zelpHooks().mainWindowClosing = nullptr;
        ListCommsHooks().MainWindowClosing = nullptr;
        ListCacheHooks &h = listCacheHooks();
        h.RefreshDriverStatus = nullptr;
        h.RefreshAvailableDrivers = nullptr;
        h.lastDriverCount = nullptr;
        h.AfterDriversHaveLoaded = nullptr;
    }
}

void TFZELDespatch::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFZELDespatch::FormShow()
{
    if (__global_applicationterminated)
        return;
    const QString heading = __global_mainheading;
    setWindowTitle(heading.isEmpty() ? QStringLiteral("Corvane") : heading + QStringLiteral(" : Corvane"));
    lastDriverCount = -1;
    closing = false;
    __global_mappingkey.clear();
    registerLists();
    RepaintTimer->start();
    __global_devicecompanyid = 0;
    registerList = std::make_unique<TPanelRegister>();

    pugi::xml_document layout;
    if (!FZELP || !FetchLayoutFile(layout))
        return; // the window stays empty, without a message

    ProcessNode(m_client, layout.document_element().first_child());
    LoadCompanyImage();

    platform::Registry reg = DespatchUserKey();
    restoreWindowRect(reg);
    applySizes(reg);

    registerList->forEachReverse([this](TCallbackRegister &e) {
        if (e.pCreate)
            e.pCreate(this, e.obj);
    });
    keepPanelsWhole();
    m_panelsCreated = true;
    if (m_moveHeld) {
        m_moveHeld = false;
        registerList->broadcast(&TCallbackRegister::pFormMoved);
    }
    // The board opens ready for the keys, with no click: whatever Qt gave
    // the keyboard to as the window came up (the heading bar's first button)
    // takes none of them.
    keyboardToWorkPanel();
}

bool TFZELDespatch::event(QEvent *event)
{
    // Sent before Qt gives the keyboard back to the window's own field, or
    // to its first button when it has none.
    if (event->type() == QEvent::WindowActivate && m_panelsCreated && !focusWidget())
        keyboardToWorkPanel();
    return QMainWindow::event(event);
}

void TFZELDespatch::keyboardToWorkPanel()
{
    for (QWidget *panel : {unallocatedData, allocatedData})
        if (auto *grid = qobject_cast<JobGridPanel *>(panel); grid && grid->JobList && grid->JobList->isVisibleTo(this)) {
            grid->JobList->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void TFZELDespatch::restoreWindowRect(const platform::Registry &reg)
{
    // Whatever the settings hold (a screen that has gone, a size saved at
    // another scaling) is brought whole onto a screen; with nothing stored
    // the window is kept on one as it is.
    m_storedMove = true;
    const bool stored = RestoreWindowPlace(reg, *this);
    m_storedMove = false;
    if (!stored)
        FitWindowToScreen(this, AvailableScreenAreas());
}

void TFZELDespatch::RepaintTimerTimer()
{
    if (DListComms && !DListComms->IsOpen())
        DListComms->StartComms();
    if (DListComms2 && !DListComms2->IsOpen())
        DListComms2->StartComms();

    const QDateTime now = LocalNow();
    if (now < nextTimeCheck)
        return;
    nextTimeCheck = now.addSecs(kClockCheckSecs);
    if (!FZELP || FZELP->offline)
        return;
    if (FZELP->busy() || dontpingserver) {
        dontpingserver = false;
        return;
    }
    ClockCheck();
}

void TFZELDespatch::ClockCheck()
{
    QString host, ip, error;
    if (!GetIPFromHost(host, ip, error))
        ip.clear();
    // Sent without waiting: whatever the request meets (a stalled server, a
    // box left open) must not hold up this timer, which keeps the lists
    // connected. A check still in flight makes the next one skip (busy).
    QPointer<TFZELDespatch> self(this);
    TFZELP *zelp = FZELP;
    PostClockCheck(__global_zelusername, ip, [self, zelp](const std::optional<TimeCheckReply> &reply) {
        if (self && reply && zelp == FZELP)
            self->ClockCheckReply(*reply);
    });
}

void TFZELDespatch::ClockCheckReply(const TimeCheckReply &reply)
{
    unreadMail = reply.newmail;
    if (frameHMenu)
        if (const auto kind = TPanelFactory::find(QStringLiteral("hheading")); kind && kind->UpdateUnreadMail)
            kind->UpdateUnreadMail(frameHMenu, unreadMail);
    if (reply.serverTime.isValid())
        SetClockSkew(LocalNow().msecsTo(reply.serverTime));
}

void TFZELDespatch::AfterDriversHaveLoaded()
{
    if (DListComms) {
        // The channel keeps one registration per list and handler; a repeat
        // only asks for the list again.
        const DriverServices &drivers = driverServices();
        if (TListCommsHandler *messages = drivers.DriverMessageHandler ? drivers.DriverMessageHandler() : nullptr)
            DListComms->RegisterList(QStringLiteral("drmsg"), messages,
                                     PrefManagedDriverMessages || PrefShowAllDriverMessages);
        const WorkListServices &lists = workListServices();
        if (TListCommsHandler *queries = lists.QueriesHandler ? lists.QueriesHandler() : nullptr)
            DListComms->RegisterList(QStringLiteral("query"), queries, true);
    }
    const auto driverList = TPanelFactory::find(QStringLiteral("driverlist"));
    if (!driverList || !driverList->RefigureClear)
        return;
    const QList<QPointer<QWidget>> frames = frameList;
    for (const QPointer<QWidget> &f : frames)
        if (f && LayoutElementOf(f) == QLatin1String("driverlist"))
            driverList->RefigureClear(f);
}

void TFZELDespatch::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    event->accept();
}

void TFZELDespatch::FormCloseQuery()
{
    if (FZELP)
        FZELP->closeConnection();
    for (TDListComms *channel : {DListComms, DListComms2}) {
        if (!channel)
            continue;
        channel->FinishComms();
        if (channel->IsOpen())
            channel->ListSocket()->abort();
    }
    if (!DListComms)
        return;

    RepaintTimer->stop();
    while (!windowList.isEmpty()) {
        QPointer<TFLaunch> w = windowList.first();
        if (w)
            w->close();
        windowList.removeAll(w);
    }
    closeOtherWindows();
    closing = true;

    platform::Registry reg = DespatchUserKey();
    saveSizes(reg);
    reg.flush();

    if (registerList) {
        registerList->broadcast(&TCallbackRegister::pDestroy);
        registerList->clear();
    }
    panelList.clear();
    windowList.clear();
    frameList.clear();
}

void TFZELDespatch::closeOtherWindows()
{
    // Every other window of the console goes with it, shown or minimised,
    // each closing as it does on its own so that it keeps its settings: left
    // up, one would hold the console on screen without its board.
    QList<QPointer<QWidget>> shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != this && w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            shown << w;
    }
    for (const QPointer<QWidget> &w : std::as_const(shown))
        if (w && w->isVisible())
            w->close();
}

void TFZELDespatch::Action1Execute()
{
    // Ends the program at once: no close handling, nothing saved.
    if (mainWindowHooks().ExitProgram)
        mainWindowHooks().ExitProgram();
}

void TFZELDespatch::Action12Execute()
{
    const TMainWindowHooks &hooks = mainWindowHooks();
    QWidget *map = hooks.MapWindow ? hooks.MapWindow() : nullptr;
    if (!map) {
        if (hooks.ShowMap)
            hooks.ShowMap();
        return;
    }
    if (map->isVisible()) {
        map->hide();
        QCoreApplication::processEvents();
        activateWindow();
        setFocus();
    } else {
        map->show();
        QCoreApplication::processEvents();
    }
}
