/*
 * Keeps one shared set of builder hooks, empty until something assigns them.
 */
#include "manifests/ManifestBuilderHooks.h"

ManifestBuilderHooks &manifestBuilderHooks()
{
    static ManifestBuilderHooks hooks;
    return hooks;
}

void ResetManifestBuilderHooks()
{
    manifestBuilderHooks() = ManifestBuilderHooks();
}
