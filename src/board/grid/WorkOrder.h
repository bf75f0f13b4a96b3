#pragma once

#include <QString>

// What the allocated and all allocated work grids' orders share; each grid
// keeps its own orders past 15 and its own column kinds.
namespace workorder {

// Applies a heading click that asks for order (-1: a column without one).
// A new order starts forwards; a suburb heading (order 1) clicked again
// moves to the from (9) or to (10) suburb order; else the order turns round
// and a column without one leaves the rows unsorted.
void HeadingClick(int order, bool fromSuburb, int &sortorder, int &reverseSort);

// The name of a shared order, "Job Number" for any other.
QString SortName(int order);

}
