/*
 * Checks a job's lines before a form saves them, in two stages: amounts beyond the limit are
 * refused outright, then unusual but allowed values are put as yes-or-no questions. The form
 * passes copied lines to AskLineDoubts; an empty result lets the save go on, otherwise the
 * returned index and doubt show which box to go back to.
 */
#include "jobs/LineDoubts.h"

#include "jobs/TZELJob.h"
#include "link/AmountBoxes.h"
#include "link/Figures.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <limits>

// Exactly 1440 minutes is still allowed; the quantity counts whole minutes as currency units.
bool IsLongLine(Currency minutes)
{
    return minutes > Currency::fromUnits(24 * 60);
}

Currency JobCharge(const TZELJob &job)
{
    Currency total;
    for (const TStop &stop : job.Stops)
        for (const TService &s : stop.SServices)
            total += s.charge;
    return total;
}

// The customerTime, driverTime and pay flags stay true; a form that does not show one of these
// must clear it itself.
DoubtedLine DoubtedLine::Of(const TService &line, const QString &name)
{
    DoubtedLine d;
    d.name = name;
    d.timeBased = line.IsTimeBased();
    d.qty = line.qty;
    d.dqty = line.dqty;
    d.dpay = line.dpay;
    d.charge = line.charge;
    d.gst = line.gst;
    return d;
}

QString LineName(int line, int leg, int legs)
{
    return legs > 1 ? QStringLiteral("line %1 of leg %2").arg(line).arg(leg) : QStringLiteral("line %1").arg(line);
}

namespace {

// Drops part minutes, so 1500.75 is shown as 1500, and caps the value so that a huge quantity
// cannot overflow the int.
QString hoursText(Currency minutes)
{
    const qint64 whole = std::min<qint64>(minutes.raw() / Currency::Scale, std::numeric_limits<int>::max());
    return ShowHoursAndMinutes(int(whole));
}

}

std::vector<LineQuestion> LineQuestions(const std::vector<DoubtedLine> &lines, Currency jobCharge)
{
    std::vector<LineQuestion> asked;
    for (int i = 0; i < int(lines.size()); ++i) {
        const DoubtedLine &l = lines[std::size_t(i)];
        for (const bool driver : {false, true}) {
            const Currency minutes = driver ? l.dqty : l.qty;
            if (l.timeBased && (driver ? l.driverTime : l.customerTime) && IsLongLine(minutes))
                asked.push_back({i, driver ? LineDoubt::DriverTime : LineDoubt::CustomerTime,
                                 QStringLiteral("The %1 time of %2 is %3 hours, more than 24 hours.\rSave it as it is?")
                                     .arg(driver ? QStringLiteral("driver") : QStringLiteral("customer"), l.name,
                                          hoursText(minutes))});
        }
        // Each line's pay is set against the whole job's charge, not added up: two lines paying 30
        // each on a charge of 50 raise nothing. Equal amounts pass too.
        if (l.pay && l.dpay > jobCharge)
            asked.push_back({i, LineDoubt::Pay,
                             QStringLiteral("The driver pay of %1, %2, is more than the job's total charge of %3.\r"
                                            "Save it as it is?")
                                 .arg(l.name, ShowAmount(l.dpay), ShowAmount(jobCharge))});
    }
    return asked;
}

std::optional<LineQuestion> AmountPastLargest(const std::vector<DoubtedLine> &lines, Currency jobCharge)
{
    // The limit holds on both sides of zero, and an amount exactly at it passes.
    const auto past = [](Currency c) { return c > LargestAmount || c < -LargestAmount; };
    const auto refused = [](int line, LineDoubt doubt, const QString &what, Currency amount) {
        return LineQuestion{line, doubt,
                            QStringLiteral("%1, %2, is more than the server can keep (%3 at most).\r"
                                           "Put it right before saving.")
                                .arg(what, ShowAmount(amount), ShowAmount(LargestAmount))};
    };
    for (int i = 0; i < int(lines.size()); ++i) {
        const DoubtedLine &l = lines[std::size_t(i)];
        if (past(l.charge))
            return refused(i, LineDoubt::Charge, QStringLiteral("The price of %1").arg(l.name), l.charge);
        if (past(l.gst))
            return refused(i, LineDoubt::Charge, QStringLiteral("The GST of %1").arg(l.name), l.gst);
        if (l.pay && past(l.dpay))
            return refused(i, LineDoubt::Pay, QStringLiteral("The driver pay of %1").arg(l.name), l.dpay);
    }
    // The total belongs to no single line, so index 0 stands in for it; the empty check ensures
    // that line exists.
    if (!lines.empty() && past(jobCharge))
        return refused(0, LineDoubt::Charge, QStringLiteral("The job's total charge"), jobCharge);
    return std::nullopt;
}

std::optional<LineQuestion> AskLineDoubts(const std::vector<DoubtedLine> &lines, Currency jobCharge)
{
    // Refusal comes first, so nobody answers questions about lines that cannot be saved anyway.
    if (const std::optional<LineQuestion> past = AmountPastLargest(lines, jobCharge)) {
        platform::Dialogs::error(past->text);
        return past;
    }
    // The questions are all worded before the first box opens; the first No ends the round and
    // later ones are not asked.
    for (const LineQuestion &q : LineQuestions(lines, jobCharge))
        if (!platform::Dialogs::question(q.text))
            return q;
    return std::nullopt;
}
