/*
 * Connects the manifest builder's hooks to optimisation, address checks, pay estimates, SMS,
 * filtering and the two map windows. The hooks receive the builder and work on its data, mostly on
 * the current manifest, and do nothing when none is selected. Whether a manifest is drawn is
 * shared state: its onMap flag together with the existence of the manifest map window. MapManifest
 * changes that flag, and the repaint and on-map hooks read it.
 */
#include "manifests/ManifestPlanningInstall.h"

#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestOptimiseRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/ManifestOptimiseActions.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "manifests/Screens/TFManifestJobFilter.h"
#include "manifests/Screens/TFManifestMapJobs.h"
#include "manifests/Screens/TFManifestSendSMS.h"

#include <QComboBox>
#include <QLabel>

namespace {

QString RouteName(int manid)
{
    return QStringLiteral("man%1").arg(manid);
}

// The filter runs first and returns the caption for the label; the list is then rebuilt from the
// new filter before it is refreshed on screen.
void FilterJobs(TFManifestBuilder &b)
{
    b.currentFilter->setText(FilterPlanningJobs(b.jobFilter, *b.data));
    b.RebuildUnallocatedList();
    b.RefreshUnallocated();
}

void MapJobs(TFManifestBuilder &b)
{
    // The window has to be opened first, since the next line uses its global pointer without a
    // check.
    RunManifestMapJobs();
    FManifestMapJobs->FollowAvailable(b.data->visibleManifestJobs);
}

void MapManifest(TFManifestBuilder &b)
{
    BuilderManifest *m = b.currentManifest();
    if (!m)
        return;
    // Without a map window nothing is drawn, so flags left from an earlier window are cleared.
    // Otherwise the toggle below would take a manifest for plotted and remove it instead of
    // drawing it.
    if (!FManifestMapManifestJobs)
        for (BuilderManifest &each : b.data->manifests)
            each.man.onMap = false;
    // The id is kept and the manifest looked up again after the window call, so no pointer from
    // before the call is relied on. If the manifest is gone by then, nothing is plotted.
    const int manid = m->man.manid;
    RunManifestMapManifestJobs(b.ComboBox1->currentText());
    m = b.data->manifest(manid);
    if (!m)
        return;
    // The same button adds and removes: the flag is flipped first, then the map is made to match.
    // Plotting and unplotting must use the same route name, which is why both go through
    // RouteName.
    m->man.onMap = !m->man.onMap;
    if (m->man.onMap)
        FManifestMapManifestJobs->PlotManifest(m->jobs, RouteName(m->man.manid), m->man.manid);
    else
        FManifestMapManifestJobs->UnPlotManifest(RouteName(m->man.manid));
}

void SMSThisJob(TFManifestBuilder &b, const TListJob &job)
{
    const BuilderManifest *m = b.currentManifest();
    if (!m)
        return;
    const QString description = QStringLiteral("Send SMS for ONLY job %1 on manifest %2 %3")
                                    .arg(job.book)
                                    .arg(m->man.manno)
                                    .arg(m->man.manDescription);
    // One job is passed by pointer with an empty list; SMSManifest does the reverse, with a list
    // and a null pointer.
    RunManifestSendSMS({}, &job, description);
}

void SMSManifest(TFManifestBuilder &b)
{
    const BuilderManifest *m = b.currentManifest();
    if (!m)
        return;
    const QString description =
        QStringLiteral("Send SMS for all DELIVERY jobs on manifest %1 %2").arg(m->man.manno).arg(m->man.manDescription);
    // A copy, so the SMS call works on its own list whatever happens to the builder's manifest
    // meanwhile.
    const std::vector<TListJob> jobs = m->jobs;
    RunManifestSendSMS(jobs, nullptr, description);
}

}

void InstallManifestPlanning()
{
    ManifestBuilderHooks &h = manifestBuilderHooks();
    h.OptimiseManifest = ManifestOptimiseActions::btnOptimiseClick;
    h.ValidateAddresses = [](TFManifestBuilder &b) {
        ManifestOptimiseActions::btnValidateAddressesClick(b, b.data->visibleManifestJobs.copies());
    };
    h.ValidateAddress = [](TFManifestBuilder &, const TListJob &job) { ManifestOptimiseActions::SpeedButton3Click(job); };
    h.EstimatePay = ManifestOptimiseRequests::EstimatePay;
    h.SMSThisJob = SMSThisJob;
    h.SMSManifest = SMSManifest;
    h.FilterJobs = FilterJobs;
    h.MapJobs = MapJobs;
    h.MapManifest = MapManifest;
    h.AvailableRefreshed = [](TFManifestBuilder &b) {
        if (FManifestMapJobs)
            FManifestMapJobs->FollowAvailable(b.data->visibleManifestJobs);
    };
    h.ManifestRepainted = [](TFManifestBuilder &b) {
        const BuilderManifest *m = b.currentManifest();
        if (m && m->man.onMap && FManifestMapManifestJobs)
            FManifestMapManifestJobs->PlotManifest(m->jobs, RouteName(m->man.manid), m->man.manid);
    };
    // The flag alone is not enough, because it can stay set after the window has gone until
    // MapManifest next clears it.
    h.ManifestOnMap = [](TFManifestBuilder &b) {
        const BuilderManifest *m = b.currentManifest();
        return m && m->man.onMap && FManifestMapManifestJobs;
    };
    // Closes only the map of available jobs; the manifest map is closed by ResetManifestPlanning.
    h.BuilderClosed = [](TFManifestBuilder &) {
        if (FManifestMapJobs)
            FManifestMapJobs->close();
    };
}

void ResetManifestPlanning()
{
    CloseManifestMaps();
}
