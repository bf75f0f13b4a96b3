/*
 * Handlers that gather what a request needs into local values first, then pass these to the
 * request functions, whose waits can run the event loop.
 */
#include "manifests/Screens/ManifestOptimiseActions.h"

#include "jobs/Suburbs.h"
#include "manifests/ManifestOptimiseRequests.h"
#include "manifests/ManifestRequests.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QPushButton>

namespace ManifestOptimiseActions {

void btnOptimiseClick(TFManifestBuilder &builder)
{
    const BuilderManifest *m = builder.currentManifest();
    if (!m)
        return;
    if (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to optimise the current run?")))
        return;
    // Copies: the request lets the event loop run, which may change the lists.
    const tman header = ManifestHeader(m->man);
    const std::vector<TListJob> jobs = m->jobs;
    ManifestRequests::OptimiseManifest(header, jobs);
}

void btnValidateAddressesClick(QWidget &window, const std::vector<TListJob> &jobs)
{
    // A window without this button still gets its check; the button is then simply not touched.
    auto *button = window.findChild<QPushButton *>(QStringLiteral("validateall"));
    if (button) {
        button->setEnabled(false);
        // Lets the button repaint as disabled before the request starts, while user input is held
        // back so that no click is handled in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Read before the request: its wait lets the event loop change the list.
    const std::vector<AddressCheckStop> stops =
        UncertainStops(jobs, [](int company, int subno) {
            return GetSuburbPostCode(company, subno);
        });
    ManifestOptimiseRequests::CheckAddresses(stops);
    if (button)
        button->setEnabled(true);
}

void SpeedButton3Click(const TListJob &job)
{
    // A job that yields no main stop sends no request.
    if (const std::optional<AddressCheckStop> stop = MainStop(job))
        ManifestOptimiseRequests::CheckAddresses({*stop});
}

}
