/*
 * Answers the questions that counting, finding and placing assets raise, as plain functions that
 * keep nothing between calls. CountUsage puts each active job that carries assets through
 * CountsForUsage, which asks AnyDay before it compares dates, and leaves the tallies in the assets
 * themselves. LookupAssets sorts by code without regard to case, the order a search by
 * TypeAheadRow needs.
 */
#include "drivers/AssetRules.h"

#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"

#include <QHash>

#include <algorithm>

namespace assetrules {

bool AnyDay(const QDate &day)
{
    return !day.isValid() || day <= QDate(1899, 12, 30);
}

bool CountsForUsage(const TListJob &job, const QDate &currentDate, const QDate &today)
{
    if (job.mobstat == u'F' || job.isCosted)
        return false;
    if (AnyDay(currentDate))
        return true;
    const QDate day = job.time.date();
    if (currentDate > today)
        return day == currentDate;
    // A job without a ready time has a null date, which sorts before every real one, so it counts
    // here but not on a future day.
    return day <= today;
}

void CountUsage(const TAssetList &assets, const TJobListHandler &jobs, const QDate &currentDate, const QDate &today)
{
    QHash<int, TAsset *> byId;
    for (const auto &a : assets) {
        // Reset first, so that a second call does not add to the tallies of the one before.
        a->count = 0;
        byId.insert(a->id, a.get());
    }
    jobs.ForEachActiveJob([&](const TListJob &job) {
        if (job.assets.empty() || !CountsForUsage(job, currentDate, today))
            return;
        for (const TAsset &a : job.assets)
            if (TAsset *counted = byId.value(a.id))
                ++counted->count;
    });
}

QString UsageText(int count)
{
    return count > 0 ? QString::number(count) : QString();
}

TAssetList LookupAssets(const TAssetList &all, bool trailers)
{
    TAssetList out;
    for (const auto &a : all)
        if ((a->acat.compare(QLatin1String("TRAILER"), Qt::CaseInsensitive) == 0) == trailers)
            out.append(a);
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return a->code.compare(b->code, Qt::CaseInsensitive) < 0;
    });
    return out;
}

int TypeAheadRow(const QStringList &codes, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return -1;
    // With the codes T10 and T20, typing t15 passes T10 and stops at T20, row 1.
    for (qsizetype i = 0; i < codes.size(); ++i)
        if (codes[i].left(typed.size()).compare(typed, Qt::CaseInsensitive) >= 0)
            return int(i);
    return -1;
}

QPoint PopupPlace(const QRect &edit, const QSize &popup, const QRect &desktop)
{
    QPoint at(edit.left(), edit.top() + edit.height() - 1);
    // Left plus width, as QRect::right() is one less than that.
    const int right = desktop.left() + desktop.width();
    if (at.x() + popup.width() > right)
        at.setX(right - popup.width());
    // A pop-up 200 high for a box at top 1000, 20 high, would end at 1219; on a desktop ending at
    // 1080 it goes to 1000 - 2 - 200 = 798.
    if (at.y() + popup.height() > desktop.top() + desktop.height())
        at.setY(edit.top() - 2 - popup.height());
    return at;
}

QPoint VehicleDialogPlace(const QPoint &p, const QSize &dialog, const QSize &screen)
{
    QPoint at = p;
    if (at.y() + dialog.height() > screen.height() - 10)
        at.setY(screen.height() - dialog.height() - 30);
    if (at.x() + dialog.width() > screen.width() - 10)
        at.setX(screen.width() - dialog.width() - 30);
    return at;
}

QString DespatchNoText(const QString &despno, const QString &company)
{
    return (despno.left(6) + QLatin1Char(' ') + company).left(10);
}

bool ShowDespatchNo(const QString &text, int drNumber)
{
    return text.trimmed().compare(QString::number(drNumber), Qt::CaseInsensitive) != 0;
}

}
