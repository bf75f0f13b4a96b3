/*
 * Holds the development server's jobs, customers, rates and queries in memory and applies the
 * console's written bookings to them. Each job is an XML document of its own, keyed by number and
 * job day, and callers get nodes that point into it, so writing to such a node changes the job.
 * Handing out a booking therefore marks it as touched, and takeTouched passes those marks on.
 * clear or seed starts a day; a written job goes through applyWritten, which rebuilds its stops
 * and lines, keeps what the console did not send and ends by adding up the prices. Stop numbers
 * are traced to jobs through an index that is checked on use.
 */
#include "devserver/JobStore.h"

#include "devserver/DataDir.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QHash>

#include <cmath>
#include <tuple>

namespace devserver {

namespace {

// One row of the suburb table. The number is the key that stops carry as `subno`, and the zone
// becomes a new job's service area.
struct Suburb {
    int number;
    QString name;
    int postcode;
    int company;
    int zone;
};

// The site's suburbs and company codes, as the reference data holds them,
// read once from the seed folder.
struct SiteTables {
    QHash<int, Suburb> suburbs;
    QHash<QString, int> companies; // code in upper case -> company number
};

// The tables are built on the first call and do not change afterwards, so pointers into them stay
// valid. A file that cannot be loaded leaves its table empty: suburbs are then unknown and company
// codes give 0.
const SiteTables &siteTables()
{
    static const SiteTables tables = [] {
        SiteTables t;
        pugi::xml_document doc;
        const QByteArray suburbs = (DataDir() + QStringLiteral("/suburbs.xml")).toLocal8Bit();
        if (doc.load_file(suburbs.constData()))
            for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
                const int code = XMLGetNodeInteger(n, "code");
                // A code that appears twice keeps its last row.
                t.suburbs.insert(code, {code, XMLGetNodeString(n, "name"), XMLGetNodeInteger(n, "postcode"),
                                        XMLGetNodeInteger(n, "company"), XMLGetNodeInteger(n, "zone")});
            }
        const QByteArray companies = (DataDir() + QStringLiteral("/companies.xml")).toLocal8Bit();
        if (doc.load_file(companies.constData()))
            for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling())
                t.companies.insert(XMLGetNodeString(n, "code").trimmed().toUpper(), XMLGetNodeInteger(n, "id"));
        return t;
    }();
    return tables;
}

// Gives null for an unknown number, so callers must test the result.
const Suburb *suburb(int number)
{
    const auto &all = siteTables().suburbs;
    const auto it = all.constFind(number);
    return it == all.constEnd() ? nullptr : &*it;
}

// A customer's company is its company's code; a number stands for itself.
int companyNumber(const QString &code)
{
    // For example "1" gives 1 without a lookup, a code is looked up without regard to case, and a
    // code the table lacks gives 0.
    bool number = false;
    const int n = code.trimmed().toInt(&number);
    if (number)
        return n;
    return siteTables().companies.value(code.trimmed().toUpper(), 0);
}

// {D} is the day as ddmmyyyy, {Y} as yyyymmdd, {J} the job day integer.
const char *const SeedJobs = R"(
<booking book="1001" cust="ACME" name="Acme Pty Ltd" caller="Jo" vehicle="VAN" userno="PO-1001" ref1="R1001"
         sa="1" company="1" allocatedTo="0" btime="{Y}083000" reqtime="{Y}090000" optr="anna" pieces="1" weight="5">
  <puaddress subno="1" postcode="2048" suburb="KENFORD" stopid="5001">Acme Pty Ltd
1 George St</puaddress>
  <stopaddress subno="2" postcode="2100" suburb="MARLFORD" stopid="5002" pieces="1" weight="5">Beta House
3 Church St<service servno="0" number="1" code="STD" name="Standard" basis="F" units="1" dunits="1"
      schfee="2500" fee="2500" gst="250" pay="1500" dpay="1500" levy="50" levygst="5"/></stopaddress>
</booking>
<booking book="1002" cust="ACME" name="Acme Pty Ltd" caller="Sam" vehicle="TRUCK" userno="PO-1002" ref1="R1002"
         ref2="BAY 4" sa="1" company="1" allocatedTo="12" btime="{Y}071500" atime="{Y}073000" ptime="{Y}081000"
         arrivepu="{Y}080000" reqtime="{Y}080000" etatime="{Y}100000" optr="anna" allocby="bob" pieces="4"
         weight="60" volume="2" pickupbat="A" deliverybat="B" despnote="Ring on arrival" queriesExist="True">
  <puaddress subno="1" postcode="2048" suburb="KENFORD" stopid="5003" ptime="{Y}081000" arrive="{Y}080000"
             leave="{Y}081500">Acme Warehouse
10 Pitt St</puaddress>
  <stopaddress subno="2" postcode="2100" suburb="MARLFORD" stopid="5004" pieces="2" weight="40" ref1="D1"
               arrive="{Y}090000" leave="{Y}091000" stoptime="{Y}090500" signaturename="J SMITH"
               signatureid="77">Beta House
