/*
 * Adds Wine's Tahoma files to the application's own fonts when no Tahoma is there yet.
 */
#include "platform/Fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace platform {

bool InstallWindowsFonts()
{
    const QString family = QStringLiteral("Tahoma");
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return true;
    bool added = false;
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        const QString path = QString::fromLatin1(file);
        if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
            added = true;
    }
    // A file that loads need not carry this family name, so the list is read again.
    return added && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}
