/*
 * Opens the Brox, DWE, OGU and Sollen forms modally and reports whether they closed with OK.
 * Entries that take a booking number let the form load the job; those that take a job hand it over
 * ready-made. Both ways go through a template, so a form class needs LoadJob, SetupJob or
 * completeJob only where an entry uses it.
 */
#include "jobedit/FirmForms.h"

#include "jobedit/Screens/TFSetTimeBrox.h"
#include "jobedit/Screens/TFSetTimeOGU.h"
#include "jobedit/Screens/TFSetTimeSollen.h"

#include <memory>

namespace {

// The completion flag is set before loading, so it is already in place when LoadJob runs. The form
// lives only for this call.
template <typename Form> bool runLoaded(int book, int bday, bool completeJob)
{
    auto form = std::make_unique<Form>();
    form->completeJob = completeJob;
    if (!form->LoadJob(book, bday))
        return false;
    return form->exec() == QDialog::Accepted;
}

// There is no load that can fail here, and completeJob keeps the form's own default.
template <typename Form> bool runGiven(const TZELJob &job)
{
    auto form = std::make_unique<Form>();
    form->SetupJob(job);
    return form->exec() == QDialog::Accepted;
}

}

bool RunModifyBroxJob(int book, int bday)
{
    return runLoaded<TFSetTimeBrox>(book, bday, false);
}

bool RunModifyBroxJob(const TZELJob &job)
{
    return runGiven<TFSetTimeBrox>(job);
}

bool BroxSetJobTime(int book, int bday, QDateTime &, QDateTime &, bool completeJob)
{
    return runLoaded<TFSetTimeBrox>(book, bday, completeJob);
}

bool RunModifyDWEJob(int book, int bday)
{
    return runLoaded<TFSetTimeDWE>(book, bday, false);
}

bool RunModifyDWEJob(const TZELJob &job)
{
    return runGiven<TFSetTimeDWE>(job);
}

bool DWESetJobTime(int book, int bday, QDateTime &, QDateTime &, bool completeJob)
{
    return runLoaded<TFSetTimeDWE>(book, bday, completeJob);
}

bool RunModifyOGUJob(int book, int bday)
{
    return runLoaded<TFSetTimeOGU>(book, bday, false);
}

bool RunModifyOGUJob(const TZELJob &job)
{
    return runGiven<TFSetTimeOGU>(job);
}

bool OGUSetJobTime(int book, int bday, QDateTime &, QDateTime &, bool completeJob)
{
    return runLoaded<TFSetTimeOGU>(book, bday, completeJob);
}

bool SollenSetJobTime(int book, int bday, QDateTime &, QDateTime &, bool completeJob)
{
    return runLoaded<TFSetTimeSollen>(book, bday, completeJob);
}
