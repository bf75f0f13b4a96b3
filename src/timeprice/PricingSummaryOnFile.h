#pragma once

#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"
#include "timeprice/PricingSummaryRules.h"

#include <optional>

// A Pricing Summary edit left unanswered keeps the cell as typed, and the
// next start reads the job on the lists to say whether it holds it.
namespace pricingsummary {

inline constexpr char EditLookUpKind[] = "pricing-summary";

void EditOnFile(UnansweredSend::Send &words, const TListJob &job, const PriceEdit &edit, int column, const QString &typed);
std::optional<unanswered::Finding> LookUpEdit(const unanswered::Entry &entry, int listsLimitMs = 10000);
void RegisterEditLookUp();

}
