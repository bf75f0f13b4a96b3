/*
 * Holds the single SettingsServices record, created on the first call.
 */
#include "link/SettingsServices.h"

SettingsServices &settingsServices()
{
    static SettingsServices services;
    return services;
}