3 Church St<service servno="0" number="1" code="STD" name="Standard" basis="F" units="1" dunits="1"
      schfee="2500" fee="2500" gst="250" pay="1500" dpay="1500" levy="50" levygst="5"/><service servno="1"
      number="4" code="WT" name="Weight" basis="W" units="40" dunits="40" schfee="2000" fee="2000" gst="200"
      pay="1200" dpay="1200" levy="40" levygst="4"/><stoptime type="arrivestop" time="{Y}085800" lat="-33.815"
      lon="151.003"/></stopaddress>
  <stopaddress subno="3" postcode="2107" suburb="LANGWOOD" stopid="5005" pieces="2" weight="20">Gamma Pty
5 Devlin St<service servno="0" number="3" code="AD" name="Added drop" basis="F" units="1" dunits="1"
      schfee="900" fee="900" gst="90" pay="540" dpay="540" levy="18" levygst="1"/></stopaddress>
  <note code="GEN" name="anna" id="1" index="1" time="{Y}071600">Fragile, handle with care</note>
  <note code="DIM" name="anna" id="2" index="2" time="{Y}071700">2 x pallet 120x100x90
Instructions: Keep upright</note>
  <goodsdetail line="1" count="2" x="120" y="100" z="90" itemkg="20" description="Pallet"/>
  <asset code="TRK7" id="7" cat="TRUCK"/>
</booking>
<booking book="1003" cust="BETA" name="Beta Freight" caller="Kim" vehicle="VAN" ref1="R1003" sa="2"
         company="1" allocatedTo="15" btime="{Y}060000" atime="{Y}061000" ptime="{Y}070000" ctime="{Y}113000"
         reqtime="{Y}063000" optr="bob" allocby="bob" jobcosted="true" pieces="1" weight="10">
  <puaddress subno="3" postcode="2107" suburb="LANGWOOD" stopid="5006" ptime="{Y}070000">Beta Freight
7 Blaxland Rd</puaddress>
  <stopaddress subno="1" postcode="2048" suburb="KENFORD" stopid="5007" stoptime="{Y}113000">Client site
20 Bridge St<service servno="0" number="5" code="HR" name="Hourly" basis="T" units="270" dunits="270"
      schfee="27000" fee="27000" gst="2700" pay="16200" dpay="16200" levy="540" levygst="54" cstart="700"
      cfinish="1130" dstart="700" dfinish="1130" cbreak="0" dbreak="0" drno="15"/><service servno="1" number="6"
      code="WP" name="Waiting time" basis="T" units="30" dunits="30" schfee="1500" fee="1500" gst="150" pay="900"
      dpay="900" levy="30" levygst="3" preturn="5" creturn="10"/><stopaddinfo key="hourlyPay" seq="0"
      value="4000" kind="money"/></stopaddress>
</booking>
<booking book="1004" cust="ACME" name="Acme Pty Ltd" caller="Jo" vehicle="BIKE" ref1="R1004" flags="F" sa="1"
         company="1" allocatedTo="0" btime="{Y}090000" reqtime="{Y}093000" optr="anna" box="B" boxno="3"
         pieces="1" weight="1">
  <puaddress subno="4" postcode="2176" suburb="CLAREWOOD" stopid="5008">Depot
1 Hub Rd</puaddress>
  <stopaddress subno="1" postcode="2048" suburb="KENFORD" stopid="5009" pieces="1" weight="1">Delta Pty
9 King St<service servno="0" number="1" code="STD" name="Standard" basis="F" units="1" dunits="1"
      schfee="2000" fee="2000" gst="200" pay="1200" dpay="1200"/><service servno="1" number="7" code="FL"
      name="Fuel levy" basis="E" units="1" dunits="1" schfee="300" fee="300" gst="30" pay="0" dpay="0"/></stopaddress>
</booking>
)";

// `codes` in `rates` is a short form: expandRates replaces it with one `rate` element for each
// known code.
const char *const SeedCustomers = R"(
<customer cname="Acme Pty Ltd" clno="ACME" company="BRV" daddr0="Acme Warehouse" daddr1="10 Pitt St" dsub="KENFORD"
          dsubno="1" bphone="02 9876 5432" bcont="Jo" dphone="0412 345 678" dcont="Sam" bf="0" billto="ACME"
          bal0="1250.00" bal1="310.50" cbank="City Bank" cbranch="George St" crstat="">
  <references><ref value="PO-1001"/><ref value="PO-1002"/></references>
  <rates codes="STD EXP AD WT HR WP FL"/>
</customer>
<customer cname="Beta Freight" clno="BETA" company="BRV" daddr0="Beta Freight" daddr1="7 Blaxland Rd"
          dsub="LANGWOOD" dsubno="3" bphone="02 9123 4567" bcont="Kim" billto="BETA" crstat="4 No credit">
  <references/>
  <rates codes="STD HR WP"/>
</customer>
)";

// Entries that share an `id` are steps of one query, told apart by `subid`.
const char *const SeedQueries[] = {
    R"(<query id="1" subid="1" fromoptr="anna" tooptr="bookings" book="1002" bday="{J}" drno="12" ownno="PO-1002"
               mask="N" msg="Customer asks for an ETA" time="{D}1005" opened="{D}1000" raised="1" destination="2"/>)",
    R"(<query id="1" subid="2" fromoptr="bookings" tooptr="anna" book="1002" bday="{J}" drno="12" ownno="PO-1002"
               mask="N" msg="Told 10:30" time="{D}1010" opened="{D}1000" raised="1" destination="1" claimed="anna"/>)",
    R"(<query id="2" subid="1" fromoptr="Drv B15" tooptr="despatch" book="0" bday="{Y}" drno="15" msg="!REQLOGOFF!"
               time="{D}1130" opened="{D}1130" raised="3" destination="1"/>)",
};

