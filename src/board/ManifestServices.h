#pragma once

#include "platform/HookRecord.h"

#include <functional>
#include <vector>

class QString;
class TListJob;
class TZELJob;

// What the console uses of the manifests, run sheets and printed reports,
// which come later in the build order; they fill these when they start. An
// empty service does nothing.
struct ManifestServices {
    // The printed reports of jobs: each gets copies of the jobs, never an
    // empty list.
    std::function<void(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs,
                       bool printBarcodes)>
        DriverPrintManifest;
    std::function<void(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs)>
        PrintDGManifest;
    std::function<void(const std::vector<TListJob> &jobs, bool pieceLabel)> QRDriverPrintLabels;
    // The labels of one full job, one per piece and at least one.
    std::function<void(const TZELJob &job)> QRPrintLabel;
    // The manifest builder, history and billing, and the run-sheet builder.
    std::function<void()> RunManifestBuilder;
    std::function<void()> RunManifestHistory;
    std::function<void()> RunManifestBilling;
    std::function<void()> RunrunSheetBuilder;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("DriverPrintManifest", DriverPrintManifest, HookFiller::Manifests);
        fn("PrintDGManifest", PrintDGManifest, HookFiller::Manifests);
        fn("QRDriverPrintLabels", QRDriverPrintLabels, HookFiller::Manifests);
        fn("QRPrintLabel", QRPrintLabel, HookFiller::Manifests);
        fn("RunManifestBuilder", RunManifestBuilder, HookFiller::Manifests);
        fn("RunManifestHistory", RunManifestHistory, HookFiller::Manifests);
        fn("RunManifestBilling", RunManifestBilling, HookFiller::Manifests);
        fn("RunrunSheetBuilder", RunrunSheetBuilder, HookFiller::Manifests);
    }
};

ManifestServices &manifestServices();
