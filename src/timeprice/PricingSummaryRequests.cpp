/*
 * Sends the Pricing Summary's edits and fetches a booking's price. SendInstantPrice works from the
 * reply before it returns, whereas PostBookingPrice hands its result to a callback later. The two
 * Read functions interpret the replies apart from the sending, so they need only an XML node.
 */
#include "timeprice/PricingSummaryRequests.h"

#include "link/CommandAnswer.h"
#include "jobs/ShownPrice.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/DespatchCommand.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "timeprice/PricingSummaryRules.h"

namespace pricingsummary {

CommandAnswer SendInstantPrice(const PriceEdit &e)
{
    DespatchCommand request(QStringLiteral("despatch"), "instantprice", QStringLiteral("pelkoprice"), 25);
    // The whole edit is sent, including the values the user left alone, so it must start from the
    // job's current figures.
    request.number("book", e.book)
        .bdayInteger(e.bday)
        .number("puwt", e.puwt)
        .number("delwt", e.delwt)
        .number("pieces", e.pieces)
        .number("weight", e.weight)
        .attribute("start", XMLGetStringDateTimeYYYYMMDD(e.start))
        .attribute("finish", XMLGetStringDateTimeYYYYMMDD(e.finish))
        .number("qty", e.qty);
    // Said as the change of the job the grid's row shows, unless the window's own words are around it.
    return UnansweredSend::sendInOwnWords(
        {.fields = {{QStringLiteral("Job"), QString::number(e.book)}},
         .what = QStringLiteral("the change to job %1 in the Pricing Summary").arg(e.book),
         .happened = QStringLiteral("gone through")},
        [&] {
            CommandAnswer answer;
            // Here send tells only whether a reply came; whether the server refused is read from
            // the reply's root below.
            answer.answered = request.send(DCConvention::Sent);
            answer.saidAlready = request.saidAlready();
            if (!answer.answered)
                return answer;
            const std::optional<QString> refused = ReadInstantPriceReply(request.replyRoot());
            answer.accepted = !refused;
            answer.reason = refused.value_or(QString());
            return answer;
        });
}

bool PostBookingPrice(int book, int bday, std::function<void(std::optional<PriceParts>)> done)
{
    return PostJobStatus(book, DateFromJobDay(bday), [done = std::move(done)](const DespatchReply &reply) {
        // No reply and a reply without a usable booking both reach done as an empty value.
        done(reply.answered() ? ReadBookingPrice(reply.replyRoot()) : std::nullopt);
    });
}

std::optional<PriceParts> ReadBookingPrice(const pugi::xml_node &root)
{
    const pugi::xml_node booking = XMLFindChild(root, "booking");
    if (!booking || HasStatus(booking, u"FAILED"))
        return std::nullopt;
    // The values fill PriceParts by position, so their order must follow its members: charge, GST,
    // levy, levy GST.
    return PriceParts{XMLGetNodeCurrency(booking, "fee"), XMLGetNodeCurrency(booking, "gst"),
                      XMLGetNodeCurrency(booking, "levy"), XMLGetNodeCurrency(booking, "levygst")};
}

std::optional<QString> ReadInstantPriceReply(const pugi::xml_node &root)
{
    // The result is the refusal itself, so an empty one means the edit was accepted, and
    // SendInstantPrice negates it for accepted.
    const pugi::xml_node reply = XMLFirstElement(root);
    if (!reply || HasStatus(reply, u"FAILED"))
        return WithReason(QStringLiteral("Error updating job"), XMLGetNodeString(reply, "REASON"));
    return std::nullopt;
}

}
