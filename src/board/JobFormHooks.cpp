#include "board/JobFormHooks.h"

#include "board/Frames/HeadingHooks.h"

TJobFormHooks &jobFormHooks()
{
    static TJobFormHooks hooks;
    return hooks;
}

void ResetJobFormHooks()
{
    jobFormHooks() = TJobFormHooks();
}

void ConnectBookJobButton()
{
    // The job number and day the form returns are not used here.
    headingHooks().RunBookJob = [] {
        int book = 0;
        int bday = 0;
        if (jobFormHooks().RunBookJob)
            jobFormHooks().RunBookJob(book, bday);
    };
}
