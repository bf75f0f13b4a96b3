/*
 * Builds a driver object from its XML record, refreshes it from newer records, and derives the
 * descriptions, map queries, icons and colours used for him. Construction walks the attributes
 * once into a fixed table, reads the fields from that, then walks the child elements for the
 * longer texts. A newer record, built as an object of its own, goes in through TakeRecord, which
 * carries the live state over; Assign copies a chosen subset instead. The descriptions rely on
 * drJobs, which CountCompleteJobs recounts from dlHandler, so a recount must come before them when
 * jobs have changed.
 */
#include "jobs/TdriverDetails.h"

#include "jobs/FieldText.h"
#include "jobs/ListRefData.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace {

// A driver file record's fields, found in one walk over its attributes: a
// search per field would walk the record's fifty-odd attributes fifty times.
// As the readers do, a name matches without regard to case and the first
// attribute of a name counts.
class RecordFields {
public:
    // Count must stay last: it gives the size of the value table and is what the name table's
    // length is checked against.
    enum Field {
        Abn, Acn, Affiliation, BFax, Bisph, BName, BpCode, Company, Despno, DOB, DrBase, DrRate, Email,
        Equip, FName, Fin, Gvm, IsDg, Lic, LicExp, Make, Mob, MobId, Mobile, Model, MRadio, Number, PCode, Phone,
        RegExp, Rego, SMob, SName, SRadio, Sta, Tare, Tfn, Tonne, TRego, VehCom, Vehicle, Volume, Year, Count
    };

    explicit RecordFields(const pugi::xml_node &r)
    {
        // Room for names of up to 24 characters, well above the longest in the table,
        // dr_affiliation with 14. A longer field name would need a larger buffer, or its attribute
        // would be skipped.
        char folded[24];
        for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            size_t n = 0;
            // Folds ASCII letters only, by hand, so the result doesn't depend on the locale and
            // needs no allocation. "DR_Number" becomes "dr_number".
            for (; name[n] && n < sizeof folded; ++n)
                folded[n] = name[n] >= 'A' && name[n] <= 'Z' ? char(name[n] - 'A' + 'a') : name[n];
            if (name[n])
                continue; // longer than any field's name
            const std::string_view key(folded, n);
            // A binary search, which is why the name table has to be sorted; it yields the first
            // name not below the key, so equality must still be tested.
            const auto it = std::lower_bound(std::begin(kNames), std::end(kNames), key,
                                             [](const Name &e, std::string_view k) { return e.name < k; });
            // An empty slot is the sign that the name hasn't been met yet, which makes the first
            // of duplicate attributes win. The pointer leads into the XML document, so this object
            // must not be used after the document is changed or freed.
            if (it != std::end(kNames) && it->name == key && !m_values[it->field])
                m_values[it->field] = a.value();
        }
    }

    // The trimmed text, as XMLGetNodeString reads it.
    QString text(Field f) const
    {
        if (!m_values[f])
            return {};
        QByteArrayView bytes(m_values[f]);
        // The cast to unsigned matters: where char is signed, UTF-8 bytes of 0x80 and above would
        // be negative and be cut off as if they were blanks. Control characters up to 0x20 are
        // trimmed along with spaces.
        while (!bytes.isEmpty() && static_cast<unsigned char>(bytes.front()) <= 0x20)
            bytes = bytes.sliced(1);
        while (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) <= 0x20)
            bytes.chop(1);
        return QString::fromUtf8(bytes);
    }
    QString field(Field f, int length) const { return FieldText(text(f), length); }
    // A missing attribute gives 0, as it does in number, and an invalid date in zelDate, so
    // callers can't tell a missing number from a zero one.
    int integer(Field f) const { return m_values[f] ? XMLTextToInteger(text(f)) : 0; }
    QDate zelDate(Field f) const { return m_values[f] ? XMLTextToZELDate(text(f)) : QDate(); }
    double number(Field f) const { return m_values[f] ? XMLTextToDouble(text(f)) : 0; }

    struct Name {
        std::string_view name;
        Field field;
    };
    // Sorted by name.
    static constexpr Name kNames[] = {
        {"dr_abn", Abn}, {"dr_acn", Acn}, {"dr_affiliation", Affiliation}, {"dr_bfax", BFax},
        {"dr_bisph", Bisph}, {"dr_bname", BName}, {"dr_bpcode", BpCode}, {"dr_company", Company},
        {"dr_d_fin", Fin}, {"dr_d_sta", Sta}, {"dr_despno", Despno}, {"dr_dob", DOB}, {"dr_drbase", DrBase},
        {"dr_drrate", DrRate}, {"dr_email", Email}, {"dr_equip", Equip}, {"dr_fname", FName}, {"dr_gvm", Gvm},
        {"dr_isdg", IsDg}, {"dr_lic", Lic}, {"dr_licexp", LicExp}, {"dr_make", Make}, {"dr_mob", Mob},
        {"dr_mobid", MobId}, {"dr_mobile", Mobile}, {"dr_model", Model}, {"dr_mradio", MRadio},
        {"dr_number", Number}, {"dr_pcode", PCode}, {"dr_phone", Phone}, {"dr_regexp", RegExp}, {"dr_rego", Rego},
        {"dr_smob", SMob}, {"dr_sname", SName}, {"dr_sradio", SRadio}, {"dr_tare", Tare}, {"dr_tfn", Tfn},
        {"dr_tonne", Tonne}, {"dr_trego", TRego}, {"dr_vehcom", VehCom}, {"dr_vehicle", Vehicle},
        {"dr_volume", Volume}, {"dr_year", Year},
    };

