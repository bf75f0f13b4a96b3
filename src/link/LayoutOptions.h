#pragma once

#include "platform/HookRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace pugi {
class xml_node;
}

// Site options of the layout file "despatch.xml" (its `options` elements),
// read by the main window and used throughout the console.
extern bool __global_mapping;
extern bool __global_routing;
extern bool __global_utsrouting;
extern QString __global_channelname;
extern QString __global_mappingkey;
extern bool __global_driversuggest;
extern QString __global_specific; // the site key choosing firm-specific screens
extern QString __global_completecust;
extern QString __global_defaultcountry;
extern QString __global_labelformat;
extern bool __global_settimewithreturn;
extern QString __global_customemailmessage;
extern int __global_overridepaydriver;
extern bool __global_pricingsummary;
extern int __global_labelheight;
extern int __global_labelcolumns;
extern int __global_labelwidth;
extern QStringList __global_pdfdocuments;
extern QString __global_barcodeprefix;
extern bool __global_dropboxdepot;
extern bool __global_showallmods;
extern bool __global_allowdriverearnings;
extern QString __global_companyimage;
extern QString __global_connotepapersize;
extern int __global_devicecompanyid;
extern bool __global_smsconfigured;
extern bool __global_cor;
extern bool __global_drivertopup;
extern bool __global_jhdprintconnotes;
extern bool __global_driverfiles;
extern QString __global_proxy_server;
extern int __global_Proxy_port;
extern QString __global_despatch_email;
extern int __global_alloc_maxdist;
extern QString __global_maxdist_message;
extern std::array<QString, 13> __global_override_queries; // 1..12

// The route planner's export database (the `ptv` option child).
extern bool __global_useptv;
extern QString __global_ptvserver;
extern QString __global_ptvuser;
extern QString __global_ptvpassword;
extern QString __global_ptvdatabase;
extern QString __global_ptvstate;

// Set from the server configuration at login.
extern bool __global_usa; // US date order and miles

// Sets every option of the attribute table from one `options` element: an
// attribute it does not carry takes its absent value.
void ApplyLayoutOptions(const pugi::xml_node &options);
// Reads the option children from `first` and its following siblings: `ptv`
// and `default` entries here; the device-type and bike-rate children go to
// the handlers that later subsystems install.
void LoadDefaultOptions(const pugi::xml_node &first);

struct LayoutOptionHooks {
    std::function<void(const pugi::xml_node &first)> InitIOSTypes;
    std::function<void(const pugi::xml_node &first)> InitIOSSTypes;
    std::function<void(const pugi::xml_node &first)> InitIOSDTypes;
    std::function<void(const pugi::xml_node &element)> LoadFyrelValues;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("InitIOSTypes", InitIOSTypes, HookFiller::Link);
        fn("InitIOSSTypes", InitIOSSTypes, HookFiller::Link);
        fn("InitIOSDTypes", InitIOSDTypes, HookFiller::Link);
        fn("LoadFyrelValues", LoadFyrelValues, HookFiller::Link);
    }
};
LayoutOptionHooks &layoutOptionHooks();

void ResetLayoutOptions();
