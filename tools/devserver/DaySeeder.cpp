/*
 * Makes up a whole courier day from a seed and writes it to a DespatchListStore and, when one is
 * given, a JobStore. The constructor loads suburbs and makes customers; seed() then makes the
 * drivers, plans the jobs one by one, and ends with pay totals and messages. A job is first
 * decided as a Plan, which listRecord() and bookingXml() turn into the list's and the booking's
 * view of the same facts. The steps share m_random, so the order of the draws is part of the
 * result: a draw added, dropped or moved changes what comes after it. Details that must not
 * disturb that order are worked out from the job or driver number instead. book() sends one later
 * job down the same path.
 */
#include "devserver/DaySeeder.h"

#include "devserver/DriverMessageRecord.h"
#include "devserver/JobStore.h"
#include "devserver/NodeEdit.h"
#include "devserver/PayCounter.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QFile>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace devserver {

namespace {

// One priced service. The basis decides how planJob() reads the cents: 'T' charges them per 60
// minutes of the job's quantity, while the main services marked 'F' charge them once. bookingXml()
// builds three more of these for the extra lines, with a timesup of 0.
struct Service {
    const char *code, *desc;
    char basis;
    int cents;   // per job, or per hour for time lines
    int timesup; // minutes allowed from ready to delivery
    int rateno;
};
// The main services; the extra lines (AD, WT, FL) are the seeded rate table's.
const Service Services[] = {
    {"STD", "Standard", 'F', 2500, 180, 1}, {"EXP", "Express", 'F', 4000, 60, 2},
    {"VIP", "VIP", 'F', 6500, 45, 8},       {"DG", "Dangerous goods", 'F', 5500, 180, 9},
    {"OVN", "Overnight", 'F', 3000, 720, 10}, {"HR", "Hourly", 'T', 6000, 480, 5},
};
// Matched to Services by position, so the two must be reordered together. The weights add up to
// 90, not 100, which makes STD 50 draws in 90. A weight of 0 can't be drawn, because weighted()
// asks for a draw below the weight.
const QList<int> ServiceWeights = {50, 20, 8, 0, 4, 8}; // DG only with dangerous goods

// Finds a service by its code. The result refers to the constant table, so callers may keep it.
const Service &service(const QString &code)
{
    for (const Service &s : Services)
        if (code == QLatin1String(s.code))
            return s;
    // A code that isn't in the table is treated as STD, so TimesUp() on an unknown code gives 180
    // minutes.
    return Services[0];
}

// In cents: per drop after the first, per kilo above FreeKilos, and once per job. Like the main
// rates these are multiples of 50, so the 60 and 2 percent shares come out in whole cents and a
// booking's lines add up exactly to the job's pay and levy.
constexpr int AddedDropCents = 900, WeightCents = 50, FuelCents = 300;
constexpr int FreeKilos = 500; // the weight line charges the kilos above this
constexpr int DevelopmentHubs = 3; // the hubs of data/hubs.xml

// The order matters: CustomerCompanies gives the company of the name at the same position.
// makeCustomers() also builds the client number from the first letters of the words, so two names
// that start alike in their first two words would get the same number.
const char *const CustomerNames[] = {
    "Globex Corporation", "Harbour Print Co", "Northside Medical", "Kestrel Legal", "Bluegum Pharmacy",
    "Southern Cross Parts", "Ironbark Hardware", "Coastal Florists", "Redfern Records", "Summit Engineering",
    "Parkes Dental Lab", "Waratah Office Supply", "Opal Fashion House", "Quayside Caterers", "Tasman Imports",
    "Lyrebird Books", "Granite Builders", "Pacific Optometry", "Meridian Bank", "Orchard Grocers",
    "Banksia Electrical", "Wattle Signs", "Pioneer Plumbing", "Acacia Architects", "Yarra Valley Wines",
    "Collins St Jewellers", "Flinders Freight", "Docklands Tech", "Moreton Bay Marine", "Sunshine Pathology",
    "Brisbane Blinds", "Riverside Motors",
};
// A customer names its company by code, as the company file lists them.
const char *const CompanyCodes[] = {"BRV", "BRM", "BRQ"};
// One entry per customer name: 24 for company 0, then four each for 1 and 2. makeCustomers() runs
// over the names and reads this table at the same index, so a name added without a company here
// would be read past the end.
const int CustomerCompanies[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 1, 1, 1, 1, 2, 2, 2, 2};
const char *const Streets[] = {"George St", "Pitt St", "Church St", "High St", "King St", "Victoria Rd",
                               "Station St", "Railway Pde", "Park Rd", "Bridge St", "Main Rd", "Oxford St",
                               "Queen St", "Elizabeth St", "Market St", "Harbour Rd", "Mill Lane", "Short St"};
const char *const Places[] = {"Reception", "Loading Dock", "Warehouse", "Front Office", "Site Office", "Store",
                              "Mail Room", "Level 3", "Gate 2", "Workshop"};
const char *const FirstNames[] = {"Anna", "Ben", "Chloe", "Dev", "Eli", "Faye", "Greg", "Hana", "Ivan", "Jade",
                                  "Kurt", "Lena", "Mick", "Nina", "Omar", "Pia", "Quinn", "Raj", "Sofia", "Tom",
                                  "Uma", "Vic", "Wes", "Xin", "Yusuf", "Zoe"};
const char *const Surnames[] = {"Kovac", "Oduya", "Nguyen", "Patel", "Rossi", "Walsh", "Smith", "Brown", "Tanaka",
                                "Murphy", "Singh", "Costa", "Dubois", "Kelly", "Novak", "Haddad", "Lee", "Wilson",
                                "Fraser", "Moreau", "Silva", "Hughes", "Ahmed", "Berg"};
const char *const Callers[] = {"Jo", "Sam", "Kim", "Alex", "Pat", "Chris", "Lou", "Robin", "Max", "Terry"};
// Used in two ways: bookingXml() picks by job number, addQuery() by a draw.
const char *const Operators[] = {"anna", "bob", "kim", "bookings"};
// Picked by job number in AllocatingDespatcher(), so a job names the same despatcher wherever it
// is written out.
const char *const Despatchers[] = {"anna", "bob", "kim"};
const char *const QueryTexts[] = {"Customer asks for an ETA", "Where is the driver?", "Goods not ready until later",
                                  "Wrong address, please call", "Can we add a drop?", "Receiver closed, redeliver?"};
// Indexed in addQuery() by half the job number, because only odd jobs get here: 101, 103, 105 and
// 107 give 50, 51, 52 and 53, and so entries 2, 3, 0 and 1. The job number itself would reach just
// entries 1 and 3.
const char *const DriverQueryTexts[] = {"Nobody here to sign, what do I do?", "Gate is locked",
                                        "Goods are bigger than booked", "Receiver closed, take it back?"};
const char *const DriverTexts[] = {"MESSAGE: Running 10 min late", "MESSAGE: Traffic on the bridge",
                                   "MESSAGE: Customer not ready", "MESSAGE: Need a bigger vehicle",
                                   "MESSAGE: !REQLOGOFF! Finished for today", "Unit Status: battery 40%, GPS fix good",
                                   "Log On", "Current Suburb", "Relocating To", "CLEAR"};
const char *const DgTexts[] = {"UN1203 Class 3", "UN1950 Class 2.1", "UN3480 Class 9", "UN1090 Class 3"};
const char *const Notes[] = {"Fragile, handle with care", "Call receiver 15 min before arrival",
                             "Use the rear entrance", "Signature required", "Tail lift needed",
                             "Leave with security if closed"};
// The order and the spelling both carry meaning. Hourly jobs draw from positions 1 to 5, VAN to
// 4T, and a code ending in T is taken for a truck, with SEMI tested by name. A new code that ends
// in T would get truck weights and masses.
const char *const Vehicles[] = {"CAR", "VAN", "UTE", "1T", "2T", "4T", "BIKE", "SEMI"};
// By position in Vehicles; the weights add up to 100, so each reads as a percentage.
const QList<int> VehicleWeights = {14, 30, 12, 14, 8, 5, 12, 5};
// Indexed by company number, 0 to 2.
const char *const States[] = {"NSW", "VIC", "QLD"};
const char Colours[] = {'B', 'C', 'G', 'M', 'O', 'R'};

// Writes one attribute with its leading space, so that calls can be strung together after an
// element name. Both texts go into a single arg() call, which fills the markers in one pass; with
// two calls a value holding something like %1 would be taken for a marker.
QString attrText(const QString &name, const QString &value)
{
    return QStringLiteral(" %1=\"%2\"").arg(name, XmlEscaped(value));
}

// For whole numbers. Coordinates are formatted by the caller and go through the text version.
QString attrText(const QString &name, qint64 value)
{
    return attrText(name, QString::number(value));
}

}

