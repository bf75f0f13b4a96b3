#pragma once

#include <QString>

class QWidget;
namespace pugi { class xml_node; }

// How a layout element docks in its parent, from its `align` attribute.
enum class XMLAlign { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, Client = 5 };

// "top", "bottom", "left", "right" or "client" in any case; None otherwise.
XMLAlign GetXMLAlign(const pugi::xml_node &node);

// Narrows a window wider than narrow to narrow, else widens it to wide, in
// visible steps (10 pixels, then 1), within the window's own minimum and
// maximum width.
void ToggleFormWidth(QWidget *window, int narrow, int wide);

// True when a file can be made and deleted in the program's own folder, so
// the program can replace itself.
bool CanWeUpdate();
// The same test for any folder.
bool CanWriteIn(const QString &folder);
