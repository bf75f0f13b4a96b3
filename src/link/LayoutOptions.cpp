/*
 * Holds the site options as globals and fills them from the layout file in two independent steps.
 * ApplyLayoutOptions reads the attributes of one node, while LoadDefaultOptions walks a chain of
 * sibling nodes and either stores what it finds or passes it to a handler from layoutOptionHooks.
 * Those handlers have to be in place before the walk, because an element whose handler is empty is
 * passed over and not kept for later. ResetLayoutOptions puts the options and the handlers back to
 * their starting state.
 */
#include "link/LayoutOptions.h"

#include "link/Globals.h"
#include "link/XMLValues.h"

bool __global_mapping = false;
bool __global_routing = false;
bool __global_utsrouting = false;
QString __global_channelname;
QString __global_mappingkey;
bool __global_driversuggest = false;
QString __global_specific;
QString __global_completecust;
QString __global_defaultcountry = QStringLiteral("Australia");
QString __global_labelformat;
bool __global_settimewithreturn = false;
QString __global_customemailmessage;
int __global_overridepaydriver = 0;
bool __global_pricingsummary = false;
// For the three label sizes -1 means that the layout gives none, which keeps a written 0 distinct.
int __global_labelheight = -1;
int __global_labelcolumns = -1;
int __global_labelwidth = -1;
QStringList __global_pdfdocuments;
QString __global_barcodeprefix;
bool __global_dropboxdepot = false;
bool __global_showallmods = false;
bool __global_allowdriverearnings = false;
QString __global_companyimage;
QString __global_connotepapersize;
int __global_devicecompanyid = 0;
bool __global_smsconfigured = false;
bool __global_cor = false;
bool __global_drivertopup = false;
bool __global_jhdprintconnotes = false;
bool __global_driverfiles = false;
QString __global_proxy_server;
int __global_Proxy_port = 0;
QString __global_despatch_email;
int __global_alloc_maxdist = -1;
QString __global_maxdist_message;
// Thirteen slots let the query number serve as the index; slot 0 is not filled here.
std::array<QString, 13> __global_override_queries;
bool __global_useptv = false;
QString __global_ptvserver;
QString __global_ptvuser;
QString __global_ptvpassword;
QString __global_ptvdatabase;
QString __global_ptvstate;
bool __global_usa = false;

namespace {

// -1 when the attribute is absent; present text reads as an integer (0 when not one).
int sizeOrMinusOne(const pugi::xml_node &n, const char *name)
{
    return XMLHasAttribute(n, name) ? XMLGetNodeInteger(n, name) : -1;
}

}

LayoutOptionHooks &layoutOptionHooks()
{
    // Built on the first call and shared from then on, so installers and LoadDefaultOptions work
    // on the same record.
    static LayoutOptionHooks hooks;
    return hooks;
}

void ApplyLayoutOptions(const pugi::xml_node &n)
{
    const XMLExactAttributeNames exact;
    __global_mapping = XMLGetNodeBoolean(n, "mapping");
    __global_routing = XMLGetNodeBoolean(n, "routing");
    __global_utsrouting = XMLGetNodeBoolean(n, "utsrouting");
    __global_channelname = XMLGetNodeString(n, "channelname");
    __global_mappingkey = XMLGetNodeString(n, "mapkey");
    __global_driversuggest = XMLGetNodeBoolean(n, "driversuggest");
    __global_specific = XMLGetNodeString(n, "specific");
    __global_completecust = XMLGetNodeString(n, "completecust");
    __global_defaultcountry = XMLGetNodeString(n, "defaultcountry");
    // An attribute that is present but empty gets the default country too, not only a missing one.
    if (__global_defaultcountry.isEmpty())
        __global_defaultcountry = QStringLiteral("Australia");
    __global_labelformat = XMLGetNodeString(n, "labelformat");
    __global_settimewithreturn = XMLGetNodeBoolean(n, "settimewithreturn");
    __global_customemailmessage = XMLGetNodeString(n, "customemailmessage");
    __global_overridepaydriver = XMLGetNodeInteger(n, "overridepaydriver");
    __global_pricingsummary = XMLGetNodeBoolean(n, "pricingsummary");
    __global_labelheight = sizeOrMinusOne(n, "labelheight");
    __global_labelcolumns = sizeOrMinusOne(n, "labelcolumns");
    __global_labelwidth = sizeOrMinusOne(n, "labelwidth");
    // Unlike the options around it, this one keeps its old value when the attribute is missing or
    // empty. After one element with a document and a second without, the first document still
    // stands. A new document replaces the list and does not add to it.
    const QString pdf = XMLGetNodeString(n, "pdfdocument");
    if (!pdf.isEmpty())
        __global_pdfdocuments = QStringList{pdf};
    __global_barcodeprefix = XMLGetNodeString(n, "barcodeprefix");
    __global_dropboxdepot = XMLGetNodeBoolean(n, "dropboxdepot");
    __global_showallmods = XMLGetNodeBoolean(n, "defaultalldrivermods");
    __global_allowdriverearnings = XMLGetNodeBoolean(n, "allowdriverearnings");
    __global_companyimage = XMLGetNodeString(n, "companyimage");
    __global_connotepapersize = XMLGetNodeString(n, "connotepaper");
    __global_devicecompanyid = XMLGetNodeInteger(n, "devicecompanyid");
    __global_smsconfigured = XMLGetNodeBoolean(n, "SMSConfigured");
    __global_cor = XMLGetNodeBoolean(n, "ChainOfResponsibility");
    __global_drivertopup = XMLGetNodeBoolean(n, "drivertopup");
    __global_jhdprintconnotes = XMLGetNodeBoolean(n, "JHDPrintConnotes");
    __global_driverfiles = XMLGetNodeBoolean(n, "driverfiles");
    __global_proxy_server = XMLGetNodeString(n, "proxyserver");
    __global_Proxy_port = XMLGetNodeInteger(n, "proxyport");
    __global_despatch_email = XMLGetNodeString(n, "despatchemail");
    // The text is tested first so that an empty attribute gives -1 as a missing one does;
    // sizeOrMinusOne would read present but empty text as 0. A written 0 stays 0.
    const QString maxdist = XMLGetNodeString(n, "warnonallocationmaxdistance");
    __global_alloc_maxdist = maxdist.isEmpty() ? -1 : XMLGetNodeInteger(n, "warnonallocationmaxdistance");
    __global_maxdist_message = XMLGetNodeString(n, "maxdistmessage");
    // The attribute number is the slot number: query1 goes to slot 1 and query12 to slot 12. A
    // missing one clears its slot, so no query is left from an earlier element.
    for (int i = 1; i <= 12; ++i)
        __global_override_queries[i] = XMLGetNodeString(n, QStringLiteral("query%1").arg(i));
}

