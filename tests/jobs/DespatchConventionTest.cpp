// The result conventions on success, refusal, an "ERROR" child, LOCKED and a
// lost or silent exchange, and what each does to DCError.
#include "DespatchFixture.h"

#include "link/TAsset.h"

#include <functional>

namespace {

using devserver::Reply;
using devserver::Request;

enum class Outcome { Success, Refused, Locked, ErrorChild, HangUp };

Reply replyFor(Outcome o, const Request &r)
{
    switch (o) {
    case Outcome::Success: return DespatchTest::statusReply(r, QStringLiteral("Success"));
    case Outcome::Refused: return DespatchTest::statusReply(r, QStringLiteral("FAILED"), QStringLiteral("Job is locked by Bob"));
    case Outcome::Locked: return DespatchTest::statusReply(r, QStringLiteral("locked"), QStringLiteral("Being edited"));
    case Outcome::ErrorChild: return DespatchTest::errorChild(r);
    case Outcome::HangUp: return Reply::hangUp();
    }
    return Reply::hangUp();
}

struct ConventionCase {
    const char *convention;
    std::function<bool()> command;
    // Results for Success, Refused, Locked, ErrorChild, HangUp.
    std::array<bool, 5> results;
    bool refusalSetsError;
};

class DespatchConventionTest : public DespatchTest {};

TEST_F(DespatchConventionTest, EachConventionOnEveryKindOfAnswer)
{
    const TListJob j = listJob();
    TAsset asset;
    asset.id = 3;
    // Success, Refused, Locked, ErrorChild, HangUp
    const std::vector<ConventionCase> cases = {
        {"standard", [&] { return DCPickup(j, 0); }, {true, false, false, false, false}, true},
        {"standard (driver state)", [&] { return DCSetDriverLogOn(12, true); }, {true, false, false, false, false}, true},
        {"sent", [&] { return DCSetVehicle(j, QStringLiteral("VAN")); }, {true, true, true, true, false}, false},
        // A lost exchange is a failure for the box, force-to-box and asset commands.
        {"refused only (box)", [&] { return DCPreAllocateBoxJob(20, j); }, {true, false, false, true, false}, false},
        {"refused only (force to box)", [&] { return DCSendJobToBox(j, 1); }, {true, false, false, true, false}, false},
        {"refused only (asset)", [&] { return DCAddAsset(j, asset); }, {true, false, false, true, false}, false},
        {"lock test (manifest)", [&] { return DCManifestDeAllocate(j); }, {true, true, false, true, true}, false},
        // Only the server saying the docket is free lets a docket be changed.
        {"lock test answered (docket)", [&] { return DCTestDocketLock(j); }, {true, true, false, false, false}, false},
        {"always", [&] { return DCUpdateLatLong(1, QString(), QString(), 0); }, {true, true, true, true, true}, false},
    };
    const std::array<Outcome, 5> outcomes = {Outcome::Success, Outcome::Refused, Outcome::Locked, Outcome::ErrorChild,
                                             Outcome::HangUp};
    for (const ConventionCase &c : cases) {
        for (size_t i = 0; i < outcomes.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << c.convention << ", outcome " << i);
            DCError = QStringLiteral("before");
            server.setFallbackHandler([&](const Request &r) { return replyFor(outcomes[i], r); });
            EXPECT_EQ(c.command(), c.results[i]);
            const bool setsError = c.refusalSetsError && (outcomes[i] == Outcome::Refused || outcomes[i] == Outcome::Locked);
            EXPECT_EQ(DCError, setsError ? (outcomes[i] == Outcome::Refused ? QStringLiteral("Job is locked by Bob")
                                                                            : QStringLiteral("Being edited"))
                                         : QStringLiteral("before"));
        }
    }
    // Only a change's missing answer is said, as one that may have gone
    // through, in what the command does, never in the request's own terms.
    for (const QString &said : dialogs().shownTexts()) {
        EXPECT_TRUE(said.startsWith(QLatin1String("No answer came in time, so the "))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("the request \""))) << said.toStdString();
    }
}

TEST_F(DespatchConventionTest, ASilentServerTimesOutAsFailureSaidAsMayHaveGoneThrough)
{
    DespatchCommand::setTimeoutSeconds(1);
    zelp.timeoutUnitMs = 100;
    server.setFallbackHandler([](const Request &) { return Reply::silence(); });
    DCError = QStringLiteral("kept");
    const TListJob j = listJob();
    EXPECT_FALSE(DCPickup(j, 0));
    EXPECT_FALSE(DCSendJobToBox(j, 1));
    EXPECT_FALSE(DCTestDocketLock(j));
    EXPECT_TRUE(DCManifestDeAllocate(j));
    EXPECT_EQ(DCError, QStringLiteral("kept"));
    // The changes' missing answers are said as may have gone through; the lock test reads.
    EXPECT_EQ(dialogs().shownTexts(),
              (QStringList{QStringLiteral("No answer came in time, so the pickup of job 1234 may have gone through.\rIt is not "
                                          "sent again unless you say so."),
                           QStringLiteral("No answer came in time, so the move of job 1234 into box 1 may have gone through.\rIt "
                                          "is not sent again unless you say so."),
                           QStringLiteral("No answer came in time, so the removal of job 1234 from its manifest may have gone "
                                          "through.\rIt is not sent again unless you say so.")}));
}

TEST_F(DespatchConventionTest, ARefusalWithoutAReasonEmptiesDCError)
{
    DCError = QStringLiteral("old");
    server.setFallbackHandler([](const Request &r) { return Reply::zel(QStringLiteral("<%1 STATUS=\"NO\"/>").arg(r.element)); });
    EXPECT_FALSE(DCFutile(listJob()));
    EXPECT_EQ(DCError, QString());
}

TEST_F(DespatchConventionTest, TheReplyIsReadUnderTheRequestsElementOnly)
{
    // A SUCCESS under another name does not answer a `docketlock` test.
    server.setFallbackHandler([](const Request &) { return Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>")); });
    EXPECT_FALSE(DCTestDocketLock(listJob()));
    server.setFallbackHandler([](const Request &) { return Reply::zel(QStringLiteral("<job STATUS=\"FAILED\"/>")); });
    TAsset asset;
    EXPECT_TRUE(DCAddAsset(listJob(), asset));
}

}
