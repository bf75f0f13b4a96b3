#include "app/InstallConsole.h"
#include "link/ProgramHooks.h"
#include "platform/ConsoleApplication.h"
#include "platform/PressGuard.h"
#include "platform/QuietStart.h"
#include "platform/QuitSignals.h"
#include "platform/Shell.h"
#include "platform/TimeZone.h"
#include "platform/WebPage.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::ReadTimeZoneOnce();
    platform::QuietStart();
    WebPage::PrepareEngine();
    platform::ConsoleApplication app(argc, argv);
    WebPage::ChooseRendering();
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane"));
    InstallConsole();
    // A double click's second press never falls on a button the first one
    // brought under the pointer, in any window.
    platform::InstallPressGuard();
    // A logout ends the console as closing its window does, so that what it
    // saves on closing is saved and its fallback folder goes.
    platform::EndOnQuitSignals(RunningMainWindow);
    platform::Shell::tellRefusedFolder();
    return RunProgram(QCoreApplication::arguments().mid(1));
}
