/*
 * Sends a getcubic request with the customer code and rate and reads the conversion from the
 * reply; a failed send gives nothing, so callers can tell it from a figure.
 */
#include "jobedit/CubicRequest.h"

#include "link/DespatchCommand.h"
#include "link/XMLValues.h"

std::optional<double> RequestDefaultCubic(const QString &custcode, const QString &rate)
{
    DespatchCommand request(QStringLiteral("despatch"), "getcubic", QString(), 25);
    request.reads();
    request.text("custcode", custcode).text("abbrev", rate);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return XMLGetNodeDouble(request.replyFirst(), "cubic");
}
