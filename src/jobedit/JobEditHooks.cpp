#include "jobedit/JobEditHooks.h"

#include "jobedit/TCubic.h"

TJobEditPickers &jobEditPickers()
{
    static TJobEditPickers hooks;
    return hooks;
}

void ResetJobEditPickers()
{
    jobEditPickers() = TJobEditPickers();
}

TJobFormExtensions &jobFormExtensions()
{
    static TJobFormExtensions hooks;
    return hooks;
}

void ResetJobFormExtensions()
{
    jobFormExtensions() = TJobFormExtensions();
}
