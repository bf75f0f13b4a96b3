#include "platform/QuietStart.h"

#include <QDir>
#include <QLoggingCategory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The folder Qt itself falls back to, made private to this user as Qt
// requires, so that Qt has nothing to warn about.
void ProvideRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t uid = geteuid();
    const passwd *pw = getpwuid(uid);
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
    const QByteArray dir = QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") + user);
    mkdir(dir.constData(), 0700);
    struct stat st {};
    if (lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return;
    if ((st.st_mode & 0777) != 0700 && chmod(dir.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", dir);
}

}

bool DebugOutput()
{
    const QByteArray v = qgetenv("CORVANE_DEBUG");
    return !v.isEmpty() && v != "0";
}

void QuietStart()
{
    ProvideRuntimeDir();
    if (!DebugOutput())
        QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
}

}