// The marks are followed by a time in the seed texts: {D}1005 becomes a day-first time of 10:05
// and {Y}083000 a year-first time of 08:30:00.
QString expand(const char *text, const QDate &day)
{
    return QString::fromUtf8(text)
        .replace(QLatin1String("{D}"), XMLGetStringZELDateDDMMYYYY(day))
        .replace(QLatin1String("{Y}"), XMLGetStringZELDate(day))
        .replace(QLatin1String("{J}"), QString::number(JobDayFromDate(day)));
}

// Replaces whatever doc held. False means the text did not parse, and doc should then not be used.
bool parseInto(pugi::xml_document &doc, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return bool(doc.load_buffer(utf8.constData(), std::size_t(utf8.size())));
}

// An attribute that is missing in the source leaves the target's value alone, while one that is
// present but empty is copied. This is how a written booking can leave fields out without clearing
// them.
void copyAttribute(pugi::xml_node to, const char *toName, const pugi::xml_node &from, const char *fromName)
{
    if (XMLHasAttribute(from, fromName))
        XMLSetAttribute(to, toName, XMLGetNodeString(from, fromName));
}

void setOrRemove(pugi::xml_node node, const char *name, bool set, const QString &value)
{
    if (set)
        XMLSetAttribute(node, name, value);
    else if (pugi::xml_attribute a = XMLFindAttribute(node, name))
        node.remove_attribute(a);
}

// The written forms are read back into the year-first form the server answers with.
bool isSet(const QDateTime &t)
{
    // Day zero stands for no date, so a valid time on that day or earlier still counts as unset.
    return t.isValid() && t.date() > DayZero();
}

QString storedTime(const QDateTime &t)
{
    return isSet(t) ? ConvertDateTimeToYYYYMMDDHHMMSS(t) : QString();
}

void setText(pugi::xml_node node, const QString &text)
{
    node.append_child(pugi::node_pcdata).set_value(XMLFromQString(text).constData());
}

// A note kept on the booking, the oldest going once it holds as many as
// the site keeps.
pugi::xml_node keepNote(pugi::xml_node stored, const QString &code, const QString &writer, const QString &time,
                        const QString &text)
{
    int held = 0;
    for (pugi::xml_node n = XMLFindChild(stored, "note"); n; n = XMLNextSibling(n, "note"))
        ++held;
    if (held >= KeptNotes)
        stored.remove_child(XMLFindChild(stored, "note"));
    // New notes go at the end, which keeps them in order of age; the removal above depends on that
    // when it takes the first one.
    pugi::xml_node note = stored.append_child("note");
    XMLSetAttribute(note, "code", KeptText(code, KeptNoteCodeChars));
    XMLSetAttribute(note, "name", KeptText(writer, KeptNoteWriterChars));
    XMLSetAttribute(note, "time", time);
    setText(note, KeptText(text, KeptNoteChars));
    return note;
}

void removeChildren(pugi::xml_node node, const std::function<bool(const pugi::xml_node &)> &which)
{
    for (pugi::xml_node child = node.first_child(); child;) {
        // The next node is fetched first because removing a child destroys it along with its link
        // to the next.
        const pugi::xml_node next = child.next_sibling();
        if (which(child))
            node.remove_child(child);
        child = next;
    }
}

// Before `before`, or at the end when there is nothing to go before.
pugi::xml_node insertChild(pugi::xml_node parent, const char *name, const pugi::xml_node &before)
{
    return before ? parent.insert_child_before(name, before) : parent.append_child(name);
}

pugi::xml_node insertCopy(pugi::xml_node parent, const pugi::xml_node &copy, const pugi::xml_node &before)
{
    return before ? parent.insert_copy_before(copy, before) : parent.append_copy(copy);
}

void setSuburb(pugi::xml_node stop, int subno)
{
    // An unknown suburb number leaves the stop's name and postcode as they were.
    if (const Suburb *s = suburb(subno)) {
        XMLSetAttribute(stop, "suburb", s->name);
        XMLSetAttribute(stop, "postcode", XMLGetString(s->postcode));
    }
}

}

bool JobStore::isStop(const pugi::xml_node &n)
{
    // Bookings also hold notes, goods, assets and other children, so walks over the stops use this
    // test to pass them by.
    return XMLNameIs(n, "puaddress") || XMLNameIs(n, "stopaddress");
}

JobStore::JobStore()
{
    // The fields are code, name, basis, rate number and cents. price reads the basis: F and E
    // charge for each unit with at least one unit, W charges for each unit, and T charges the
    // cents for every 60 units.
    m_rates = {
        {QStringLiteral("STD"), QStringLiteral("Standard"), QLatin1Char('F'), 1, 2500},
        {QStringLiteral("EXP"), QStringLiteral("Express"), QLatin1Char('F'), 2, 4000},
        {QStringLiteral("AD"), QStringLiteral("Added drop"), QLatin1Char('F'), 3, 900},
        {QStringLiteral("WT"), QStringLiteral("Weight"), QLatin1Char('W'), 4, 50},
        {QStringLiteral("HR"), QStringLiteral("Hourly"), QLatin1Char('T'), 5, 6000},
        {QStringLiteral("WP"), QStringLiteral("Waiting time"), QLatin1Char('T'), 6, 3000},
        {QStringLiteral("FL"), QStringLiteral("Fuel levy"), QLatin1Char('E'), 7, 300},
    };
}

