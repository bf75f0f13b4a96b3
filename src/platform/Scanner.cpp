/*
 * Runs a separate helper program for each request, reads tab-separated lines from its output and
 * turns them into a device list or an image. Both devices() and scan() first claim a shared busy
 * flag, then call runHelper, which turns a local event loop until the helper ends or time runs
 * out. The helper's last outcome line ("ok", "none" or "error") decides the result, ahead of its
 * exit code. A scanned page comes back through a file in a private folder, which is removed before
 * scan() returns.
 */
#include "platform/Scanner.h"

#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

namespace platform {

QString ScannerDevice::label() const
{
    // With both parts empty the joined text is a single space, which trims to nothing and lets the
    // name stand in.
    const QString text = (vendor + QLatin1Char(' ') + model).trimmed();
    return text.isEmpty() ? name : text;
}

namespace {

constexpr const char *kHelperName = "corvane-scan";
// Once the helper has given its outcome, how long it may take to shut SANE
// down before it is ended: the outcome stands either way.
constexpr int kShutdownGraceMs = 3000;
// How long starting the helper may take.
constexpr int kStartMs = 10000;
// How much of the helper's own diagnostics is kept for a helper that dies.
constexpr qsizetype kKeptErrorBytes = 2000;

bool g_busy = false;
QString g_helper;

struct Outcome {
    enum Kind { Ok, NoScanner, Failed } kind = Failed;
    QList<QByteArray> lines; // what came before the outcome line
    QString message;
};

// The last outcome line the helper wrote, and the lines before it.
bool parseOutcome(const QByteArray &out, Outcome *outcome)
{
    // Output of "device...\nok\n" splits into three pieces, the last empty. The search starts at
    // index 1, finds "ok" and keeps the one line before it. An "ok" still without its newline is
    // left for a later call.
    const QList<QByteArray> lines = out.split('\n');
    // A complete line ends with '\n', so the last piece is never one.
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        const QByteArray &line = lines[i];
        if (line == "ok")
            outcome->kind = Outcome::Ok;
        else if (line == "none")
            outcome->kind = Outcome::NoScanner;
        else if (line.startsWith("error\t"))
            outcome->kind = Outcome::Failed, outcome->message = QString::fromUtf8(line.mid(6)).trimmed();
        else
            continue;
        outcome->lines = lines.mid(0, i);
        return true;
    }
    return false;
}

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Runs the helper with the caller's event loop turning until it gives its
// outcome or the limit passes; a helper still running then is killed.
Outcome runHelper(const QStringList &arguments, int limitMs, const QString &lateMessage)
{
    // The kind starts as Failed, so the early returns below need only set a message.
    Outcome outcome;
    const QString program = Scanner::helperProgram();
    if (!isProgram(program)) {
        outcome.message = QStringLiteral("The scanning program %1 is missing. Reinstall the console to scan.")
                              .arg(QLatin1String(kHelperName));
        return outcome;
    }
    QProcess helper;
    helper.setProgram(program);
    helper.setArguments(arguments);
    QByteArray out, diagnostics;
    bool reported = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&helper, &QProcess::readyReadStandardOutput, &loop, [&] {
        out += helper.readAllStandardOutput();
        // A chunk may end in the middle of a line, so the whole output gathered so far is parsed
        // again each time. Once an outcome is found, later output can neither change it nor extend
        // the grace period.
        if (!reported && parseOutcome(out, &outcome)) {
            reported = true;
            // Restarting the timer replaces whatever remained of the caller's limit with the grace
            // period.
            limit.start(kShutdownGraceMs);
        }
    });
    QObject::connect(&helper, &QProcess::readyReadStandardError, &loop, [&] {
        // Keeps the tail, as the last words before a crash tell the most.
        diagnostics = (diagnostics + helper.readAllStandardError()).right(kKeptErrorBytes);
    });
    QObject::connect(&helper, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        // When the grace period runs out after an outcome, this stays false and the helper is
        // merely ended.
        timedOut = !reported;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    helper.start();
    if (!helper.waitForStarted(kStartMs)) {
        outcome.message = QStringLiteral("The scanning program %1 could not be started: %2")
                              .arg(program, helper.errorString());
        return outcome;
    }
    // Time spent starting counts against the limit: of 90000 ms, a start that took 400 ms leaves
    // 89600. A start that used it all gives 0, which fires as soon as the loop turns.
    limit.start(std::max(0, limitMs - int(clock.elapsed())));
    // A helper that has already ended has sent its finished signal, and a loop entered now would
    // miss that quit and sit until the timer fired.
    if (helper.state() != QProcess::NotRunning)
        loop.exec();
    if (helper.state() != QProcess::NotRunning) {
        helper.kill();
        helper.waitForFinished(kStartMs);
    }
    // Picks up output that arrived without the handler seeing it. A complete outcome found here
    // still wins, even over a timeout or a crash.
    out += helper.readAllStandardOutput();
    if (reported || parseOutcome(out, &outcome))
        return outcome;
    outcome.kind = Outcome::Failed;
    if (timedOut) {
        outcome.message = lateMessage;
    } else {
        const QString why = helper.exitStatus() == QProcess::CrashExit
                                ? QStringLiteral("it crashed")
                                : QStringLiteral("exit code %1").arg(helper.exitCode());
        outcome.message = QStringLiteral("The scanning program stopped before it finished (%1).").arg(why);
        if (!diagnostics.trimmed().isEmpty())
            qWarning("corvane-scan: %s", diagnostics.trimmed().constData());
    }
    return outcome;
}

// Claims the scanner for one call; the console never runs two helpers at once.
class BusyClaim {
public:
    // The flag is read into m_claimed before the body sets it. A second claim made while the first
    // stands, for instance from an event handled during a scan, thus sees true and fails, and its
    // destructor leaves the flag to the first.
    BusyClaim() : m_claimed(!g_busy) { g_busy = true; }
    ~BusyClaim()
    {
        if (m_claimed)
            g_busy = false;
    }
    BusyClaim(const BusyClaim &) = delete;
    BusyClaim &operator=(const BusyClaim &) = delete;
    bool claimed(QString *error) const
    {
        if (!m_claimed && error)
            *error = QStringLiteral("The scanner is busy with another scan");
        return m_claimed;
    }

private:
    bool m_claimed;
};

}

