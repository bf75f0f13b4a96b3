#pragma once

class QDialog;

namespace platform {

// Runs dialog modally as QDialog::exec does, for a dialog whose showing
// itself waits on the server (a request in its show): closed while it was
// still being shown, it returns at once instead of starting a loop that
// nothing is left to end.
int RunModal(QDialog &dialog);

}
