#pragma once

// The column kinds the allocated, all allocated and completed work grids
// number alike. A kind is a column's identity: the stored user settings name
// columns by these numbers ("col%d", "enabled%d"), so they never change; each
// grid numbers its further kinds from 22 on its own.
namespace WorkCol {
enum Kind : int {
    Contact = 0,
    TimesUp = 1,
    JobNo = 2,
    Client = 3,
    From = 4,
    To = 5,
    Service = 6,
    MobileStatus = 7,
    Vehicle = 8,
    Ready = 9,
    Allocated = 10,
    Pickup = 11,
    Split = 12,
    DespatchNote = 13,
    Etd = 14,
    Pieces = 15,
    DeadWeight = 16,
    Weight = 17,
    Priority = 18,
    FromCompany = 19,
    FromAddress = 20,
    FromInstructions = 21,
};
}
