/*
 * Chooses which stops go to the address check and turns the server's pay reply into text.
 * UncertainStops and MainStop both build their entries through stopOf and then add the postcode,
 * each from a different source. ReadDriverPay and PayText form the other half, going from a reply
 * node to cents and from cents to a display string. Nothing here sends requests or holds state.
 */
#include "manifests/ManifestOptimiseRules.h"

#include "jobs/TListJob.h"
#include "link/XMLValues.h"
#include "manifests/ManifestRecords.h"

#include <cstdlib>

namespace {

constexpr int CertainConfidence = 80; // above this a position is not checked

// Leaves the postcode empty for the caller to fill. The index must lie within the job's stops, as
// it is not checked here.
AddressCheckStop stopOf(const TListJob &job, size_t index)
{
    const TListJobStop &s = job.stops[index];
    AddressCheckStop a;
    a.book = job.book;
    a.bday = job.bday;
    // A driver number counts only together with a valid time_a; otherwise the stop goes out as
    // unallocated.
    a.driver = job.drno > 0 && job.time_a.isValid() ? job.drno : 0;
    a.servarea = job.servarea;
    a.stopno = int(index);
    a.stopid = s.stopid;
    a.address1 = s.name;
    a.address2 = s.addr;
    a.address3 = s.addr2;
    a.suburb = s.sub;
    return a;
}

}

std::vector<AddressCheckStop> UncertainStops(const std::vector<TListJob> &jobs,
                                             QString (*postcodeOf)(int company, int subno))
{
    std::vector<AddressCheckStop> out;
    for (const TListJob &j : jobs) {
        if (j.stops.size() < 2)
            continue;
        for (size_t i = 0; i < j.stops.size(); ++i) {
            // The limit itself is still uncertain: a confidence of 80 is sent, 81 is skipped.
            if (j.stops[i].geocode_confidence > CertainConfidence)
                continue;
            AddressCheckStop a = stopOf(j, i);
            a.postcode = postcodeOf ? postcodeOf(j.company, j.stops[i].subno) : QString();
            out.push_back(std::move(a));
        }
    }
    return out;
}

std::optional<AddressCheckStop> MainStop(const TListJob &job)
{
    if (job.stops.size() < 2)
        return std::nullopt;
    const size_t index = IsPickupOnly(job) ? 0 : 1;
    AddressCheckStop a = stopOf(job, index);
    a.postcode = QString::number(job.stops[index].pcode);
    return a;
}

std::optional<int> ReadDriverPay(const pugi::xml_node &reply, int book, int bday)
{
    // Accepts both reply shapes: a driverpay node is stepped into, while another node is taken as
    // the job element itself.
    const pugi::xml_node e = XMLNameIs(reply, u"driverpay") ? XMLFirstElement(reply) : reply;
    if (!e || XMLGetNodeInteger(e, u"book") != book || XMLGetNodeInteger(e, u"bday") != bday)
        return std::nullopt;
    return XMLGetNodeInteger(e, u"pay");
}

QString PayText(int cents)
{
    // Works on the absolute value and puts the sign back afterwards, because -50 / 100 is 0 and
    // would lose the minus. So 1205 gives 12.05 and -50 gives -0.50.
    const QString text = QStringLiteral("%1.%2").arg(std::abs(cents) / 100).arg(std::abs(cents) % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('-') + text : text;
}
