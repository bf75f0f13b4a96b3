/*
 * Puts the cubic calculator and the Brox, DWE, OGU and Glimstrow job forms into the one object
 * that jobFormExtensions() returns, so a job form can open them through it without including their
 * headers.
 */
#include "jobedit/FirmFormHooks.h"

#include "jobedit/FirmForms.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/Screens/TFCubicDimentions.h"
#include "jobedit/Screens/TFJobModGlimstrow.h"

void InstallFirmFormHooks()
{
    TJobFormExtensions &x = jobFormExtensions();
    x.RunCubicDimentions = RunCubicDimentions;
    // RunModifyBroxJob is overloaded, so its bare name would not say which one is meant; the
    // lambda's parameters pick the overload.
    x.RunModifyBroxJob = [](int book, int bday) { return RunModifyBroxJob(book, bday); };
    x.RunModifyDWEJob = [](int book, int bday) { return RunModifyDWEJob(book, bday); };
    x.RunModifyOGUJob = [](int book, int bday) { return RunModifyOGUJob(book, bday); };
    x.RunModifyBroxFullJob = [](const TZELJob &job) { return RunModifyBroxJob(job); };
    x.RunModifyDWEFullJob = [](const TZELJob &job) { return RunModifyDWEJob(job); };
    x.RunModifyOGUFullJob = [](const TZELJob &job) { return RunModifyOGUJob(job); };
    x.RunModifyGlimstrowJob = [](int book, int bday, bool c, bool d) { return RunModifyGlimstrowJob(book, bday, c, d); };
    x.RunModifyGlimstrowFullJob = [](const TZELJob &job, bool c, bool d) { return RunModifyGlimstrowJob(job, c, d); };
}
