#pragma once

#include "link/UnansweredJournal.h"

class QDate;
class QFormLayout;
class QLayout;
class QWidget;

// What a form shows, as the despatcher reads it, for what a send keeps on
// file: each box's or label's value, and a form's rows by their captions.
namespace unanswered {

// A box's text, a list's choice, a tick as "Yes" or "No", a label's text;
// the values of the boxes in a layout, joined by blanks. A box that hides
// what is typed in it is said as "(not kept)", never read.
QString ShownValue(const QWidget *widget);
QString ShownValue(const QLayout *layout);
// A caption as a field's label: without its "&" and its closing colon.
QString FieldLabel(QString caption);
// Every row of the form with a caption, in order; a row of a box alone
// (a check box) by its own text.
Fields FormFields(const QFormLayout *form);
// A day as a sentence says it: "18 December", with its year when it is not
// this year's ("3 January 2027").
QString DayWords(const QDate &day);

}
