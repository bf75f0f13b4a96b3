/*
 * Records a Pricing Summary edit so that a later start can check whether it went through.
 * EditOnFile stores the words to show and the values to check; LookUpEdit takes those values back
 * from the journal entry, waits for the job on the lists and compares. RegisterEditLookUp ties the
 * two together by the kind name, so it has to run before such an entry can be looked up.
 */
#include "timeprice/PricingSummaryOnFile.h"

#include "jobs/ListedJobWait.h"
#include "jobs/TListJob.h"

namespace pricingsummary {
namespace {

// Times are compared to the minute; seconds do not count.
const QString kStamp = QStringLiteral("yyyy-MM-ddTHH:mm");

// The edited column's value as the edit carries it, to compare and keep.
QString ValueOf(const PriceEdit &e, int column)
{
    switch (column) {
    case PickupWait: return QString::number(e.puwt);
    case DeliveryWait: return QString::number(e.delwt);
    case Items: return QString::number(e.pieces);
    case Weight: return QString::number(e.weight);
    case Hours: return QString::number(e.qty);
    case Start: return e.start.toString(kStamp);
    case Finish: return e.finish.toString(kStamp);
    default: return QString();
    }
}

}

void EditOnFile(UnansweredSend::Send &words, const TListJob &job, const PriceEdit &edit, int column, const QString &typed)
{
    // These fields are for the reader and keep the cell as typed, while readBack holds the
    // converted value. Hours typed as "2" is shown as "2" and kept as "120", its minutes.
    words.fields = {{Caption(Job), QString::number(edit.book)},
                    {Caption(Customer), CellText(job, Customer)},
                    {Caption(column), typed.trimmed()}};
    words.lookUp = QLatin1String(EditLookUpKind);
    words.readBack = {{QStringLiteral("book"), edit.book},
                    {QStringLiteral("bday"), edit.bday},
                    {QStringLiteral("column"), column},
                    {QStringLiteral("value"), ValueOf(edit, column)}};
}

std::optional<unanswered::Finding> LookUpEdit(const unanswered::Entry &entry, int listsLimitMs)
{
    // The keys must stay the same as those EditOnFile writes.
    const int book = entry.record.value(QStringLiteral("book")).toInt();
    const int bday = entry.record.value(QStringLiteral("bday")).toInt();
    const int column = entry.record.value(QStringLiteral("column")).toInt();
    if (book <= 0 || ValueOf(PriceEdit{}, column).isNull())
        return unanswered::Finding();
    const QString cut = QStringLiteral("When the console last ended, no answer had come for %1").arg(entry.what);
    const std::optional<TListJob> listed = WaitForListedJob(book, bday, listsLimitMs);
    // A job that is not listed proves nothing either way, so the finding says only that it cannot
    // be read.
    if (!listed)
        return unanswered::Finding(cut + QStringLiteral(", and job %1 is not on the job lists, so whether it holds the "
                                                        "change cannot be read: look at the job before changing it again.")
                                         .arg(book));
    const unanswered::Fields now{{Caption(column), CellText(*listed, column)}};
    // Both sides go through ValueOf, so the way a cell displays its figure does not affect the
    // match.
    if (ValueOf(EditOf(*listed), column) == entry.record.value(QStringLiteral("value")).toString())
        return unanswered::Finding(cut + QStringLiteral(", but it went through: the job holds it."), now);
    return unanswered::Finding(cut + QStringLiteral(", and the job does not hold it: change it again in the Pricing "
                                                    "Summary if it is still wanted."),
                               now);
}

void RegisterEditLookUp()
{
    // The lambda takes the entry alone, which leaves the wait for the lists at its default of
    // 10000 ms.
    unanswered::RegisterLookUp(QLatin1String(EditLookUpKind), [](const unanswered::Entry &e) { return LookUpEdit(e); });
}

}
