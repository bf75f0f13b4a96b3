/*
 * Gives each column of the unallocated work grid a fixed number and lists the columns in their
 * default order. The two orders are independent: a kind's number never follows its place on
 * screen, so Closing is 31 yet stands fourth in the table, right after Ready. The table has one
 * row for each kind from 0 to 31 and ends with a row of kind -1, which is no column. To move a
 * column by default, move its table row and leave its number alone.
 */
#pragma once

#include "board/grid/TZELColumn.h"

// The column kinds of the unallocated work grid. A kind is a column's
// identity: the stored user settings name columns by these numbers
// ("col%d", "enabled%d"), so they never change.
namespace UnallocCol {
// The numbers run from 0 to 31 without a gap and are written out, so that inserting or reordering
// a line here cannot shift the others. A number already saved in a user's settings would otherwise
// name another column after the change.
enum Kind : int {
    Contact = 0,
    TimesUp = 1,
    Ready = 2,
    JobNo = 3,
    Client = 4,
    From = 5,
    To = 6,
    Company = 7,
    Service = 8,
    Vehicle = 9,
    Driver = 10, // the preallocated driver
    Suggested = 11,
    DespatchNote = 12,
    Pieces = 13,
    DeadWeight = 14,
    Weight = 15,
    Priority = 16,
    FromCompany = 17,
    FromAddress = 18,
    FromInstructions = 19,
    Ref1 = 20,
    Ref2 = 21,
    OwnNumber = 22,
    Volume = 23,
    FromPostcode = 24,
    FromState = 25,
    ToPostcode = 26,
    ToState = 27,
    Truck = 28,
    Trailer = 29,
    Equip = 30,
    Closing = 31,
    // Takes the value after the last kind, now 32. A new kind goes just above it with the next
    // free number, which keeps Count one past the highest.
    Count
};
}

// The unallocated grid's column table in its default order.
inline constexpr TZELColumnDef UnallocatedColumnTable[] = {
    {"Contact Status", "", UnallocCol::Contact, true, 40},
    {"Minutes Left On Job", "Times Up", UnallocCol::TimesUp, true, 40},
    {"Ready Time", "Ready", UnallocCol::Ready, true, 40},
    {"Closing Time", "Closing", UnallocCol::Closing, false, 40},
    {"Job Number", "Job No", UnallocCol::JobNo, true, 40},
    {"Reference 1", "Ref1", UnallocCol::Ref1, false, 40},
    {"Reference 2", "Ref2", UnallocCol::Ref2, false, 40},
    {"Own Number", "OwnNo", UnallocCol::OwnNumber, false, 40},
    {"Client", "Client", UnallocCol::Client, true, 40},
    {"From Company", "From Company", UnallocCol::FromCompany, false, 40},
    {"From Address", "From Address", UnallocCol::FromAddress, false, 40},
    {"From Suburb", "From", UnallocCol::From, true, 40},
    {"From Postcode", "Postcode", UnallocCol::FromPostcode, false, 30},
    {"From State", "State", UnallocCol::FromState, false, 30},
    {"From Instructions", "From Instructions", UnallocCol::FromInstructions, false, 40},
    {"To Suburb", "To", UnallocCol::To, true, 40},
    {"To Postcode", "Postcode", UnallocCol::ToPostcode, false, 30},
    {"To State", "State", UnallocCol::ToState, false, 30},
    {"Company Code", "Comp", UnallocCol::Company, true, 40},
    {"Service Code", "Serv", UnallocCol::Service, true, 40},
    {"Priority", "Pri", UnallocCol::Priority, false, 40},
    {"Pieces", "Pcs", UnallocCol::Pieces, false, 10},
    {"Dead Weight", "DWgt", UnallocCol::DeadWeight, false, 10},
    {"Weight", "DWgt", UnallocCol::Weight, false, 10},
    {"Volume", "Vol", UnallocCol::Volume, false, 10},
    {"Vehicle", "Veh", UnallocCol::Vehicle, true, 40},
    {"Truck", "Truck", UnallocCol::Truck, false, 40},
    {"Trailer", "Trailer", UnallocCol::Trailer, false, 40},
    {"Equip", "Equip", UnallocCol::Equip, false, 40},
    {"Pre-Allocated Driver", "Drno", UnallocCol::Driver, true, 40},
    {"Suggested Driver", "Suggest Driver", UnallocCol::Suggested, false, 40},
    {"Despatch Note", "Despatch Note", UnallocCol::DespatchNote, false, 40},
    {"", "", -1, false, 0},
};
