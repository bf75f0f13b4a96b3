#pragma once

// Puts the query windows behind every hook that reaches them: the Queries
// panel kind, Query Job for the work panels and the job details, the
// extra-charges dialog for the completion command and the work panels, the
// job's threads for the job details, the query list's handler for the main
// window, and the drivers' messaging windows for the Queries panel. Called
// by InstallWorkLists.
void InstallQueries();
