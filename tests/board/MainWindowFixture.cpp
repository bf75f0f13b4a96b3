/*
 * SetUp starts a development server inside the process, creates the link and list objects behind
 * the global pointers, and fills the panel factory with stubs that log their events. A test then
 * calls showWindow, which hands its layout to the server as despatch.xml and shows a window built
 * from it, and finds the results through frame, panel and the log. TearDown destroys the windows
 * first and then the objects, stubs and hooks they used.
 */
#include "MainWindowFixture.h"
#include "support/TestClock.h"

#include <QApplication>
#include <QPointer>

namespace {

// Each of these elements gets the same kind of stub; a test that needs another behaviour copies
// the kind, changes it and installs it again.
const char *const kElements[] = {"chat",     "unallocated", "allocated",   "allocatedstops", "allallocated",
                                 "completed", "dropbox",     "messagelist", "driverlist",     "jobdetails",
                                 "queries",   "hheading",    "location",    "earnings",       "assetlist"};

}

void MainWindowTest::SetUp()
{
    // Every library's state is fresh already (the test main resets it).
    // Today's allocations and counts, whatever the hour the test runs at.
    corvane::test::FixClockAt();
    __global_regsetting = QStringLiteral("Test");

    // The server has to be listening before its request port is read below.
    ASSERT_TRUE(server.listen());
    board.install(server);
    zelp = std::make_unique<TFZELP>();
    zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    FZELP = zelp.get();
    // The lists exist after a login; without a server address they stay unconnected.
    DListComms = new TDListComms;
    DListComms2 = new TDListComms;

    // Every stub event goes to the log; floating panels say so.
    auto say = [this](QWidget *obj, const char *event) {
        // Looked up at the time of the call, so one stub serves both docked and floating panels.
        const QString where = qobject_cast<TFLaunch *>(obj->window()) ? QStringLiteral("float:") : QString();
        const QString e = QString::fromLatin1(event);
        log << where + obj->objectName() + QLatin1Char(':') + e;
        // Runs after the logging, so events that it sets off stand in the log behind the one that
        // caused them.
        if (stub.during)
            stub.during(obj, e);
    };
    for (const char *element : kElements) {
        TPanelKind kind;
        kind.create = [](QWidget *parent) {
            auto *f = new QFrame(parent);
            // A panel laid out without an align keeps this size, which the layout tests rely on
            // for the asset list.
            f->resize(100, 60);
            return f;
        };
        TCallbackRegister &c = kind.callbacks;
        c.pCreate = [say](QWidget *, QWidget *obj) { say(obj, "create"); return true; };
        c.pDestroy = [say](QWidget *obj) { say(obj, "destroy"); return true; };
        c.pRefresh = [say](QWidget *obj) { say(obj, "refresh"); return true; };
        c.pKeypress = [say, this](QWidget *obj, QChar &key, int &fkey, Qt::KeyboardModifiers) {
            say(obj, "key");
            // Unless the test sets an answer the stub declines the key, which lets it go on to the
            // next panel.
            return stub.keypress ? stub.keypress(obj, key, fkey) : false;
        };
        c.pShowJob = [say](QWidget *obj, TListJob *, bool, bool) { say(obj, "showjob"); return true; };
        c.pShowJobByNo = [say](QWidget *obj, int, int, bool) { say(obj, "showjobbyno"); return true; };
        c.pSelectDriver = [say](QWidget *obj, int) { say(obj, "selectdriver"); return true; };
        c.pSelectJob = [say](QWidget *obj, int, int) { say(obj, "selectjob"); return true; };
        c.pFormMoved = [say](QWidget *obj) { say(obj, "moved"); };
        c.pMessageToDriver = [say](QWidget *obj, int, int) { say(obj, "message"); };
        c.pDrivAvailableRefresh = [say](QWidget *obj, int) { say(obj, "available"); return true; };
        c.pAllocateDateChange = [say](QWidget *obj, const QDateTime &) { say(obj, "date"); return true; };
        c.pDriverStatusRefresh = [say](QWidget *obj) { say(obj, "status"); return true; };
        kind.RefigureClear = [say](QWidget *obj) { say(obj, "refigure"); };
        // Logged as "mail:3", with the count last and no panel name, so the helpers that filter by
        // event name do not pick it up.
        kind.UpdateUnreadMail = [this](QWidget *, int n) { log << QStringLiteral("mail:%1").arg(n); };
        TPanelFactory::install(QString::fromLatin1(element), std::move(kind));
    }
}

void MainWindowTest::TearDown()
{
    // The window goes while the stubs, the log and the global objects still exist, since its
    // panels' callbacks may yet use them.
    window.reset();
    // Deleting one window may take others with it: hold them by guarded pointers.
    QList<QPointer<TFLaunch>> launched;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<TFLaunch *>(w))
            launched << l;
    // If an earlier delete took this window along, the pointer is null by now and deleting null
    // does nothing.
    for (const QPointer<TFLaunch> &l : launched)
        delete l.data();
    delete DListComms;
    delete DListComms2;
    DListComms = DListComms2 = nullptr;
    FZELP = nullptr;
    zelp.reset();
    TPanelFactory::reset();
    ResetMainWindowHooks();
    ResetListCacheHooks();
    zelpHooks() = ZELPHooks();
    SetClockSkew(0);
}

TFZELDespatch *MainWindowTest::showWindow(const QString &layoutXml)
{
    board.setFile(QStringLiteral("despatch.xml"), QStringLiteral("<zel>") + layoutXml + QStringLiteral("</zel>"));
    // The new window is constructed before the assignment destroys the old one. A test about
    // restarting must therefore reset window itself first.
    window = std::make_unique<TFZELDespatch>();
    window->show();
    return window.get();
}

QWidget *MainWindowTest::frame(const QString &component) const
{
    for (const QPointer<QWidget> &f : window->frameList)
        if (f && f->objectName() == component)
            return f;
    return nullptr;
}

TLayoutPanel *MainWindowTest::panel(int index) const
{
    // Null past the end of the list; index must not be negative.
    return index < window->panelList.size() ? window->panelList[index].data() : nullptr;
}
