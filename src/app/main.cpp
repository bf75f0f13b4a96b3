#include "app/InstallConsole.h"
#include "link/ProgramHooks.h"
#include "platform/QuietStart.h"
#include "platform/Shell.h"
#include "platform/TimeZone.h"
#include "platform/WebPage.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::ReadTimeZoneOnce();
    platform::QuietStart();
    WebPage::PrepareEngine();
    QApplication app(argc, argv);
    WebPage::ChooseRendering();
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane"));
    InstallConsole();
    platform::Shell::tellRefusedFolder();
    return RunProgram(QCoreApplication::arguments().mid(1));
}
