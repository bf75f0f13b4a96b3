/*
 * Assigns the link library's own functions to the hook records through which other code calls
 * them, replacing whatever those hooks held.
 */
#include "link/LinkInstall.h"

#include "link/IosTools.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFConnectionClosed.h"
#include "link/TFSetup.h"
#include "link/TFZELP.h"

void InstallLink()
{
    zelpHooks().connectionLost = ConnectionToServerClosed;

    LayoutOptionHooks &options = layoutOptionHooks();
    options.InitIOSTypes = InitIOSTypes;
    options.InitIOSSTypes = InitIOSSTypes;
    options.InitIOSDTypes = InitIOSDTypes;
    options.LoadFyrelValues = LoadFyrelValues;

    // A changed server setup takes the first list channel to the new address.
    setupHooks().restartListComms = [] {
        // The channel is looked up when the hook runs, not at install, so it may be created later.
        if (!DListComms)
            return;
        // An open channel is finished before it is started again.
        if (DListComms->IsOpen())
            DListComms->FinishComms();
        DListComms->StartComms();
    };
}
