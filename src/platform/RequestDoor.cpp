/*
 * Decides at the last moment whether a request may be written. PassRequestDoor gets a passage from
 * the installed door or a fallback, WirePass parks it in a global while the sender writes, and
 * TakeWirePass removes it from there and turns its state into permission or a reason for refusal.
 * The sender must therefore keep the passage alive at least as long as its WirePass. The door and
 * both watches are shared by the whole process.
 */
#include "platform/RequestDoor.h"

#include <utility>

namespace platform {

namespace {

RequestDoorway &Door()
{
    // Built on first call, so a file that fills the door while it loads finds it ready whatever
    // the loading order.
    static RequestDoorway door;
    return door;
}

std::function<void(const QString &, const QString &)> &Watch()
{
    static std::function<void(const QString &, const QString &)> watch;
    return watch;
}

WordlessWatch &Wordless()
{
    static WordlessWatch watch;
    return watch;
}

// The pass of the request its sender is about to write; null once the wire took it.
const RequestPassage *g_atTheWire = nullptr;
int g_readsByHand = 0;

// Without the request layer's door: what reads passes, what changes is refused.
class DoorlessPassage final : public RequestPassage {
public:
    explicit DoorlessPassage(bool reads) : m_reads(reads) {}
    QString refusal() const override
    {
        return m_reads ? QString()
                       : QStringLiteral("It was not sent: whatever the console sends is first put on file, to be kept "
                                        "until its answer comes, and nothing here keeps that file.");
    }
    bool held() const override { return false; }
    bool onFile() const override { return m_reads; }
    void answered(bool) override {}

private:
    bool m_reads;
};

}

RequestPassage::~RequestPassage() = default;

void SetRequestDoor(RequestDoorway door)
{
    Door() = std::move(door);
}

std::unique_ptr<RequestPassage> PassRequestDoor(const Request &request)
{
    // An empty door and a door that returns null both end at the fallback below, which keeps the
    // result non-null.
    if (Door())
        if (std::unique_ptr<RequestPassage> passage = Door()(request))
            return passage;
    return std::make_unique<DoorlessPassage>(request.reads);
}

WirePass::WirePass(const RequestPassage &passage) : m_before(std::exchange(g_atTheWire, &passage)) {}

WirePass::~WirePass()
{
    // Puts back what stood before, so a send nested inside another leaves the outer pass in place.
    g_atTheWire = m_before;
}

ReadsByHand::ReadsByHand()
{
    ++g_readsByHand;
}

ReadsByHand::~ReadsByHand()
{
    --g_readsByHand;
}

QString TakeWirePass(const QString &text, std::function<bool(bool)> *waitMark)
{
    // Taking the pass clears it, so a second write under the same WirePass counts as having none.
    const RequestPassage *pass = std::exchange(g_atTheWire, nullptr);
    if (waitMark)
        *waitMark = pass ? pass->waitMark() : std::function<bool(bool)>();
    // Refused or held at the door: its sender writes nothing, and nothing goes.
    if (pass && !pass->refusal().isEmpty())
        return pass->refusal();
    if (pass && pass->held())
        return QStringLiteral("It was not sent again.");
    // Only the two reasons below reach the watch; a refusal or a hold has already returned.
    QString why;
    if (!pass && g_readsByHand == 0)
        why = QStringLiteral("It was not sent: it did not come through the console's record of what it sends.");
    else if (pass && !pass->onFile())
        why = QStringLiteral("It was not sent: what it changes is not on file, where it is kept until its answer comes.");
    if (!why.isEmpty() && Watch())
        Watch()(text, why);
    if (why.isEmpty() && pass && !pass->worded() && Wordless())
        Wordless()(text);
    return why;
}

void WatchUnrecordedChanges(std::function<void(const QString &request, const QString &why)> watch)
{
    Watch() = std::move(watch);
}

WordlessWatch WatchWordlessChanges(WordlessWatch watch)
{
    return std::exchange(Wordless(), std::move(watch));
}

void ReportRefusedChange(const QString &request, const QString &why)
{
    if (Watch())
        Watch()(request, why);
}

}
