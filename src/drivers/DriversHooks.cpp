/*
 * Holds the one set of hooks, made on first use.
 */
#include "drivers/DriversHooks.h"

DriversHooks &driversHooks()
{
    static DriversHooks hooks;
    return hooks;
}
