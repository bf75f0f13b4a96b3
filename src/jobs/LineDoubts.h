#pragma once

#include "link/Currency.h"

#include <QString>

#include <optional>
#include <vector>

class TService;
class TZELJob;

// What the server takes on a service line but a despatcher seldom means: a
// time-based line of more than 24 hours, or a driver pay above the job's
// whole charge. Every form that saves a line's times or pay asks about each
// before it saves; No keeps the form open at the box to put right. What the
// server cannot keep (an amount past its whole cents in 32 bits, worked out
// from a rate, a split or the job's lines) is refused in words first.

// A line's quantity in minutes of more than a day.
bool IsLongLine(Currency minutes);
// The job's whole charge without GST: every line of every stop.
Currency JobCharge(const TZELJob &job);

enum class LineDoubt { CustomerTime, DriverTime, Pay, Charge };

// A line as the form shows it ("line 2", "line 1 of leg 2"), its values
// copied (the questions pump events), and which of them the form shows and saves.
struct DoubtedLine {
    QString name;
    bool timeBased = false;
    Currency qty, dqty, dpay, charge, gst;
    bool customerTime = true, driverTime = true, pay = true;

    static DoubtedLine Of(const TService &line, const QString &name);
};

// "line 3", or "line 3 of leg 2" on a job of more than one leg.
QString LineName(int line, int leg, int legs);

// One question to ask: about which line (its index in the list) and what.
struct LineQuestion {
    int line = 0;
    LineDoubt doubt = LineDoubt::CustomerTime;
    QString text;
};
// The questions the lines raise, line by line: the customer's time, the
// driver's, then the pay.
std::vector<LineQuestion> LineQuestions(const std::vector<DoubtedLine> &lines, Currency jobCharge);
// The first amount the server cannot keep: a line's price, GST or pay, or
// the job's whole charge (given as the first line's price); nothing when
// every one fits.
std::optional<LineQuestion> AmountPastLargest(const std::vector<DoubtedLine> &lines, Currency jobCharge);
// Refuses such an amount in words, then asks the questions in turn: the
// refusal or the first answered No, or nothing when every one was answered
// Yes (or none was asked).
std::optional<LineQuestion> AskLineDoubts(const std::vector<DoubtedLine> &lines, Currency jobCharge);
