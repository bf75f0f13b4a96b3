#include "jobs/JobLoginHooks.h"
#include "link/Globals.h"
#include "link/ProgramHooks.h"
#include "link/TDListComms.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "link/Version.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

// Stands in for the despatch board until it exists: an empty window whose
// timer keeps both list channels connected.
QWidget *createPlaceholderMainWindow()
{
    auto *window = new QMainWindow;
    window->resize(1024, 700);
    auto *timer = new QTimer(window);
    timer->setInterval(2000);
    QObject::connect(timer, &QTimer::timeout, window, [] {
        for (TDListComms *channel : {DListComms, DListComms2})
            if (channel && !channel->IsOpen())
                channel->StartComms();
    });
    timer->start();
    return window;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(corvane::version::text));

    InitGlobals(QCoreApplication::arguments().mid(1));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvane"));
    FZELP = new TFZELP(&app);
    FDD2ZELP = new TFZELP(&app);
    InstallJobLoginHooks();

    ProgramHooks &hooks = programHooks();
    QWidget *mainWindow = hooks.CreateMainWindow ? hooks.CreateMainWindow() : nullptr;
    if (!mainWindow)
        mainWindow = createPlaceholderMainWindow();
    if (hooks.CreateSuburbSearch)
        hooks.CreateSuburbSearch();
    if (hooks.CreateLauncher)
        hooks.CreateLauncher();

    if (!RunLogin()) {
        __global_applicationterminated = true;
        delete mainWindow;
        return 0;
    }
    DListComms = new TDListComms(&app);
    DListComms2 = new TDListComms(&app);
    if (hooks.CreateNoteWindow)
        hooks.CreateNoteWindow();

    mainWindow->setWindowTitle(QApplication::applicationDisplayName());
    mainWindow->show();
    const int code = app.exec();
    delete mainWindow;
    return code;
}
