#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How far one suburb is from another: from the grid downloaded at login,
// from the local grid files another program keeps, or in a straight line
// between the suburbs' coordinates. Every distance is a whole number of
// kilometres (miles with the US option); 0 means "not known".

// Downloads the grid from the server (module rawdistance).
void LoadDistances();
// Switches to the local grid files and starts the grid-update program
// "ZELDistanceGridUpdate.exe" from the current folder, when it is there.
void LaunchDistanceApplication();

int GetDistance(int comp, int sub1, int sub2);
int GetDistanceLatLon(int comp, int sub1, int sub2);
int GetDistanceLatLonDriver(int comp, int sub1, double drlat, double drlon);

// The local grid folder of a company code (empty: no company level); made
// when missing.
QString getDistanceGridDirectory(const QString &companyCode);

// The grid's arithmetic.
namespace distances {

inline constexpr int MaxSuburb = 25000;
inline constexpr const char *GridProgram = "ZELDistanceGridUpdate.exe";

// Side of a downloaded grid of that many values: the smallest whole number
// not below sqrt(2 * values), raised to a multiple of 1,000.
int DownloadedGridSide(qint64 values);
// Side of a local grid file of that many bytes: the smallest whole number
// not below sqrt(bytes).
int LocalGridSide(qint64 bytes);
// Position of the pair s1 < s2 in a grid of that side, counting values from 0.
qint64 GridIndex(int s1, int s2, int side);

// The side of the grid in use (downloaded or the last local file opened).
int maxGrid();
// Values of the downloaded grid.
qint64 downloadedValues();
bool localDistances();

// Starts the grid-update program without waiting; tests replace it.
using Starter = std::function<bool(const QString &program, const QStringList &args)>;
void setStarter(Starter starter);

// Forgets the grid and closes the local files; tests call it.
void Reset();

}
