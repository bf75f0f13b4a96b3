#include "FirmTimeForms.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/HeadingPanels.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/JobFormHooks.h"
#include "board/TFZELDespatch.h"
#include "board/geofence/GeofenceInstall.h"
#include "board/map/TFMapMain.h"
#include "drivers/DriversInstall.h"
#include "jobactions/JobActionDialogs.h"
#include "jobactions/JobDetailsPanel.h"
#include "jobactions/PickerHooks.h"
#include "jobactions/SplitRecommendHooks.h"
#include "jobedit/FirmFormHooks.h"
#include "jobedit/JobMod.h"
#include "jobs/JobLoginHooks.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/ProgramHooks.h"
#include "link/TDListComms.h"
#include "link/TFLogin.h"
#include "link/TFSetup.h"
#include "link/TFZELP.h"
#include "link/Version.h"
#include "manifests/ManifestsInstall.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/QuietStart.h"
#include "platform/WebPage.h"
#include "settings/SettingsInstall.h"
#include "timeprice/TimePriceInstall.h"
#include "worklists/StopsLateInstall.h"

#include <QApplication>
#include <QFont>

int main(int argc, char **argv)
{
    platform::QuietStart();
    WebPage::PrepareEngine();
    QApplication app(argc, argv);
    WebPage::ChooseRendering();
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(corvane::version::text));
    // The windows are laid out for Tahoma 8, the look the site's staff know.
    if (platform::InstallWindowsFonts())
        QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    InitGlobals(QCoreApplication::arguments().mid(1));
    InitJobListHandler();
    platform::Dialogs::setTitle(QStringLiteral("Corvane"));
    FZELP = new TFZELP(&app);
    FDD2ZELP = new TFZELP(&app);
    InstallJobLoginHooks();
    InstallMainWindowHooks();
    InstallMapHooks();
    InstallJobDetailsPanel();
    InstallJobFormHooks();
    InstallFirmFormHooks();
    InstallPickers();
    TFrameUnallocated::Install();
    TFrameAllocated::Install();
    InstallJobActionDialogs();
    InstallSplitAndRecommend();
    InstallTimePrice();
    InstallManifests();
    InstallFirmTimeForms();
    InstallSettings();
    InstallHeadingPanels();
    InstallGeofenceWindows();
    InstallDrivers();
    InstallStopsAndLateJobs();
    ConnectBookJobButton();

    ProgramHooks &hooks = programHooks();
    QWidget *mainWindow = hooks.CreateMainWindow();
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
    // A changed server setup takes the first list channel to the new address.
    setupHooks().restartListComms = [] {
        if (DListComms->IsOpen())
            DListComms->FinishComms();
        DListComms->StartComms();
    };
    if (hooks.CreateNoteWindow)
        hooks.CreateNoteWindow();

    mainWindow->show();
    const int code = app.exec();
    delete mainWindow;
    return code;
}
