#pragma once

#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include <optional>

// A manifest's allocation to a driver, or its deallocation, left unanswered
// is looked for at the next start: the manifest as the server now holds it
// says which driver it is allocated to.
inline constexpr char ManifestAllocationLookUpKind[] = "manifest-allocation";

// The allocation of manifest manno (the server's manid) to driver, and its
// deallocation from him, as sends are known and said: "the allocation of
// manifest 7 to driver 104"; typed, what the window showed for it.
UnansweredSend::Send ManifestAllocationWords(int manid, int manno, int driver, unanswered::Fields typed);
UnansweredSend::Send ManifestDeallocationWords(int manid, int manno, int driver, unanswered::Fields typed);

// Whether the server holds the manifest as the send would have left it;
// nothing when the server did not answer.
std::optional<unanswered::Finding> LookUpManifestAllocation(const unanswered::Entry &entry);
void RegisterManifestAllocationLookUp();