// What has been decided about one job before anything is written. Customers and suburbs are held
// as indexes into m_customers and m_suburbs, money is in cents, an invalid time means the step
// hasn't happened, and an empty text or a driver of 0 means there is none. planJob() fills it; the
// stop ids are added afterwards.
struct DaySeeder::Plan {
    int book = 0;
    State state = State::Unallocated;
    int customer = 0;
    int company = 0;
    // The zone of the pickup suburb, held to 1 to 10.
    int sa = 1;
    QString serv;
    QStringList extras;
    QString vehicle;
    // qty is minutes for an hourly job, 120 to 480, and stays 1 for the others.
    int qty = 1, pieces = 1, weight = 1;
    double volume = 0;
    // chg is the sum of mainFee, addedDrops, weightFee and fuelFee; pay and levy are shares of it.
    qint64 chg = 0, pay = 0, levy = 0, addedDrops = 0, weightFee = 0, fuelFee = 0, mainFee = 0;
    QDateTime booked, ready, allocated, arrivedPickup, pickedUp, completed;
    int driver = 0;
    // At most two, without repeats and without the main driver.
    QList<int> extraDrivers;
    QList<Stop> stops; // the pickup first
    bool priority = false, highlight = false, notes = false, internet = false, returnJob = false;
    bool query = false, futile = false, multiDriver = false;
    int boxno = 0;
    QString box;      // "P" on its way into the hub's box, "B" in it
    int boxDriver = 0; // preallocated from the box
    QString dg, colour, caller, userno, ref, despnote, pickupbat, deliverbat, note;
    QList<int> suggested;
};

// Takes the plan's time if it is valid, otherwise the local clock. Customers are drawn here, so by
// the time seed() runs the dice have already moved on.
DaySeeder::DaySeeder(const DayPlan &plan, const QString &dataDir)
    : m_plan(plan)
    , m_now(plan.now.isValid() ? plan.now : LocalNow())
    , m_random(plan.seed)
{
    // Drops the seconds, so the times worked out from m_now in minutes fall on whole minutes.
    m_now.setTime(QTime(m_now.time().hour(), m_now.time().minute()));
    // Suburbs must be loaded first: makeCustomers() draws a home suburb from them for each
    // customer.
    loadSuburbs(dataDir);
    makeCustomers();
}

int DaySeeder::jobDay() const
{
    return JobDayFromDate(day());
}

// Builds a seeder for this one day and throws it away afterwards. jobs may be null, in which case
// only the lists are filled.
void DaySeeder::SeedDay(const DayPlan &plan, DespatchListStore &lists, JobStore *jobs)
{
    DaySeeder(plan).seed(lists, jobs);
}

// Reads the suburbs and builds the two indexes over them. A file that can't be opened leaves the
// document empty, and the single suburb below is used instead, so m_suburbs has at least one entry
// from here on and draws over it are valid.
void DaySeeder::loadSuburbs(const QString &dataDir)
{
    QFile f(dataDir + QStringLiteral("/suburbs.xml"));
    pugi::xml_document doc;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        doc.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    }
    for (pugi::xml_node s = XMLFirstElement(doc.document_element()); s; s = s.next_sibling()) {
        Suburb sub;
        sub.company = XMLGetNodeInteger(s, "company");
        sub.code = XMLGetNodeInteger(s, "code");
        sub.name = XMLGetNodeString(s, "name");
        sub.postcode = XMLGetNodeInteger(s, "postcode");
        sub.zone = XMLGetNodeInteger(s, "zone");
        sub.lat = XMLGetNodeDouble(s, "lat");
        sub.lng = XMLGetNodeDouble(s, "long");
        // The company is used as an index into m_suburbsOf, so a value outside 0 to 2 must not get
        // through. Entries without a positive code are left out too.
        if (sub.code > 0 && sub.company >= 0 && sub.company < 3)
            m_suburbs.append(sub);
    }
    if (m_suburbs.isEmpty()) // a data folder without suburbs still gives a day
        m_suburbs.append(Suburb{0, 1, QStringLiteral("KENFORD"), 2048, 1, -33.66564, 151.41382});
    // Done once the list is complete, since both indexes store positions in it. If a company has
    // the same code twice, both suburbs can be drawn but a lookup by code finds the later one.
    for (int i = 0; i < m_suburbs.size(); ++i) {
        m_suburbsOf[m_suburbs[i].company].append(i);
        m_suburbAt[{m_suburbs[i].company, m_suburbs[i].code}] = i;
    }
}

// Draws a suburb for a company and returns its position in m_suburbs. A company with no suburbs of
// its own gets one from the whole list, as companies 1 and 2 do when only the stand-by suburb
// exists. Either way it costs one draw.
int DaySeeder::suburbIndex(int company)
{
    const QList<int> &of = m_suburbsOf[company];
    return of.isEmpty() ? m_random.below(int(m_suburbs.size())) : m_random.pick(of);
}

// Looks a suburb up by company and code, since a code is only meaningful within its company. Gives
// null when there is none; otherwise the pointer is into m_suburbs and lasts as long as that list
// is unchanged.
const DaySeeder::Suburb *DaySeeder::suburbAt(int company, int code) const
{
    const auto at = m_suburbAt.find({company, code});
    return at == m_suburbAt.end() ? nullptr : &m_suburbs[at->second];
}

// Writes a suburb and a position into a location record. The position is passed separately, so it
// may differ from the suburb's own point; five decimals keep it to about a metre.
void DaySeeder::PlaceIn(ListRecord &location, const Suburb &suburb, double lat, double lng)
{
    location.set(QStringLiteral("name"), suburb.name).set(QStringLiteral("gpsname"), suburb.name)
        .set(QStringLiteral("lastsub"), suburb.name).set(QStringLiteral("lastsubno"), suburb.code)
        .set(QStringLiteral("lat"), QString::number(lat, 'f', 5))
        .set(QStringLiteral("long"), QString::number(lng, 'f', 5));
}

void DaySeeder::makeCustomers()
{
    for (std::size_t i = 0; i < std::size(CustomerNames); ++i) {
        Customer c;
        c.name = QString::fromLatin1(CustomerNames[i]);
        c.company = CustomerCompanies[i];
        QString code;
        // The client number is the first three letters of each word in capitals, cut to six:
        // Globex Corporation becomes GLOCOR, and Collins St Jewellers gives COLSTJEW and then
        // COLSTJ.
        for (const QString &word : c.name.split(QLatin1Char(' ')))
            code += word.left(3).toUpper();
        c.clno = code.left(6);
        c.suburb = suburbIndex(c.company);
        c.street = QStringLiteral("%1 %2").arg(m_random.between(1, 400)).arg(pickText(m_random, Streets));
        m_customers.append(c);
    }
}

// Keeps a time within the seeded day, 00:01 to 23:59. With the clock at 23:30, a job ready in 90
// minutes becomes ready at 23:59 rather than tomorrow.
QDateTime DaySeeder::clamp(const QDateTime &t) const
{
    const QDateTime first(day(), QTime(0, 1)), last(day(), QTime(23, 59));
    return std::clamp(t, first, last);
}

// The day's numbers come first; numbers the console took since come after them.
int DaySeeder::takeBook(JobStore *jobs)
{
    // The higher of the two counters wins and the next number follows from it. If this seeder is
    // at 41 and the store hands out 57, the job is 57 and the next is at least 58, even if the
    // store then offers a lower one.
    const int n = jobs ? std::max(m_nextBook, jobs->takeBookNumber()) : m_nextBook;
    m_nextBook = n + 1;
    return n;
}

int DaySeeder::takeStopId(JobStore *jobs)
{
    // Works like takeBook(), so stop ids don't repeat within a seeder either.
    const int n = jobs ? std::max(m_nextStopId, jobs->takeStopId()) : m_nextStopId;
    m_nextStopId = n + 1;
    return n;
}

// ---- drivers -----------------------------------------------------------------------

