#pragma once

// The console in a process of its own, as a session starts it: this test
// program again, running only the test that starts it, with a home, a
// temporary and a runtime folder of its own under one root, and no quit
// signal ignored. The test tells itself apart from its child by a variable
// of the environment it gives the child.

#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

struct ChildConsoleFolders {
    QString tmp;
    QString home;
    QString runtime;

    // The folders under root; false when one could not be made.
    bool make(const QString &root)
    {
        tmp = root + QStringLiteral("/tmp");
        home = root + QStringLiteral("/home");
        runtime = root + QStringLiteral("/runtime");
        return QDir().mkpath(tmp) && QDir().mkpath(home) && QDir().mkpath(runtime) &&
               QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        // Else Qt makes one in the temporary folder, which is to end empty.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return env;
    }
};

// Starts the running test again in child, alone, with its output merged,
// on this test's clock (support/TestMain.h).
inline void StartThisTestAlone(QProcess &child, QProcessEnvironment env)
{
    corvane::test::GiveThisTestsClock(env);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        for (const int s : {SIGTERM, SIGHUP, SIGINT})
            ::signal(s, SIG_DFL);
    });
    const ::testing::TestInfo *me = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(me->test_suite_name()), QLatin1String(me->name()))});
}

// Starts the running test again as a console of its own, its folders under
// root and the variables given set on top of their environment; false, said
// as a failure, when its folders could not be made or it did not start.
inline bool StartThisTestAsAConsole(QProcess &console, const QString &root,
                                    const QList<std::pair<QString, QString>> &variables)
{
    ChildConsoleFolders folders;
    if (!folders.make(root)) {
        ADD_FAILURE() << "the child's folders could not be made";
        return false;
    }
    QProcessEnvironment env = folders.environment();
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    StartThisTestAlone(console, env);
    if (!console.waitForStarted()) {
        ADD_FAILURE() << "the child console did not start";
        return false;
    }
    return true;
}

// Everything in dir, hidden files too, sorted.
inline QStringList ChildFolderEntries(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// Puts an entry the child console left unanswered into folder, as sent to
// server: the child's site, gone with it, stands in for the one this
// console starts against.
inline bool TakeLeftEntry(const QString &file, const QString &folder, const QString &server)
{
    QFile from(file);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    QJsonObject entry = QJsonDocument::fromJson(from.readAll()).object();
    entry.insert(QStringLiteral("server"), server);
    QFile to(folder + QLatin1Char('/') + QFileInfo(file).fileName());
    return QDir().mkpath(folder) && to.open(QIODevice::WriteOnly | QIODevice::NewOnly)
           && to.write(QJsonDocument(entry).toJson(QJsonDocument::Compact)) > 0;
}

// The entries a console left unanswered in its private folder, made under
// place: the files of a folder below it.
inline QStringList LeftOnFile(const QString &place)
{
    QStringList out;
    QDirIterator it(place, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).absolutePath() != place)
            out << file;
    }
    return out;
}

// Runs the running test again as a console of its own, told by the variable
// `variable` where to make its private folder (under root), and expects it
// to pass. The one entry it left unanswered, readable by its user alone;
// empty when it left other than one.
inline QString RunThisTestLeavingOneEntry(const QString &root, const char *variable)
{
    const QString place = root + QStringLiteral("/place");
    QProcess console;
    if (!QDir().mkpath(place) || !StartThisTestAsAConsole(console, root, {{QLatin1String(variable), place}}))
        return {};
    const bool ended = console.waitForFinished(120000);
    if (!ended)
        console.kill();
    const std::string output = QString::fromLocal8Bit(console.readAll()).toStdString();
    EXPECT_TRUE(ended) << output;
    EXPECT_EQ(console.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    const QStringList left = LeftOnFile(place);
    if (left.size() != 1) {
        ADD_FAILURE() << "left on file: " << left.join(u',').toStdString();
        return {};
    }
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(left[0]).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    return left[0];
}

// What a child console prints once what it does waits on its server: its
// parent then ends it as a crash or a power cut would.
inline constexpr char kChildConsoleWaits[] = "corvane-test: the console waits for its answer";
// The row of a table test a child console runs.
inline constexpr char kChildConsoleRow[] = "CORVANE_TEST_CHILD_ROW";

inline void SayTheChildConsoleWaits()
{
    std::fputs(kChildConsoleWaits, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// Reads what the child console prints into output until it says it waits
// (true), ends, or two minutes have gone.
inline bool WaitUntilTheChildWaits(QProcess &console, QByteArray &output)
{
    QDeadlineTimer limit(120000);
    while (!output.contains(kChildConsoleWaits) && console.state() == QProcess::Running && !limit.hasExpired()) {
        console.waitForReadyRead(int(std::min<qint64>(limit.remainingTime(), 1000)));
        output += console.readAll();
    }
    return output.contains(kChildConsoleWaits);
}

// Runs the running test again as a console of its own, told by the variable
// `variable` where to make its private folder (under root) and by
// kChildConsoleRow which row to run, and ends it with signal (SIGKILL, or a
// quit signal it hears) once it says it waits for an answer. The one entry
// it left unanswered, readable by its user alone; empty when it left other
// than one.
inline QString KillThisTestWhileItWaits(const QString &root, const char *variable, const QString &row = QString(),
                                        int signal = SIGKILL)
{
    const QString place = root + QStringLiteral("/place");
    QProcess console;
    if (!QDir().mkpath(place)
        || !StartThisTestAsAConsole(console, root,
                                    {{QLatin1String(variable), place}, {QLatin1String(kChildConsoleRow), row}}))
        return {};
    QByteArray output;
    const bool waited = WaitUntilTheChildWaits(console, output);
    if (signal == SIGKILL || !waited)
        console.kill();
    else
        ::kill(pid_t(console.processId()), signal);
    if (!console.waitForFinished(60000))
        console.kill();
    output += console.readAll();
    if (!waited) {
        ADD_FAILURE() << "the child console never waited: " << output.toStdString();
        return {};
    }
    const QStringList left = LeftOnFile(place);
    if (left.size() != 1) {
        ADD_FAILURE() << "left on file: " << left.join(u',').toStdString() << "\n" << output.toStdString();
        return {};
    }
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(left[0]).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    return left[0];
}
