/*
 * Turns a site key, compared without regard to case, into the form that edits a job's times, and
 * holds the one process-wide entry for the forms' handler, which a state reset empties.
 */
#include "timeprice/SetTimeChoice.h"

#include "platform/StateReset.h"

SetTimeForm ChooseSetTimeForm(const QString &site, const QString &companyCode, bool withReturn)
{
    const auto is = [](const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; };
    if (is(site, "orvel") || is(site, "pandro"))
        return SetTimeForm::Orvel;
    if (is(site, "vkr"))
        return SetTimeForm::VKR;
    if (is(site, "brox"))
        return SetTimeForm::Brox;
    if (is(site, "dwe"))
        return SetTimeForm::DWE;
    if (is(site, "sollen"))
        return SetTimeForm::Sollen;
    // On Tremvol only the one company is timed on the OGU form.
    if (is(site, "tremvol") && is(companyCode, "WQJ"))
        return SetTimeForm::OGU;
    if (is(site, "ogu"))
        return SetTimeForm::OGU;
    // Tremvol with any company but WQJ ends up here, as does an empty or unknown site key.
    return withReturn ? SetTimeForm::WithReturn : SetTimeForm::Generic;
}

SetTimeVariantEntry &setTimeVariantEntry()
{
    // Built on the first call, so static initialisers elsewhere can already use it.
    static SetTimeVariantEntry entry;
    return entry;
}

namespace {

void ResetTimePriceState()
{
    setTimeVariantEntry() = nullptr;
}

const bool timePriceStateRegistered = platform::addStateReset(platform::StateLayer::TimePrice, ResetTimePriceState);

}