private:
    // Indexed by Field; null means the record lacks that attribute, while an attribute present but
    // empty points to an empty string.
    std::array<const char *, Count> m_values{};
};

// A new field needs both an enum entry and a table row, and the row must go in its sorted place;
// these two checks stop the build otherwise. They don't notice a row that names the wrong Field.
static_assert(std::size(RecordFields::kNames) == RecordFields::Count);
static_assert(std::is_sorted(std::begin(RecordFields::kNames), std::end(RecordFields::kNames),
                             [](const auto &a, const auto &b) { return a.name < b.name; }));

// A map query: blanks, "&" and line breaks become "+".
QString plusSeparated(QString s)
{
    // Characters are replaced one for one and runs aren't merged, so "A & B" becomes "A+++B".
    for (QChar &c : s)
        if (c == QLatin1Char(' ') || c == QLatin1Char('&') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('+');
    return s;
}

}

int DisplayNumberValue(const QString &despno)
{
    // Demands a leading digit because toInt alone would accept a sign or leading blanks: "-5"
    // gives 0 here.
    if (despno.isEmpty() || !despno.at(0).isDigit())
        return 0;
    bool ok = false;
    const int n = despno.toInt(&ok);
    // The whole text must be a number that fits an int: "007" gives 7, "12A" gives 0.
    return ok ? n : 0;
}

