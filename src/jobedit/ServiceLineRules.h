#pragma once

#include "jobs/Gst.h"
#include "link/Currency.h"

#include <QChar>
#include <QString>

class TCustomer;
class TRate;
class TZELJob;

// How a service line's quantity field looks for the basis of its rate.
struct QuantityDisplay {
    QString text;
    bool editable = true; // false for amount-only rates ("$", "E"), whose amounts are typed instead
};
QuantityDisplay ServiceQuantityDisplay(QChar basis, Currency qty, bool usa);

// The quantity typed for a line; rewritten is set (with the text to show)
// when the field is rewritten, as time quantities typed as hours are. A text
// that is not a quantity, or a negative one, is refused: error says why.
struct QuantityEntry {
    Currency qty;
    QString rewritten;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
QuantityEntry ParseServiceQuantity(const QString &text, QChar basis);

// An amount typed without GST: the charge and its GST at gstValue percent.
// One typed with GST is split by SplitInclusive (jobs/Gst.h).
GstSplit ChargeFromAmountEx(Currency ex, double gstValue);

// The job's and the shown leg's sums.
struct JobTotals {
    Currency jobEx, jobGst;   // every line of every stop
    Currency levy, levyGst;   // fuel levy over every line
    Currency legEx, legGst;   // the lines of the leg's second stop
};
JobTotals SumJobTotals(const TZELJob &job, int legStop);

// The totals fields, as printed amounts.
struct TotalsText {
    Currency totalEx, totalInc, otherEx, otherInc, fuelEx, fuelInc;
};
TotalsText TotalsFor(const JobTotals &t, bool includeFuelLevy);

// A new rate on line row of the job's stop stopIndex. Clears the old rate's
// next charge (row 0 with clearExtras), moves later legs that used the old
// rate's added-drop rate to the new one's (unless carryAddedDrop is off), and
// sets the line's rate. A price typed for the old rate is not the new
// rate's: the line is priced again. False when the line already had that
// rate: then nothing changed.
bool ApplyRateToLine(TZELJob &job, int stopIndex, int row, const TCustomer &customer, const TRate &rate,
                     bool clearExtras, bool carryAddedDrop = true);
