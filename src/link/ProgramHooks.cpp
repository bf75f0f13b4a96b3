#include "link/ProgramHooks.h"

#include "link/Globals.h"
#include "link/TDListComms.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "link/VerInfo/TVerInfo.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/QuitSignals.h"

#include <QApplication>
#include <QTimer>
#include <QEvent>
#include <QFont>
#include <QPointer>

namespace {

QPointer<QWidget> g_runningMainWindow;

// Looks, once the main window has been asked to close, whether it did.
class MainWindowEnd : public QObject {
public:
    explicit MainWindowEnd(QWidget *mainWindow) : QObject(mainWindow), m_window(mainWindow) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_window && !m_window->isVisible())
                        QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

}

ProgramHooks &programHooks()
{
    static ProgramHooks hooks;
    return hooks;
}

QWidget *RunningMainWindow()
{
    return g_runningMainWindow;
}

void EndWithMainWindow(QWidget *mainWindow)
{
    if (mainWindow)
        mainWindow->installEventFilter(new MainWindowEnd(mainWindow));
}

void OpenMainWindow(QWidget *mainWindow)
{
    DListComms = new TDListComms(qApp);
    DListComms2 = new TDListComms(qApp);
    // The main window builds its panels as it is shown, before it appears:
    // that happens while the login still shows its progress, rather than
    // leaving an empty screen between the two windows.
    if (mainWindow)
        mainWindow->show();
}

int RunProgram(const QStringList &arguments)
{
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(TVerInfo().versionNumber());
    // The windows are laid out for Tahoma 8, the look the site's staff know.
    if (platform::InstallWindowsFonts())
        QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    const ProgramHooks &hooks = programHooks();
    InitGlobals(arguments);
    if (hooks.CreateJobCache)
        hooks.CreateJobCache();
    platform::Dialogs::setTitle(QStringLiteral("Corvane"));
    FZELP = new TFZELP(qApp);
    FDD2ZELP = new TFZELP(qApp);
    QWidget *mainWindow = hooks.CreateMainWindow ? hooks.CreateMainWindow() : nullptr;
    if (hooks.CreateSuburbSearch)
        hooks.CreateSuburbSearch();

    if (platform::QuitRequested() || !RunLogin([mainWindow] { OpenMainWindow(mainWindow); })) {
        __global_applicationterminated = true;
        delete mainWindow;
        return 0;
    }
    if (!mainWindow)
        return 0;
    int code = 0;
    g_runningMainWindow = mainWindow;
    EndWithMainWindow(mainWindow);
    // The main loop would forget an end asked for while the main window was
    // opening: it ends here instead, as closing the window ends it.
    if (platform::QuitRequested()) {
        mainWindow->close();
    } else {
        if (hooks.SayLeftUnanswered)
            QTimer::singleShot(0, mainWindow, hooks.SayLeftUnanswered);
        code = QApplication::exec();
    }
    g_runningMainWindow = nullptr;
    delete mainWindow;
    return code;
}
