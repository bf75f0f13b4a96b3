/*
 * Opens the one job form for modifying, booking or copying a job and waits until it closes. A
 * modify first looks for a site's own form, chosen from the site setting and the job's company
 * code; an empty optional means that none ran and the shared form is used. FJobMod is both the
 * form's pointer and the guard against opening a second one, so it is set before a load and must
 * be null again on every way out. runForm does that after the form has run, while an entry whose
 * load fails does it itself.
 */
#include "jobedit/JobMod.h"

#include "board/JobFormHooks.h"
#include "board/TFZELDespatch.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "jobs/TCustomer.h"

namespace {

// A company number is an index from 0; a negative one, or one past the list, gives a null string
// instead of reading outside it.
QString companyCodeOf(int company)
{
    return company >= 0 && company < int(__global_companyCodes.size()) ? __global_companyCodes[std::size_t(company)]
                                                                          : QString();
}

// Runs the form modally and releases it; FJobMod is clear afterwards whatever happened.
bool runForm(TFJobMod *form, int *book = nullptr, int *bday = nullptr)
{
    const bool ok = form->exec() == QDialog::Accepted;
    // Both values are read before the form is deleted, because myJob goes with it. They are
    // written after a Cancel too, not only after OK.
    if (book)
        *book = form->myJob.book;
    if (bday)
        *bday = ConvertDateTimeToLong(form->myJob.bday.startOfDay());
    delete form;
    FJobMod = nullptr;
    return ok;
}

// The site's own form for a list job, when the site has one and it is installed.
std::optional<bool> firmListJob(const TListJob &lj, bool fromcompletedwork, bool fromdocket)
{
    const TJobFormExtensions &x = jobFormExtensions();
    // A runner's answer comes back inside the optional even when it is false, so a cancelled site
    // form is not followed by the shared one. A runner that is not installed falls through to
    // nullopt.
    switch (FirmFormFor(__global_specific, companyCodeOf(lj.company))) {
    case FirmForm::Brox:
        if (x.RunModifyBroxJob)
            return x.RunModifyBroxJob(lj.book, lj.bday);
        break;
    case FirmForm::OGU:
        if (x.RunModifyOGUJob)
            return x.RunModifyOGUJob(lj.book, lj.bday);
        break;
    case FirmForm::DWE:
        if (x.RunModifyDWEJob)
            return x.RunModifyDWEJob(lj.book, lj.bday);
        break;
    case FirmForm::Glimstrow:
        if (x.RunModifyGlimstrowJob)
            return x.RunModifyGlimstrowJob(lj.book, lj.bday, fromcompletedwork, fromdocket);
        break;
    case FirmForm::None:
        break;
    }
    return std::nullopt;
}

// Makes the same choice as firmListJob, but hands over the whole job instead of its number and
// day, so the runner gets the caller's data.
std::optional<bool> firmFullJob(const TZELJob &job, bool fromcompletedwork, bool fromdocket)
{
    const TJobFormExtensions &x = jobFormExtensions();
    switch (FirmFormFor(__global_specific, companyCodeOf(job.company))) {
    case FirmForm::Brox:
        if (x.RunModifyBroxFullJob)
            return x.RunModifyBroxFullJob(job);
        break;
    case FirmForm::OGU:
        if (x.RunModifyOGUFullJob)
            return x.RunModifyOGUFullJob(job);
        break;
    case FirmForm::DWE:
        if (x.RunModifyDWEFullJob)
            return x.RunModifyDWEFullJob(job);
        break;
    case FirmForm::Glimstrow:
        if (x.RunModifyGlimstrowFullJob)
            return x.RunModifyGlimstrowFullJob(job, fromcompletedwork, fromdocket);
        break;
    case FirmForm::None:
        break;
    }
    return std::nullopt;
}

}

bool RunModifyJob(const TListJob &lj, bool fromcompletedwork, bool fromdocket)
{
    if (const std::optional<bool> firm = firmListJob(lj, fromcompletedwork, fromdocket))
        return *firm;
    if (FJobMod)
        return false;
    // The list job may change or go while the load waits: keep its key only.
    const int book = lj.book, bday = lj.bday;
    // The form exists before the load, so an entry made during the wait finds FJobMod set and
    // returns false.
    FJobMod = new TFJobMod;
    if (FZELDespatch)
        FZELDespatch->dontpingserver = true;
    std::optional<TZELJob> job = LoadJobByJobNo(book, bday);
    if (!job) {
        if (FZELDespatch)
            FZELDespatch->dontpingserver = false;
        // runForm is not reached here, so the form is released by hand; a pointer left set would
        // block later entries.
        delete FJobMod;
        FJobMod = nullptr;
        return false;
    }
    FJobMod->SetupModify(*job);
    if (FZELDespatch)
        FZELDespatch->dontpingserver = false;
    return runForm(FJobMod);
}

bool RunModifyJob(const TZELJob &job, bool fromcompletedwork, bool fromdocket)
{
    if (const std::optional<bool> firm = firmFullJob(job, fromcompletedwork, fromdocket))
        return *firm;
    if (FJobMod)
        return false;
    FJobMod = new TFJobMod;
    FJobMod->SetupModify(job);
    return runForm(FJobMod);
}

bool RunBookJob(int &book, int &bday)
{
    if (FJobMod)
        return false;
    FJobMod = new TFJobMod;
    std::optional<TZELJob> copy;
    // A book of 0 means there is nothing to copy. A failed load also leaves copy empty, and
    // SetupBook takes both cases alike.
    if (book != 0)
        copy = LoadJobByJobNo(book, bday);
    FJobMod->SetupBook(copy, false);
    return runForm(FJobMod, &book, &bday);
}

bool RunAddJob(int &book, int &bday)
{
    if (FJobMod)
        return false;
    FJobMod = new TFJobMod;
    std::optional<TZELJob> copy = LoadJobByJobNo(book, bday);
    // Without its source job there is nothing to add, so unlike RunBookJob this gives up, leaving
    // book and bday as they came.
    if (!copy) {
        delete FJobMod;
        FJobMod = nullptr;
        return false;
    }
    FJobMod->SetupBook(copy, true);
    return runForm(FJobMod, &book, &bday);
}

void InstallJobFormHooks()
{
    TJobFormHooks &h = jobFormHooks();
    h.RunBookJob = [](int &book, int &bday) { return RunBookJob(book, bday); };
    h.RunAddJob = [](int &book, int &bday) { return RunAddJob(book, bday); };
    // The parameter type of each lambda picks the RunModifyJob overload it calls.
    h.RunModifyListJob = [](const TListJob &lj, bool c, bool d) { return RunModifyJob(lj, c, d); };
    h.RunModifyJob = [](const TZELJob &job, bool c, bool d) { return RunModifyJob(job, c, d); };
}
