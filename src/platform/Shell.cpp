#include "platform/Shell.h"

#include "platform/DialogOwner.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace platform::Shell {
namespace {

const QString kDefaultOpener = QStringLiteral("xdg-open");
// Long enough for an opener that finds no program to say so.
constexpr int kDefaultPatienceMs = 10000;

QString g_openerProgram = kDefaultOpener;
int g_patienceMs = kDefaultPatienceMs;
std::function<bool(const QUrl &)> g_opener;
// Bumped by reset(): answers of helpers started before are dropped.
int g_generation = 0;
bool g_toldRefusal = false;
// Saved files a program was given whose opener has not answered yet.
QStringList g_awaiting;
// Helpers started and not yet ended.
int g_running = 0;

}

void setOpenerProgram(const QString &program) { g_openerProgram = program; }
void setOpener(std::function<bool(const QUrl &)> opener) { g_opener = std::move(opener); }
void setHelperPatience(int ms) { g_patienceMs = ms; }
int helpersRunning() { return g_running; }

void reset()
{
    g_openerProgram = kDefaultOpener;
    g_patienceMs = kDefaultPatienceMs;
    g_opener = nullptr;
    g_toldRefusal = false;
    g_awaiting.clear();
    ++g_generation;
}

void runHelper(const QString &program, const QStringList &arguments, std::function<void(int exitCode)> done)
{
    // Without a parent: the console's end must not stop it.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    // The first of the exit, the failure to start and the patience answers.
    auto pending = std::make_shared<std::function<void(int)>>(std::move(done));
    const int generation = g_generation;
    const auto answer = [pending, generation](int code) {
        if (!*pending)
            return;
        const std::function<void(int)> call = std::move(*pending);
        *pending = nullptr;
        if (generation == g_generation)
            call(code);
    };
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit ? code : -1);
        --g_running;
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        answer(-1);
        --g_running;
        process->deleteLater();
    });
    QTimer::singleShot(g_patienceMs, process, [answer] { answer(0); });
    ++g_running;
    process->start();
}

void openUrl(const QUrl &url, OpenDone done)
{
    if (g_opener) {
        const bool opened = g_opener(url);
        if (done)
            done(opened);
        return;
    }
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // The program's answer comes later: what is said of it speaks for the
    // window it was opened from, wherever the despatcher works by then.
    const QPointer<QWidget> asker = OpeningWindow();
    runHelper(g_openerProgram, {target}, [done = std::move(done), asker](int code) {
        const Dialogs::SpeakingFor over(asker);
        if (done)
            done(code == 0);
    });
}

void openFile(const QString &path, OpenDone done)
{
    openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), std::move(done));
}

namespace {

// Tells the despatcher where a file saved for him is when it could not go
// where it was to go, and why; and, with the rest, when no program opened it.
void TellWhereSaved(const PrivateFolder::Kept &kept, bool opened, bool lastsADay)
{
    // The file was saved either way: said as information where it was to
    // go, as a warning elsewhere.
    const QString shown = QDir::toNativeSeparators(QFileInfo(kept.path).absoluteFilePath());
    if (kept.why.isEmpty()) {
        if (!opened)
            Dialogs::information(QStringLiteral("The file was saved as %1 but no program opened it.").arg(shown));
        return;
    }
    QString text = QStringLiteral("The file could not be saved in %1: %2.\n").arg(QDir::toNativeSeparators(kept.wanted), kept.why);
    text += lastsADay ? QStringLiteral("It was saved as %1 instead, where Corvane removes it after a day.").arg(shown)
                      : QStringLiteral("It was saved as %1 instead, and stays there when Corvane closes.").arg(shown);
    Dialogs::warning(opened ? text : text + QStringLiteral(" No program opened it."));
}

// A file the console ends before its opener answers goes where a file no
// program opened goes.
void Await(const QString &path)
{
    static const bool atEnd = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &keepAwaitingFiles);
        return true;
    }();
    Q_UNUSED(atEnd);
    g_awaiting << path;
}

}

void openSaved(const QString &path)
{
    if (!PrivateFolder::holds(path)) {
        openFile(path, [path](bool opened) { TellWhereSaved({path, QString(), QString()}, opened, false); });
        return;
    }
    if (PrivateFolder::isFallback()) {
        // The fallback goes when the console ends: the file goes to where it
        // lasts before a program is given it.
        const PrivateFolder::Kept kept = PrivateFolder::moveToDocuments(path);
        openFile(kept.path, [kept](bool opened) { TellWhereSaved(kept, opened, false); });
        return;
    }
    // A program showing it has it as a working copy; one that nobody could
    // open is kept where the despatcher can find it.
    PrivateFolder::makeWorkingCopy(path);
    Await(path);
    openFile(path, [path](bool opened) {
        g_awaiting.removeOne(path);
        if (!opened)
            TellWhereSaved(PrivateFolder::moveToDocuments(path), false, true);
    });
}

void keepAwaitingFiles()
{
    for (const QString &path : std::exchange(g_awaiting, {}))
        PrivateFolder::copyToDocuments(path);
}

void tellRefusedFolder()
{
    if (g_toldRefusal)
        return;
    g_toldRefusal = true;
    // Once the event loop runs: above the login, under the console's title.
    QTimer::singleShot(0, qApp, [generation = g_generation] {
        if (generation != g_generation)
            return;
        const PrivateFolder::Refused r = PrivateFolder::refused();
        if (r.why.isEmpty())
            return;
        QString text = QStringLiteral("Corvane cannot keep its files in %1: %2.\n")
                           .arg(QDir::toNativeSeparators(r.wanted), r.why);
        if (r.fallback.isEmpty())
            text += QStringLiteral("No other folder of your own could be made either, so it cannot save files this time.");
        else if (r.keptIn.isEmpty())
            text += QStringLiteral("Until it closes it keeps them in %1, and removes that folder then, all but the files "
                                   "it saves for you.")
                        .arg(QDir::toNativeSeparators(r.fallback));
        else
            text += QStringLiteral("Until it closes it keeps them in %1, and removes that folder then. The files it "
                                   "saves for you go to %2.")
                        .arg(QDir::toNativeSeparators(r.fallback), QDir::toNativeSeparators(r.keptIn));
        Dialogs::warning(text);
    });
}

QString tempFileName(const QString &prefix, const QString &extension)
{
    return PrivateFolder::newFile(prefix, extension);
}

QString savedFileName(const QString &name)
{
    return PrivateFolder::newNamedFile(name);
}

QString folder(Folder which)
{
    // Made and checked by its own piece, never anybody else's.
    if (which == Folder::Temp)
        return PrivateFolder::path();
    QString path;
    switch (which) {
    case Folder::Temp: break; // above
    case Folder::AppData: path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); break;
    case Folder::CommonAppData: {
        // Shared by every user of the machine where that is writable.
        const QByteArray moved = qgetenv("CORVANE_CONFIG_HOME");
        path = moved.isEmpty() ? QStringLiteral("/var/lib/corvane") : QString::fromLocal8Bit(moved) + QStringLiteral("/common");
        if (!QDir().mkpath(path) || !QFileInfo(path).isWritable())
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/corvane");
        break;
    }
    case Folder::Documents: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case Folder::Desktop: path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case Folder::Program: path = QCoreApplication::applicationDirPath(); break;
    }
    QDir().mkpath(path);
    return path;
}

void beep()
{
    QApplication::beep();
}

}
