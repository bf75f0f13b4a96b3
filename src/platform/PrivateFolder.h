#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The one folder of the user's own that takes everything the console writes
// for a while: replies saved as files, pictures for its pages, exported
// workbooks. The system's temporary folder is shared by every user of the
// machine, who could read those files there or plant a link under a name the
// console is about to write; this folder is nobody else's. It lasts between
// runs; what the console writes there is its own working files, gone a
// day later while they are still as it wrote them. A program's Save As
// offers the folder of the file it shows: what the despatcher saves there,
// or changes there, is his and stays.
namespace platform::PrivateFolder {

// The folder ("Corvane/tmp" in the user's cache folder), made on first use
// with mode 0700. Every folder on its way below the user's home (from the
// cache folder itself on, when that is not in the home) must be a folder,
// not a link, of the user's own, that nobody else may write in. The folder
// itself is then made 0700 and emptied of whatever the user did not make for
// himself (links, other users' files and folders, files others may write)
// and of the files the console wrote there more than a day before that are
// still as it wrote them: it keeps a record of each file it writes (its
// name, size and SHA-256) beside them. Folders it made there go likewise
// (newFolder). Anything else stays.
// Where that cannot be had, the console keeps its files for this run in a
// fresh private folder of its own in the system's temporary folder, removed
// when the console ends.
QString path();
// Makes the folder in parent instead of the user's cache folder; an empty
// parent goes back to it. Tests give each run a place of its own.
void setPlace(const QString &parent);
// Lets go of the folder: a fallback folder in the system's temporary folder
// is removed with all it holds but the files kept in it (keepSaved). Runs by
// itself when the application ends.
void release();

// Whether path names a file directly inside the folder.
bool holds(const QString &path);

// The folder as checked, a descriptor of the caller's own to close, for
// what works through it (DurableFolder); -1, with why, when the folder is
// refused.
int openHandle(QString *why = nullptr);

// When the folder in the cache was refused: which folder, why in words
// ("/home/ann/.cache is a link"), this run's fallback (empty when none
// could be made either) and the folder that files saved for the despatcher
// go to meanwhile (empty when they stay in the fallback). All empty while
// the folder is in use. Asking makes no folder: the documents folder is
// made when a file is saved there.
struct Refused {
    QString wanted;
    QString why;
    QString fallback;
    QString keptIn;
};
Refused refused();

// What became of a file the console saved for the despatcher and moved to
// where it lasts: where it is now and, when it could not go where it was to
// go, that folder and why in words (both empty when it went there).
struct Kept {
    QString path;
    QString wanted;
    QString why;
};

// Whether the folder is this run's fallback, which goes when the console
// ends.
bool isFallback();

// Moves a file of the folder to the user's documents folder (made when
// missing, reached along a way judged as the folder's is), under the name
// the despatcher gave it (newNamedFile's name, else its own), beside
// whatever is there, never over it ("name (2).xlsx"); a file that already
// holds the same is used as it is. Where that cannot be had, the file stays
// where it is, and a fallback's file stays behind when the rest of it goes.
// A file outside the folder stays as it is.
Kept moveToDocuments(const QString &path);
// The same, the file left where it is as well (a program may be about to
// show it).
Kept copyToDocuments(const QString &path);

// Makes a file of the folder a working copy that a program shows: read-only,
// so that the program asks where to save what is changed in it. Like every
// file the console wrote there, it goes when the folder is opened more than
// a day after it was written, unless it was changed since.
bool makeWorkingCopy(const QString &path);

// Writes a whole file without following a link: a fresh file beside path
// (mode 0600, made anew) is filled by write, which gets a name for it that
// leads through the folder as checked, and then renamed over path,
// replacing whatever had that name, a link included. Nothing is left when it
// fails: false, error says why, and path is as it was. Only for files in a
// folder of the user's own.
bool replaceFile(const QString &path, const std::function<bool(const QString &fresh)> &write,
                 QString *error = nullptr);
bool writeFile(const QString &path, const QByteArray &data, QString *error = nullptr);

// A file the despatcher chose to write himself (a save dialog's file, or a
// print into a file), made his alone before anything is written to it: made
// anew, empty, with mode 0600, or an existing file of his set to 0600, which
// a writer that opens it by name, or saves over it, then keeps. Its folder
// is then where the next file dialog starts. false, with why in words, when
// it cannot be had ("Permission denied"); made says whether it was made
// here, for the caller to take away again when its writing fails.
bool claimSavedFile(const QString &path, QString *error = nullptr, bool *made = nullptr);

// Reads back a whole file that the console wrote in a folder of the user's
// own, opened through that folder as checked: never through a link, and only
// a plain file of the user's own with no other name. false, with why,
// otherwise.
bool readFile(const QString &path, QByteArray *data, QString *error = nullptr);

// A new empty file in the folder for the caller alone (mode 0600, made
// anew): prefix, a unique part and the extension ("xlsx" or ".xlsx").
QString newFile(const QString &prefix, const QString &extension);
// The same, named as the despatcher will see it ("Allocated Work.xlsx"),
// numbered beside a file of that name ("Allocated Work (2).xlsx") and
// shortened to what a folder takes. In the documents folder it is named by
// what that folder holds, not by this one.
QString newNamedFile(const QString &name);

// A new folder in the folder for the caller alone (mode 0700, made anew):
// prefix and a unique part; empty, with why, when none could be made. Like
// the files the console writes, it is the console's: a day after anything
// in it last changed it goes, while all it holds is files named in writes,
// which the console's helper programs write there (a scanner's page).
// Holding anything else, it is the despatcher's and stays.
QString newFolder(const QString &prefix, const QStringList &writes, QString *error = nullptr);
// Removes a folder newFolder made, with all it holds, links not followed.
void removeFolder(const QString &path);

// The address by which a page shows a picture of the folder: the embedded
// browser reads it through readFile, never by its path. Any other file keeps
// its file address.
inline constexpr char PageScheme[] = "corvane-private";
QUrl pageUrl(const QString &path);

// What a folder or file record says, a link not followed: its type and
// permission bits (as st_mode), its owner and its number of names.
struct Found {
    unsigned mode = 0;
    unsigned uid = 0;
    unsigned links = 1;
};

enum class Trust { Own, Link, NotFolder, Foreign, OpenToOthers };
// A folder on the way to the private folder, or the folder itself, for user.
Trust JudgeFolder(const Found &folder, unsigned user);
// Whether an entry found in the private folder may stay there: a plain file
// with one name, or a folder, of user's own that nobody else may write.
bool MayStay(const Found &entry, unsigned user);

}