TdriverDetails::TdriverDetails(const pugi::xml_node &r)
{
    using F = RecordFields;
    const RecordFields f(r);
    // The same attribute is kept twice, as text for showing and as an integer for lookups such as
    // the one in startedWork.
    drno = f.field(F::Number, 10);
    drNumber = f.integer(F::Number);
    despno = f.field(F::Despno, 5);
    // A driver without a despatch number goes by the start of his own: a blank despno with drno
    // "1234567" gives "12345". This has to come before despnono is worked out from it.
    if (despno.trimmed().isEmpty())
        despno = drno.left(5);
    despnono = DisplayNumberValue(despno);
    drcompany = f.field(F::Company, 4);
    drfname = f.field(F::FName, 50);
    drsname = f.field(F::SName, 50);
    drname = FieldText(drfname + QLatin1Char(' ') + drsname, 40);
    drstart = f.zelDate(F::Sta);
    drfinish = f.zelDate(F::Fin);
    drclass = f.field(F::Vehicle, 50);
    drmobile = f.field(F::Mobile, 20);
    drmob = f.field(F::Mob, 20);
    dremail = f.field(F::Email, 50);
    drphone = f.field(F::Phone, 20);
    drlic = f.field(F::Lic, 10);
    drlexpires = f.zelDate(F::LicExp);
    drDOB = f.zelDate(F::DOB);
    draffil = f.field(F::Affiliation, 10);
    drbname = f.field(F::BName, 50);
    drmake = f.field(F::Make, 20);
    drmodel = f.field(F::Model, 20);
    dryear = f.field(F::Year, 20);
    drrego = f.field(F::Rego, 10);
    drtrego = f.field(F::TRego, 10);
    drcomm = f.field(F::VehCom, 40);
    drequip = f.field(F::Equip, 20);
    drmobid = f.field(F::MobId, 20);
    // These take the full text with no length limit. dr_mob and dr_equip are thus each read twice,
    // once here and once for the limited drmob and drequip above.
    drBearers = f.text(F::MRadio);
    drAngles = f.text(F::SRadio);
    drLoadBinders = f.text(F::Mob);
    drTailGate = f.text(F::SMob);
    drPLTSp = f.text(F::Tonne);
    drDims = f.text(F::Equip);
    drregoExp = f.integer(F::RegExp);
    drbpcode = f.field(F::BpCode, 10);
    drpcode = f.field(F::PCode, 10);
    drbisph = f.field(F::Bisph, 20);
    drtfn = f.field(F::Tfn, 20);
    dracn = f.field(F::Acn, 20);
    drabn = f.field(F::Abn, 20);
    drbfax = f.field(F::BFax, 20);
    payBasis = f.text(F::DrBase);
    payQty = f.integer(F::DrRate);
    gvm = f.integer(F::Gvm);
    tare = f.integer(F::Tare);
    volume = f.number(F::Volume);
    isdg = f.integer(F::IsDg) == 1;

    // Read from the node directly, since this attribute isn't in the RecordFields table.
    drRosteredStartTime = XMLGetNodeShortTime(r, "dr_rosteredstart");

    // The longer texts are child elements, not attributes. If one of these names occurs more than
    // once, the last text-only element wins, the opposite of the attributes.
    for (const pugi::xml_node child : r.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Only elements holding nothing but text.
        if (child.find_child([](const pugi::xml_node &n) { return n.type() == pugi::node_element; }))
            continue;
        if (XMLNameIs(child, "dr_addr"))
            drAddress = XMLGetNodeText(child);
        else if (XMLNameIs(child, "dr_comments"))
            drComment = XMLGetNodeText(child);
        else if (XMLNameIs(child, "dr_baddr"))
            drbaddr = XMLGetNodeText(child);
    }
    // Set for each object built from a record. TakeRecord doesn't carry the old value over, so
    // taking such a record makes the driver available again.
    drAvailable = true;
}

// Replaces the driver's file data while keeping his live state: that state is first moved into the
// new record, then the whole record is moved back over this object. A member not listed here takes
// the record's value, so a new member holding live state needs its own keep line or each refresh
// will reset it. The record must be a different object from this one.
void TdriverDetails::TakeRecord(TdriverDetails &&record)
{
    const auto keep = [&](auto member) { record.*member = std::move(this->*member); };
    // The lists' state of him, his job counts and places, and the working
    // figures of the panels.
    keep(&TdriverDetails::drloggedon);
    keep(&TdriverDetails::drlocation);
    keep(&TdriverDetails::drUpdated);
    keep(&TdriverDetails::drBreak);
    keep(&TdriverDetails::drBreakStart);
    keep(&TdriverDetails::droverridecolour);
    keep(&TdriverDetails::drlat);
    keep(&TdriverDetails::drlong);
    keep(&TdriverDetails::drgpslocation);
    keep(&TdriverDetails::drgpsupdated);
    keep(&TdriverDetails::visible);
    keep(&TdriverDetails::drClearSub);
    keep(&TdriverDetails::drClearComp);
    keep(&TdriverDetails::drClearTime);
    keep(&TdriverDetails::drPay);
    keep(&TdriverDetails::drDocCount);
    keep(&TdriverDetails::drLastMessage);
    keep(&TdriverDetails::drLastMessageTime);
    keep(&TdriverDetails::drJobs);
    keep(&TdriverDetails::drCharge);
    keep(&TdriverDetails::drMulti);
    keep(&TdriverDetails::drPreAlloc);
    keep(&TdriverDetails::drfromsub);
    keep(&TdriverDetails::drtosub);
    keep(&TdriverDetails::drtostate);
    keep(&TdriverDetails::drFromSubAbbrev);
    keep(&TdriverDetails::drToSubAbbrev);
    keep(&TdriverDetails::drfromsubno);
    keep(&TdriverDetails::drtosubno);
    keep(&TdriverDetails::drfromsubcomp);
    keep(&TdriverDetails::drlatep);
    keep(&TdriverDetails::drlatedrop);
    keep(&TdriverDetails::drlateishp);
    keep(&TdriverDetails::drlateishdrop);
    keep(&TdriverDetails::drEarn);
    keep(&TdriverDetails::drWeeklyEarn);
    keep(&TdriverDetails::drAEarn);
    keep(&TdriverDetails::drTodayEarn);
    keep(&TdriverDetails::carrier);
    keep(&TdriverDetails::battery);
    keep(&TdriverDetails::device);
    keep(&TdriverDetails::drTempCount);
    keep(&TdriverDetails::drTempCount2);
    keep(&TdriverDetails::lastMapColour);
    // The plotted home position stays valid only while the address does. The comparison uses the
    // map query form, so going from "3/12 High St" to "5/12 High St" keeps the position, while a
    // new postcode drops it. It must run before the final move, while both addresses still exist.
    if (record.GetDriverAddress() == GetDriverAddress()) {
        keep(&TdriverDetails::homelat);
        keep(&TdriverDetails::homelong);
        keep(&TdriverDetails::plottedDot);
        keep(&TdriverDetails::addressError);
    }
    *this = std::move(record);
}

