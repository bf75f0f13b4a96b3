#pragma once

// Fills what the board and the job forms reach of the driver trail map and
// the vehicle assets: the asset panel ("assetlist"), the vehicle change
// dialog of the allocated panel and the asset look-up of the firms'
// registration boxes.
void InstallTrailAndAssets();
