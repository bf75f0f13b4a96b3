#pragma once

#include <QString>

// Where a save dialog starts: in the folder the despatcher last saved to
// this run, else in his documents folder (his home while he has none), never
// in the folder the console runs in, where nobody would look for a file.
namespace platform::SaveFolder {

// What a save dialog is given to start from: suggested as it is when it is
// an absolute path, else the suggested name (or nothing) in the start folder.
QString startFor(const QString &suggested);
// Notes the folder of a file the despatcher chose to save to; an empty
// choice (a cancelled dialog) changes nothing.
void chosen(const QString &path);
// Forgets the folder last saved to.
void reset();

}
