#pragma once

#include "manifests/PtvDatabase.h"
#include "manifests/PtvRules.h"

#include "link/tman.h"

#include <QList>
#include <QString>

#include <functional>

// What the import dialog chose: the window mode and the services that get
// no window ("TRK,RTS").
struct PtvImportOptions {
    PtvRules::WindowMode mode;
    QString ignoreServices;
};

// The screens around an import: the builder's status line, the new
// manifests it takes into its box, and the dialog, which may change the
// tours' names and fills the options and the chosen tours (indexes into
// tours); false when cancelled.
struct PtvImportHooks {
    std::function<void(const QString &text)> status;
    std::function<void(tman &&manifest)> manifestCreated;
    std::function<bool(QList<TPTV> &tours, PtvImportOptions &options, QList<int> &chosen)> choose;
};

// The whole import: connects to the planner's tables, offers the new
// tours, and imports the chosen ones. Shows its own messages.
void ImportPTV(const PtvConnection &connection, const PtvImportHooks &hooks);

// One tour: reads its jobs, makes its manifest, sends the jobs that the
// live job list holds in planned order, and marks the tour imported only
// once the server has taken them. False (after a message) when anything
// failed; the tour then stays among the new tours.
bool PTVCreateManifest(PtvDatabase &db, const TPTV &tour, const PtvImportOptions &options, const PtvImportHooks &hooks);
