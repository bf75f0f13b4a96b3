#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The one folder of the user's own that takes everything the console writes
// for a while: replies saved as files, pictures for its pages, exported
// workbooks. The system's temporary folder is shared by every user of the
// machine, who could read those files there or plant a link under a name the
// console is about to write; this folder is nobody else's. It lasts between
// runs, so that a workbook the console said it saved stays where it said.
namespace platform::PrivateFolder {

// The folder ("tmp" in the user's cache folder), made on first use with mode
// 0700. One that is a link, belongs to another user or cannot be made
// private is refused, and the console then keeps its files for this run in a
// fresh private folder of its own in the system's temporary folder.
QString path();
// Makes the folder in parent instead of the user's cache folder; an empty
// parent goes back to it. Tests give each run a place of its own.
void setPlace(const QString &parent);

// Writes a whole file without following a link: a fresh file beside path
// (mode 0600, made anew) is filled by write, which gets its name, and then
// renamed over path, replacing whatever had that name, a link included.
// Nothing is left when it fails: false, error says why, and path is as it
// was. Only for files in a folder of the user's own.
bool replaceFile(const QString &path, const std::function<bool(const QString &fresh)> &write,
                 QString *error = nullptr);
bool writeFile(const QString &path, const QByteArray &data, QString *error = nullptr);

// A new empty file in the folder for the caller alone (mode 0600, made
// anew): prefix, a unique part and the extension ("xlsx" or ".xlsx").
QString newFile(const QString &prefix, const QString &extension);

}
