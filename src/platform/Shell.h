#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The desktop: opening files and addresses, temporary names, special folders.
namespace platform::Shell {

enum class Folder { Temp, AppData, CommonAppData, Documents, Desktop, Program };

// Opens with the desktop's default program, through the opener program
// ("xdg-open" unless set), without holding up the console. done learns
// whether a program took the file: the opener ended well, or it is still
// running once its patience is over (some openers wait for the program they
// started to close). A replaced opener answers at once.
using OpenDone = std::function<void(bool opened)>;
void openUrl(const QUrl &url, OpenDone done = {});
void openFile(const QString &path, OpenDone done = {});
// Opens a file the console has just saved for the despatcher (an export,
// an attachment). In the private folder a program shows it as a working
// copy; a file no program opened is moved to the documents folder, as is
// every file of a fallback folder before it is opened. The despatcher is told
// where a file no program opened was saved, and where a file is, and why,
// whenever it could not go to the documents folder.
void openSaved(const QString &path);
// Copies every file openSaved gave a program whose opener has not answered
// yet to the documents folder, the working copy left for the program: the
// console ending before it could learn whether the file opened loses none.
// Runs by itself as the application ends.
void keepAwaitingFiles();
// Tells the despatcher, once a run and as soon as the event loop turns,
// when the private folder was refused: why, and where the files go instead.
void tellRefusedFolder();

// The program given the file or address as its one argument.
void setOpenerProgram(const QString &program);
// Tests replace the opener so that nothing is launched; its answer is
// whether the file opened. nullptr goes back to the opener program.
void setOpener(std::function<bool(const QUrl &)> opener);

// Runs one of the desktop's helper programs (the opener, xdg-email) with
// nothing of it on the console's terminal. done gets its exit code when it
// ends, 0 when it is still running after the patience, or -1 when it could
// not start or crashed. A helper still running when the console ends is left
// running: it may be the program showing the file.
void runHelper(const QString &program, const QStringList &arguments, std::function<void(int exitCode)> done);
// How long a helper may run before it counts as having done its part.
void setHelperPatience(int ms);
// Helpers started that have not ended yet (nor failed to start): tests wait
// for them to see what an ending said, or that it said nothing.
int helpersRunning();
// Back to the opener program and patience of a fresh start, the refused
// folder not yet told; answers still due from helpers started before are
// dropped.
void reset();

// A new empty file in the temporary folder, for this user alone; empty when
// none could be made.
QString tempFileName(const QString &prefix, const QString &extension);
// The same, named as the despatcher will see it: "Allocated Work.xlsx", or
// "Allocated Work (2).xlsx" beside one.
QString savedFileName(const QString &name);
// The temporary folder is the user's private one (PrivateFolder.h).
QString folder(Folder which);
void beep();

}