void DaySeeder::makeDrivers(DespatchListStore &lists)
{
    // Logged off, vacant, on break, logged on, heading to, at a pickup, at a drop.
    const QList<int> statuses = {LoggedOff, Clear, Holding, LoggedOn, HeadingTo, Pickup, Drop};
    // By position in statuses; they add up to 100, so each is a percentage.
    const QList<int> statusWeights = {15, 25, 8, 10, 7, 18, 17};
    const QList<int> companyWeights = {70, 20, 10};
    // The upper limit keeps driver numbers, which start at 101, at 9100 or less. They then fit the
    // four digits of dr_number, and the multiplications in addDriverParticulars() stay within an
    // int.
    const int count = std::clamp(m_plan.drivers, 0, 9000);
    QList<ListRecord> records;
    for (int i = 0; i < count; ++i) {
        Driver d;
        d.number = 101 + i;
        // The first three drivers go to companies 0, 1 and 2 without a draw, so with three drivers
        // or more no company is empty.
        d.company = i < 3 ? i : m_random.weighted(companyWeights);
        d.vehicle = QString::fromLatin1(Vehicles[m_random.weighted(VehicleWeights)]);
        // The first few take every state, so even a small day shows them all.
        const int status = i < statuses.size() ? statuses[i] : statuses[m_random.weighted(statusWeights)];
        // The first seven have a mobile for certain; after that 95 in a hundred do.
        const bool mobile = i < statuses.size() || m_random.chance(95);
        const Suburb &at = m_suburbs.at(suburbIndex(d.company));
        // One in ten goes by B and the last two digits, so driver 142 becomes B42. The seeder
        // keeps the value because addQuery() signs a driver's query with it.
        const QString despno = m_random.chance(10) ? QStringLiteral("B%1").arg(d.number % 100) : QString::number(d.number);
        d.despno = despno;

        ListRecord r;
        // The number is padded to four digits, 101 becoming 0101. The rostered start is built as
        // hours times 100 plus 0 or 30, so 500 + 300 + 30 gives 830; the range is 500 to 930.
        r.set(QStringLiteral("dr_number"), QStringLiteral("%1").arg(d.number, 4, 10, QLatin1Char('0')))
            .set(QStringLiteral("dr_despno"), despno)
            .set(QStringLiteral("dr_fname"), pickText(m_random, FirstNames))
            .set(QStringLiteral("dr_sname"), pickText(m_random, Surnames))
            .set(QStringLiteral("dr_company"), d.company)
            .set(QStringLiteral("dr_mobid"), mobile ? QStringLiteral("HH-%1").arg(d.number) : QString())
            .set(QStringLiteral("dr_vehicle"), d.vehicle)
            .set(QStringLiteral("dr_mobile"), QStringLiteral("04%1").arg(d.number, 8, 10, QLatin1Char('0')))
            .set(QStringLiteral("dr_rego"), QStringLiteral("%1%2").arg(QChar(u'A' + m_random.below(26))).arg(m_random.between(10000, 99999)))
            .set(QStringLiteral("dr_isdg"), m_random.chance(12) ? 1 : 0)
            .set(QStringLiteral("dr_rosteredstart"), 500 + 100 * m_random.below(5) + 30 * m_random.below(2));
        // Goes before the mass ratings below, because it sets dr_gvm and dr_tare too, with general
        // figures for a truck or a smaller vehicle.
        addDriverParticulars(r, d, at.name);
        // Trucks carry their mass ratings and a semi its trailer, by vehicle
        // alone so the rest of the day stays as seeded.
        const std::pair<const char *, std::pair<int, int>> masses[] = {
            {"1T", {3500, 2300}}, {"2T", {4500, 2400}}, {"4T", {8000, 3900}}, {"SEMI", {42500, 15500}}};
        // A vehicle not listed here, such as a VAN, keeps the general figures.
        for (const auto &[vehicle, gvmTare] : masses)
            if (d.vehicle == QLatin1String(vehicle))
                r.set(QStringLiteral("dr_gvm"), gvmTare.first).set(QStringLiteral("dr_tare"), gvmTare.second);
        if (d.vehicle == QLatin1String("SEMI"))
            r.set(QStringLiteral("dr_trego"), QStringLiteral("TR%1").arg(d.number));
        records.append(r);
        lists.setVehicle(d.number, d.vehicle);
        ListRecord topUp;
        // The weight limit goes by kind of vehicle: 20000 for a SEMI, 4000 for a code ending in T,
        // so also for a 1T, and 1000 for the rest.
        topUp.set(QStringLiteral("min"), 15000).set(QStringLiteral("dr"), 22000).set(QStringLiteral("hr"), 3500)
            .set(QStringLiteral("charge"), 0).set(QStringLiteral("tothours"), m_random.between(0, 2400))
            .set(QStringLiteral("daysworked"), m_random.between(0, 5))
            .set(QStringLiteral("maxweight"), d.vehicle == QLatin1String("SEMI") ? 20000 : d.vehicle.endsWith(u'T') ? 4000 : 1000);
        lists.setTopUp(d.number, topUp);

        // A reference, so the record is filled inside d itself. It has to be complete before d is
        // stored in m_drivers at the end of the loop, as addMessages() later reads the status and
        // suburb name from there. The position is the suburb's, moved by up to a hundredth of a
        // degree each way, roughly a kilometre in latitude.
        ListRecord &loc = d.location;
        loc.element = QStringLiteral("drloc");
        loc.set(QStringLiteral("drno"), d.number).set(QStringLiteral("status"), status)
            .set(QStringLiteral("name"), at.name).set(QStringLiteral("gpsname"), at.name)
            .set(QStringLiteral("lastsub"), at.name).set(QStringLiteral("lastsubno"), at.code)
            .set(QStringLiteral("company"), d.company)
            .set(QStringLiteral("lat"), QString::number(at.lat + m_random.jitter() * 0.01, 'f', 5))
            .set(QStringLiteral("long"), QString::number(at.lng + m_random.jitter() * 0.01, 'f', 5))
            .set(QStringLiteral("updated"), XMLGetStringDateTime(minutes(-m_random.between(0, 15))))
            .set(QStringLiteral("started"), status == LoggedOff ? QString() : XMLGetStringDateTime(clamp(QDateTime(day(), QTime(5, 0)).addSecs(60 * m_random.between(0, 240)))))
            .set(QStringLiteral("totalbreaks"), m_random.between(0, 2));
        // Only a driver on break has a start for it, 2 to 40 minutes ago.
        if (status == Holding)
            loc.set(QStringLiteral("startbreak"), XMLGetStringDateTime(minutes(-m_random.between(2, 40))));
        lists.putLocation(loc);
        // A vacant driver also gets an entry of his own, with the suburb he is vacant in.
        if (status == Clear) {
            ListRecord vac(QStringLiteral("drvac"));
            vac.set(QStringLiteral("drno"), d.number).set(QStringLiteral("suburb"), at.name)
                .set(QStringLiteral("subno"), at.code).set(QStringLiteral("comp"), d.company)
                .set(QStringLiteral("updated"), XMLGetStringDateTime(minutes(-m_random.between(0, 60))));
            lists.putDriverItem(QStringLiteral("drvac"), d.number, 0, vac.xml());
        }
        // The despatch lists by zone: Sydney's four, then Melbourne's and Brisbane's.
        lists.addToDespatchList(d.number, d.company == 0 ? at.zone % 4 : 3 + d.company);
        lists.setLoggedOn(d.number, status != LoggedOff);
        if (m_random.chance(40)) {
            ListRecord last(QStringLiteral("lastmess"));
            last.set(QStringLiteral("msg"), pickText(m_random, DriverTexts))
                .set(QStringLiteral("timestamp"), XMLGetStringDateTime(minutes(-m_random.between(1, 180))));
            lists.putDriverItem(QStringLiteral("lastmess"), d.number, 0, last.xml());
        }
        // Sorts the drivers into the pools assignDriver() draws from: working ones for jobs under
        // way, free ones for preallocation and suggestions. Drivers on break or logged off are in
        // neither, but can still be found through the whole list in m_drivers.
        if (status == Pickup || status == Drop || status == HeadingTo)
            m_working[d.company].append(d.number);
        else if (status == Clear || status == LoggedOn)
            m_free[d.company].append(d.number);
        m_drivers[d.number] = d;
    }
    lists.addDrivers(records);
}

