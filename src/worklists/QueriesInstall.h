#pragma once

// Puts the query windows behind every hook that reaches them: the Queries
// panel kind, Query Job for the work panels and the job details, the
// extra-charges dialog for the completion command and the work panels, the
// job's threads for the job details, and the query list's handler for the
// main window. Called once at start-up.
void InstallQueries();
