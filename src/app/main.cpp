#include "board/BoardInstall.h"
#include "drivers/DriversInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "link/ProgramHooks.h"
#include "manifests/ManifestsInstall.h"
#include "platform/QuietStart.h"
#include "platform/WebPage.h"
#include "settings/SettingsInstall.h"
#include "timeprice/TimePriceInstall.h"
#include "worklists/WorkListsInstall.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::QuietStart();
    WebPage::PrepareEngine();
    QApplication app(argc, argv);
    WebPage::ChooseRendering();
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane"));
    // Each library fills what the earlier ones ask of it, in build order.
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    InstallJobActions();
    InstallTimePrice();
    InstallDrivers();
    InstallWorkLists();
    InstallManifests();
    InstallSettings();
    return RunProgram(QCoreApplication::arguments().mid(1));
}
