#pragma once

class ManifestBuilderData;
class TListJob;

// The run sheet builder's job listener on the available jobs it keeps in
// data (the manifest builder's lists and filters, without its manifests):
// a new job is taken whenever it is on no manifest, a changed one stays
// while it may stand in a builder and is on no manifest.
void RunSheetJobHandler(ManifestBuilderData &data, int action, int book, int bday, const TListJob *job);
