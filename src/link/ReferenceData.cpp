/*
 * Fills the process-wide lookup tables from three sources: the console's registry key, list
 * replies of the server and XML files kept on the server. The loaders run independently, and most
 * reset or replace their table even when the load then fails, so old entries do not linger. The
 * per-suburb tables hold the position of an element in its file; for ranks and zones that is also
 * the index into the list the same loader fills, so both must change together. Numbers outside a
 * table are skipped and collected through ReportReferenceProblem instead of failing the load.
 */
#include "link/ReferenceData.h"

#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/NumberList.h"
#include "link/ServerFiles.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "platform/PrivateFolder.h"

#include <QFile>
#include <QImage>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRefData, "corvane.refdata")

int __global_companycount = 0;
std::array<bool, 201> __global_channels{};
std::array<int, 201> __global_quick_vehicle{};
std::array<int, 202> __global_quick_sa{};
std::array<bool, 102> __global_colourareas{};
std::array<bool, 102> __global_showaddr{};
std::array<bool, 102> __global_sortareas{};
QList<TVehicle> __global_vehicles;
QList<TNoteCodes> __global_notecodes;
TAssetList __global_assets;
TAssetList __global_atruck;
TAssetList __global_atrailer;
TAssetList __global_amisc;
QStringList __global_ranks;
// Empty until LoadRanks sizes it; only then may a suburb number index it. The zone map and zone
// colours likewise wait for InitZones and InitZoneColours.
std::vector<int> __global_ranksubs;
int __global_rankmaxsubs = 0;
QList<TNamedZone> __global_sazones;
std::vector<int> __global_zonemap;
std::vector<TSuburbZoneColour> __global_zonecolours;
QList<TServAreaName> __global_Winservareas;
std::array<int, 101> __global_samap{};
QStringList __global_hubs;
QStringList __global_printers;
QMap<QString, TLatePU> __global_latepu;
Currency __global_fyrel_bikedefault;
QList<TBikeRate> __global_fyrel_bikerates;
QImage companyImage;

namespace {

constexpr int ListTimeout = 25;
constexpr int ImageTimeout = 600;

// A static inside the function is built on first use, so a problem can be reported whatever the
// order in which globals are constructed.
QStringList &problems()
{
    static QStringList list;
    return list;
}

// The numbers come back without a range check against the tables, so each caller tests them before
// indexing.
QList<int> entrySuburbs(const pugi::xml_node &entry)
{
    return BuildNumList(XMLTrim(XMLGetNodeText(entry)));
}

// A list reply answers when its element came and does not report a failure.
bool listAnswered(const pugi::xml_node &reply)
{
    return reply && (!XMLHasAttribute(reply, "STATUS") || IsSuccess(reply));
}

// The lists hold pointers, hence the arrow in the comparison. The stable sort keeps server order
// among codes that differ only in case.
template<class List>
void sortByCode(List &list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        return QString::compare(a->code, b->code, Qt::CaseInsensitive) < 0;
    });
}

// Gives every position its own number as the starting order, so that whatever the registry leaves
// out still has a place. __global_quick_sa is keyed by the area number counted from 1, hence the
// shift: position 4 is entered at index 5.
void identityOrders()
{
    for (int i = 0; i <= 100; ++i) {
        __global_servarea_order[i] = i;
        __global_vehicle_order[i] = i;
        __global_quick_sa[i + 1] = i;
        __global_quick_vehicle[i] = i;
    }
}

