/*
 * Describes a manifest's allocation or deallocation as a send and later works out from the server
 * whether it took effect. Words puts the ids, the driver and the direction into readBack, and
 * LookUpManifestAllocation reads the same four names from an entry's record, so the two must
 * change together. RegisterManifestAllocationLookUp ties that function to the kind that Words
 * writes into lookUp.
 */
#include "manifests/ManifestAllocationOnFile.h"

#include "jobs/TDriverListHandler.h"
#include "manifests/ManifestRequests.h"

#include <algorithm>

namespace {

QString DriverText(int driver)
{
    // A driver whose display number is blank is named by the plain number, so the sentences never
    // end without one.
    const QString shown = GetDriverDisplayNumber(driver).trimmed();
    return shown.isEmpty() ? QString::number(driver) : shown;
}

UnansweredSend::Send Words(bool allocating, int manid, int manno, int driver, unanswered::Fields typed)
{
    // With allocating false the phrase reads "the deallocation of manifest 7 from driver 104". The
    // last two places are filled in one call, so a percent sign in the driver text is not filled
    // again.
    const QString to = allocating ? QStringLiteral("to") : QStringLiteral("from");
    return {.fields = std::move(typed),
            .what = QStringLiteral("the %1 of manifest %2 %3 driver %4")
                        .arg(allocating ? QStringLiteral("allocation") : QStringLiteral("deallocation"))
                        .arg(manno)
                        .arg(to, DriverText(driver)),
            .happened = QStringLiteral("gone through"),
            .verb = allocating ? QStringLiteral("Allocate") : QStringLiteral("Deallocate"),
            .lookUp = QLatin1String(ManifestAllocationLookUpKind),
            .readBack = {{QStringLiteral("manid"), manid},
                         {QStringLiteral("manno"), manno},
                         {QStringLiteral("driver"), driver},
                         {QStringLiteral("allocating"), allocating}}};
}

}

UnansweredSend::Send ManifestAllocationWords(int manid, int manno, int driver, unanswered::Fields typed)
{
    return Words(true, manid, manno, driver, std::move(typed));
}

UnansweredSend::Send ManifestDeallocationWords(int manid, int manno, int driver, unanswered::Fields typed)
{
    return Words(false, manid, manno, driver, std::move(typed));
}

// Three outcomes are kept apart: nullopt when the server gave no answer, an empty Finding when the
// record has no usable manifest id, and a Finding with a sentence when the manifest's state could
// be judged.
std::optional<unanswered::Finding> LookUpManifestAllocation(const unanswered::Entry &entry)
{
    // A name missing from the record reads as 0 or false; for manid this ends in the empty Finding
    // below.
    const int manid = entry.record.value(QStringLiteral("manid")).toInt();
    const int manno = entry.record.value(QStringLiteral("manno")).toInt();
    const int driver = entry.record.value(QStringLiteral("driver")).toInt();
    const bool allocating = entry.record.value(QStringLiteral("allocating")).toBool();
    // Not a manifest as written: said as it was set down.
    if (manid <= 0)
        return unanswered::Finding();
    const CommandAnswerWith<std::vector<tman>> read = ManifestRequests::ListManifests({manid});
    // No answer must not be confused with an empty list, which would be reported as a manifest
    // gone from the server.
    if (!read.answered)
        return std::nullopt;
    const QString cut = QStringLiteral("When the console last ended, no answer had come for %1").arg(entry.what);
    // Matched by id instead of taking the first row, so an answer holding other manifests cannot
    // be mistaken for this one.
    const auto held = std::find_if(read.value.begin(), read.value.end(), [manid](const tman &m) { return m.manid == manid; });
    if (held == read.value.end())
        return unanswered::Finding(cut + QStringLiteral(", and manifest %1 is no longer on the server.").arg(manno));
    const QString driverText = DriverText(driver);
    if (allocating) {
        // Success means this very driver. If 104 was asked for and the server holds 110, the
        // sentence says the manifest is not allocated to 104. Each arg works on the literal before
        // it is joined to cut, so entry.what is left as it is.
        if (held->manDriverNumber == driver)
            return unanswered::Finding(cut + QStringLiteral(", but it went through: manifest %1 is allocated to driver %2.")
                                                 .arg(manno)
                                                 .arg(driverText));
        return unanswered::Finding(cut + QStringLiteral(", and manifest %1 is not allocated to driver %2: allocate it again "
                                                        "from the Manifest Builder if it is still wanted.")
                                             .arg(manno)
                                             .arg(driverText));
    }
    // The opposite test: once the manifest is away from this driver the deallocation counts as
    // done, even if another driver holds it by now.
    if (held->manDriverNumber != driver)
        return unanswered::Finding(cut + QStringLiteral(", but it went through: manifest %1 is no longer allocated to driver %2.")
                                             .arg(manno)
                                             .arg(driverText));
    return unanswered::Finding(cut + QStringLiteral(", and manifest %1 is still allocated to driver %2: deallocate it "
                                                    "again if it is still wanted.")
                                         .arg(manno)
                                         .arg(driverText));
}

void RegisterManifestAllocationLookUp()
{
    // The kind must be the constant that Words stores, or its entries would not lead to this
    // function.
    unanswered::RegisterLookUp(QLatin1String(ManifestAllocationLookUpKind), LookUpManifestAllocation);
}
