/*
 * Replaces the time-setting entry with one that sends four forms to their own functions and hands
 * the others to the entry it replaced.
 */
#include "timeprice/FirmTimeForms.h"

#include "jobedit/FirmForms.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/ZELTools.h"
#include "timeprice/SetTimeChoice.h"

void InstallFirmTimeForms()
{
    // Copied before the assignment below, since the new entry would otherwise end up calling
    // itself.
    SetTimeVariantEntry before = setTimeVariantEntry();
    setTimeVariantEntry() = [before](SetTimeForm form, const TListJob *lj, const TZELJob *job, QDateTime &start,
                                     QDateTime &finish, bool complete) -> std::optional<bool> {
        // The list job comes first, then the full job, whose date is converted to the day number;
        // with neither, both values are 0.
        const int book = lj ? lj->book : job ? job->book : 0;
        const int bday = lj ? lj->bday : job ? ConvertDateTimeToLong(job->bday.startOfDay()) : 0;
        switch (form) {
        case SetTimeForm::Brox:
            return BroxSetJobTime(book, bday, start, finish, complete);
        case SetTimeForm::DWE:
            return DWESetJobTime(book, bday, start, finish, complete);
        case SetTimeForm::OGU:
            return OGUSetJobTime(book, bday, start, finish, complete);
        case SetTimeForm::Sollen:
            return SollenSetJobTime(book, bday, start, finish, complete);
        default:
            return before ? before(form, lj, job, start, finish, complete) : std::nullopt;
        }
    };
}