// The rest of a driver's record, from his number alone so that the day's
// random draws stay as they were: contact, vehicle, pay and business.
void DaySeeder::addDriverParticulars(ListRecord &r, const Driver &d, const QString &suburb)
{
    // Picked by driver number: 101 % 4 is 1, an Isuzu. The make is independent of the vehicle
    // code.
    static const char *const makes[][2] = {{"Toyota", "HiAce"}, {"Isuzu", "NPR 300"}, {"Ford", "Transit"}, {"Hino", "300 Series"}};
    const auto &vehicle = makes[d.number % 4];
    const bool truck = d.vehicle.endsWith(u'T') || d.vehicle == QLatin1String("SEMI");
    // The multipliers spread neighbouring numbers apart, and the remainder keeps the wanted number
    // of digits. For driver 101 the phone is 101 * 7919 = 799819, padded to 0799819 after 029, and
    // the licence is 101 * 131 = 13231, written L013231.
    r.set(QStringLiteral("dr_phone"), QStringLiteral("029%1").arg(d.number * 7919 % 10000000, 7, 10, QLatin1Char('0')))
        .set(QStringLiteral("dr_email"), QStringLiteral("driver%1@couriers.example").arg(d.number))
        .set(QStringLiteral("dr_bname"), QStringLiteral("Fleet %1 Transport").arg(d.number))
        .set(QStringLiteral("dr_make"), QString::fromLatin1(vehicle[0]))
        .set(QStringLiteral("dr_model"), QString::fromLatin1(vehicle[1]))
        .set(QStringLiteral("dr_year"), 2014 + d.number % 10)
        .set(QStringLiteral("dr_vehcom"), QStringLiteral("Mobile data"))
        .set(QStringLiteral("dr_equip"), d.number % 2 ? QStringLiteral("Trolley, straps") : QStringLiteral("Tail lift"))
        .set(QStringLiteral("dr_mob"), QStringLiteral("PDA-%1").arg(d.number))
        .set(QStringLiteral("dr_lic"), QStringLiteral("L%1").arg(d.number * 131 % 1000000, 6, 10, QLatin1Char('0')))
        .set(QStringLiteral("dr_d_sta"), JobDayFromDate(day().addYears(-1 - d.number % 6).addDays(-(d.number % 200))))
        .set(QStringLiteral("dr_drbase"), d.number % 3 == 0 ? QStringLiteral("H") : QStringLiteral("C"))
        .set(QStringLiteral("dr_drrate"), 3200 + (d.number % 5) * 100)
        .set(QStringLiteral("dr_gvm"), truck ? 4500 : 3200)
        .set(QStringLiteral("dr_tare"), truck ? 2600 : 2100)
        .set(QStringLiteral("dr_volume"), truck ? QStringLiteral("18.5") : QStringLiteral("8.2"))
        .set(QStringLiteral("dr_abn"), QStringLiteral("51 %1").arg(d.number * 104729 % 1000000000, 9, 10, QLatin1Char('0')));
    // Added as a finished child element, not through set(), so the suburb name must be escaped
    // here.
    r.children << QStringLiteral("<dr_addr>%1 Station Street, %2</dr_addr>").arg(d.number % 90 + 1).arg(XmlEscaped(suburb));
}

// ---- jobs -----------------------------------------------------------------------

DaySeeder::Plan DaySeeder::planJob(int book, State state, bool forceAll)
{
    // Decides one job: flags, stops, service, load, price, times and driver. The draws depend on
    // the state, and forceAll skips some of them, since a condition that is already true never
    // reaches chance(). Used for the first jobs of the day, forceAll makes sure that flags such as
    // priority, a query and a second driver turn up even in a small day.
    DayRandom &r = m_random;
    Plan p;
    p.book = book;
    p.state = state;
    p.customer = r.below(int(m_customers.size()));
    const Customer &c = m_customers[p.customer];
    p.company = c.company;
    const bool active = state != State::Completed;
    const bool onTheRoad = state == State::Allocated || state == State::PickedUp || state == State::Late;

    p.priority = (forceAll && state == State::Unallocated) || r.chance(6);
    p.highlight = (forceAll && state == State::Preallocated) || r.chance(4);
    // The whole condition before the question mark is tested first, so a text is drawn only for a
    // job with dangerous goods, forced or by chance.
    p.dg = (forceAll && state == State::Unallocated) || r.chance(4) ? pickText(r, DgTexts) : QString();
    p.notes = (forceAll && state != State::Box) || r.chance(12);
    p.internet = r.chance(8);
    p.returnJob = r.chance(3);
    p.query = active && ((forceAll && state != State::Box) || r.chance(5));
    // Only a wish at this point; assignDriver() sets it again according to whether a second driver
    // was found.
    p.multiDriver = onTheRoad && ((forceAll && state == State::Allocated) || r.chance(5));
    p.futile = state == State::Completed && r.chance(3);
    if (r.chance(8))
        p.colour = QString(QChar::fromLatin1(Colours[r.below(int(std::size(Colours)))]));
    const bool multiStop = (forceAll && (state == State::Allocated || state == State::PickedUp)) || r.chance(12);

    // Where from and where to: mostly from the customer's own site.
    Stop pickup;
    // Six in ten pickups are at the customer's own suburb. The lines below compare suburbs, not
    // the draw, so another pickup that lands in the home suburb also uses the customer's own name
    // and street.
    pickup.suburb = r.chance(60) ? c.suburb : suburbIndex(p.company);
    pickup.name = pickup.suburb == c.suburb ? c.name : QString::fromLatin1(CustomerNames[r.below(int(std::size(CustomerNames)))]);
    pickup.addr = pickup.suburb == c.suburb ? c.street : QStringLiteral("%1 %2").arg(r.between(1, 400)).arg(pickText(r, Streets));
    p.stops.append(pickup);
    const int drops = multiStop ? r.between(2, 4) : 1;
    for (int i = 0; i < drops; ++i) {
        Stop s;
        s.suburb = suburbIndex(p.company);
        s.name = QStringLiteral("%1 %2").arg(pickText(r, Surnames), pickText(r, Places));
        s.addr = QStringLiteral("%1 %2").arg(r.between(1, 400)).arg(pickText(r, Streets));
        p.stops.append(s);
    }
    // The service area comes from the pickup, not from the drops.
    p.sa = std::clamp(m_suburbs[pickup.suburb].zone, 1, 10);

    // Service, vehicle, load and price.
    p.serv = p.dg.isEmpty() || r.chance(50) ? QString::fromLatin1(Services[r.weighted(ServiceWeights)].code) : QStringLiteral("DG");
    const Service &sv = service(p.serv);
    // Hourly work is kept to positions 1 to 5 of Vehicles, so no car, bike or semi.
    p.vehicle = p.serv == QLatin1String("HR") ? QString::fromLatin1(Vehicles[r.between(1, 5)])
                                              : QString::fromLatin1(Vehicles[r.weighted(VehicleWeights)]);
    p.pieces = r.between(1, p.vehicle == QLatin1String("BIKE") ? 2 : 24);
    // Bikes carry 1 to 5 kilos, trucks and semis 100 to 3000, the others 2 to 400. So only trucks
    // and semis can pass FreeKilos and pay for weight.
    p.weight = p.vehicle == QLatin1String("BIKE") ? r.between(1, 5)
               : p.vehicle == QLatin1String("SEMI") || p.vehicle.endsWith(u'T') ? r.between(100, 3000)
                                                                                  : r.between(2, 400);
    p.volume = r.between(1, 40) / 10.0;
    // Time is booked in whole hours but held in minutes: three hours of HR is a quantity of 180
    // and 6000 * 180 / 60 = 18000 cents.
    if (sv.basis == 'T') {
        p.qty = 60 * r.between(2, 8);
        p.mainFee = qint64(sv.cents) * p.qty / 60;
    } else {
        p.mainFee = sv.cents;
    }
    // The first drop is in the service price, so three drops add 2 * 900 = 1800 cents.
    p.addedDrops = qint64(AddedDropCents) * (drops - 1);
    if (drops > 1)
        p.extras << QStringLiteral("AD");
    // 620 kilos are 120 above the free 500 and cost 120 * 50 = 6000 cents; exactly 500 cost
    // nothing and add no line.
    if (p.weight > FreeKilos) {
        p.extras << QStringLiteral("WT");
        p.weightFee = qint64(WeightCents) * (p.weight - FreeKilos);
    }
    if (r.chance(30)) {
        p.extras << QStringLiteral("FL");
        p.fuelFee = FuelCents;
    }
    // For a standard job with two drops and fuel, 2500 + 900 + 300 = 3700 cents, of which pay is
    // 2220 and levy 74. This needs the four fees above to be final.
    p.chg = p.mainFee + p.addedDrops + p.weightFee + p.fuelFee;
    p.pay = p.chg * 60 / 100;
    p.levy = p.chg * 2 / 100;

    p.caller = pickText(r, Callers);
    p.userno = QStringLiteral("PO-%1").arg(r.between(10000, 99999));
    p.ref = QStringLiteral("R%1").arg(book);
    if (r.chance(10))
        p.despnote = QStringLiteral("Ring on arrival");
    if (p.notes)
        p.note = pickText(r, Notes);
    if (r.chance(10))
        p.pickupbat = QString(QChar::fromLatin1("ABT"[r.below(3)]));
    if (r.chance(6))
        p.deliverbat = QString(QChar::fromLatin1("ABT"[r.below(3)]));

    // Times around the day's clock.
    const int allowance = sv.timesup;
    // Places the job's steps around m_now so that they fit its state. Steps that haven't happened
    // are left invalid, and the writers leave those out. Clamping to the day comes after the
    // switch.
    switch (state) {
    case State::Completed: {
        p.ready = m_now.addSecs(-60LL * r.between(60, 720));
        p.allocated = p.ready.addSecs(60LL * r.between(-10, 15));
        p.arrivedPickup = p.allocated.addSecs(60LL * r.between(5, 30));
        p.pickedUp = p.arrivedPickup.addSecs(60LL * r.between(2, 12));
        // The trip takes 15 minutes up to the service's allowance, but no more than four hours,
        // which matters for OVN and HR.
        p.completed = p.pickedUp.addSecs(60LL * r.between(15, std::min(allowance, 240)));
        // A completion later than one minute ago moves the whole chain back by the excess, so the
        // gaps between steps stay. If it fell 10 minutes after now, over is 600 + 60 = 660 seconds
        // and the job completes a minute ago.
        const qint64 over = m_now.secsTo(p.completed) + 60;
        if (over > 0)
            for (QDateTime *t : {&p.ready, &p.allocated, &p.arrivedPickup, &p.pickedUp, &p.completed})
                *t = t->addSecs(-over);
        break;
    }
    case State::PickedUp:
        // Ready long enough ago to be picked up, yet within the time allowed: with 60 minutes for
        // EXP it was ready 20 to 50 minutes ago. The floor of 30 keeps the range from collapsing
        // for a very short allowance.
        p.ready = m_now.addSecs(-60LL * r.between(20, std::max(30, allowance - 10)));
        p.allocated = p.ready.addSecs(60LL * r.between(-10, 10));
        p.arrivedPickup = p.allocated.addSecs(60LL * r.between(3, 12));
        // The steps can add up to a time after now, so the pickup is held to a minute ago at the
        // latest.
        p.pickedUp = std::min(p.arrivedPickup.addSecs(60LL * r.between(2, 8)), m_now.addSecs(-60));
        break;
    case State::Late:
        // At least 5 minutes past the allowance, so an EXP job was ready 65 to 150 minutes ago.
        // That also leaves room for a pickup: it comes at most 50 minutes after ready, and even
        // VIP with its 45 was ready 50 minutes ago.
        p.ready = m_now.addSecs(-60LL * (allowance + r.between(5, 90)));
        p.allocated = p.ready.addSecs(60LL * r.between(0, 20));
        if (r.chance(50)) {
            p.arrivedPickup = p.allocated.addSecs(60LL * r.between(5, 20));
            p.pickedUp = p.arrivedPickup.addSecs(60LL * r.between(2, 10));
        }
        break;
    case State::Allocated:
        p.ready = m_now.addSecs(60LL * r.between(-40, 60));
        p.allocated = m_now.addSecs(-60LL * r.between(1, 40));
        break;
    case State::Advanced:
        // Ready two and a half to fifteen hours ahead, though clamping stops it at 23:59.
        p.ready = m_now.addSecs(60LL * r.between(150, 900));
        break;
    default:
        p.ready = m_now.addSecs(60LL * r.between(-45, 90));
        break;
    }
    // Booked before both the ready time and now: up to two hours earlier, or one hour to three
    // days for an advanced job. It isn't clamped with the others, so a booking may lie on an
    // earlier day. addQuery() relies on it not being after m_now.
    p.booked = std::min(p.ready, m_now).addSecs(-60LL * (state == State::Advanced ? r.between(60, 4320) : r.between(2, 120)));
    for (QDateTime *t : {&p.ready, &p.allocated, &p.arrivedPickup, &p.pickedUp, &p.completed})
        if (t->isValid())
            *t = clamp(*t);
    // Allocation may be drawn up to ten minutes before ready, which can fall before the booking;
    // it is then moved up to it.
    if (p.allocated.isValid() && p.allocated < p.booked)
        p.allocated = p.booked;
    // Must come before assignDriver(), which goes by p.box to choose the pool of drivers.
    if (state == State::Box)
        planBoxJob(p, r.between(1, 6));
    assignDriver(p);
    return p;
}