// Lays the registry's display orders over the identity orders and keeps the two directions in
// step: with sa0 = 4, position 0 shows zero-based area 4, so __global_servarea_order[0] is 4 and
// __global_quick_sa[5] is 0.
void readOrders(const platform::Registry &orders, int areaCount, int vehicleCount)
{
    // The counts come from the registry, so they are capped at the table size; a zero or negative
    // count reads nothing.
    const int areas = std::min(areaCount, int(__global_servarea_order.size()));
    for (int i = 0; i < areas; ++i) {
        const QString sa = QStringLiteral("sa%1").arg(i);
        if (orders.valueExists(sa)) {
            const int n = orders.readInteger(sa);
            // The slot written is n + 1, so that is what must fit: 0 to 200 pass. When two
            // positions name the same area, the later one stays in the reverse table.
            if (n >= 0 && n + 1 < int(__global_quick_sa.size())) {
                __global_servarea_order[i] = n;
                __global_quick_sa[n + 1] = i;
            } else {
                ReportReferenceProblem(QStringLiteral("Registry order %1 names area %2, outside the table").arg(sa).arg(n));
            }
        }
        // The flags belong to the area number, not to the display position: colour4 sets index 5
        // wherever that area is shown. Their tables end at 101, which i may pass, so the test is
        // needed apart from the loop's own limit.
        if (i + 1 < int(__global_colourareas.size())) {
            __global_colourareas[i + 1] = orders.readBool(QStringLiteral("colour%1").arg(i));
            const QString addr = QStringLiteral("addr%1").arg(i);
            // Without a stored value the address flag keeps what it had, whereas the colour and
            // sort flags are overwritten on every read.
            if (orders.valueExists(addr))
                __global_showaddr[i + 1] = orders.readBool(addr);
            __global_sortareas[i + 1] = orders.readBool(QStringLiteral("sort%1").arg(i));
        }
    }
    const int vehicles = std::min(vehicleCount, int(__global_vehicle_order.size()));
    for (int i = 0; i < vehicles; ++i) {
        const QString v = QStringLiteral("v%1").arg(i);
        if (!orders.valueExists(v))
            continue;
        const int order = orders.readInteger(v);
        // Vehicle numbers count from 0 in both tables, so there is no shift by one here as there
        // is for the areas.
        if (order < 0 || order >= int(__global_quick_vehicle.size())) {
            ReportReferenceProblem(QStringLiteral("Registry order %1 names vehicle %2, outside the table").arg(v).arg(order));
            continue;
        }
        __global_vehicle_order[i] = order;
        __global_quick_vehicle[order] = i;
    }
}

} // namespace

void ReportReferenceProblem(const QString &text)
{
    qCWarning(lcRefData).noquote() << text;
    problems().append(text);
}

QStringList ReferenceDataProblems()
{
    return problems();
}

// The identity orders must come first, because readOrders replaces only the positions the registry
// names. Without the registry key the channel flags stay as they were.
void LoadChannelInformation()
{
    identityOrders();
    int areaCount = 0, vehicleCount = 0;
    const platform::Registry key = BrelvinKey();
    if (key.keyExists()) {
        const QString channels = key.readString(QStringLiteral("Channels"));
        // Clearing first switches off the channels a shorter string no longer reaches: "101"
        // leaves channels 0 and 2 on and all others off.
        __global_channels.fill(false);
        for (qsizetype i = 0; i < channels.size(); ++i) {
            if (i >= qsizetype(__global_channels.size())) {
                ReportReferenceProblem(QStringLiteral("Channels beyond %1 ignored").arg(__global_channels.size()));
                // Stops at the first character past the table, so an overlong string is reported
                // once and not for each character.
                break;
            }
            __global_channels[i] = channels[i] == u'1';
        }
        areaCount = key.readInteger(QStringLiteral("areaCount"));
        vehicleCount = key.readInteger(QStringLiteral("vehicleCount"));
    }
    const platform::Registry orders = key.subKey(QStringLiteral("orders"));
    if (orders.keyExists())
        readOrders(orders, areaCount, vehicleCount);
}

// Builds the list aside and then replaces the old one whatever the outcome, so a request that
// brings no document empties the table. The result depends on the reply element's status, not on
// whether vehicles were found.
bool LoadVehicles()
{
    QList<TVehicle> list;
    pugi::xml_document answer;
    const bool replied = RequestServerList("vehicle", answer);
    const pugi::xml_node reply = answer.document_element();
    for (pugi::xml_node v = reply.first_child(); v; v = v.next_sibling()) {
        if (!XMLNameIs(v, "vehicle") || !XMLHasAttribute(v, "code"))
            continue;
        list.append(TVehicle{XMLGetNodeString(v, "code").left(10), XMLGetNodeString(v, "desc").left(40)});
    }
    // The blank entry goes in last and only after a reply, so after a failed request it is missing
    // too.
    if (replied)
        list.append(TVehicle{QString(), QStringLiteral("   --")});
    __global_vehicles = list;
    return listAnswered(reply);
}

