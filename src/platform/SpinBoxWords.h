#pragma once

#include <QString>

// A spin box takes a typed digit only while the figure stays within its
// range; left to itself it drops the digit that would pass it without a word
// (500 typed where 100 is the most reads 50), and puts back its value
// without a word when it is left holding a figure below its range (0 where
// 1 is the least). Watched, it says why instead.
namespace platform {

// From now on every spin box of the program refuses such a digit in words.
void InstallSpinBoxWords();
void RemoveSpinBoxWords();

// What is said of a figure typed beyond a box's range.
QString SpinBoxRangeText(const QString &typed, int minimum, int maximum);

}