// Copies a selection, not the whole object: the address, comments, current location and job counts
// of this object stay as they were. Use plain assignment where a full copy is wanted.
void TdriverDetails::Assign(const TdriverDetails &d)
{
    drno = d.drno;
    drNumber = d.drNumber;
    despno = d.despno;
    despnono = d.despnono;
    drcompany = d.drcompany;
    drname = d.drname;
    drfname = d.drfname;
    drsname = d.drsname;
    drstart = d.drstart;
    drfinish = d.drfinish;
    drclass = d.drclass;
    drmobile = d.drmobile;
    drmob = d.drmob;
    dremail = d.dremail;
    drphone = d.drphone;
    drlic = d.drlic;
    drlexpires = d.drlexpires;
    drDOB = d.drDOB;
    draffil = d.draffil;
    drbname = d.drbname;
    drmake = d.drmake;
    drmodel = d.drmodel;
    dryear = d.dryear;
    drrego = d.drrego;
    drtrego = d.drtrego;
    drcomm = d.drcomm;
    drequip = d.drequip;
    drfromsub = d.drfromsub;
    drfromsubno = d.drfromsubno;
    drFromSubAbbrev = d.drFromSubAbbrev;
    drtosub = d.drtosub;
    drtosubno = d.drtosubno;
    drToSubAbbrev = d.drToSubAbbrev;
    drtostate = d.drtostate;
    drlatep = d.drlatep;
    drlatedrop = d.drlatedrop;
    drgpsupdated = d.drgpsupdated;
    drRosteredStartTime = d.drRosteredStartTime;
    droverridecolour = d.droverridecolour;
    drAvailable = d.drAvailable;
}

bool TdriverDetails::startedWork() const
{
    // The range check must come first, as drNumber is then used as an index into dlFirstAction.
    return IsDriverNumber(drNumber) && dlFirstAction[drNumber].isValid();
}

QString TdriverDetails::GetDriverDisplayNumber() const
{
    return despno.isEmpty() ? QString::number(drNumber) : despno;
}

QString TdriverDetails::GetIcon() const
{
    static const char *const icons[] = {"square", "semi", "onetonne", "blob", "hiace"};
    QString icon = QStringLiteral("standard");
    if (drclass.isEmpty())
        return icon;
    for (int c = 1; c <= 4; ++c) {
        for (int r = 1; r <= 5; ++r) {
            // The row r picks the icon: a match at r = 3 gives icons[2], "onetonne". The break
            // leaves just the inner loop, so if the class is listed under several values of c, the
            // match with the highest c counts.
            if (listref::VehicleType(r, c).compare(drclass, Qt::CaseInsensitive) == 0) {
                icon = QLatin1String(icons[r - 1]);
                break;
            }
        }
    }
    return icon;
}

QString TdriverDetails::GetIconColour() const
{
    QString colour = QStringLiteral("green");
    if (drclass.isEmpty())
        return colour;
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 4; ++c) {
            // The class must match exactly, case included. The outer loop carries on after a
            // match, so a class found in rows 2 and 4 gets the colour of row 4.
            if (listref::VehicleType(r, c) == drclass) {
                colour = listref::VehicleMapColour(r).toLower();
                break;
            }
        }
    }
    return colour;
}