bool LoadNoteCodes()
{
    QList<TNoteCodes> list;
    pugi::xml_document answer;
    // The return value can be ignored: without a document the reply element is null, the loop does
    // nothing and listAnswered gives false.
    RequestServerList("notecodes", answer);
    const pugi::xml_node reply = answer.document_element();
    for (pugi::xml_node n = reply.first_child(); n; n = n.next_sibling())
        if (XMLNameIs(n, "note"))
            list.append(TNoteCodes{XMLGetNodeString(n, "code").left(10), XMLGetNodeString(n, "name").left(40)});
    __global_notecodes = list;
    return listAnswered(reply);
}

// Each asset is one shared object that sits in the full list and in exactly one category list, so
// a change made through one list shows in the other. The globals are replaced together at the end,
// once the category lists are sorted.
bool LoadAssets()
{
    TAssetList all, trucks, trailers, misc;
    pugi::xml_document answer;
    RequestServerList("asset", answer);
    const pugi::xml_node reply = answer.document_element();
    for (pugi::xml_node n = reply.first_child(); n; n = n.next_sibling()) {
        if (!XMLNameIs(n, "asset"))
            continue;
        auto a = std::make_shared<TAsset>();
        a->id = XMLGetNodeInteger(n, "id");
        a->code = XMLGetNodeString(n, "code").left(20);
        a->name = XMLGetNodeString(n, "desc").left(60);
        a->acat = XMLGetNodeString(n, "acat").left(10);
        a->colour = XMLGetNodeColour(n, "colour", a->fontcolour);
        all.append(a);
        // The category is compared without regard to case; an empty or unknown one lands in the
        // miscellaneous list.
        if (a->acat.compare(QLatin1String("TRUCK"), Qt::CaseInsensitive) == 0)
            trucks.append(a);
        else if (a->acat.compare(QLatin1String("TRAILER"), Qt::CaseInsensitive) == 0)
            trailers.append(a);
        else
            misc.append(a);
    }
    sortByCode(trucks);
    sortByCode(trailers);
    sortByCode(misc);
    __global_assets = all;
    __global_atruck = trucks;
    __global_atrailer = trailers;
    __global_amisc = misc;
    return listAnswered(reply);
}

// Searches in server order, so the first of two equal ids wins. The result is null for an unknown
// id, and a caller that holds an asset keeps it alive across a reload.
std::shared_ptr<TAsset> GetAsset(int id)
{
    for (const auto &a : std::as_const(__global_assets))
        if (a->id == id)
            return a;
    return nullptr;
}

// A rank's index is its element's position in the file. Everything is reset before the file is
// fetched, so a failed load leaves no ranks and every suburb at -1.
bool LoadRanks()
{
    __global_ranks.clear();
    __global_ranksubs.assign(RankSuburbs, -1);
    __global_rankmaxsubs = RankSuburbs;
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("ranks.xml"), file))
        return false;
    for (const pugi::xml_node &entry : XMLChildElements(file.document_element())) {
        // Taken before the append, so it is the index the new rank gets. A suburb listed under two
        // ranks ends with the later one.
        const int r = int(__global_ranks.size());
        __global_ranks.append(XMLGetNodeString(entry, "name"));
        for (int n : entrySuburbs(entry)) {
            if (n >= 0 && n < RankSuburbs)
                __global_ranksubs[n] = r;
            else
                ReportReferenceProblem(QStringLiteral("ranks.xml: suburb %1 outside the table").arg(n));
        }
    }
    return true;
}

