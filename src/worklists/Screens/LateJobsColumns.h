#pragma once

#include "board/grid/TZELColumn.h"

// The column kinds of the late pickup and late delivery grids. The stored
// user settings name columns by these numbers ("pucol%d", "dropenabled%d"),
// so they never change. Kinds 13 and 14 mean different things in the two
// grids.
namespace LateCol {
enum Kind : int {
    Contacted = 0,
    Minutes = 1,
    JobNo = 2,
    OwnNo = 3,
    Priority = 4,
    Cust = 5,
    Drno = 6,
    From = 7,
    To = 8,
    Rate = 9,
    ReqTime = 10,
    BTime = 11,
    ATime = 12,
    Kind13 = 13, // pickup: arrived at the pickup; delivery: picked up
    Kind14 = 14, // pickup: picked up; delivery: arrived at the last stop
    Etd = 15,
    Count
};
}

// The tables hold at most this many entries (the last ends them).
inline constexpr int LateColumnSlots = 41;

inline constexpr TZELColumnDef LatePickupColumnTable[] = {
    {"Contacted", "", LateCol::Contacted, true, 40},
    {"Minutes Left To Pickup", "Mins", LateCol::Minutes, true, 40},
    {"ETD Time", "ETD", LateCol::Etd, false, 20},
    {"Job No", "Job No", LateCol::JobNo, true, 40},
    {"Own No", "Own No", LateCol::OwnNo, true, 60},
    {"Priority", "Pri", LateCol::Priority, true, 10},
    {"Cust", "Cust", LateCol::Cust, true, 60},
    {"Drno", "Drno", LateCol::Drno, true, 40},
    {"From", "From", LateCol::From, true, 100},
    {"To", "To", LateCol::To, true, 100},
    {"Rate", "Rate", LateCol::Rate, true, 30},
    {"ReqTime", "ReqTime", LateCol::ReqTime, true, 30},
    {"BTime", "BTime", LateCol::BTime, true, 30},
    {"ATime", "ATime", LateCol::ATime, true, 30},
    {"APTime", "APTime", LateCol::Kind13, true, 30},
    {"PTime", "PTime", LateCol::Kind14, true, 30},
    {"", "", -1, false, 0},
};

inline constexpr TZELColumnDef LateDeliveryColumnTable[] = {
    {"Contacted", "", LateCol::Contacted, true, 40},
    {"Minutes Left To ETD", "Mins", LateCol::Minutes, true, 40},
    {"ETD Time", "ETD", LateCol::Etd, false, 20},
    {"Job No", "Job No", LateCol::JobNo, true, 40},
    {"Own No", "Own No", LateCol::OwnNo, true, 60},
    {"Priority", "Pri", LateCol::Priority, true, 20},
    {"Cust", "Cust", LateCol::Cust, true, 60},
    {"Drno", "Drno", LateCol::Drno, true, 40},
    {"From", "From", LateCol::From, true, 100},
    {"To", "To", LateCol::To, true, 100},
    {"Rate", "Rate", LateCol::Rate, true, 40},
    {"ReqTime", "ReqTime", LateCol::ReqTime, true, 40},
    {"BTime", "BTime", LateCol::BTime, true, 40},
    {"ATime", "ATime", LateCol::ATime, true, 40},
    {"PTime", "PTime", LateCol::Kind13, true, 40},
    {"ADTime", "ADTime", LateCol::Kind14, true, 40},
    {"", "", -1, false, 0},
};

// The driver's jobs grid: ten fixed columns, the kind being the column.
namespace DriverJobCol {
enum Kind : int { Mins = 0, Priority, Cust, From, To, Rate, ReqTime, Booked, Alloc, Pickup, Count };
}

inline constexpr TZELColumnDef DriverJobsColumnTable[] = {
    {"Mins", "Mins", DriverJobCol::Mins, true, 40},
    {"Priority", "", DriverJobCol::Priority, true, 14},
    {"Cust", "Cust", DriverJobCol::Cust, true, 60},
    {"From", "From", DriverJobCol::From, true, 90},
    {"To", "To", DriverJobCol::To, true, 90},
    {"Rate", "Rate", DriverJobCol::Rate, true, 40},
    {"ReqTime", "ReqTime", DriverJobCol::ReqTime, true, 50},
    {"Booked", "Booked", DriverJobCol::Booked, true, 50},
    {"Alloc", "Alloc", DriverJobCol::Alloc, true, 50},
    {"Pickup", "Pickup", DriverJobCol::Pickup, true, 50},
    {"", "", -1, false, 0},
};
