/*
 * Holds the program's one DriverServices, built on the first call.
 */
#include "board/DriverServices.h"

DriverServices &driverServices()
{
    static DriverServices services;
    return services;
}