int TdriverDetails::GetVacantColour(int defaultColour) const
{
    if (drclass.isEmpty())
        return defaultColour;
    // Here the first of the ten entries that matches decides, and a class without an entry falls
    // back to the caller's colour.
    for (int i = 1; i <= 10; ++i)
        if (listref::VehicleColourType(i).compare(drclass, Qt::CaseInsensitive) == 0)
            return listref::VehicleColour(i);
    return defaultColour;
}

QString TdriverDetails::GetDriverNoNameDescription() const
{
    return GetDriverNoNameDescription(drJobs + drMulti);
}

// jobs sets the count in front, but the clear time is judged on the driver's own counters too, so
// passing 0 for a driver with drJobs at 2 still leaves out "Cleared".
QString TdriverDetails::GetDriverNoNameDescription(int jobs) const
{
    QString s;
    if (!drlocation.isEmpty()) {
        const bool hasWork = jobs != 0 || drJobs != 0 || (jlHandler && jlHandler->DriverCounter(drNumber, 1) != 0)
                             || drMulti != 0;
        if (hasWork || !drClearTime.isValid())
            s = QStringLiteral("%1 at %2").arg(drlocation, ZELPrintDateTime(drUpdated));
        else
            s = QStringLiteral("%1 at %2 (Cleared %3)")
                    .arg(drlocation, ZELPrintDateTime(drUpdated), ZELPrintDateTime(drClearTime));
    }
    // The count is shown even when there is no location, as in "3 jobs  ". With no jobs, the
    // location text stands alone and may be empty.
    if (jobs >= 2)
        return QStringLiteral("%1 jobs  %2").arg(jobs).arg(s);
    if (jobs == 1)
        return QStringLiteral("1 job  ") + s;
    return s;
}

QString TdriverDetails::GetDriverDescription() const
{
    return GetDriverDescription(drJobs + drMulti);
}

QString TdriverDetails::GetDriverDescription(int jobs) const
{
    return QStringLiteral("  ") + despno + QLatin1Char(' ') + drname + QStringLiteral(" - ") +
           GetDriverNoNameDescription(jobs) + QLatin1Char(' ');
}

QString TdriverDetails::GetDriverAddressNoPostcode() const
{
    QString s = drAddress.trimmed();
    // Drops the unit so that the query starts at the street number: "3/12 High St" and "UNIT 4, 12
    // High St" both end as "12+High+St". The comma form is tried only when there is no slash, and
    // a unit with no comma after it is left in.
    if (const int slash = s.indexOf(QLatin1Char('/')); slash >= 0)
        s = s.mid(slash + 1).trimmed();
    else if (s.startsWith(QLatin1String("UNIT "), Qt::CaseInsensitive) && s.contains(QLatin1Char(',')))
        s = s.mid(s.indexOf(QLatin1Char(',')) + 1).trimmed();
    return plusSeparated(s);
}

QString TdriverDetails::GetDriverAddress() const
{
    QString s = GetDriverAddressNoPostcode();
    const QString pc = drpcode.trimmed();
    // The trimmed copy serves just to tell whether there is a postcode. The blank put before it
    // becomes a plus, so "12+High+St" with 3000 gives "12+High+St+3000".
    if (!pc.isEmpty())
        s += plusSeparated(QLatin1Char(' ') + drpcode);
    return s;
}

void TdriverDetails::CountCompleteJobs(const TDriverJob *ignore)
{
    // Cleared before the handler is checked, so without a dlHandler the count is 0 and not a stale
    // figure. drMulti isn't touched.
    drJobs = 0;
    if (!dlHandler)
        return;
    for (const TDriverJob *e : dlHandler->DriverJobsOf(drNumber)) {
        // Lets a caller leave one entry out of the count. Entries are compared by pointer, so it
        // must be the very object held in the list; null leaves out nothing.
        if (e == ignore)
            continue;
        const TListJob *job = e->lj();
        // An entry may have no list job behind it, and such an entry isn't counted.
        if (job && JobCountsForDriver(*job))
            ++drJobs;
    }
}
