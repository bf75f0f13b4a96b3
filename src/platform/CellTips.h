#pragma once

class QAbstractItemView;
class QModelIndex;

// A list's cell whose text its column cuts shows the whole of it as a tip
// when the pointer rests on it, unless the list gives a tip of its own: long
// names, addresses and notes stay readable in a column of the width the rest
// of the row needs.
namespace platform {

// From now on every list of the program does.
void InstallCellTips();
void RemoveCellTips();

// Whether a cell's text is wider than the room its cell leaves for it.
bool CellTextCut(const QAbstractItemView &view, const QModelIndex &index);

}
