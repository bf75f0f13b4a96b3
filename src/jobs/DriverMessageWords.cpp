/*
 * Puts a text to a driver into the phrases of an unanswered send; the Message field keeps the text
 * as given, while the full sentence quotes it trimmed.
 */
#include "jobs/DriverMessageWords.h"

#include "jobs/TDriverListHandler.h"

UnansweredSend::Send MessageWords(int drno, const QString &text, const QString &kind)
{
    const QString driver = GetDriverDisplayNumber(drno).trimmed();
    return {.fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("Message"), text}},
            .what = QStringLiteral("the %1 to driver %2").arg(kind, driver),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Send"),
            .inFull = QStringLiteral("the %1 \"%2\" to driver %3").arg(kind, text.trimmed(), driver)};
}
