#pragma once

namespace platform {

// A press goes to what the hand aimed at, never to a button that a click
// brought under the pointer.
//
// A double click whose first click opens, closes or moves something (a row
// opening its details, a toolbar coming up beside its row, a panel or a
// window opening) would have its second click land on whatever came under
// the pointer meanwhile: a button the despatcher never saw. So, within the
// double-click interval of the press before, a press on a button (any
// QAbstractButton) or a label's link is not taken when that button came
// under the pointer since that press: it, or anything it stands in, was
// shown, moved or raised, or the press before, at this very point, landed
// on something else. When the press before was on what now holds the
// button (the rows of a grid under its row toolbar), the press, and the
// rest of its click, go there instead: a double click on a row stays one.
// Otherwise the click goes nowhere. A button that stood where it stands
// takes a double click's presses as Qt gives them.
//
// Installed once on the application, with the console; again changes nothing.
void InstallPressGuard();

}
