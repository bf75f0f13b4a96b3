#pragma once

// No price came for a change made on a job form or a time form (its price
// request got no answer): the job still shows its price from before the
// change. Said, and asked (No by default) before it is saved (or booked) at
// that price; true on Yes.
bool SaveAtPriceBeforeChange(bool booking = false);
