/*
 * Answers how far apart two suburbs are, from a half-table of 16-bit distances or from
 * coordinates. One process-wide state holds the table, either downloaded into memory by
 * LoadDistances or read value by value from files kept open per company. LaunchDistanceApplication
 * switches GetDistance over to the files, which are opened at the first look-up that needs them.
 * Both table paths turn suburb numbers into ordered cells and then into one index that depends on
 * the grid's side, so the side must be set before a look-up can succeed. The coordinate functions
 * use neither table nor side.
 */
#include "jobs/Distances.h"

#include "jobs/Suburbs.h"
#include "link/DespatchCommand.h"
#include "link/GeoTools.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/Numbers.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int GridTimeout = 600;
constexpr int Companies = 16;

struct DistanceState {
    std::vector<qint16> dist; // the downloaded grid
    int maxGrid = 0;
    QString filename; // where the download was written
    bool localDistances = false;
    // Indexed by company id; an entry stays null when that company's file could not be opened, and
    // its look-ups then give 0.
    std::array<std::unique_ptr<QFile>, Companies> fd;
    bool distancesInitialised = false;
    distances::Starter starter;
};

DistanceState &state()
{
    static DistanceState s;
    return s;
}

// Smallest m with m * m >= n.
qint64 ceilSqrt(qint64 n)
{
    if (n <= 0)
        return 0;
    // The root goes through a double and is cut to a whole number, so the two loops settle it
    // exactly: for 10 it starts at 3, and 9 < 10 raises it to 4.
    qint64 m = qint64(std::sqrt(double(n)));
    while (m * m < n)
        ++m;
    while (m > 0 && (m - 1) * (m - 1) >= n)
        --m;
    return m;
}

bool validSuburb(int sub)
{
    return sub >= 1 && sub <= distances::MaxSuburb;
}

// The suburb a number stands for in distance look-ups.
int alias(int comp, int sub)
{
    // One step only: if suburb 12 has use 7, look-ups take 7 and do not go on to the use of 7. An
    // unknown suburb stands for itself.
    const TSuburb *s = GetSuburbByNumber(comp, sub);
    return s && s->use > 0 ? s->use : sub;
}

// The two suburbs' grid cells, lower first; empty when either lies off the grid.
std::optional<std::pair<int, int>> gridCells(int comp, int sub1, int sub2)
{
    const DistanceState &s = state();
    // The side is 0 until a grid is loaded or opened, so every suburb is off the grid until then.
    // The numbers are checked as given, before their aliases replace them.
    if (comp < 0 || comp >= Companies || !validSuburb(sub1) || !validSuburb(sub2) || sub1 > s.maxGrid
        || sub2 > s.maxGrid)
        return std::nullopt;
    const int a = alias(comp, sub1);
    const int b = alias(comp, sub2);
    return a <= b ? std::pair{a, b} : std::pair{b, a};
}

void openLocalFiles()
{
    DistanceState &s = state();
    // Set before opening, so a missing file is not tried again at every look-up; only Reset allows
    // another attempt.
    s.distancesInitialised = true;
    // With fewer than two companies there is a single file, in the folder without a company level,
    // and it serves company 0 alone.
    const int count = __global_companycount >= 2 ? qMin(__global_companycount, Companies) : 1;
    for (int comp = 0; comp < count; ++comp) {
        const QString code = count >= 2 ? __global_companyCodes[comp] : QString();
        auto file = std::make_unique<QFile>(QDir(getDistanceGridDirectory(code)).filePath(QStringLiteral("distance")));
        if (!file->open(QIODevice::ReadOnly))
            continue;
        // With several companies the last file opened decides the side for all.
        s.maxGrid = distances::LocalGridSide(file->size());
        s.fd[comp] = std::move(file);
    }
}

int localDistance(int comp, int sub1, int sub2)
{
    DistanceState &s = state();
    if (!s.distancesInitialised)
        openLocalFiles();
    if (comp < 0 || comp >= Companies || !s.fd[comp])
        return 0;
    const auto cells = gridCells(comp, sub1, sub2);
    if (!cells)
        return 0;
    if (cells->first == cells->second)
        return 1;
    QFile &file = *s.fd[comp];
    qint16 value = 0;
    // A failed seek or a short file reads as 1, like a suburb to itself.
    if (!file.seek(distances::GridIndex(cells->first, cells->second, s.maxGrid) * 2)
        || file.read(reinterpret_cast<char *>(&value), 2) != 2)
        return 1;
    return qFromLittleEndian(value);
}

// A distance no int holds (or none at all, from a position that is not a
// number) is not known: 0.
int roundedKm(double d)
{
    return IntIfInRange(std::nearbyint(d)).value_or(0);
}

}

