/*
 * Keeps one process-wide reason for not sending, which each SendRefusal replaces while it lives
 * and then restores.
 */
#include "platform/SendRefusal.h"

#include "platform/StateReset.h"

#include <utility>

namespace platform {

namespace {

QString &StandingRefusal()
{
    static QString why;
    return why;
}

void ForgetStandingRefusal()
{
    StandingRefusal().clear();
}
const bool g_sendRefusalReset = addStateReset(StateLayer::Platform, &ForgetStandingRefusal);

}

// An empty reason would read as no refusal at all in standing(), so a general one replaces it.
SendRefusal::SendRefusal(const QString &why)
    : m_before(std::exchange(StandingRefusal(), why.isEmpty() ? QStringLiteral("It could not be put on file.") : why))
{
}

SendRefusal::~SendRefusal()
{
    StandingRefusal() = m_before;
}

QString SendRefusal::standing()
{
    return StandingRefusal();
}

}
