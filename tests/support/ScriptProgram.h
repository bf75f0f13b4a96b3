#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace corvane::test {

// A small shell script in dir, made executable: a stand-in for one of the
// desktop's programs, so that no test launches a real one.
inline QString WriteScript(const QString &dir, const QString &name, const QString &body)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write("#!/bin/sh\n" + body.toUtf8() + '\n');
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}