void JobStore::clear()
{
    m_jobs.clear();
    m_touched.clear();
    // The single jobs marked as touched are gone, so the next takeTouched reports that everything
    // changed instead.
    m_touchedAll = true;
    m_stopOwners.clear();
    m_customers.reset();
    m_extraTimes.clear();
    m_queries.clear();
    // Booked jobs start at 2001, clear of the seeded ones, which end at 1004. Rates are not reset,
    // so those added earlier stay.
    m_nextBook = 2001;
    m_nextStopId = 5001;
    m_day = QDate();
}

void JobStore::seed(const QDate &day)
{
    clear();
    m_day = day;
    const int jobDay = JobDayFromDate(day);

    pugi::xml_document jobs;
    // The seed text has several elements at its top level; the wrapper gives them one root to walk
    // from.
    parseInto(jobs, QStringLiteral("<jobs>") + expand(SeedJobs, day) + QStringLiteral("</jobs>"));
    for (pugi::xml_node b = jobs.document_element().first_child(); b; b = b.next_sibling()) {
        XMLSetAttribute(b, "bday", XMLGetStringZELDateDDMMYYYY(day));
        auto doc = std::make_unique<pugi::xml_document>();
        doc->append_copy(b);
        // Each job gets its own document, so replacing one leaves the nodes of the others valid.
        // The stops are not indexed here; bookingOfStop does that when first asked.
        m_jobs[{XMLGetNodeInteger(b, "book"), jobDay}] = std::move(doc);
        // The next stop id moves past the highest one seeded: 5009 leaves 5010.
        for (pugi::xml_node s = b.first_child(); s; s = s.next_sibling())
            m_nextStopId = std::max(m_nextStopId, XMLGetNodeInteger(s, "stopid") + 1);
    }
    const pugi::xml_node hourlyPickup = findStop(booking(1003, jobDay), 5006);
    const pugi::xml_node hourlyDrop = findStop(booking(1003, jobDay), 5007);
    // The times belong to the stops of job 1003, so they are set only when both stops are there.
    if (hourlyPickup && hourlyDrop) {
        setExtraTime(5006, QStringLiteral("startjob"), QDateTime(day, QTime(7, 0)));
        setExtraTime(5007, QStringLiteral("finishjob"), QDateTime(day, QTime(11, 30)));
        setExtraTime(5006, QStringLiteral("startjobdriver"), QDateTime(day, QTime(6, 45)));
    }

    parseInto(m_customers, QStringLiteral("<customers>") + QString::fromUtf8(SeedCustomers) + QStringLiteral("</customers>"));
    // The customers' rate codes are filled in from the rates held now.
    for (pugi::xml_node c = m_customers.document_element().first_child(); c; c = c.next_sibling())
        expandRates(c);

    for (const char *q : SeedQueries) {
        // The seed queries run over several lines; simplified puts each on one line with single
        // spaces, and that text is what the query list sends.
        const QString text = expand(q, day).simplified();
        pugi::xml_document doc;
        parseInto(doc, text);
        const pugi::xml_node e = doc.document_element();
        m_queries.append({XMLGetNodeInteger(e, "id"), XMLGetNodeInteger(e, "subid"), text});
    }
}

void JobStore::expandRates(pugi::xml_node c) const
{
    pugi::xml_node rates = XMLFindChild(c, "rates");
    const QStringList codes = XMLGetNodeString(rates, "codes").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The short form goes once it has been read, so only the full `rate` elements remain. A
    // customer without `rates` passes through unchanged.
    rates.remove_attribute("codes");
    for (const QString &code : codes) {
        // A code the store has no rate for is left out of the customer's list.
        const Rate *r = rate(code);
        if (!r)
            continue;
        pugi::xml_node el = rates.append_child("rate");
        XMLSetAttribute(el, "code", r->code);
        XMLSetAttribute(el, "desc", r->desc);
        XMLSetAttribute(el, "base", QString(r->basis));
        // Only STD names an added drop rate; the others carry an empty one.
        XMLSetAttribute(el, "addrop", r->code == QLatin1String("STD") ? QStringLiteral("AD") : QString());
        XMLSetAttribute(el, "rateno", XMLGetString(r->rateno));
        XMLSetAttribute(el, "cost", XMLGetString(r->cents));
        // An hourly cost is for 60 minutes: HR goes out as cost 6000 per 60, the others as cost
        // per 1.
        XMLSetAttribute(el, "per", XMLGetString(r->basis == QLatin1Char('T') ? 60 : 1));
        XMLSetAttribute(el, "prepaid", XMLGetString(false));
    }
}

void JobStore::addRate(const Rate &r)
{
    // A rate with the same code is replaced where it stands, whatever its case, so a code is held
    // once. Customers copy rate values when they are added, so a rate must be added before the
    // customers that should show it.
    for (Rate &held : m_rates) {
        if (held.code.compare(r.code, Qt::CaseInsensitive) == 0) {
            held = r;
            return;
        }
    }
    m_rates.append(r);
}

