#include "jobs/TdriverDetails.h"

#include "jobs/FieldText.h"
#include "jobs/ListRefData.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <pugixml.hpp>

namespace {

QString str(const pugi::xml_node &r, const char *name, int n)
{
    return FieldText(XMLGetNodeString(r, name), n);
}

// A map query: blanks, "&" and line breaks become "+".
QString plusSeparated(QString s)
{
    for (QChar &c : s)
        if (c == QLatin1Char(' ') || c == QLatin1Char('&') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('+');
    return s;
}

}

int DisplayNumberValue(const QString &despno)
{
    if (despno.isEmpty() || !despno.at(0).isDigit())
        return 0;
    bool ok = false;
    const int n = despno.toInt(&ok);
    return ok ? n : 0;
}

TdriverDetails::TdriverDetails(const pugi::xml_node &r)
{
    drno = str(r, "dr_number", 10);
    drNumber = XMLGetNodeInteger(r, "dr_number");
    despno = str(r, "dr_despno", 5);
    if (despno.trimmed().isEmpty())
        despno = drno.left(5);
    despnono = DisplayNumberValue(despno);
    drcompany = str(r, "dr_company", 4);
    drfname = str(r, "dr_fname", 50);
    drsname = str(r, "dr_sname", 50);
    drname = FieldText(drfname + QLatin1Char(' ') + drsname, 40);
    drstart = XMLGetZELNodeDate(r, "dr_d_sta");
    drfinish = XMLGetZELNodeDate(r, "dr_d_fin");
    drclass = str(r, "dr_vehicle", 50);
    drmobile = str(r, "dr_mobile", 20);
    drmob = str(r, "dr_mob", 20);
    dremail = str(r, "dr_email", 50);
    drphone = str(r, "dr_phone", 20);
    drlic = str(r, "dr_lic", 10);
    drlexpires = XMLGetZELNodeDate(r, "dr_licexp");
    drDOB = XMLGetZELNodeDate(r, "dr_dob");
    draffil = str(r, "dr_affiliation", 10);
    drbname = str(r, "dr_bname", 50);
    drmake = str(r, "dr_make", 20);
    drmodel = str(r, "dr_model", 20);
    dryear = str(r, "dr_year", 20);
    drrego = str(r, "dr_rego", 10);
    drtrego = str(r, "dr_trego", 10);
    drcomm = str(r, "dr_vehcom", 40);
    drequip = str(r, "dr_equip", 20);
    drmobid = str(r, "dr_mobid", 20);
    drBearers = XMLGetNodeString(r, "dr_mradio");
    drAngles = XMLGetNodeString(r, "dr_sradio");
    drLoadBinders = XMLGetNodeString(r, "dr_mob");
    drTailGate = XMLGetNodeString(r, "dr_smob");
    drPLTSp = XMLGetNodeString(r, "dr_tonne");
    drDims = XMLGetNodeString(r, "dr_equip");
    drregoExp = XMLGetNodeInteger(r, "dr_regexp");
    drbpcode = str(r, "dr_bpcode", 10);
    drpcode = str(r, "dr_pcode", 10);
    drbisph = str(r, "dr_bisph", 20);
    drtfn = str(r, "dr_tfn", 20);
    dracn = str(r, "dr_acn", 20);
    drabn = str(r, "dr_abn", 20);
    drbfax = str(r, "dr_bfax", 20);
    payBasis = XMLGetNodeString(r, "dr_drbase");
    payQty = XMLGetNodeInteger(r, "dr_drrate");
    gvm = XMLGetNodeInteger(r, "dr_gvm");
    tare = XMLGetNodeInteger(r, "dr_tare");
    volume = XMLGetNodeDouble(r, "dr_volume");
    isdg = XMLGetNodeInteger(r, "dr_isdg") == 1;

    drRosteredStartTime = XMLGetNodeShortTime(r, "dr_rosteredstart");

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
    drAvailable = true;
}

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
    for (int i = 1; i <= 10; ++i)
        if (listref::VehicleColourType(i).compare(drclass, Qt::CaseInsensitive) == 0)
            return listref::VehicleColour(i);
    return defaultColour;
}

QString TdriverDetails::GetDriverNoNameDescription() const
{
    QString s;
    if (!drlocation.isEmpty()) {
        const bool hasWork = drJobs != 0 || (jlHandler && jlHandler->DriverCounter(drNumber, 1) != 0) || drMulti != 0;
        if (hasWork || !drClearTime.isValid())
            s = QStringLiteral("%1 at %2").arg(drlocation, ZELPrintDateTime(drUpdated));
        else
            s = QStringLiteral("%1 at %2 (Cleared %3)")
                    .arg(drlocation, ZELPrintDateTime(drUpdated), ZELPrintDateTime(drClearTime));
    }
    const int n = drJobs + drMulti;
    if (n >= 2)
        return QStringLiteral("%1 jobs  %2").arg(n).arg(s);
    if (n == 1)
        return QStringLiteral("1 job  ") + s;
    return s;
}

QString TdriverDetails::GetDriverDescription() const
{
    return QStringLiteral("  ") + despno + QLatin1Char(' ') + drname + QStringLiteral(" - ") +
           GetDriverNoNameDescription() + QLatin1Char(' ');
}

QString TdriverDetails::GetDriverAddressNoPostcode() const
{
    QString s = drAddress.trimmed();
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
    if (!pc.isEmpty())
        s += plusSeparated(QLatin1Char(' ') + drpcode);
    return s;
}

void TdriverDetails::CountCompleteJobs(const TDriverJob *ignore)
{
    drJobs = 0;
    if (!dlHandler)
        return;
    for (const TDriverJob *e : dlHandler->DriverJobsOf(drNumber)) {
        if (e == ignore)
            continue;
        const TListJob *job = e->lj();
        if (job && JobCountsForDriver(*job))
            ++drJobs;
    }
}
