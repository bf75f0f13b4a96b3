/*
 * Settles whether a manifest's docket was made when its answer never came. DocketRecord stores the
 * manifest's id and number as JSON, and LookUpDocket reads the same two keys back from a journal
 * entry, asks the server for that manifest and words what it finds. RegisterDocketLookUp ties the
 * look-up to its kind.
 */
#include "manifests/DocketOnFile.h"

#include "link/ZELTools.h"
#include "manifests/ManifestRequests.h"

#include <algorithm>

QJsonObject DocketRecord(const tman &manifest)
{
    return {{QStringLiteral("manid"), manifest.manid}, {QStringLiteral("manno"), manifest.manno}};
}

std::optional<unanswered::Finding> LookUpDocket(const unanswered::Entry &entry)
{
    // A missing or non-numeric value reads as 0, so the check on manid catches it.
    const int manid = entry.record.value(QStringLiteral("manid")).toInt();
    const int manno = entry.record.value(QStringLiteral("manno")).toInt();
    // Not a manifest as written: said as it was set down.
    if (manid <= 0)
        return unanswered::Finding();
    const CommandAnswerWith<std::vector<tman>> read = ManifestRequests::ListManifests({manid});
    // No answer is kept apart from a finding: nullopt leaves the question open, while a Finding,
    // even a blank one, is a result.
    if (!read.answered)
        return std::nullopt;
    const QString cut = QStringLiteral("When the console last ended, no answer had come for the docket of manifest %1").arg(manno);
    const auto held = std::find_if(read.value.begin(), read.value.end(), [manid](const tman &m) { return m.manid == manid; });
    if (held == read.value.end())
        return unanswered::Finding(cut + QStringLiteral(", and manifest %1 is no longer on the server.").arg(manno));
    // A billed manifest has the day of its docket.
    if (held->manBillingDate > 0)
        return unanswered::Finding(cut + QStringLiteral(", but it was made: docket %1.").arg(held->manBillingDocket));
    return unanswered::Finding(cut + QStringLiteral(", and manifest %1 has no docket: it was not made. Make it again "
                                                    "from Manifest Billing if it is still wanted.")
                                         .arg(manno));
}

void RegisterDocketLookUp()
{
    unanswered::RegisterLookUp(QLatin1String(DocketLookUpKind), LookUpDocket);
}
