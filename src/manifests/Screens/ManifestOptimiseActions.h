#pragma once

class TFManifestBuilder;
class TListJob;

// The builder's requests that have the server work on jobs: re-ordering the
// chosen manifest and checking addresses of uncertain position.
namespace ManifestOptimiseActions {

void btnOptimiseClick(TFManifestBuilder &builder);
// Every shown available job; the button stays disabled while the check runs.
void btnValidateAddressesClick(TFManifestBuilder &builder);
// The main stop of the chosen available job.
void SpeedButton3Click(TFManifestBuilder &builder, const TListJob &job);

}