bool InitZones()
{
    // Cleared on every load: a zone removed or renumbered must not leave
    // suburbs pointing at it.
    __global_sazones.clear();
    __global_zonemap.assign(ZoneMapSuburbs, -1);
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("zonenames.xml"), file))
        return false;
    for (const pugi::xml_node &entry : XMLChildElements(file.document_element())) {
        const int z = int(__global_sazones.size());
        // The zone's own suburb list stays empty here; which suburbs belong to it is recorded only
        // in __global_zonemap.
        TNamedZone zone{XMLGetNodeString(entry, "name"), {}};
        zone.zone.advNotice = XMLGetNodeInteger(entry, "adv");
        __global_sazones.append(zone);
        for (int n : entrySuburbs(entry)) {
            if (n >= 0 && n < ZoneMapSuburbs)
                __global_zonemap[n] = z;
            else
                ReportReferenceProblem(QStringLiteral("zonenames.xml: suburb %1 outside the table").arg(n));
        }
    }
    return true;
}

// Stores a full copy of the colours for each suburb, so a lookup needs no second table. The zone
// number counts the elements of zonecolours.xml and is not an index into __global_sazones.
bool InitZoneColours()
{
    __global_zonecolours.assign(ZoneMapSuburbs, TSuburbZoneColour{});
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("zonecolours.xml"), file))
        return false;
    int k = 0;
    for (const pugi::xml_node &entry : XMLChildElements(file.document_element())) {
        const TSuburbZoneColour colour{k, XMLGetNodeInteger(entry, "color"), XMLGetNodeInteger(entry, "bcolor")};
        // Every suburb number the tables hold, not only those below 10,000.
        for (int n : entrySuburbs(entry)) {
            if (n >= 0 && n < ZoneMapSuburbs)
                __global_zonecolours[n] = colour;
            else
                ReportReferenceProblem(QStringLiteral("zonecolours.xml: suburb %1 outside the table").arg(n));
        }
        // Counts elements without any valid suburb too, so the number stays the element's position
        // in the file.
        ++k;
    }
    return true;
}

// Leaves servno at 0; an area is known here only by its place in the list.
bool InitServAreas()
{
    __global_Winservareas.clear();
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("areanames.xml"), file))
        return false;
    for (const pugi::xml_node &entry : XMLChildElements(file.document_element())) {
        TServAreaName area;
        area.name = XMLGetNodeString(entry, "name");
        area.sorted = XMLGetNodeBoolean(entry, "coloursort");
        __global_Winservareas.append(area);
    }
    return true;
}

// Starts with every area mapped to itself, which also holds when the file cannot be loaded.
// Redirections are a single step and are not followed on: with 3 to 7 and 7 to 9, area 3 still
// gives 7.
bool InitAreaRedirection()
{
    for (int i = 0; i < int(__global_samap.size()); ++i)
        __global_samap[i] = i;
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("servarearedirect.xml"), file))
        return false;
    for (const pugi::xml_node &entry : XMLChildElements(file.document_element())) {
        const int from = XMLGetNodeInteger(entry, "from");
        const int to = XMLGetNodeInteger(entry, "to");
        if (from < 1 || from > 100 || to < 1 || to > 100) {
            ReportReferenceProblem(QStringLiteral("servarearedirect.xml: %1 to %2 outside areas 1 to 100").arg(from).arg(to));
            continue;
        }
        __global_samap[from] = to;
    }
    return true;
}

// One request brings both lists, and each is judged by its own status: the hubs are kept even when
// the printers fail, though the result is then false. A failed send leaves both lists empty.
bool LoadHubsAndPrinters()
{
    __global_hubs.clear();
    __global_printers.clear();
    DespatchCommand request(QStringLiteral("despatch"), "printerlist", QString(), ListTimeout);
    request.reads();
    request.addElement("box").attribute("command", QStringLiteral("list"));
    if (!request.send(DCConvention::Sent))
        return false;
    const pugi::xml_node box = request.reply();
    if (IsSuccess(box))
        for (const pugi::xml_node &c : XMLChildElements(box))
            __global_hubs.append(XMLGetNodeString(c, "name"));
    const pugi::xml_node printers = request.replyElement(QStringLiteral("printerlist"));
    if (IsSuccess(printers))
        for (const pugi::xml_node &c : XMLChildElements(printers))
            __global_printers.append(XMLGetNodeString(c, "printer"));
    return IsSuccess(box) && IsSuccess(printers);
}

