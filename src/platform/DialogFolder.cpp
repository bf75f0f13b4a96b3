/*
 * Keeps one remembered folder in memory: startFor reads it, chosen and tookFile overwrite it, and
 * reset empties it, so that the next dialog falls back to documents or home.
 */
#include "platform/DialogFolder.h"

#include "platform/StateReset.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform::DialogFolder {
namespace {

QString g_lastFolder;

const bool g_dialogFolderReset = addStateReset(StateLayer::Platform, &reset);

QString StartFolder()
{
    // Checked at each use, as the folder may have gone since it was noted; the note stays, and
    // counts again if the folder returns.
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir())
        return g_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir::cleanPath(documents);
    return QDir::homePath();
}

bool OwnPlace(const QString &suggested)
{
    return !suggested.isEmpty() && QDir::isAbsolutePath(suggested);
}

}

QString startFor(const QString &suggested)
{
    Q_UNUSED(g_dialogFolderReset);
    if (OwnPlace(suggested))
        return suggested;
    const QString folder = StartFolder();
    // In /home/a/Documents, "jobs.csv" gives /home/a/Documents/jobs.csv.
    return suggested.isEmpty() ? folder : QDir(folder).filePath(suggested);
}

void chosen(const QString &suggested, const QString &path)
{
    // Relies on the same suggested that startFor was given.
    if (!path.isEmpty() && !OwnPlace(suggested))
        g_lastFolder = QFileInfo(path).absolutePath();
}

void tookFile(const QString &path)
{
    if (!path.isEmpty())
        g_lastFolder = QFileInfo(path).absolutePath();
}

void reset()
{
    g_lastFolder.clear();
}

}