void JobStore::addCustomer(const QString &xml)
{
    pugi::xml_document doc;
    if (!parseInto(doc, xml))
        return;
    // After clear there is no root element yet, so the first customer added creates it.
    if (!m_customers.document_element())
        m_customers.append_child("customers");
    expandRates(m_customers.document_element().append_copy(doc.document_element()));
}

void JobStore::putBooking(int book, int jobDay, const QString &xml)
{
    auto doc = std::make_unique<pugi::xml_document>();
    if (!parseInto(*doc, xml))
        return;
    // Both counters move past the numbers in this booking, so later jobs and stops do not reuse
    // them: job 2005 makes the next one 2006.
    for (pugi::xml_node s = doc->document_element().first_child(); s; s = s.next_sibling())
        m_nextStopId = std::max(m_nextStopId, XMLGetNodeInteger(s, "stopid") + 1);
    m_nextBook = std::max(m_nextBook, book + 1);
    totalPrice(doc->document_element());
    indexStops({book, jobDay}, doc->document_element());
    m_touched.insert({book, jobDay});
    // This comes last because doc is empty once moved. A job already held under this key is
    // destroyed here, and nodes taken from it are no longer valid.
    m_jobs[{book, jobDay}] = std::move(doc);
}

void JobStore::totalPrice(pugi::xml_node booking)
{
    // The lines carry cents; the job's totals are dollars, as the details show them.
    qint64 cents[4] = {};
    const char *const names[4] = {"fee", "gst", "levy", "levygst"};
    bool priced = false;
    for (pugi::xml_node n = booking.first_child(); n; n = n.next_sibling())
        if (XMLNameIs(n, "stopaddress"))
            for (pugi::xml_node sv = XMLFindChild(n, "service"); sv; sv = XMLNextSibling(sv, "service")) {
                // Set by the mere presence of a line: a job whose lines all cost 0 shows 0.00,
                // while a job without lines keeps the totals it came with.
                priced = true;
                for (int i = 0; i < 4; ++i)
                    cents[i] += XMLGetNodeString(sv, names[i]).toLongLong();
            }
    if (!priced)
        return;
    // In the seeded job 1002 the fees 2500, 2000 and 900 add up to 5400 and are written as 54.00,
    // and the gst of 540 as 5.40. The cents are padded to two digits, so a levygst of 10 gives
    // 0.10.
    for (int i = 0; i < 4; ++i)
        XMLSetAttribute(booking, names[i], QStringLiteral("%1.%2").arg(cents[i] / 100).arg(std::abs(cents[i] % 100), 2, 10, QLatin1Char('0')));
}

void JobStore::addQuery(const QString &xml)
{
    pugi::xml_document doc;
    if (!parseInto(doc, xml))
        return;
    const pugi::xml_node e = doc.document_element();
    // The text is kept as it was given; the parsed element only supplies the two numbers.
    m_queries.append({XMLGetNodeInteger(e, "id"), XMLGetNodeInteger(e, "subid"), xml});
}

pugi::xml_node JobStore::booking(int book, int jobDay) const
{
    const auto it = m_jobs.find({book, jobDay});
    if (it == m_jobs.end())
        return {};
    // Reading counts as touching, because the returned node can be written to without the store
    // noticing.
    m_touched.insert(it->first);
    return it->second->document_element();
}

std::set<std::pair<int, int>> JobStore::takeTouched(bool *all)
{
    *all = std::exchange(m_touchedAll, false);
    // Both marks are handed over and reset together, so each change is reported once; a caller
    // that drops the result loses it.
    return std::exchange(m_touched, {});
}

void JobStore::indexStops(const Key &key, const pugi::xml_node &booking) const
{
    // Stops without a positive id are left out. An id already known now points to this booking,
    // and entries of stops that have gone are not removed, which is why bookingOfStop checks what
    // it finds.
    for (pugi::xml_node s = booking.first_child(); s; s = s.next_sibling())
        if (isStop(s))
            if (const int id = XMLGetNodeInteger(s, "stopid"); id > 0)
                m_stopOwners[id] = key;
}

QList<int> JobStore::jobNumbers(int jobDay) const
{
    QList<int> books;
    for (const auto &[key, doc] : m_jobs)
        if (key.second == jobDay)
            books.append(key.first);
    return books;
}

QList<int> JobStore::jobDays() const
{
    // The set drops repeated days and puts the rest in ascending order.
    std::set<int> days;
    for (const auto &[key, doc] : m_jobs)
        days.insert(key.second);
    return QList<int>(days.begin(), days.end());
}

pugi::xml_node JobStore::newStoredBooking(int book, int jobDay)
{
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_node b = doc->append_child("booking");
    XMLSetAttribute(b, "book", XMLGetString(book));
    XMLSetAttribute(b, "bday", XMLGetStringZELDate(jobDay));
    m_touched.insert({book, jobDay});
    // Moving the pointer does not move the document, so b still points into the stored job when it
    // is returned.
    m_jobs[{book, jobDay}] = std::move(doc);
    return b;
}