namespace Scanner {

QString noScannerMessage()
{
    return QStringLiteral("No scanner was found. Check that the scanner is connected and switched on.");
}

QString timeLimitMessage(int timeLimitMs)
{
    // Rounds up to whole seconds: 90000 ms gives 90, 1500 ms gives 2, and a negative limit gives
    // 0.
    return QStringLiteral("The scanner did not finish within %1 seconds, so the scan was stopped. "
                          "Check the scanner and try again.")
        .arg((std::max(timeLimitMs, 0) + 999) / 1000);
}

QString helperProgram()
{
    // A path set by hand is returned unchecked; runHelper tests it before starting it.
    if (!g_helper.isEmpty())
        return g_helper;
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates{here + QLatin1Char('/') + QLatin1String(kHelperName),
                           here + QLatin1String("/../libexec/corvane/") + QLatin1String(kHelperName)};
#ifdef CORVANE_SCAN_HELPER
    candidates << QStringLiteral(CORVANE_SCAN_HELPER);
#endif
    for (const QString &path : candidates)
        if (isProgram(path))
            return QFileInfo(path).canonicalFilePath();
    return QString();
}

void setHelperProgram(const QString &path)
{
    g_helper = path;
}

bool devices(QList<ScannerDevice> *out, QString *error, int timeLimitMs)
{
    // Cleared before the claim, so a refused or failed call leaves no old entries behind.
    out->clear();
    const BusyClaim busy;
    if (!busy.claimed(error))
        return false;
    const Outcome outcome = runHelper({QStringLiteral("list")}, timeLimitMs,
                                      QStringLiteral("The scanners were not found within %1 seconds. "
                                                     "Check the scanners and try again.")
                                          .arg((std::max(timeLimitMs, 0) + 999) / 1000));
    // "none" is not a failure here: it goes on to the loop and returns true, with an empty list if
    // no device lines came before it.
    if (outcome.kind == Outcome::Failed) {
        if (error)
            *error = outcome.message;
        return false;
    }
    for (const QByteArray &line : outcome.lines) {
        const QList<QByteArray> f = line.split('\t');
        // A device line has exactly five fields: the word "device", then name, vendor, model and
        // type, in the order ScannerDevice declares them. Other lines are skipped.
        if (f.size() == 5 && f[0] == "device")
            out->append({QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), QString::fromUtf8(f[3]),
                         QString::fromUtf8(f[4])});
    }
    return true;
}

bool scan(const QString &device, const ScanSettings &settings, QImage *image, QString *error)
{
    *image = QImage();
    QString why;
    const BusyClaim busy;
    if (!busy.claimed(error))
        return false;
    // A folder of the console's own, which a console ended mid-scan leaves
    // for a later start to remove.
    const QString pageName = QStringLiteral("page.pnm");
    const QString dir = PrivateFolder::newFolder(QStringLiteral("scan-"), {pageName}, &why);
    if (dir.isEmpty()) {
        if (error)
            *error = QStringLiteral("The scanned page has nowhere to go: %1").arg(why);
        return false;
    }
    // Declared once the folder exists, so each return from here on removes it along with the page.
    const auto removeDir = qScopeGuard([&dir] { PrivateFolder::removeFolder(dir); });
    const QString file = dir + QLatin1Char('/') + pageName;
    // The arguments go by position, so an unnamed device is passed as "-" to keep its place.
    const Outcome outcome = runHelper({QStringLiteral("scan"), device.isEmpty() ? QStringLiteral("-") : device,
                                       settings.colour ? QStringLiteral("colour") : QStringLiteral("grey"),
                                       QString::number(settings.resolutionDpi), file},
                                      settings.timeLimitMs, timeLimitMessage(settings.timeLimitMs));
    if (outcome.kind == Outcome::NoScanner) {
        why = noScannerMessage();
    } else if (outcome.kind == Outcome::Failed) {
        why = outcome.message;
    } else {
        QByteArray bytes;
        // Decoded from bytes in memory, so the image does not depend on the file, which is gone
        // after the return.
        const QImage page = PrivateFolder::readFile(file, &bytes) ? QImage::fromData(bytes) : QImage();
        if (page.isNull())
            why = QStringLiteral("The scanner sent no picture");
        else
            *image = page.convertToFormat(page.format() == QImage::Format_Grayscale8 || page.format() == QImage::Format_Indexed8
                                              ? QImage::Format_Grayscale8
                                              : QImage::Format_RGB888);
    }
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

}
}
