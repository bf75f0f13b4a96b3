/*
 * Holds the one hook record that all callers share, created on first use.
 */
#include "jobs/DespatchCommandHooks.h"

DespatchCommandHooks &despatchCommandHooks()
{
    static DespatchCommandHooks hooks;
    return hooks;
}

void ResetDespatchCommandHooks()
{
    despatchCommandHooks() = DespatchCommandHooks();
}
