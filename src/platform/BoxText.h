#pragma once

#include <QString>

// A message box's text kept to what fits a screen: a reason the server sent
// may run to pages, and a box as tall as that hides its own buttons.
namespace platform {

// The most a box's text shows, in characters and in lines ('\r', '\n' or
// both end a line).
inline constexpr int BoxTextChars = 600;
inline constexpr int BoxTextLines = 15;

// The part of text the box shows: all of it when it is within both bounds,
// else its start, ended by "…"; the whole then goes in the box's details.
QString BoxShownText(const QString &text);
bool BoxTextCut(const QString &text);

// The most the details pane holds, in characters: pages to scroll through,
// never so much that laying it out holds the console up (a reason of
// megabytes took minutes and gigabytes).
inline constexpr int BoxDetailsChars = 32 * 1024;
// What the details pane holds of text: all of it within that bound, else
// its start and how much more there was.
QString BoxDetailsText(const QString &text);

}
