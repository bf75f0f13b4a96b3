/*
 * Numbers the columns of the allocated grid and lists them in the order they stand by default. The
 * kind ties the pieces together: AllocatedCells chooses text, colours and heading by it, and each
 * table row names the kind it stands for. The order of the rows is independent of the numbers, so
 * Ref1 is kind 22 yet stands fourth. A row with kind -1 closes the table.
 */
#pragma once

#include "board/grid/TZELColumn.h"
#include "board/grid/WorkColumnKinds.h"

// The column kinds of the allocated work grid: the shared ones and its own
// from 22 on, which the stored user settings name by number.
namespace AllocCol {
using namespace WorkCol;
// A new kind belongs after Closing and before Count, so that the existing numbers stay put. It
// also needs a label at the same position in HeadingLabel, and a row in the table below.
enum Kind : int {
    Ref1 = 22,
    Ref2 = 23,
    OwnNumber = 24,
    Volume = 25,
    FromPostcode = 26,
    FromState = 27,
    ToPostcode = 28,
    ToState = 29,
    Truck = 30,
    Trailer = 31,
    Equip = 32,
    // The last kind JobGetText reads as a plain field; its distance from DeadWeight must match
    // PlainField's, which AllocatedCells.cpp checks when it is compiled.
    Closing = 33,
    // One past the last kind, so 34 now, the same as the number of heading labels.
    Count
};
}

// The allocated grid's column table in its default order.
inline constexpr TZELColumnDef AllocatedColumnTable[] = {
    {"Contact Status", "", AllocCol::Contact, true, 40},
    {"Minutes Left On Job", "Times Up", AllocCol::TimesUp, true, 40},
    {"Job Number", "Job No", AllocCol::JobNo, true, 40},
    {"Reference 1", "Ref1", AllocCol::Ref1, false, 40},
    {"Reference 2", "Ref2", AllocCol::Ref2, false, 40},
    {"Own Number", "OwnNo", AllocCol::OwnNumber, false, 40},
    {"Client", "Client", AllocCol::Client, true, 40},
    {"From Company", "From Company", AllocCol::FromCompany, false, 40},
    {"From Address", "From Address", AllocCol::FromAddress, false, 40},
    {"From Suburb", "From", AllocCol::From, true, 40},
    {"From Postcode", "Postcode", AllocCol::FromPostcode, false, 30},
    {"From State", "State", AllocCol::FromState, false, 30},
    {"From Instructions", "From Instructions", AllocCol::FromInstructions, false, 40},
    {"To Suburb", "To", AllocCol::To, true, 40},
    {"To Postcode", "Postcode", AllocCol::ToPostcode, false, 30},
    {"To State", "State", AllocCol::ToState, false, 30},
    {"Service Code", "Serv", AllocCol::Service, true, 40},
    {"Priority", "Pri", AllocCol::Priority, false, 30},
    {"Pieces", "Pcs", AllocCol::Pieces, false, 40},
    {"Dead Weight", "DWgt", AllocCol::DeadWeight, false, 40},
    {"Weight", "Wgt", AllocCol::Weight, false, 40},
    {"Volume", "Vol", AllocCol::Volume, false, 40},
    {"Mobile Data Status", "St", AllocCol::MobileStatus, true, 40},
    {"Vehicle", "Veh", AllocCol::Vehicle, true, 40},
    {"Truck", "Truck", AllocCol::Truck, false, 40},
    {"Trailer", "Trailer", AllocCol::Trailer, false, 40},
    {"Equip", "Equip", AllocCol::Equip, false, 40},
    {"Ready Time", "Ready", AllocCol::Ready, true, 40},
    {"Closing", "Closing", AllocCol::Closing, false, 40},
    {"Allocated Time", "Alloc", AllocCol::Allocated, true, 40},
    {"ETD Time", "ETD", AllocCol::Etd, false, 40},
    {"Pickup Time", "P/Up", AllocCol::Pickup, true, 40},
    {"Split Driver Number", "Split", AllocCol::Split, true, 40},
    {"Despatch Note", "Despatch Note", AllocCol::DespatchNote, false, 40},
    {"", "", -1, false, 0},
};
