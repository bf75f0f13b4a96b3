#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The desktop: opening files and addresses, temporary names, special folders.
namespace platform::Shell {

enum class Folder { Temp, AppData, CommonAppData, Documents, Desktop, Program };

// Opens with the desktop's default program. Tests replace the opener so that
// nothing is launched.
bool openUrl(const QUrl &url);
bool openFile(const QString &path);
void setOpener(std::function<bool(const QUrl &)> opener);

// A name for a new file in the temporary folder, not yet created.
QString tempFileName(const QString &prefix, const QString &extension);
QString folder(Folder which);
void beep();

}