void DaySeeder::planBoxJob(Plan &p, int draw)
{
    // Chosen by the job number, so that the rest of the day stays as seeded:
    // the development site's three hubs, every third job still on its way in
    // with the driver who picked it up.
    p.boxno = (draw - 1) % DevelopmentHubs + 1;
    p.box = p.book % 3 == 0 ? QStringLiteral("P") : QStringLiteral("B");
    if (p.box == QLatin1String("P")) {
        // Job 123 is on its way in, as 123 % 3 is 0, and 20 + 123 % 40 gives 23 minutes. It was
        // picked up 23 minutes ago, reached at 28, allocated at 38, ready at 48 and booked 30
        // minutes before that. These replace the times planJob() drew.
        const int minutes = 20 + p.book % 40;
        p.ready = clamp(m_now.addSecs(-60LL * (minutes + 25)));
        p.allocated = clamp(m_now.addSecs(-60LL * (minutes + 15)));
        p.arrivedPickup = clamp(m_now.addSecs(-60LL * (minutes + 5)));
        p.pickedUp = clamp(m_now.addSecs(-60LL * minutes));
        p.booked = p.ready.addSecs(-60LL * 30);
    }
}

// Picks by job number instead of a draw; 0 when the pool is empty.
int DaySeeder::boxDriverFor(const Plan &p, const QList<int> &pool) const
{
    return pool.isEmpty() ? 0 : pool[p.book % int(pool.size())];
}

// Finds the drivers that the job's state calls for, and corrects the state when there are none.
// Expects the drivers to be made already.
void DaySeeder::assignDriver(Plan &p)
{
    DayRandom &r = m_random;
    // An empty pool gives 0 without a draw; pick() needs at least one entry.
    auto from = [&](const QList<int> &pool) { return pool.isEmpty() ? 0 : r.pick(pool); };
    // Any driver of the company, whatever his status, or of another company if it has none. It
    // gives 0 only when the day has no drivers.
    auto anyOf = [&](int company) {
        QList<int> all;
        for (const auto &[n, d] : m_drivers)
            if (d.company == company)
                all.append(n);
        if (all.isEmpty())
            for (const auto &[n, d] : m_drivers)
                all.append(n);
        return from(all);
    };
    switch (p.state) {
    case State::Preallocated:
        p.driver = from(m_free[p.company]);
        if (!p.driver)
            p.driver = anyOf(p.company);
        break;
    case State::Allocated:
    case State::PickedUp:
    case State::Late:
        p.driver = from(m_working[p.company]);
        if (!p.driver)
            p.driver = anyOf(p.company);
        break;
    case State::Completed:
        p.driver = anyOf(p.company);
        break;
    case State::Box:
        // A job on its way in travels with a working driver; some in the box
        // are preallocated to a free one, who takes them on from there.
        if (p.box == QLatin1String("P")) {
            // With no working driver to bring it, the job is put in the box instead, and the steps
            // that needed a driver are cleared. The hub, ready and booked times stay.
            p.driver = boxDriverFor(p, m_working[p.company]);
            if (!p.driver) {
                p.box = QStringLiteral("B");
                p.allocated = p.arrivedPickup = p.pickedUp = QDateTime();
            }
        } else if (p.book % 4 == 1) {
            // Driver and boxDriver are the same here; the second one marks him as preallocated,
            // and listRecord() writes it out as well.
            p.driver = p.boxDriver = boxDriverFor(p, m_free[p.company]);
        }
        break;
    default:
        // Half the unallocated jobs get up to three suggestions from the free drivers. The draws
        // are separate, so a driver may come up more than once.
        if (p.state == State::Unallocated && r.chance(50))
            for (int i = 0; i < 3; ++i)
                if (const int n = from(m_free[p.company]))
                    p.suggested.append(n);
        break;
    }
    // Reached only when there are no drivers at all, since anyOf() falls back on other companies.
    // Clearing the times matters, as the writers and reportJob() take a valid time to mean that
    // the step happened.
    if (!p.driver && p.state != State::Unallocated && p.state != State::Advanced && p.state != State::Box) {
        // No driver to be had: the job still waits.
        p.state = State::Unallocated;
        p.allocated = p.arrivedPickup = p.pickedUp = p.completed = QDateTime();
    }
    // Two tries, where a draw that repeats a driver is dropped, so the job ends with one to three
    // drivers in all.
    if (p.multiDriver && p.driver) {
        for (int i = 0; i < 2; ++i) {
            const int n = anyOf(p.company);
            if (n && n != p.driver && !p.extraDrivers.contains(n))
                p.extraDrivers.append(n);
        }
    }
    p.multiDriver = !p.extraDrivers.isEmpty();
}