namespace distances {

int DownloadedGridSide(qint64 values)
{
    // A grid of side 1,000 holds 1000 * 999 / 2 = 499,500 values; doubled, the root is about
    // 999.5, which rises to 1,000. No values give side 0.
    const qint64 side = ceilSqrt(2 * values);
    return int((side + 999) / 1000 * 1000);
}

int LocalGridSide(qint64 bytes)
{
    // Each value takes two bytes, so the size is already twice the count: 999,000 bytes give side
    // 1,000.
    return int(ceilSqrt(bytes));
}

qint64 GridIndex(int s1, int s2, int side)
{
    // Rows hold just the pairs with s2 above s1, so each row is one shorter than the last. With
    // side 1,000, pair (1, 2) is at 0, (1, 1000) at 998 and (2, 3) at 999. Calculated in 64 bits,
    // as the products outgrow an int for large sides.
    return qint64(s1) * side - qint64(s1) * (s1 + 1) / 2 + s2 - side - 1;
}

int maxGrid()
{
    return state().maxGrid;
}

qint64 downloadedValues()
{
    return qint64(state().dist.size());
}

bool localDistances()
{
    return state().localDistances;
}

void setStarter(Starter starter)
{
    state().starter = std::move(starter);
}

void Reset()
{
    // Replacing the whole state also drops the starter and returns look-ups to the downloaded
    // grid.
    state() = DistanceState();
}

}

void LoadDistances()
{
    if (!FZELP)
        return;
    DistanceState &s = state();
    DespatchCommand request(QStringLiteral("rawdistance"), "distance", QString(), GridTimeout);
    request.reads();
    request.attribute("company", QStringLiteral("0")).replyAs(zelBIN);
    const bool ok = request.send(DCConvention::Sent);
    const QString written = request.replyFile();
    // A failed request leaves an earlier grid and its side as they were.
    if (!ok) {
        platform::Dialogs::message(QStringLiteral("failed to load distance"));
        return;
    }
    s.filename = written;
    QByteArray bytes;
    if (!platform::PrivateFolder::readFile(s.filename, &bytes))
        return;
    // Removed only once its bytes are in memory; a file that can't be read stays on disk.
    QFile::remove(s.filename);
    // Two bytes a value, low byte first; an odd last byte is ignored.
    const qint64 n = bytes.size() / 2;
    s.dist.resize(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        s.dist[size_t(i)] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    s.maxGrid = distances::DownloadedGridSide(n);
}

void LaunchDistanceApplication()
{
    const QString program = QDir::current().filePath(QString::fromLatin1(distances::GridProgram));
    if (!QFileInfo::exists(program))
        return;
    DistanceState &s = state();
    // Set before the question below, so answering no skips the update but still reads the local
    // files.
    s.localDistances = true;
    if (__global_zelusername.compare(QStringLiteral("brelvin"), Qt::CaseInsensitive) == 0
        && !platform::Dialogs::question(QStringLiteral("Do you want to run the distance grid update?")))
        return;
    QStringList args{__global_server_address, __global_zelp_port};
    if (!__global_regsetting.isEmpty())
        args << __global_regsetting;
    if (s.starter)
        s.starter(program, args);
    else
        QProcess::startDetached(program, args, QDir::currentPath());
}

int GetDistance(int comp, int sub1, int sub2)
{
    // Comes before any check, so equal numbers give 1 even when no grid is loaded or the suburb is
    // unknown.
    if (sub1 == sub2)
        return 1;
    DistanceState &s = state();
    if (s.localDistances)
        return localDistance(comp, sub1, sub2);
    const auto cells = gridCells(comp, sub1, sub2);
    if (!cells)
        return 0;
    if (cells->first == cells->second)
        return 1;
    const qint64 index = distances::GridIndex(cells->first, cells->second, s.maxGrid);
    // An alias is not checked against the side, and the side is rounded up, so the index may lie
    // outside the values received.
    if (index < 0 || index >= qint64(s.dist.size()))
        return 0;
    return s.dist[size_t(index)];
}

int GetDistanceLatLon(int comp, int sub1, int sub2)
{
    if (sub1 == sub2)
        return 1;
    if (!validSuburb(sub1) || !validSuburb(sub2) || comp < 0 || comp >= Companies)
        return 0;
    // Both suburbs must exist themselves; the suburbs they stand for are looked up separately
    // below.
    if (!GetSuburbByNumber(comp, sub1) || !GetSuburbByNumber(comp, sub2))
        return 0;
    const int a = alias(comp, sub1);
    const int b = alias(comp, sub2);
    if (a == b)
        return 1;
    const TSuburb *from = GetSuburbByNumber(comp, a);
    const TSuburb *to = GetSuburbByNumber(comp, b);
    if (!from || !to)
        return 0;
    return roundedKm(haversine_km(from->slat, from->slong, to->slat, to->slong));
}

int GetDistanceLatLonDriver(int comp, int sub1, double drlat, double drlon)
{
    if (!validSuburb(sub1) || comp < 0 || comp >= Companies || !GetSuburbByNumber(comp, sub1))
        return 0;
    const TSuburb *to = GetSuburbByNumber(comp, alias(comp, sub1));
    if (!to)
        return 0;
    return roundedKm(haversine_km(drlat, drlon, to->slat, to->slong));
}

QString getDistanceGridDirectory(const QString &companyCode)
{
    // Levels are added only when set: a setting "A" and code "B" give ZELDespatch/A/B under the
    // common data folder. The path is returned even when it could not be made, after the error is
    // shown.
    QString path = platform::Shell::folder(platform::Shell::Folder::CommonAppData) + QStringLiteral("/ZELDespatch");
    if (!__global_regsetting.isEmpty())
        path += QLatin1Char('/') + __global_regsetting;
    if (!companyCode.isEmpty())
        path += QLatin1Char('/') + companyCode;
    if (!QDir().mkpath(path))
        platform::Dialogs::error(QStringLiteral("Failed to create directory ") + path);
    return path;
}
