/*
 * Compares two states of a job and writes their differences as note lines, each ended by a
 * carriage return. Job-wide values and the number of stops come first, then the stops both jobs
 * have, paired by position, and within each stop its services, paired the same way. The form
 * decides which of the comparisons are made.
 */
#include "jobedit/ChangeNote.h"

#include "jobs/TZELJob.h"
#include "link/ZELTools.h"

namespace {

// A change of capitals alone, "high st" to "High St", is no change and gets no line.
bool differs(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) != 0;
}

// many is a printf format and must hold one %d for n; one is taken as it stands.
QString countText(const char *one, const char *many, int n)
{
    return n == 1 ? QString::fromLatin1(one) : QString::asprintf(many, n);
}

// An address on one line of the note: its lines joined by commas.
QString noteAddress(const QString &address)
{
    return address.split(QLatin1Char('\n')).join(QStringLiteral(", "));
}

}

QString StripTrailingReturns(const QString &text)
{
    int end = int(text.size());
    while (end > 0 && text.at(end - 1) == QLatin1Char('\n'))
        --end;
    // "High St\n\n" becomes "High St", while "\n\n" comes back whole and so still differs from an
    // empty address.
    return end == 0 ? text : text.left(end);
}

QString ChangeNoteText(TZELJob &oldJob, TZELJob &newJob, ChangeNoteForm form)
{
    const bool all = form == ChangeNoteForm::JobForm;
    QString t = QStringLiteral("Job modified from desmarin\r");
    if (differs(newJob.ref1, oldJob.ref1))
        t += QStringLiteral("Reference 1 changed\r");
    if (differs(newJob.ref2, oldJob.ref2))
        t += QStringLiteral("Reference 2 changed\r");
    if (all && newJob.timeR != oldJob.timeR)
        t += QStringLiteral("Required time changed to ") + ZELPrintDateTime(newJob.timeR, true) + QLatin1Char('\r');
    const int oldStops = int(oldJob.Stops.size()), newStops = int(newJob.Stops.size());
    if (newStops > oldStops)
        t += countText("Added 1 leg\r", "Added %d legs\r", newStops - oldStops);
    if (newStops < oldStops)
        t += countText("Deleted 1 leg\r", "Deleted %d legs\r", oldStops - newStops);
    // The flags differ here, so the old one alone tells the direction: a job that was a return no
    // longer is.
    if (newJob.ReturnJob != oldJob.ReturnJob)
        t += oldJob.ReturnJob ? QStringLiteral("Changed job to not be a return\r")
                              : QStringLiteral("Changed job to be a return\r");
    // Asks only the new job and compares nothing, so this line can stand beside the required
    // time's line above.
    if (newJob.reqTimeChanged.isValid())
        t += QStringLiteral("Changed the ready time of the job\r");

    // Stops beyond the shorter list are covered by the counts above. Pairing goes by position:
    // when the first of three stops is deleted, the old first is compared with the old second, and
    // the note shows changed addresses too.
    for (int i = 0; i < qMin(oldStops, newStops); ++i) {
        TStop &o = oldJob.Stops[std::size_t(i)];
        TStop &n = newJob.Stops[std::size_t(i)];
        // Both sides are trimmed before comparing, so an address that differs only in its trailing
        // line feeds gets no line.
        o.SAddress = StripTrailingReturns(o.SAddress);
        n.SAddress = StripTrailingReturns(n.SAddress);
        if (differs(o.SAddress, n.SAddress))
            t += QStringLiteral("Changed address of stop %1\rFrom \"%2\" to \"%3\"\r")
                     .arg(i + 1)
                     .arg(noteAddress(o.SAddress), noteAddress(n.SAddress));
        if (all && o.weight != n.weight)
            t += QStringLiteral("Weight changed from %1 to %2\r").arg(o.weight).arg(n.weight);
        if (all && o.pieces != n.pieces)
            t += QStringLiteral("Pieces changed from %1 to %2\r").arg(o.pieces).arg(n.pieces);
        if (differs(o.SSuburb, n.SSuburb))
            t += QStringLiteral("Changed suburb of stop %1\rFrom %2 to %3\r").arg(i + 1).arg(o.SSuburb, n.SSuburb);
        const int oldLines = int(o.SServices.size()), newLines = int(n.SServices.size());
        if (all && newLines < oldLines)
            t += QStringLiteral("%1 extra charges deleted from leg %2\r").arg(oldLines - newLines).arg(i);
        for (int j = 0; j < newLines; ++j) {
            const TService &ns = n.SServices[std::size_t(j)];
            // A service past the old list has no partner and is noted as added; the continue keeps
            // the index below within oldLines.
            if (j >= oldLines) {
                t += QStringLiteral("Added service %1 on leg %2 Qty %3\r").arg(ns.Code).arg(i).arg(ns.qty.toDouble(), 0, 'f', 2);
                continue;
            }
            const TService &os = o.SServices[std::size_t(j)];
            // A service gets one line at most: when its code changed, a changed quantity is not
            // mentioned.
            if (differs(os.Code, ns.Code))
                t += QStringLiteral("Changed service on leg %1 from %2 to %3\r").arg(i).arg(os.Code, ns.Code);
            else if (os.qty != ns.qty)
                t += QStringLiteral("Changed quantity on leg %1 rate %2 from %3 to %4\r")
                         .arg(i)
                         .arg(ns.Code)
                         .arg(os.qty.toDouble(), 0, 'f', 2)
                         .arg(ns.qty.toDouble(), 0, 'f', 2);
        }
    }
    return t;
}
