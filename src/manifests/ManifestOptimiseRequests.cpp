/*
 * Builds and sends two server requests for manifest planning: an address check over a list of
 * stops, and a driver pay estimate for one job. Each call fills an XML element, sends it and
 * judges the first reply node before returning. Failures to send are shown in a dialog here, so
 * callers only look at the result. The reading and formatting of pay is left to ReadDriverPay and
 * PayText, and no state is kept between calls.
 */
#include "manifests/ManifestOptimiseRequests.h"

#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/LayoutOptions.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"

namespace {

// A request can be sent and still be turned down, so the reply itself is examined: no node at all,
// a command of ERROR or a STATUS of FAILED, in upper or lower case, all count as refusal.
bool replyRefused(const pugi::xml_node &reply)
{
    return !reply || XMLGetNodeString(reply, u"command").compare(u"ERROR", Qt::CaseInsensitive) == 0 ||
           XMLGetNodeString(reply, u"STATUS").compare(u"FAILED", Qt::CaseInsensitive) == 0;
}

}

namespace ManifestOptimiseRequests {

bool CheckAddresses(const std::vector<AddressCheckStop> &stops)
{
    DespatchCommand request(QStringLiteral("despatch"), "address", QStringLiteral("check"), -1);
    request.reads();
    request.optr("user");
    for (const AddressCheckStop &s : stops) {
        pugi::xml_node e = request.element().append_child("address");
        XMLSetAttribute(e, u"book", QString::number(s.book));
        XMLSetAttribute(e, u"bday", QString::number(s.bday));
        // Driver 0 means not allocated; the attribute is then omitted instead of being sent as 0.
        if (s.driver > 0)
            XMLSetAttribute(e, u"driver", QString::number(s.driver));
        XMLSetAttribute(e, u"servarea", QString::number(s.servarea));
        XMLSetAttribute(e, u"stopno", QString::number(s.stopno));
        XMLSetAttribute(e, u"stopid", QString::number(s.stopid));
        XMLSetAttribute(e, u"address1", s.address1);
        XMLSetAttribute(e, u"address2", s.address2);
        XMLSetAttribute(e, u"address3", s.address3);
        XMLSetAttribute(e, u"suburb", s.suburb);
        XMLSetAttribute(e, u"postcode", s.postcode);
    }
    if (!request.send(DCConvention::Sent) || replyRefused(request.replyFirst())) {
        platform::Dialogs::error(QStringLiteral("Failed to validate addresses"));
        return false;
    }
    return true;
}

QString EstimatePay(const TListJob &job)
{
    DespatchCommand request(QStringLiteral("despatch"), "driverpay", QString(), -1);
    request.reads();
    // The override driver is used only from 1 upwards; with 0 or less the estimate is asked for
    // driver 9999.
    request.attribute("driver", __global_overridepaydriver >= 1 ? QString::number(__global_overridepaydriver)
                                                                : QStringLiteral("9999"));
    pugi::xml_node e = request.element().append_child("job");
    XMLSetAttribute(e, u"book", QString::number(job.book));
    XMLSetAttribute(e, u"bday", QString::number(job.bday));
    const int book = job.book, bday = job.bday;
    if (!request.send(DCConvention::Sent)) {
        platform::Dialogs::error(QStringLiteral("Failed to calculate driver pay"));
        return {};
    }
    // A reply for another job gives an empty text without a dialog, unlike a failed send.
    const std::optional<int> cents = ReadDriverPay(request.replyFirst(), book, bday);
    return cents ? PayText(*cents) : QString();
}

}
