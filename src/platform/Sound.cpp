/*
 * Checks that an alert's file exists, then hands it to the replacement player if one is set, else
 * to one shared QSoundEffect.
 */
#include "platform/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace platform::Sound {

namespace {

std::function<void(const QString &)> &player()
{
    static std::function<void(const QString &)> p;
    return p;
}

}

void setPlayer(std::function<void(const QString &file)> p)
{
    player() = std::move(p);
}

QString pickerStart(const QString &current)
{
    const QString sounds = QStringLiteral("/usr/share/sounds");
    if (current.isEmpty())
        return sounds;
    // A relative name such as "bell.wav" becomes "/usr/share/sounds/bell.wav"; an absolute path
    // comes back unchanged.
    return QDir::isAbsolutePath(current) ? current : QDir(sounds).filePath(current);
}

bool play(const QString &file)
{
    // isFile also turns away a folder, before either player is reached.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    if (player()) {
        player()(file);
        return true;
    }
    // One effect for the whole run: a new alert replaces the one playing.
    static QSoundEffect *effect = new QSoundEffect;
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    effect->play();
    return true;
}

}
