#pragma once

// The server's reference tables, loaded at login into process-wide lists
// that every screen reads, and the console's own display orders from the
// registry. Suburb numbers index the per-suburb tables directly.

#include "link/Currency.h"
#include "link/Records.h"
#include "link/TAsset.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include <pugixml.hpp>

// Sizes of the per-suburb tables.
inline constexpr int RankSuburbs = 25010; // __global_ranksubs: suburb numbers 0..25009
inline constexpr int ZoneMapSuburbs = 25001; // __global_zonemap, __global_zonecolours: 0..25000

// A zone of suburbs under its name.
struct TNamedZone {
    QString name;
    TAreaZone zone;
};

// The colour zone of one suburb; -1 everywhere when it is in none.
struct TSuburbZoneColour {
    int zone = -1;
    int colour = -1;
    int bcolour = -1;
};

using TAssetList = QList<std::shared_ptr<TAsset>>;

// Number of companies (highest company id + 1), filled by the login's
// company read; 16 at most.
extern int __global_companycount;

extern std::array<bool, 201> __global_channels;     // radio channels this console watches
extern std::array<int, 201> __global_quick_vehicle; // vehicle number -> display position
extern std::array<int, 202> __global_quick_sa;      // service-area number 1..201 -> display position
// Per service-area number 1..101.
extern std::array<bool, 102> __global_colourareas;
extern std::array<bool, 102> __global_showaddr;
extern std::array<bool, 102> __global_sortareas;

extern QList<TVehicle> __global_vehicles; // server order, then one blank entry
extern QList<TNoteCodes> __global_notecodes;
extern TAssetList __global_assets;   // server order
extern TAssetList __global_atruck;   // the same assets by category, sorted by code
extern TAssetList __global_atrailer;
extern TAssetList __global_amisc;
extern QStringList __global_ranks;
extern std::vector<int> __global_ranksubs; // rank index by suburb number, -1 = none
extern int __global_rankmaxsubs;
extern QList<TNamedZone> __global_sazones;
extern std::vector<int> __global_zonemap; // zone index by suburb number, -1 = none
extern std::vector<TSuburbZoneColour> __global_zonecolours;
extern QList<TServAreaName> __global_Winservareas; // file order
extern std::array<int, 101> __global_samap;        // service-area redirection 1..100
extern QStringList __global_hubs;
extern QStringList __global_printers;
extern QMap<QString, TLatePU> __global_latepu; // by upper-case service code
extern Currency __global_fyrel_bikedefault;
extern QList<TBikeRate> __global_fyrel_bikerates;
extern QImage companyImage; // null when none

// Channels and display orders from the registry.
void LoadChannelInformation();

// Server lists; each is true when the server answered with the list.
bool LoadVehicles();
bool LoadNoteCodes();
bool LoadAssets();
std::shared_ptr<TAsset> GetAsset(int id);
bool LoadHubsAndPrinters();

// Server files; each is true when the file was read.
bool LoadRanks();              // "ranks.xml"
bool InitZones();              // "zonenames.xml"
bool InitZoneColours();        // "zonecolours.xml"
bool InitServAreas();          // "areanames.xml"
bool InitAreaRedirection();    // "servarearedirect.xml"
bool LoadLatePU();             // "wox.xml"

// The company picture the layout file names (__global_companyimage);
// nothing to do for an empty name. Always true.
bool LoadCompanyImage();

// Bike-rider rates from the layout file's "fyrelbikes" element (or none).
void LoadFyrelValues(const pugi::xml_node &node);
Currency GetFyrelBikePay(const QString &code);

// Entries the loaders skipped because they lie outside the tables, since the
// last reset (each is also logged).
QStringList ReferenceDataProblems();
void ReportReferenceProblem(const QString &text);

// Back to the state before any loading; tests call it.
void ResetReferenceData();