// Writes the plan as a record for the despatch list. It draws nothing and changes nothing, and
// leaves out the names for steps and extras the job doesn't have.
ListRecord DaySeeder::listRecord(const Plan &p) const
{
    const Customer &c = m_customers[p.customer];
    const Stop &from = p.stops.first();
    const Stop &to = p.stops.last();
    const Suburb &fs = m_suburbs[from.suburb];
    const Suburb &ts = m_suburbs[to.suburb];
    const QString state = QString::fromLatin1(States[std::clamp(p.company, 0, 2)]);

    ListRecord j = DespatchListStore::job(p.book, jobDay());
    j.set(QStringLiteral("ready"), XMLGetStringDateTime(p.ready)).set(QStringLiteral("timeb"), XMLGetStringDateTime(p.booked));
    if (p.allocated.isValid())
        j.set(QStringLiteral("timea"), XMLGetStringDateTime(p.allocated))
            .set(QStringLiteral("allocby"), AllocatingDespatcher(p.book));
    if (p.arrivedPickup.isValid())
        j.set(QStringLiteral("timeap"), XMLGetStringDateTime(p.arrivedPickup));
    if (p.pickedUp.isValid())
        j.set(QStringLiteral("timep"), XMLGetStringDateTime(p.pickedUp));
    if (p.completed.isValid())
        j.set(QStringLiteral("timec"), XMLGetStringDateTime(p.completed));
    j.set(QStringLiteral("client"), c.clno).set(QStringLiteral("cname"), c.name)
        .set(QStringLiteral("serv"), p.serv).set(QStringLiteral("basis"), QString(QChar::fromLatin1(service(p.serv).basis)));
    for (int i = 0; i < p.extras.size(); ++i)
        j.set(QStringLiteral("serv%1").arg(i), p.extras[i]);
    // Shows a job with several drops by its pickup and its last drop; the stops between appear
    // only in the stop children below.
    j.set(QStringLiteral("froms"), fs.name).set(QStringLiteral("tos"), ts.name)
        .set(QStringLiteral("pu"), fs.code).set(QStringLiteral("dp"), ts.code)
        .set(QStringLiteral("fromp"), fs.postcode).set(QStringLiteral("top"), ts.postcode)
        .set(QStringLiteral("fromstate"), state).set(QStringLiteral("tostate"), state)
        .set(QStringLiteral("fname"), from.name).set(QStringLiteral("faddr"), from.addr)
        .set(QStringLiteral("tname"), to.name).set(QStringLiteral("taddr"), to.addr)
        .set(QStringLiteral("sa"), p.sa).set(QStringLiteral("company"), p.company)
        .set(QStringLiteral("timesup"), TimesUp(p.serv)).set(QStringLiteral("qty"), p.qty)
        .set(QStringLiteral("chg"), QString::number(p.chg)).set(QStringLiteral("pay"), QString::number(p.pay))
        .set(QStringLiteral("levy"), QString::number(p.levy))
        .set(QStringLiteral("pcs"), p.pieces).set(QStringLiteral("wgt"), p.weight)
        .set(QStringLiteral("vol"), QString::number(p.volume, 'f', 1))
        .set(QStringLiteral("vehicle"), p.vehicle).set(QStringLiteral("userno"), p.userno)
        .set(QStringLiteral("cref1"), p.ref).set(QStringLiteral("caller"), p.caller);
    // One letter for each fact that holds, in a fixed order: a completed job with notes and booked
    // on the internet gives oNi.
    QString flags;
    if (p.state == State::Completed)
        flags += u'o';
    if (p.notes)
        flags += u'N';
    if (p.internet)
        flags += u'i';
    if (p.returnJob)
        flags += u'R';
    if (p.state == State::Advanced)
        flags += u'A';
    if (!flags.isEmpty())
        j.set(QStringLiteral("bflags"), flags);
    if (p.driver)
        j.set(QStringLiteral("driver"), p.driver);
    if (!p.extraDrivers.isEmpty())
        j.set(QStringLiteral("driver2"), p.extraDrivers.first());
    for (int i = 0; i < p.extraDrivers.size(); ++i)
        j.set(QStringLiteral("mdrno%1").arg(i + 1), p.extraDrivers[i]);
    for (int i = 0; i < p.suggested.size(); ++i)
        j.set(QStringLiteral("sd%1").arg(i + 1), p.suggested[i]);
    if (!p.dg.isEmpty())
        j.set(QStringLiteral("dg"), p.dg);
    if (p.state == State::Advanced)
        j.set(QStringLiteral("adv"), 1);
    if (p.priority)
        j.set(QStringLiteral("pri"), QStringLiteral("True"));
    if (p.highlight)
        j.set(QStringLiteral("hlght"), QStringLiteral("True"));
    if (!p.colour.isEmpty())
        j.set(QStringLiteral("colour"), p.colour);
    if (p.state == State::Box)
        j.set(QStringLiteral("box"), p.box).set(QStringLiteral("boxno"), p.boxno);
    // Doesn't clash with driver2 above: extra drivers are planned only for allocated, picked up
    // and late jobs, never for one in the box.
    if (p.boxDriver)
        j.set(QStringLiteral("driver2"), p.boxDriver);
    if (!p.despnote.isEmpty())
        j.set(QStringLiteral("despnote"), p.despnote);
    if (!p.pickupbat.isEmpty())
        j.set(QStringLiteral("pickupbat"), p.pickupbat);
    if (!p.deliverbat.isEmpty())
        j.set(QStringLiteral("deliverbat"), p.deliverbat);
    if (p.futile)
        j.set(QStringLiteral("mstat"), QStringLiteral("F"));

    // The stops go in as finished child elements, pickup first. Their ids must be set by now,
    // which seed() and book() do between planJob() and keepJob().
    for (int i = 0; i < p.stops.size(); ++i) {
        const Stop &s = p.stops[i];
        const Suburb &sub = m_suburbs[s.suburb];
        QString stop = QStringLiteral("<stop") + attrText(QStringLiteral("sub"), sub.name) + attrText(QStringLiteral("subno"), sub.code)
                       + attrText(QStringLiteral("pcode"), sub.postcode) + attrText(QStringLiteral("name"), s.name)
                       + attrText(QStringLiteral("addr"), s.addr) + attrText(QStringLiteral("stopid"), s.stopid)
                       + attrText(QStringLiteral("lat"), QString::number(sub.lat, 'f', 5))
                       + attrText(QStringLiteral("long"), QString::number(sub.lng, 'f', 5));
        if (i == 0 && p.pickedUp.isValid())
            stop += attrText(QStringLiteral("timeap"), XMLGetStringDateTime(p.arrivedPickup)) + attrText(QStringLiteral("timep"), XMLGetStringDateTime(p.pickedUp));
        if (i > 0 && p.completed.isValid())
            stop += attrText(QStringLiteral("timead"), XMLGetStringDateTime(dropArrived(p, i)))
                    + attrText(QStringLiteral("timeld"), XMLGetStringDateTime(dropLeft(p, i)));
        j.children << stop + QStringLiteral("/>");
    }
    return j;
}

// A completed job's drops were done five minutes apart, the last at its
// completion, two minutes at each, all within the day.
QDateTime DaySeeder::dropArrived(const Plan &p, int stop) const
{
    // The count includes the pickup. For three drops completed at 12:00 it is 4, so stop 1 is
    // reached 3 * 5 minutes before, at 11:45, and the others at 11:50 and 11:55.
    return clamp(p.completed.addSecs(-300LL * (p.stops.size() - stop)));
}

QDateTime DaySeeder::dropLeft(const Plan &p, int stop) const
{
    // Two minutes after dropArrived() for the same stop, so 11:47 in that example. Both the list
    // and the booking use it and so agree.
    return clamp(p.completed.addSecs(-300LL * (p.stops.size() - stop) + 120));
}

