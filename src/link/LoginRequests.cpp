/*
 * Sends the login's two requests and sorts the answer to the first into an outcome. VerifyLogin
 * does not look at what send returns, because ReadLoginVerification asks the request itself
 * whether it was answered.
 */
#include "link/LoginRequests.h"

#include "link/DespatchCommand.h"
#include "link/XMLValues.h"

namespace {

constexpr int LoginTimeout = 25;

}

LoginVerification VerifyLogin(const QString &user, const QString &password)
{
    DespatchCommand request(QStringLiteral("zelpsecurity"), "verify", QString(), LoginTimeout);
    request.reads();
    request.text("user", user).text("password", password);
    request.send(DCConvention::Sent);
    return ReadLoginVerification(request);
}

LoginVerification ReadLoginVerification(const DespatchReply &reply)
{
    LoginVerification v;
    if (!reply.answered())
        return v;
    // The tests run from no answer, through an answer without a root, to one that is not a
    // success. The profile and session id are filled only past all three, so they stay empty for
    // every outcome but Accepted.
    if (!reply.replyRoot()) {
        v.outcome = LoginVerification::Unreadable;
        return v;
    }
    const pugi::xml_node answer = reply.reply();
    if (!IsSuccess(answer)) {
        v.outcome = LoginVerification::Refused;
        return v;
    }
    v.outcome = LoginVerification::Accepted;
    v.profile = XMLGetNodeString(answer, u"PROFILE");
    v.sessionId = XMLGetNodeString(answer, u"id");
    return v;
}

void SendLogon(const QString &user, const QString &ip)
{
    DespatchCommand request(QStringLiteral("despatch"), "logon", QString(), LoginTimeout);
    // The server notes who is on: told again, it holds nothing more.
    request.reads();
    request.text("username", user).text("ip", ip);
    request.send(DCConvention::Always);
}
