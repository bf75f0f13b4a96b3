/*
 * Registers the asset panel and fills two function hooks, so that code which knows only the
 * factory or the hook headers can open these windows once this has run.
 */
#include "drivers/TrailAssetInstall.h"

#include "board/DriverServices.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/TPanelFactory.h"
#include "drivers/Frames/TFrameAsset.h"
#include "drivers/Screens/AssetLookup.h"
#include "drivers/Screens/TFVehicleInfo.h"
#include "jobedit/JobEditHooks.h"

void InstallTrailAndAssets()
{
    TPanelFactory::install(QStringLiteral("assetlist"), TPanelBase::Kind<TFrameAsset>());
    driverServices().AlterDriverVehicle = AlterDriverVehicle;
    jobEditPickers().AttachAssetLookup = [](QLineEdit *edit, bool trailer) { AssetLookup::Attach(edit, trailer); };
}
