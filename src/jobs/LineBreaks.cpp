/*
 * Words the warning for an overlong break; "driver's " carries its own trailing space, so leaving
 * it out leaves no gap.
 */
#include "jobs/LineBreaks.h"

QString BreakOverrunText(int line, bool driver, int breakMinutes, int spanMinutes)
{
    return QStringLiteral("Line %1: the %2break of %3 mins is longer than the %4 mins worked. "
                          "Please shorten the break or correct the times.")
        .arg(line)
        .arg(driver ? QStringLiteral("driver's ") : QString())
        .arg(breakMinutes)
        .arg(spanMinutes);
}
