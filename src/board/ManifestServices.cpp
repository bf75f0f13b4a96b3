/*
 * Holds the one shared ManifestServices record, created on the first call.
 */
#include "board/ManifestServices.h"

ManifestServices &manifestServices()
{
    static ManifestServices services;
    return services;
}
