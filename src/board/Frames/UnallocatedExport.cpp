// The unallocated panel's "Export to Excel".
#include "board/Frames/TFrameUnallocated.h"

#include "board/Frames/WorkPanelExport.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/ZELTools.h"
#include "platform/Workbook.h"

#include <QDateEdit>

// Writes the jobs the panel shows now, together with the allocated work of the picked day, to one
// workbook and opens it. The shown jobs follow the model's row order, without group headings and
// without rows whose job has left the cache. The allocated ones are chosen from the handler's
// active jobs, and that list stays empty when there is no handler.
void TFrameUnallocated::ExportToExcel()
{
    std::vector<const TListJob *> shown;
    for (const SJob &r : m_model->rows())
        if (!r.group)
            if (const TListJob *j = m_model->job(r.key))
                shown.push_back(j);
    std::vector<const TListJob *> active;
    if (jlHandler)
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) { active.push_back(&j); });
    const QDate picked = DateTimePicker1->date();
    const std::vector<const TListJob *> allocated = workexport::AllocatedWorkOfDay(
        active, picked, GetTimeNow().date(), [](int drno) { return GetDriverDetails(drno) != nullptr; }, GetTimeNow());

    platform::Workbook book(QStringLiteral("Jobs In Despatch"));
    workexport::WriteUnallocatedSheet(book, workexport::UnallocatedTitle(LocalNow(), picked), shown,
                                      allocated, [](int drno) {
                                          // A driver number without details yields an empty text,
                                          // so the lookup result is tested before its fields are
                                          // read.
                                          const TdriverDetails *d = GetDriverDetails(drno);
                                          return d ? d->despno + QLatin1Char(' ') + d->drname : QString();
                                      });
    // Nothing above pumps the event loop, so the cache's jobs are still the ones listed.
    workexport::SaveAndOpen(book, QStringLiteral("Jobs In Despatch"));
}