// Writes the same plan as the full booking for the JobStore: the job's attributes, an address
// element per stop with its service lines, and then the notes. Like listRecord() it makes no
// draws.
QString DaySeeder::bookingXml(const Plan &p) const
{
    const Customer &c = m_customers[p.customer];
    QString b = QStringLiteral("<booking") + attrText(QStringLiteral("book"), p.book)
                + attrText(QStringLiteral("bday"), XMLGetStringZELDateDDMMYYYY(day())) + attrText(QStringLiteral("cust"), c.clno)
                + attrText(QStringLiteral("name"), c.name) + attrText(QStringLiteral("caller"), p.caller)
                + attrText(QStringLiteral("vehicle"), p.vehicle) + attrText(QStringLiteral("userno"), p.userno)
                + attrText(QStringLiteral("ref1"), p.ref) + attrText(QStringLiteral("sa"), p.sa)
                + attrText(QStringLiteral("company"), p.company) + attrText(QStringLiteral("allocatedTo"), p.driver)
                + attrText(QStringLiteral("btime"), yearFirst(p.booked)) + attrText(QStringLiteral("reqtime"), yearFirst(p.ready))
                + attrText(QStringLiteral("optr"), QString::fromLatin1(Operators[p.book % std::size(Operators)]))
                + attrText(QStringLiteral("pieces"), p.pieces) + attrText(QStringLiteral("weight"), p.weight);
    if (p.allocated.isValid())
        b += attrText(QStringLiteral("atime"), yearFirst(p.allocated))
             + attrText(QStringLiteral("allocby"), AllocatingDespatcher(p.book));
    if (p.pickedUp.isValid())
        b += attrText(QStringLiteral("ptime"), yearFirst(p.pickedUp)) + attrText(QStringLiteral("arrivepu"), yearFirst(p.arrivedPickup));
    if (p.completed.isValid())
        b += attrText(QStringLiteral("ctime"), yearFirst(p.completed));
    if (!p.despnote.isEmpty())
        b += attrText(QStringLiteral("despnote"), p.despnote);
    // Matches keepJob(), which adds the query itself under the same condition.
    if (p.query)
        b += attrText(QStringLiteral("queriesExist"), QStringLiteral("True"));
    if (p.state == State::Box)
        b += attrText(QStringLiteral("box"), p.box) + attrText(QStringLiteral("boxno"), p.boxno);
    b += QLatin1Char('>');

    // Writes one charge, with its shares taken from the fee: 2500 cents give 250 gst, 1500 pay, 50
    // levy and 5 gst on the levy.
    auto line = [](int servno, const Service &s, qint64 units, qint64 fee) {
        return QStringLiteral("<service") + attrText(QStringLiteral("servno"), servno) + attrText(QStringLiteral("number"), s.rateno)
               + attrText(QStringLiteral("code"), QString::fromLatin1(s.code)) + attrText(QStringLiteral("name"), QString::fromLatin1(s.desc))
               + attrText(QStringLiteral("basis"), QString(QChar::fromLatin1(s.basis))) + attrText(QStringLiteral("units"), units)
               + attrText(QStringLiteral("dunits"), units) + attrText(QStringLiteral("schfee"), fee) + attrText(QStringLiteral("fee"), fee)
               + attrText(QStringLiteral("gst"), fee / 10) + attrText(QStringLiteral("pay"), fee * 60 / 100)
               + attrText(QStringLiteral("dpay"), fee * 60 / 100) + attrText(QStringLiteral("levy"), fee * 2 / 100)
               + attrText(QStringLiteral("levygst"), fee * 2 / 1000) + QStringLiteral("/>");
    };
    // The three extra lines as services, so that the same lambda can write them. Their rate
    // numbers 3, 4 and 7 are ones the main services don't use.
    const Service addedDrop{"AD", "Added drop", 'F', AddedDropCents, 0, 3};
    const Service byWeight{"WT", "Weight", 'W', WeightCents, 0, 4};
    const Service fuel{"FL", "Fuel levy", 'E', FuelCents, 0, 7};
    for (int i = 0; i < p.stops.size(); ++i) {
        const Stop &s = p.stops[i];
        const Suburb &sub = m_suburbs[s.suburb];
        const QString name = i == 0 ? QStringLiteral("puaddress") : QStringLiteral("stopaddress");
        b += QLatin1Char('<') + name + attrText(QStringLiteral("subno"), sub.code) + attrText(QStringLiteral("postcode"), sub.postcode)
             + attrText(QStringLiteral("suburb"), sub.name) + attrText(QStringLiteral("stopid"), s.stopid);
        // A stop carries its own done time, and the first drop the job's
        // references, as a booking saved at the console has them.
        if (i == 0 && p.pickedUp.isValid())
            b += attrText(QStringLiteral("ptime"), yearFirst(p.pickedUp));
        if (i > 0 && p.completed.isValid())
            b += attrText(QStringLiteral("stoptime"), yearFirst(dropLeft(p, i)));
        if (i == 1)
            b += attrText(QStringLiteral("ref1"), p.ref) + attrText(QStringLiteral("ownno"), p.userno);
        // The goods are counted once, on the first drop: the job's pieces and weight are its drops' sum.
        if (i > 0)
            b += attrText(QStringLiteral("pieces"), i == 1 ? p.pieces : 0) + attrText(QStringLiteral("weight"), i == 1 ? p.weight : 0);
        // Name and address are the element's text, on two lines, escaped together.
        b += QLatin1Char('>') + XmlEscaped(s.name + QLatin1Char('\n') + s.addr);
        // The job's own charges hang on the first drop, numbered from 0 without gaps, with weight
        // and fuel only if charged. Each further drop carries one added drop line, so the fees
        // across the stops add up to p.chg.
        if (i == 1) {
            int servno = 0;
            b += line(servno++, service(p.serv), p.qty, p.mainFee);
            if (p.weightFee)
                b += line(servno++, byWeight, p.weight - FreeKilos, p.weightFee);
            if (p.fuelFee)
                b += line(servno++, fuel, 1, p.fuelFee);
        } else if (i > 1) {
            b += line(0, addedDrop, 1, AddedDropCents);
        }
        b += QStringLiteral("</") + name + QLatin1Char('>');
    }
    if (!p.note.isEmpty())
        b += QStringLiteral("<note") + attrText(QStringLiteral("code"), QStringLiteral("GEN")) + attrText(QStringLiteral("name"), QStringLiteral("anna"))
             + attrText(QStringLiteral("id"), 1) + attrText(QStringLiteral("index"), 1) + attrText(QStringLiteral("time"), yearFirst(p.booked))
             + QLatin1Char('>') + XmlEscaped(p.note) + QStringLiteral("</note>");
    // Has id 2 even when there is no general note before it.
    if (!p.dg.isEmpty())
        b += QStringLiteral("<note") + attrText(QStringLiteral("code"), QStringLiteral("GEN")) + attrText(QStringLiteral("name"), QStringLiteral("anna"))
             + attrText(QStringLiteral("id"), 2) + attrText(QStringLiteral("index"), 2) + attrText(QStringLiteral("time"), yearFirst(p.booked))
             + QStringLiteral(">Dangerous goods: ") + XmlEscaped(p.dg) + QStringLiteral("</note>");
    return b + QStringLiteral("</booking>");
}

void DaySeeder::addQuery(const Plan &p, DespatchListStore &lists, JobStore *jobs)
{
    const int id = nextQueryId();
    // Opened 5 to 60 minutes after the booking, but not after now. std::clamp needs its lower
    // bound not to exceed the upper one, which planJob() ensures; in book() the two are equal and
    // the query opens at once.
    const QDateTime opened = std::clamp(p.booked.addSecs(60LL * m_random.between(5, 60)), p.booked, m_now);
    // The draws are made whoever asks, so the rest of the day stays as seeded.
    const QString operatorName = QString::fromLatin1(Operators[m_random.below(int(std::size(Operators)))]);
    const QString bookingText = pickText(m_random, QueryTexts);
    // Bookings ask about every other job; a driver on the job asks about the rest.
    const auto driver = m_drivers.find(p.driver);
    // A job without a driver has p.driver 0, which isn't in m_drivers, so its query comes from
    // bookings even if the number is odd.
    const bool fromDriver = p.book % 2 == 1 && driver != m_drivers.end();
    ListRecord q(QStringLiteral("query"));
    q.set(QStringLiteral("id"), id).set(QStringLiteral("subid"), 1)
        .set(QStringLiteral("fromoptr"), fromDriver ? QStringLiteral("Drv ") + driver->second.despno : operatorName)
        .set(QStringLiteral("tooptr"), QStringLiteral("despatch")).set(QStringLiteral("book"), p.book)
        .set(QStringLiteral("bday"), XMLGetStringZELDate(day())).set(QStringLiteral("drno"), p.driver)
        .set(QStringLiteral("ownno"), p.userno)
        .set(QStringLiteral("msg"), fromDriver ? QString::fromLatin1(DriverQueryTexts[p.book / 2 % std::size(DriverQueryTexts)])
                                               : bookingText)
        .set(QStringLiteral("time"), XMLGetStringDateTime(opened)).set(QStringLiteral("opened"), XMLGetStringDateTime(opened))
        .set(QStringLiteral("raised"), int(fromDriver ? QueryFromDriver : QueryFromBookings))
        .set(QStringLiteral("destination"), int(QueryToDespatch));
    lists.putDriverItem(QStringLiteral("query"), id, 1, q.xml());
    if (jobs)
        jobs->addQuery(q.xml());
}

