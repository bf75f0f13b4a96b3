#include "jobs/DespatchCommandHooks.h"

DespatchCommandHooks &despatchCommandHooks()
{
    static DespatchCommandHooks hooks;
    return hooks;
}
