#pragma once

#include <QString>

// Where a file dialog starts, to open or to save: in the folder of the file
// the despatcher last opened, or last saved there this run, else in his documents folder
// (his home while he has none), never in the folder the console runs in,
// where nobody would look for a file.
namespace platform::DialogFolder {

// What a file dialog is given to start from: suggested as it is when it is
// an absolute path, else the suggested name (or nothing) in the start folder.
QString startFor(const QString &suggested);
// Notes the folder of the file the despatcher chose to open in a dialog
// given suggested; an empty choice (a cancelled dialog) changes nothing, and
// so does a choice in a dialog given a full path, which keeps to a place of
// its own (an alert sound's picker starts at the sound).
void chosen(const QString &suggested, const QString &path);
// Notes the folder that took a file the despatcher saved: a folder that
// refused one is not where he will look for it.
void tookFile(const QString &path);
// Forgets the folder last chosen in.
void reset();

}