// Turns a finished plan into its outputs: the list record, the booking, a query, the driver's
// totals and a report. The record is added to active or done for the caller to hand over; the rest
// is stored here.
void DaySeeder::keepJob(const Plan &p, DespatchListStore &lists, JobStore *jobs, QList<ListRecord> &active,
                        QList<ListRecord> &done)
{
    const ListRecord record = listRecord(p);
    (p.state == State::Completed ? done : active).append(record);
    if (jobs)
        jobs->putBooking(p.book, jobDay(), bookingXml(p));
    if (p.query)
        addQuery(p, lists, jobs);
    // Only the main driver is credited. seed() turns these sums into pay counters after the last
    // job.
    if (p.state == State::Completed && p.driver) {
        ++m_completedCount[p.driver];
        m_completedPay[p.driver] += p.pay;
    }
    reportJob(p);
}

// Prepares the message a driver would have sent at the job's latest step, for every twelfth job
// number that has a driver. States without such a step give none.
void DaySeeder::reportJob(const Plan &p)
{
    // Chosen by the job number, so that the rest of the day stays as seeded.
    if (!p.driver || p.book % 12 != 0 || p.stops.isEmpty())
        return;
    QString mtype;
    QDateTime at;
    int suburb = p.stops.first().suburb;
    switch (p.state) {
    case State::Allocated:
    case State::Late:
        mtype = QStringLiteral("Accept %1").arg(p.book);
        at = p.allocated;
        break;
    case State::PickedUp:
        // Of the numbers that get here, each second one is a multiple of 24: job 24 reports Arrive
        // and job 36 reports Pickup.
        mtype = QStringLiteral("%1 %2").arg(p.book % 24 == 0 ? QStringLiteral("Arrive") : QStringLiteral("Pickup")).arg(p.book);
        at = p.pickedUp;
        break;
    case State::Completed:
        // With the pickup counted, more than two stops means several drops, and the message then
        // names a stop rather than the job.
        mtype = p.stops.size() > 2 ? QStringLiteral("Complete Stop 2") : QStringLiteral("Complete Job %1").arg(p.book);
        at = p.completed;
        suburb = p.stops.last().suburb;
        break;
    default: return;
    }
    ListRecord m(QStringLiteral("drmsg"));
    m.set(QStringLiteral("driver"), p.driver).set(QStringLiteral("jobno"), p.book).set(QStringLiteral("bday"), jobDay())
        .set(QStringLiteral("mtype"), mtype).set(QStringLiteral("suburb"), m_suburbs[suburb].name)
        .set(QStringLiteral("time"), XMLGetStringDateTime(at.isValid() ? at : m_now));
    // Kept until addMessages(), which gives out the message ids once the jobs are done.
    m_jobReports.append(m);
}

void DaySeeder::addMessages(DespatchListStore &lists)
{
    for (const ListRecord &m : std::as_const(m_jobReports))
        lists.putDriverItem(QStringLiteral("drmsg"), nextMessageId(), 0, m.xml());
    m_jobReports.clear();
    // What the mobiles reported lately: one message for every few drivers on the road.
    for (const auto &[number, d] : m_drivers) {
        // A driver who is logged off is skipped before the draw, so he uses none.
        if (d.status() == LoggedOff || !m_random.chance(30))
            continue;
        ListRecord m(QStringLiteral("drmsg"));
        m.set(QStringLiteral("driver"), number).set(QStringLiteral("suburb"), d.location.value(QStringLiteral("name")))
            .set(QStringLiteral("time"), XMLGetStringDateTime(minutes(-m_random.between(1, 90))));
        SetMessageText(m, pickText(m_random, DriverTexts));
        lists.putDriverItem(QStringLiteral("drmsg"), nextMessageId(), 0, m.xml());
    }
}

// Replaces what the lists hold with a new day. The order is needed: customers are ready from the
// constructor, drivers come before the jobs that draw from their pools, and the counters and
// messages use what the jobs have gathered. Without a JobStore its steps are skipped.
void DaySeeder::seed(DespatchListStore &lists, JobStore *jobs)
{
    lists.clear();
    if (jobs) {
        jobs->seed(day());
        jobs->clearQueries();
        for (const Service &s : Services)
            jobs->addRate({QString::fromLatin1(s.code), QString::fromLatin1(s.desc), QChar::fromLatin1(s.basis), s.rateno, s.cents});
        for (const Customer &c : m_customers) {
            const Suburb &home = m_suburbs[c.suburb];
            jobs->addCustomer(QStringLiteral("<customer") + attrText(QStringLiteral("cname"), c.name) + attrText(QStringLiteral("clno"), c.clno)
                              + attrText(QStringLiteral("company"), QString::fromLatin1(CompanyCodes[std::clamp(c.company, 0, 2)]))
                              + attrText(QStringLiteral("daddr0"), c.name)
                              + attrText(QStringLiteral("daddr1"), c.street) + attrText(QStringLiteral("dsub"), home.name)
                              + attrText(QStringLiteral("dsubno"), home.code) + attrText(QStringLiteral("bphone"), QStringLiteral("02 9%1").arg(home.postcode * 1000 + c.company))
                              + attrText(QStringLiteral("bcont"), pickText(m_random, Callers)) + attrText(QStringLiteral("billto"), c.clno)
                              + QStringLiteral("><references/><rates codes=\"STD EXP VIP DG OVN HR AD WT WP FL\"/></customer>"));
        }
    }
    // Fills m_drivers and the pools; without it every job would fall back to unallocated or have
    // no driver.
    makeDrivers(lists);

    const QList<State> states = {State::Unallocated, State::Preallocated, State::Allocated, State::PickedUp,
                                 State::Completed,   State::Late,         State::Advanced,  State::Box};
    // By position in states, adding up to 100: a third of the jobs are completed and three in a
    // hundred are in a hub's box.
    const QList<int> weights = {20, 7, 13, 12, 33, 5, 7, 3};
    QList<ListRecord> active, done;
    for (int i = 0; i < std::max(0, m_plan.jobs); ++i) {
        // The first jobs take every state, so even a small day shows them all.
        const bool first = i < states.size();
        const State state = first ? states[i] : states[m_random.weighted(weights)];
        Plan p = planJob(takeBook(jobs), state, first);
        // The ids are given once the number of stops is known and before keepJob() writes them
        // out.
        for (Stop &s : p.stops)
            s.stopid = takeStopId(jobs);
        keepJob(p, lists, jobs, active, done);
    }
    lists.putJobs(QStringLiteral("joblist"), active);
    lists.putJobs(QStringLiteral("complete"), done);

    // Every driver gets a counter; looking up one without completed jobs creates a zero, so his
    // shows no jobs and no pay.
    for (const auto &[number, d] : m_drivers) {
        const PayCounter counter{m_completedCount[number], Currency::fromCents(m_completedPay[number])};
        lists.putDriverItem(QStringLiteral("counter"), number, PayCounter::Kind, counter.xml(number));
    }
    addMessages(lists);
}

int DaySeeder::TimesUp(const QString &serviceCode)
{
    return service(serviceCode).timesup;
}

// The same number gives the same despatcher, so the list record and the booking agree: 7 % 3 is 1,
// the second name.
QString DaySeeder::AllocatingDespatcher(int book)
{
    return QString::fromLatin1(Despatchers[std::abs(book) % std::size(Despatchers)]);
}

// Adds one new job to a day already running and returns its number. The job is unallocated and may
// still get suggested drivers, notes or a query.
int DaySeeder::book(const QDateTime &now, DespatchListStore &lists, JobStore *jobs)
{
    // Moves the day's clock first, because planJob(), clamp() and addQuery() work from m_now.
    m_now = now;
    Plan p = planJob(takeBook(jobs), State::Unallocated, false);
    // Replaces the planned times: the job is booked this moment and ready within 45 minutes.
    p.booked = now;
    p.ready = clamp(now.addSecs(60LL * m_random.between(0, 45)));
    for (Stop &s : p.stops)
        s.stopid = takeStopId(jobs);
    QList<ListRecord> active, done;
    keepJob(p, lists, jobs, active, done);
    // There is exactly one record in active: the plan starts unallocated, and assignDriver()
    // doesn't change that, so keepJob() can't have put it in done.
    lists.putJob(QStringLiteral("joblist"), active.first());
    return p.book;
}

}
