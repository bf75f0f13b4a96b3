#pragma once

class TListJob;
class TZELJob;

// The job form's entries. Each opens the one job form modally and returns
// true when it closed with OK; while the form is open every entry returns
// false at once.

// Modifies a list job (loaded afresh from the server by its number and day),
// or hands it to the site's own form.
bool RunModifyJob(const TListJob &lj, bool fromcompletedwork, bool fromdocket);
// Modifies a copy of a full job; job stays unchanged.
bool RunModifyJob(const TZELJob &job, bool fromcompletedwork, bool fromdocket);
// Books a new job: a copy of book/bday when it loads, else a brand-new one.
// book and bday always receive the form's job number and integer job day.
bool RunBookJob(int &book, int &bday);
// Books a new job made from book/bday; false at once when it cannot be loaded.
bool RunAddJob(int &book, int &bday);

// Fills the board's job-form hooks with the entries above.
void InstallJobFormHooks();
