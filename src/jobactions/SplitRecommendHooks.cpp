/*
 * Connects the board, the heading bar and the job details to the split and recommend screens by
 * storing lambdas in their hook tables.
 */
#include "jobactions/SplitRecommendHooks.h"

#include "board/Frames/HeadingHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/Screens/TFDriverSplitJob.h"
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"
#include "jobactions/Screens/TFRecommend.h"

void InstallSplitAndRecommend()
{
    // Both work panels offer the same split dialogs.
    const auto simple = [](QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno, int drno) {
        return GetSplitJobDriver(p, job, perc, move, despno, drno);
    };
    const auto advanced = [](QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno,
                             int drno) { return GetSplitJobDriverAdvanced(p, job, perc, move, despno, drno); };
    jobActionHooks().GetSplitJobDriver = simple;
    jobActionHooks().GetSplitJobDriverAdvanced = advanced;
    jobActionHooks().RecommendJob = [](const TListJob &job) { RecommendJob(job); };
    headingHooks().RunRecommendation = [] { RunRecommendation(); };
    // This hook reports nothing back: perc and move exist only because the call needs variables to
    // write to, and they are dropped along with its return value. It passes an empty string and 0
    // where the board's hooks pass on despno and drno.
    jobDetailsHooks().GetSplitJobDriverAdvanced = [](QPoint at, int book, const QDate &bday) {
        int perc = 0;
        bool move = false;
        GetSplitJobDriverAdvanced(at, book, bday, perc, move, QString(), 0);
    };
}
