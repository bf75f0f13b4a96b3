#pragma once

class QComboBox;
class QWidget;

// The colour boxes of the panels' options: the standard colours by name,
// each with a swatch, their values 0x00BBGGRR as the settings keep them.
// With none the box starts with "None" (the value ColourNone). A value that
// is not a standard colour shows as "Custom".
QComboBox *MakeColourBox(QWidget *parent, bool withNone);
// The chosen value; ColourNone when nothing is chosen.
int ColourBoxValue(const QComboBox *box);
// Chooses the value, adding (or replacing) the box's "Custom" entry for a
// value it does not list.
void SetColourBoxValue(QComboBox *box, int value);