int JobStore::addBooking(const pugi::xml_node &written, int jobDay, const QString &operatorName, const QString &despnote)
{
    // The number is used up as soon as it is taken.
    const int book = m_nextBook++;
    pugi::xml_node stored = newStoredBooking(book, jobDay);
    const pugi::xml_node c = customer(XMLGetNodeString(written, "cust"));
    XMLSetAttribute(stored, "name", XMLGetNodeString(c, "cname"));
    XMLSetAttribute(stored, "optr", operatorName);
    XMLSetAttribute(stored, "company", XMLGetString(companyNumber(XMLGetNodeString(c, "company"))));
    if (!despnote.isEmpty())
        XMLSetAttribute(stored, "despnote", despnote);
    // The present time is only a default and must be set before applyWritten, which overwrites it
    // when the written booking has a booking time of its own.
    XMLSetAttribute(stored, "btime", ConvertDateTimeToYYYYMMDDHHMMSS(LocalNow()));
    applyWritten(stored, written);
    // The pickup suburb's zone gives the service area, as the seeded day's jobs have it.
    const Suburb *pickup = nullptr;
    // Stops are tried in order until one has a known suburb, so a later stop decides when the
    // pickup's suburb is unknown.
    for (pugi::xml_node n = stored.first_child(); n && !pickup; n = n.next_sibling())
        if (isStop(n))
            pickup = suburb(XMLGetNodeInteger(n, "subno"));
    // The zone is held between 1 and 10: 0 gives 1 and 14 gives 10. Without a known suburb the
    // area is 1.
    XMLSetAttribute(stored, "sa", XMLGetString(pickup ? std::clamp(pickup->zone, 1, 10) : 1));
    return book;
}

bool JobStore::replaceBooking(int book, int jobDay, const pugi::xml_node &written)
{
    pugi::xml_node stored = booking(book, jobDay);
    if (!stored)
        return false;
    // Fields the written booking leaves out keep their stored values, apart from the flags whose
    // absence means off.
    applyWritten(stored, written);
    return true;
}

bool JobStore::addNote(int book, int jobDay, const QString &code, const QString &optr, const QDateTime &created,
                       const QString &text)
{
    pugi::xml_node stored = booking(book, jobDay);
    if (!stored)
        return false;
    // The new number follows the highest index, not the count, and is found before keepNote drops
    // the oldest note. Notes 2 to 5 therefore give 6, and a number still in use is not given
    // again.
    int index = 0;
    for (pugi::xml_node n = XMLFindChild(stored, "note"); n; n = XMLNextSibling(n, "note"))
        index = std::max(index, XMLGetNodeInteger(n, "index"));
    // A note without a usable time gets the present one.
    pugi::xml_node note = keepNote(stored, code, optr, storedTime(isSet(created) ? created : LocalNow()), text);
    XMLSetAttribute(note, "id", XMLGetString(index + 1));
    XMLSetAttribute(note, "index", XMLGetString(index + 1));
    return true;
}

