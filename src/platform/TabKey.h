#pragma once

// Tab in a text box moves on to the next field, as it does in a line: the
// console's text boxes hold a message, a note or a one-line value that goes
// to the server or a file, where a tab character is never wanted.
namespace platform {

// From now on every text box of the program moves on with Tab (Shift+Tab back).
void InstallTabLeavesTextBoxes();
void RemoveTabLeavesTextBoxes();

}