void LoadDefaultOptions(const pugi::xml_node &first)
{
    const LayoutOptionHooks &hooks = layoutOptionHooks();
    for (pugi::xml_node n = first; n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        if (XMLNameIs(n, "ptv")) {
            const XMLExactAttributeNames exact;
            // The element's presence alone switches this on, even without attributes. Only
            // ResetLayoutOptions switches it off again here, so a later read without the element
            // leaves it on.
            __global_useptv = true;
            __global_ptvserver = XMLGetNodeString(n, "server");
            __global_ptvuser = XMLGetNodeString(n, "user");
            __global_ptvpassword = XMLGetNodeString(n, "password");
            __global_ptvdatabase = XMLGetNodeString(n, "database");
            __global_ptvstate = XMLGetNodeString(n, "state");
        } else if (XMLNameIs(n, "ios")) {
            // The device-type handlers get the first child and walk its siblings themselves; it is
            // a null node when the element is empty, and the handler still runs.
            if (hooks.InitIOSTypes)
                hooks.InitIOSTypes(n.first_child());
        } else if (XMLNameIs(n, "iossales")) {
            if (hooks.InitIOSSTypes)
                hooks.InitIOSSTypes(n.first_child());
        } else if (XMLNameIs(n, "brelvindespatch")) {
            if (hooks.InitIOSDTypes)
                hooks.InitIOSDTypes(n.first_child());
        } else if (XMLNameIs(n, "fyrelbikes")) {
            // This handler gets the element itself, not its first child as the device-type
            // handlers do.
            if (hooks.LoadFyrelValues)
                hooks.LoadFyrelValues(n);
        } else if (XMLNameIs(n, "default")) {
            const XMLExactAttributeNames exact;
            // An entry without a key could not be looked up, so it is skipped; an empty key that
            // is written out is still stored.
            if (!XMLHasAttribute(n, "key"))
                continue;
            // Both as written, not trimmed; the first entry of a key wins a look-up.
            const QString key = XMLGetNodeRawString(n, "key");
            // The map outlives the call, so an entry from an earlier read also wins over a later
            // one with the same key.
            if (!__global_defaults.contains(key))
                __global_defaults.insert(key, XMLGetNodeRawString(n, "value"));
        }
    }
}

void ResetLayoutOptions()
{
    // A null node carries no attributes, so applying it gives each attribute option its absent
    // value without a second list of defaults to maintain.
    pugi::xml_node none;
    ApplyLayoutOptions(none);
    // What follows is not cleared by applying a null node: the document list keeps its value then,
    // and the others are not read from attributes.
    __global_pdfdocuments.clear();
    __global_useptv = false;
    __global_ptvserver.clear();
    __global_ptvuser.clear();
    __global_ptvpassword.clear();
    __global_ptvdatabase.clear();
    __global_ptvstate.clear();
    __global_usa = false;
    // Empties all the handlers, so InstallLink has to run again before LoadDefaultOptions can pass
    // device types or bike rates on.
    layoutOptionHooks() = LayoutOptionHooks();
}
