#include "board/BoardInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "link/ProgramHooks.h"
#include "platform/WebPage.h"
#include "timeprice/TimePriceInstall.h"

#include <QApplication>

int main(int argc, char **argv)
{
    WebPage::PrepareEngine();
    QApplication app(argc, argv);
    // Each library fills what the earlier ones ask of it, in build order.
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    InstallJobActions();
    InstallTimePrice();
    return RunProgram(QCoreApplication::arguments().mid(1));
}
