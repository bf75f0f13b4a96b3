/*
 * Points the login's hooks at the job code's own suburb and distance functions, and stores each
 * named suburb element it is given.
 */
#include "jobs/JobLoginHooks.h"

#include "jobs/Distances.h"
#include "jobs/Suburbs.h"
#include "link/LoginLoad.h"

#include <pugixml.hpp>

namespace {

void addSuburbElement(int comp, const pugi::xml_node &element)
{
    auto sub = std::make_unique<TSuburb>(TSuburb::Create(element));
    if (sub->name.trimmed().isEmpty())
        return;
    AddSuburb(comp, std::move(sub));
    // Each store takes ownership of its own object, so the element is read a second time.
    AddCompanySuburb(comp, std::make_unique<TSuburb>(TSuburb::Create(element)));
}

}

void InstallJobLoginHooks()
{
    LoginHooks &h = loginHooks();
    h.InitSuburbs = InitSuburbs;
    h.AddSuburbElement = addSuburbElement;
    h.LoadDistances = LoadDistances;
    h.LaunchDistanceApplication = LaunchDistanceApplication;
}
