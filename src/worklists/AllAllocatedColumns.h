/*
 * Numbers the column kinds of the two work grids and lists the columns each grid offers, with
 * their default order. The kind in a table row is the link to the drawing code: AllAllocatedCells
 * switches on it for the text, the colours and the detail lines, and uses it as the index of the
 * drawn heading. Row order sets only the default layout, so rows can move without touching the
 * numbers. Each table closes with a row of empty names and kind -1, which has to stay last.
 */
#pragma once

#include "board/grid/TZELColumn.h"
#include "board/grid/WorkColumnKinds.h"

// The column kinds of the all allocated and completed work grids: the shared
// ones and their own from 22 on, which the stored user settings name by
// number. The completed grid shares kinds 1 to 18 and gives kind 19 to the
// completion time.
namespace AllAllocCol {
using namespace WorkCol;
// A plain enum, so that kinds compare directly with the int kinds passed to the cell methods. A
// new kind goes just before Count and takes the next number, 35. It also needs a case in
// JobGetText and a label at the same index in HeadingLabel; without them its cells and heading
// come out empty.
enum Kind : int {
    // Shows despno or the driver number, while DriverName looks the name up from that number and
    // stays blank for driver 0.
    Driver = 22,
    Ref1 = 23,
    Ref2 = 24,
    OwnNumber = 25,
    Volume = 26,
    // The pickup and delivery columns share the headings "Postcode" and "State", so the kind, not
    // the heading, tells them apart.
    FromPostcode = 27,
    FromState = 28,
    ToPostcode = 29,
    ToState = 30,
    Truck = 31,
    Trailer = 32,
    Equip = 33,
    DriverName = 34,
    Count
};
// In the completed grid kind 19 is the completion time.
constexpr int Completed = 19;
}

// The all allocated grid's column table in its default order.
inline constexpr TZELColumnDef AllAllocatedColumnTable[] = {
    {"Contact Status", "", AllAllocCol::Contact, false, 40},
    {"Minutes Left On Job", "Times Up", AllAllocCol::TimesUp, false, 40},
    {"Driver", "Driver", AllAllocCol::Driver, true, 40},
    {"Driver Name", "Driver Name", AllAllocCol::DriverName, false, 40},
    {"Job Number", "Job No", AllAllocCol::JobNo, true, 40},
    {"Reference 1", "Ref1", AllAllocCol::Ref1, false, 40},
    {"Reference 2", "Ref2", AllAllocCol::Ref2, false, 40},
    {"Own Number", "OwnNo", AllAllocCol::OwnNumber, false, 40},
    {"Client", "Client", AllAllocCol::Client, true, 40},
    {"From Company", "From Company", AllAllocCol::FromCompany, false, 40},
    {"From Address", "From Address", AllAllocCol::FromAddress, false, 40},
    {"From Suburb", "From", AllAllocCol::From, true, 40},
    {"From Postcode", "Postcode", AllAllocCol::FromPostcode, false, 30},
    {"From State", "State", AllAllocCol::FromState, false, 30},
    {"From Instructions", "From Instructions", AllAllocCol::FromInstructions, false, 40},
    {"To Suburb", "To", AllAllocCol::To, true, 40},
    {"To Postcode", "Postcode", AllAllocCol::ToPostcode, false, 30},
    {"To State", "State", AllAllocCol::ToState, false, 30},
    {"Service Code", "Serv", AllAllocCol::Service, true, 40},
    {"Priority", "Pri", AllAllocCol::Priority, false, 30},
    {"Pieces", "Pcs", AllAllocCol::Pieces, false, 40},
    {"Dead Weight", "DWgt", AllAllocCol::DeadWeight, false, 40},
    {"Weight", "Wgt", AllAllocCol::Weight, false, 40},
    {"Volume", "Vol", AllAllocCol::Volume, false, 40},
    {"Mobile Data Status", "St", AllAllocCol::MobileStatus, true, 40},
    {"Vehicle", "Veh", AllAllocCol::Vehicle, true, 40},
    {"Truck", "Truck", AllAllocCol::Truck, false, 40},
    {"Trailer", "Trailer", AllAllocCol::Trailer, false, 40},
    {"Equip", "Equip", AllAllocCol::Equip, false, 40},
    {"Ready Time", "Ready", AllAllocCol::Ready, true, 40},
    {"Allocated Time", "Alloc", AllAllocCol::Allocated, true, 40},
    {"ETD Time", "ETD", AllAllocCol::Etd, false, 40},
    {"Pickup Time", "P/Up", AllAllocCol::Pickup, true, 40},
    {"Split Driver Number", "Split", AllAllocCol::Split, true, 40},
    {"Despatch Note", "Despatch Note", AllAllocCol::DespatchNote, false, 40},
    {"", "", -1, false, 0},
};

// The completed grid's column table in its default order.
inline constexpr TZELColumnDef CompletedColumnTable[] = {
    {"Ready Time", "Ready", AllAllocCol::Ready, true, 40},
    {"Job Number", "Job No", AllAllocCol::JobNo, true, 40},
    {"Client", "Client", AllAllocCol::Client, true, 40},
    {"From Suburb", "From", AllAllocCol::From, true, 40},
    {"To Suburb", "To", AllAllocCol::To, true, 40},
    {"Service Code", "Serv", AllAllocCol::Service, true, 40},
    {"Priority", "Pri", AllAllocCol::Priority, false, 30},
    {"Pieces", "Pcs", AllAllocCol::Pieces, false, 40},
    {"Dead Weight", "DWgt", AllAllocCol::DeadWeight, false, 40},
    {"Weight", "Wgt", AllAllocCol::Weight, false, 40},
    {"Allocated Time", "Alloc", AllAllocCol::Allocated, true, 40},
    {"Pickup Time", "P/Up", AllAllocCol::Pickup, true, 40},
    {"Complete Time", "DEL", AllAllocCol::Completed, true, 40},
    {"", "", -1, false, 0},
};
