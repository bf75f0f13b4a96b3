#pragma once

#include "platform/HookRecord.h"

#include <QString>

#include <functional>

class TFManifestBuilder;
class TListJob;

// The builder's actions that other parts of the manifest workshop provide
// (maps, exports, SMS, optimisation, printing, the job filter, address
// checks). A button or menu entry whose hook is empty is disabled.
struct ManifestBuilderHooks {
    std::function<void(TFManifestBuilder &)> MapJobs;
    std::function<void(TFManifestBuilder &)> FilterJobs;
    std::function<void(TFManifestBuilder &, const TListJob &)> ValidateAddress;
    std::function<void(TFManifestBuilder &)> ValidateAddresses;
    std::function<void(TFManifestBuilder &)> ExportExcel;
    std::function<void(TFManifestBuilder &)> ExportCSV;
    std::function<void(TFManifestBuilder &)> ExportLatLon;
    std::function<void(TFManifestBuilder &, const TListJob &)> SMSThisJob;
    // The chosen manifest's actions (the "Options" menu).
    std::function<void(TFManifestBuilder &)> MapManifest;
    std::function<void(TFManifestBuilder &)> SMSManifest;
    std::function<void(TFManifestBuilder &)> OptimiseManifest;
    std::function<void(TFManifestBuilder &)> ExportManifest;
    std::function<void(TFManifestBuilder &)> PrintManifest;
    std::function<void(TFManifestBuilder &)> PrintLabels;
    std::function<void(TFManifestBuilder &)> ExportManifestExcel;
    // The estimated driver pay of a job as the exports write it ("12.34");
    // empty while no estimate is offered.
    std::function<QString(const TListJob &)> EstimatePay;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("MapJobs", MapJobs, HookFiller::Manifests);
        fn("FilterJobs", FilterJobs, HookFiller::Manifests);
        fn("ValidateAddress", ValidateAddress, HookFiller::Manifests);
        fn("ValidateAddresses", ValidateAddresses, HookFiller::Manifests);
        fn("ExportExcel", ExportExcel, HookFiller::Manifests);
        fn("ExportCSV", ExportCSV, HookFiller::Manifests);
        fn("ExportLatLon", ExportLatLon, HookFiller::Manifests);
        fn("SMSThisJob", SMSThisJob, HookFiller::Manifests);
        fn("MapManifest", MapManifest, HookFiller::Manifests);
        fn("SMSManifest", SMSManifest, HookFiller::Manifests);
        fn("OptimiseManifest", OptimiseManifest, HookFiller::Manifests);
        fn("ExportManifest", ExportManifest, HookFiller::Manifests);
        fn("PrintManifest", PrintManifest, HookFiller::Manifests);
        fn("PrintLabels", PrintLabels, HookFiller::Manifests);
        fn("ExportManifestExcel", ExportManifestExcel, HookFiller::Manifests);
        fn("EstimatePay", EstimatePay, HookFiller::Manifests);
    }
};

ManifestBuilderHooks &manifestBuilderHooks();
void ResetManifestBuilderHooks();
