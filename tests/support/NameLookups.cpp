/*
 * Stands in front of the C library's getaddrinfo, noting each name under a mutex while a watch
 * lives, then passing the call on. Watches share one list and one count.
 */
#include "support/NameLookups.h"

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::atomic<int> g_lookupWatches{0};
std::mutex g_lookupsMutex;
std::vector<std::string> g_lookupsAsked;

}

// The C library's, once the name is noted.
extern "C" int getaddrinfo(const char *__restrict node, const char *__restrict service,
                           const struct addrinfo *__restrict hints, struct addrinfo **__restrict res) noexcept
{
    using Library = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    // RTLD_NEXT finds the definition after this one; calling getaddrinfo by name would recurse
    // without end.
    static const auto library = reinterpret_cast<Library>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && g_lookupWatches.load() > 0) {
        const std::lock_guard<std::mutex> lock(g_lookupsMutex);
        g_lookupsAsked.emplace_back(node);
    }
    // The lock has ended by here, so a slow lookup holds up no other thread.
    return library(node, service, hints, res);
}

namespace corvane::test {

NameLookups::NameLookups()
{
    const std::lock_guard<std::mutex> lock(g_lookupsMutex);
    // A nested watch also empties what the outer one had noted.
    g_lookupsAsked.clear();
    ++g_lookupWatches;
}

NameLookups::~NameLookups()
{
    --g_lookupWatches;
}

QStringList NameLookups::asked() const
{
    const std::lock_guard<std::mutex> lock(g_lookupsMutex);
    QStringList names;
    for (const std::string &name : g_lookupsAsked)
        names << QString::fromStdString(name);
    return names;
}

}