bool LoadLatePU()
{
    __global_latepu.clear();
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("wox.xml"), file))
        return false;
    for (const pugi::xml_node &entry : XMLChildElements(file.document_element())) {
        if (!XMLNameIs(entry, "service"))
            continue;
        // Codes are stored in upper case and cut to five characters, and a lookup must use the
        // same form. "abcdefg" and "ABCDE" therefore share a key, and the first entry in the file
        // keeps it.
        TLatePU late{XMLGetNodeString(entry, "code").toUpper().left(5), XMLGetNodeInteger(entry, "mins")};
        if (!__global_latepu.contains(late.serv))
            __global_latepu.insert(late.serv, late);
    }
    return true;
}

bool LoadCompanyImage()
{
    const QString imageFile = __global_companyimage;
    if (imageFile.isEmpty() || !FZELP)
        return true;
    DespatchCommand request(QStringLiteral("zelpbinaryfiles"), "loadimage", QString(), ImageTimeout);
    request.reads();
    request.text("filename", imageFile).replyAs(zelBIN);
    // The picture arrives as a file on disk; an empty path stands for a failed request. In that
    // case, as for unreadable content, the previous companyImage stays.
    const QString written = request.send(DCConvention::Sent) ? request.replyFile() : QString();
    QByteArray bytes;
    if (!written.isEmpty() && platform::PrivateFolder::readFile(written, &bytes)) {
        // Read by its content, so the name's extension does not matter.
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull())
            companyImage = image;
        else
            ReportReferenceProblem(QStringLiteral("The company picture %1 could not be read").arg(imageFile));
        QFile::remove(written);
    }
    return true;
}

// The rates are dropped even for a null node, while the default then keeps its earlier value.
// Amounts are whole cents, so 1250 stands for 12.50.
void LoadFyrelValues(const pugi::xml_node &node)
{
    __global_fyrel_bikerates.clear();
    if (!node)
        return;
    __global_fyrel_bikedefault = Currency::fromCents(XMLGetNodeInteger(node, "default"));
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (XMLNameIs(c, "service"))
            __global_fyrel_bikerates.append(TBikeRate{XMLGetNodeString(c, "code").left(5),
                                                      Currency::fromCents(XMLGetNodeInteger(c, "value"))});
}

// The first rate that matches without regard to case wins, and a code with no rate gets the
// default. Stored codes were cut to five characters, so the code passed in must be in that form to
// match.
Currency GetFyrelBikePay(const QString &code)
{
    for (const TBikeRate &r : std::as_const(__global_fyrel_bikerates))
        if (r.serv.compare(code, Qt::CaseInsensitive) == 0)
            return r.value;
    return __global_fyrel_bikedefault;
}

// Leaves the per-suburb tables with no elements rather than filled with -1, so they must be loaded
// again before anything indexes them. The area redirection becomes all zeros, not the identity.
// The forward display orders, __global_servarea_order and __global_vehicle_order, are not touched
// here.
void ResetReferenceData()
{
    __global_companycount = 0;
    __global_channels.fill(false);
    __global_quick_vehicle.fill(0);
    __global_quick_sa.fill(0);
    __global_colourareas.fill(false);
    __global_showaddr.fill(false);
    __global_sortareas.fill(false);
    __global_vehicles.clear();
    __global_notecodes.clear();
    __global_assets.clear();
    __global_atruck.clear();
    __global_atrailer.clear();
    __global_amisc.clear();
    __global_ranks.clear();
    __global_ranksubs.clear();
    __global_rankmaxsubs = 0;
    __global_sazones.clear();
    __global_zonemap.clear();
    __global_zonecolours.clear();
    __global_Winservareas.clear();
    __global_samap.fill(0);
    __global_hubs.clear();
    __global_printers.clear();
    __global_latepu.clear();
    __global_fyrel_bikedefault = Currency();
    __global_fyrel_bikerates.clear();
    companyImage = QImage();
    problems().clear();
}