// Merges a written booking into a stored one: first the job's own fields, then the stops and their
// lines, then the totals and notes. written must not be the stored booking itself, because the
// stored stops are removed before the written ones are read.
void JobStore::applyWritten(pugi::xml_node stored, const pugi::xml_node &written)
{
    for (const char *name : {"cust", "ref1", "ref2", "userno", "volume", "caller", "reqtimereason"})
        copyAttribute(stored, name, written, name);
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "breaks" + QByteArray::number(i);
        copyAttribute(stored, name.constData(), written, name.constData());
    }
    copyAttribute(stored, "allocatedTo", written, "drno");
    const QDateTime booked = XMLGetZELNodeDateTime(written, "btime");
    // An unset booking time in the written job does not wipe the stored one.
    if (isSet(booked))
        XMLSetAttribute(stored, "btime", storedTime(booked));
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "brox" + QByteArray::number(i);
        // Unlike `btime`, one of these that is present but unset is stored as empty, which clears
        // it.
        if (XMLHasAttribute(written, name.constData()))
            XMLSetAttribute(stored, name.constData(), storedTime(XMLGetNodeDateTime(written, name.constData())));
    }
    // A changed ready time comes day first without seconds, else year first.
    const QString ready = XMLGetNodeString(written, "reqtime");
    // The length tells the forms apart: ddmmyyyyhhmm has 12 characters and the year-first form
    // with seconds has 14.
    if (!ready.isEmpty())
        XMLSetAttribute(stored, "reqtime", storedTime(ready.size() == 12 ? XMLTextToDateTime(ready) : XMLTextToZELDateTime(ready)));
    // For these two only the presence of the attribute counts: the stored value is fixed, and
    // leaving the attribute out removes it.
    setOrRemove(stored, "btype", XMLHasAttribute(written, "btype"), QStringLiteral("R"));
    setOrRemove(stored, "pickupisdrop", XMLHasAttribute(written, "pickupisdrop"), QStringLiteral("true"));

    // The old stops are copied aside before they are removed, since the loop below still needs
    // their ids, attributes and lines.
    pugi::xml_document oldStops;
    for (pugi::xml_node n = stored.first_child(); n; n = n.next_sibling())
        if (isStop(n))
            oldStops.append_copy(n);
    removeChildren(stored, isStop);
    // With the stops gone, this is the first of the other children. New stops are inserted before
    // it one after another, which keeps them in written order and ahead of the notes; when it is
    // null they are simply appended.
    const pugi::xml_node firstOther = stored.first_child();

    int index = 0;
    for (pugi::xml_node w = written.first_child(); w; w = w.next_sibling()) {
        if (!isStop(w))
            continue;
        // The position decides, not the element's name: the first written stop is the pickup.
        const bool pickup = index++ == 0;
        const int stopid = XMLGetNodeInteger(w, "stopid");
        pugi::xml_node old;
        // Only a positive id can match an old stop. Without a match the stop is treated as new,
        // whatever id was written.
        for (pugi::xml_node o = oldStops.first_child(); o && stopid > 0; o = o.next_sibling())
            if (XMLGetNodeInteger(o, "stopid") == stopid)
                old = o;

        pugi::xml_node s = old ? insertCopy(stored, old, firstOther)
                               : insertChild(stored, pickup ? "puaddress" : "stopaddress", firstOther);
        // A stop that moved to or from the first place keeps its data but must change its name to
        // fit.
        s.set_name(pickup ? "puaddress" : "stopaddress");
        // The address text and the lines are written afresh below. Other children, such as
        // recorded stop times and extra information, stay with the stop.
        removeChildren(s, [](const pugi::xml_node &c) {
            return c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata || XMLNameIs(c, "service");
        });
        if (!old)
            XMLSetAttribute(s, "stopid", XMLGetString(m_nextStopId++));
        const int subno = XMLGetNodeInteger(w, "subno");
        // The suburb's name and postcode are looked up again only for a new stop or a changed
        // number; otherwise the stored ones stay.
        if (!old || XMLGetNodeInteger(old, "subno") != subno)
            setSuburb(s, subno);
        for (const char *name : {"subno", "ref1", "ref2", "ownno", "pieces", "weight"})
            copyAttribute(s, name, w, name);
        setOrRemove(s, "dropispickup", XMLHasAttribute(w, "dropispickup"), QStringLiteral("true"));

        // The address text and then the lines go in front of the children that were kept, so this
        // node is the anchor for both.
        const pugi::xml_node firstKept = s.first_child();
        pugi::xml_node text = firstKept ? s.insert_child_before(pugi::node_pcdata, firstKept) : s.append_child(pugi::node_pcdata);
        text.set_value(XMLFromQString(XMLGetNodeText(w)).constData());
        int line = 0;
        for (pugi::xml_node ws = XMLFindChild(w, "service"); ws; ws = XMLNextSibling(ws, "service"), ++line) {
            pugi::xml_node sv = insertChild(s, "service", firstKept);
            const QString code = XMLGetNodeString(ws, "code");
            pugi::xml_node oldLine;
            // An old line matches only at the same position with the same code. It then hands on
            // its times, breaks, return minutes and levy, which are not read from the written
            // line; a line that moved or changed its code starts without them.
            for (pugi::xml_node o = XMLFindChild(old, "service"); o; o = XMLNextSibling(o, "service"))
                if (XMLGetNodeInteger(o, "servno") == line && XMLGetNodeString(o, "code").compare(code, Qt::CaseInsensitive) == 0)
                    oldLine = o;
            if (oldLine)
                for (const char *name : {"cstart", "cfinish", "dstart", "dfinish", "cbreak", "dbreak", "creturn",
                                         "preturn", "dreturn", "levy", "levygst"})
                    copyAttribute(sv, name, oldLine, name);
            XMLSetAttribute(sv, "servno", XMLGetString(line));
            const Rate *r = rate(code);
            // A code without a rate is still kept, with number 0 and an empty name and basis.
            XMLSetAttribute(sv, "number", XMLGetString(r ? r->rateno : 0));
            XMLSetAttribute(sv, "code", code);
            XMLSetAttribute(sv, "name", r ? r->desc : QString());
            XMLSetAttribute(sv, "basis", r ? QString(r->basis) : QString());
            for (const char *name : {"units", "dunits", "schfee", "fee", "gst", "dpay", "drno"})
                copyAttribute(sv, name, ws, name);
            // The written line's `dpay` fills both pay fields, so they agree after a save.
            copyAttribute(sv, "pay", ws, "dpay");
            // This has to follow the copying of the new fee, which relevy compares with the old
            // one.
            if (oldLine)
                relevy(sv, XMLGetNodeString(oldLine, "fee"));
        }
    }

    // The job's pieces and weight are those of its drops, when its drops
    // carry them (a job kept from before holds its own).
    int pieces = 0, weight = 0;
    bool counted = false;
    for (pugi::xml_node n = stored.first_child(); n; n = n.next_sibling())
        if (XMLNameIs(n, "stopaddress")) {
            pieces += XMLGetNodeInteger(n, "pieces");
            weight += XMLGetNodeInteger(n, "weight");
            counted = counted || XMLGetNodeInteger(n, "pieces") != 0 || XMLGetNodeInteger(n, "weight") != 0;
        }
    // Job 1002 has drops of 2 and 2 pieces weighing 40 and 20, which gives 4 pieces and weight 60.
    if (counted) {
        XMLSetAttribute(stored, "pieces", XMLGetString(pieces));
        XMLSetAttribute(stored, "weight", XMLGetString(weight));
    }

    // The totals are summed from the stored lines, so this must wait until all of them are
    // written.
    totalPrice(stored);

    // Written notes are added to those already held, not put in their place, and are stamped with
    // the present time.
    for (pugi::xml_node n = XMLFindChild(written, "note"); n; n = XMLNextSibling(n, "note"))
        keepNote(stored, XMLGetNodeString(n, "code"), XMLGetNodeString(n, "optr"),
                 ConvertDateTimeToYYYYMMDDHHMMSS(LocalNow()), XMLGetNodeString(n, "note"));
}

