#pragma once

#include <vector>

class QWidget;
class TFManifestBuilder;
class TListJob;

// The planning windows' requests that have the server work on jobs:
// re-ordering the manifest builder's chosen manifest and checking addresses
// of uncertain position.
namespace ManifestOptimiseActions {

void btnOptimiseClick(TFManifestBuilder &builder);
// Every available job the window shows (jobs); the window's "validateall"
// button stays disabled while the check runs.
void btnValidateAddressesClick(QWidget &window, const std::vector<TListJob> &jobs);
// The main stop of the chosen available job.
void SpeedButton3Click(const TListJob &job);

}
