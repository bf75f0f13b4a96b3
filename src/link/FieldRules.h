#pragma once

// The boxes that take something other than an amount: a whole number of a
// kind the server keeps (a driver, a job, a postcode, minutes), a phone
// number, a text that must be there, and a range that must not end before
// it starts. Each refusal is said in words with the form the box takes, as
// the figure rules say theirs; whole numbers are read by those same rules
// (link/Figures.h, TakeFieldWhole in link/FigureFields.h).

#include "link/Figures.h"
#include "link/ZELTools.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QWidget;

// A whole number from 0 to maximum; an empty box reads as 0.
FigureRule WholeNumberRule(const QString &name, qint64 maximum);
// A driver's number, up to 9999; an empty box (or 0) is no driver.
FigureRule DriverNumberRule(const QString &name);
// A job number, up to the largest the server keeps; an empty box is none.
FigureRule JobNumberRule(const QString &name);
// A postcode: four digits, five on a US site; an empty box is none.
FigureRule PostcodeRule(const QString &name);
// A postcode kept as a number, shown with its leading zeros ("0800"); empty
// for none (0).
QString PostcodeText(int postcode);
// Minutes within one day, 0 to 1,440.
FigureRule DayMinutesRule(const QString &name);
// Minutes before (negative) or after a job's time that a threshold of
// lateness marks, within a day either way: -1,440 to 1,440.
FigureRule LatenessMinutesRule(const QString &name);
// The minutes of a window kept as two times of day (a stop's): less than a
// day, 0 to 1,439, for a whole day would read back as none.
FigureRule WindowMinutesRule(const QString &name);

// What a job's pieces, weight and a service line's quantity can mean: a
// count of items or pieces up to 99,999, a weight of a job up to 99,999 (kg or
// lb), a line's units (kilometres, grams, pieces...) up to 999,999 with
// their decimals. Every box that takes one reads it by these rules.
inline constexpr int LargestCount = 99999;
inline constexpr int LargestWeight = 99999;
inline constexpr int LargestQuantity = 999999;
FigureRule CountRule(const QString &name);
FigureRule WeightRule(const QString &name);
FigureRule QuantityRule(const QString &name);

// The largest driver number the console knows a driver by.
inline constexpr int LargestDriverNumber = 9999;

// A phone number as a person types it: its digits with blanks, hyphens,
// dots or brackets between them and a '+' before them, 6 to 15 digits.
// Why the text is not one ("SMS Phone Number: "abc" is not a phone
// number. Please enter a phone number such as 0412 345 678."); empty when
// it is.
QString PhoneProblem(const QString &name, const QString &text);

// "Stop Name must be filled in." for a text of nothing but blanks; empty
// when it holds something.
QString FilledInProblem(const QString &name, const QString &text);

// A range that ends before it starts: "Finish Date (1/02/2024) is before
// Start Date (3/02/2024)."; empty when it does not.
QString RangeProblem(const QString &startName, const QDate &start, const QString &finishName, const QDate &finish);
// The same of moments, each shown as its date and time.
QString RangeProblem(const QString &startName, const QDateTime &start, const QString &finishName,
                     const QDateTime &finish);

// Says problem, when there is one, as an error at box, which then takes the
// keyboard (a line edit with its text chosen, to be typed over); true when
// the box was refused. A line edit holds what it refused: its form does not
// finish until it is typed over.
bool RefuseIn(QWidget *box, const QString &problem);
// The same for a problem of more than the box (a name another row has, a
// value the list it is added to cannot take): nothing is held against it.
bool RefuseAt(QWidget *box, const QString &problem);