pugi::xml_node JobStore::findStop(const pugi::xml_node &booking, int stopid) const
{
    for (pugi::xml_node s = booking.first_child(); s; s = s.next_sibling())
        if (isStop(s) && XMLGetNodeInteger(s, "stopid") == stopid)
            return s;
    return {};
}

// Tries the index first and searches the jobs only when that fails. The job found is marked as
// touched, since its node can be written to. An unknown stop gives a null node.
pugi::xml_node JobStore::bookingOfStop(int stopid) const
{
    if (stopid <= 0)
        return {};
    if (const auto owner = m_stopOwners.find(stopid); owner != m_stopOwners.end()) {
        const auto it = m_jobs.find(owner->second);
        // The entry may be out of date, because a job can be replaced or lose the stop after it
        // was indexed. The stop must still be there for the entry to count.
        if (it != m_jobs.end() && findStop(it->second->document_element(), stopid)) {
            m_touched.insert(it->first);
            return it->second->document_element();
        }
    }
    // Not seen yet, or moved: look through every booking once and remember.
    for (const auto &[key, doc] : m_jobs) {
        // Each job passed on the way is indexed too, so later searches for its stops are short.
        // The search ends at the first match, and the jobs after it stay unindexed until they are
        // needed.
        indexStops(key, doc->document_element());
        if (findStop(doc->document_element(), stopid)) {
            m_touched.insert(key);
            return doc->document_element();
        }
    }
    return {};
}

pugi::xml_node JobStore::customer(const QString &clno) const
{
    // Numbers are compared without regard to case, and blanks around the one asked for are
    // ignored. The first match is returned, so a later customer with the same number is not
    // reached.
    for (pugi::xml_node c = m_customers.document_element().first_child(); c; c = c.next_sibling())
        if (XMLGetNodeString(c, "clno").compare(clno.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

const JobStore::Rate *JobStore::rate(const QString &code) const
{
    // The pointer leads into the rate list and may become invalid when a rate is added, so it
    // should be used at once and not kept. The rate in a Price is the same pointer.
    for (const Rate &r : m_rates)
        if (r.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

JobStore::Price JobStore::price(const QString &code, double units, int payPercent) const
{
    Price p;
    p.rate = rate(code);
    // An unknown code is reported by the null rate, which callers test before they use the name or
    // the basis.
    if (!p.rate)
        return p;
    switch (p.rate->basis.unicode()) {
    case 'F':
    case 'E':
        // Units of 0 or less count as one, so STD without units still costs 2500.
        p.fee = qint64(std::floor(p.rate->cents * (units > 0 ? units : 1)));
        break;
    case 'T':
        // Units are minutes here: 270 minutes of HR at 6000 an hour give 27000.
        p.fee = qint64(std::floor(p.rate->cents * units / 60));
        break;
    default:
        p.fee = qint64(std::floor(p.rate->cents * units));
        break;
    }
    // Whole-number division drops fractions of a cent: a fee of 125 gives gst 12 and, at 60
    // percent, pay 75.
    p.gst = p.fee / 10;
    p.pay = p.fee * payPercent / 100;
    std::tie(p.levy, p.levygst) = levyOf(p.rate->basis, p.fee);
    return p;
}

std::pair<qint64, qint64> JobStore::levyOf(QChar basis, qint64 fee)
{
    // Lines of basis E carry no levy.
    if (basis.toUpper() == QLatin1Char('E'))
        return {0, 0};
    // The levy is 2 percent of the fee and its gst a tenth of that, both rounded down: 2500 gives
    // 50 and 5, and 900 gives 18 and 1.
    const qint64 levy = fee * 2 / 100;
    return {levy, levy / 10};
}

void JobStore::relevy(pugi::xml_node line, const QString &feeBefore)
{
    const QString fee = XMLGetNodeString(line, "fee");
    // With an unchanged fee the levy carried over from the old line stands, even where it is not 2
    // percent or is missing. When the fee goes from 2500 to 4000, the levy becomes 80 and its gst
    // 8.
    if (fee == feeBefore)
        return;
    const QString basis = XMLGetNodeString(line, "basis");
    // A line without a basis gets a null character, which levyOf treats like an ordinary basis.
    const auto [levy, levygst] = levyOf(basis.isEmpty() ? QChar() : basis.front(), fee.toLongLong());
    XMLSetAttribute(line, "levy", QString::number(levy));
    XMLSetAttribute(line, "levygst", QString::number(levygst));
}

QDateTime JobStore::extraTime(int stopid, const QString &kind) const
{
    // Times are kept by stop id and lower-case kind, apart from the bookings, so saving a booking
    // does not touch them. A time that was never set comes back as an invalid QDateTime.
    const auto it = m_extraTimes.find({stopid, kind.toLower()});
    return it == m_extraTimes.end() ? QDateTime() : it->second;
}

void JobStore::setExtraTime(int stopid, const QString &kind, const QDateTime &time)
{
    // Saving an unset time removes the entry, so the map holds only real times.
    if (isSet(time))
        m_extraTimes[{stopid, kind.toLower()}] = time;
    else
        m_extraTimes.erase({stopid, kind.toLower()});
}

}
