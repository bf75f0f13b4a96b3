/*
 * Makes the two GPS history requests, a day's positions from the despatch server and a batch of
 * addresses from a web service, and hands each reply to the parsers in GpsHistoryRules.
 */
#include "drivers/GpsHistoryRequests.h"

#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "platform/HttpPost.h"
#include "platform/Registry.h"

namespace gpshistory {

std::optional<std::vector<TGPS>> ListPositions(int drno, const QDate &day, bool usa)
{
    DespatchCommand request(QStringLiteral("despatch"), "lochist", QStringLiteral("list"), 25);
    request.reads();
    request.number("drno", drno).number("date", JobDayFromDate(day));
    // Returning here keeps a failed exchange apart from a day without positions, which gives an
    // empty vector.
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadPositions(request.replyRoot(), usa);
}

QString AddressLookupUrl()
{
    return BrelvinKey().readString(QStringLiteral("AddressLookupURL"), QStringLiteral("http://127.0.0.1:8994")).trimmed();
}

std::optional<std::vector<std::optional<QString>>> LookupAddresses(const QList<QPair<QString, QString>> &form,
                                                                   int count)
{
    platform::HttpPost post(platform::HttpPost::serviceUrl(AddressLookupUrl(), QStringLiteral("bulk")));
    for (const auto &[name, value] : form)
        post.field(name, value);
    // A look-up: it changes nothing at the service.
    const platform::HttpReply reply = post.reads().send();
    if (!reply.ok)
        return std::nullopt;
    // The count must reach the highest field number in the form, since answers with a larger id
    // are dropped.
    return ReadLookupReply(reply.body, count);
}

}
