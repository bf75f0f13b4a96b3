#pragma once

#include <QString>

class QWidget;

// Narrows a window wider than narrow to narrow, else widens it to wide, in
// visible steps (10 pixels, then 1), within the window's own minimum and
// maximum width.
void ToggleFormWidth(QWidget *window, int narrow, int wide);

// True when a file can be made and deleted in the program's own folder, so
// the program can replace itself.
bool CanWeUpdate();
// The same test for any folder.
bool CanWriteIn(const QString &folder);
