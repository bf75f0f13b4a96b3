/*
 * Builds the texts and the job order of printed connotes and manifests from plain values, with no
 * printing or stored state. ConnoteBarcodeData extends GetConnoteNumber, and ManifestRow gathers
 * its cells from the smaller Manifest functions. The two sorts differ in their comparison alone.
 */
#include "worklists/DropBoxPrintRules.h"

#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"

#include <QLocale>

#include <algorithm>
#include <tuple>

namespace boxprint {

QString GetConnoteNumber(const TListJob &job)
{
    // bday packs years since 1900, month and day: 1210107 gives day 7, month 1 and year 121 + 1900
    // = 2021.
    const int day = job.bday % 100;
    const int month = (job.bday / 100) % 100;
    const int year = job.bday / 10000 + 1900;
    // The precision pads but never cuts, so a seven-digit job number makes the text 15 characters
    // long.
    return QString::asprintf("%.2d%.2d%.4d%.6d", day, month, year, job.book);
}

QString ConnoteBarcodeData(const TListJob &job)
{
    return __global_barcodeprefix + GetConnoteNumber(job);
}

bool ListCompareByDate(const TListJob &a, const TListJob &b)
{
    return std::tie(a.drno2, a.bday, a.book) < std::tie(b.drno2, b.bday, b.book);
}

bool ListCompareByCustomer(const TListJob &a, const TListJob &b)
{
    if (a.drno2 != b.drno2)
        return a.drno2 < b.drno2;
    // Codes that differ in case alone compare as 0 and fall through to day and number.
    if (const int c = QString(a.client).compare(QString(b.client), Qt::CaseInsensitive))
        return c < 0;
    return std::tie(a.bday, a.book) < std::tie(b.bday, b.book);
}

void SortByDate(std::vector<TListJob> &jobs)
{
    // Jobs that compare equal keep the order they came in.
    std::stable_sort(jobs.begin(), jobs.end(), ListCompareByDate);
}

void SortByCustomer(std::vector<TListJob> &jobs)
{
    std::stable_sort(jobs.begin(), jobs.end(), ListCompareByCustomer);
}

ConnotePaper ConnotePaperOf(const QString &option)
{
    return option.trimmed().compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0 ? ConnotePaper::A5Landscape
                                                                                    : ConnotePaper::A4Portrait;
}

QString InstructionLine(const QString &instructions, int piece)
{
    // A 45-character text gives 15 characters for piece 1 and an empty string for piece 2, since
    // mid accepts a start past the end.
    return instructions.mid(30 * piece, 30);
}

QString ConnoteDate(const QDateTime &ready)
{
    // The C locale keeps the month names English whatever the machine's language.
    return ready.isValid() ? QLocale::c().toString(ready, QStringLiteral("dd MMM yy")) : QString();
}

QString ManifestTitle(int drno, const QDate &today)
{
    const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));
    if (drno != 0)
        return QString::asprintf("Manifest for driver %.4d  ", drno) + date;
    return QStringLiteral("Manifest for ") + date;
}

QString ManifestArea(int boxno, const QStringList &hubs)
{
    return boxno >= 0 && boxno < hubs.size() ? hubs[boxno] : QString();
}

QString ManifestPlace(const QString &name, const QString &suburb)
{
    const QString n = name.trimmed();
    return n.isEmpty() ? suburb : n + QStringLiteral(", ") + suburb;
}

QString ManifestPieces(const TListJob &job)
{
    return job.pcs != 0 ? QString::number(job.pcs) : QString();
}

QString ManifestWeight(const TListJob &job)
{
    // dwgt wins over wgt when it is above 0: 2000 prints as "2", whereas wgt is printed undivided.
    if (job.dwgt > 0)
        return QString::number(job.dwgt / 1000);
    return job.wgt != 0 ? QString::number(job.wgt) : QString();
}

QStringList ManifestRow(const TListJob &job)
{
    // Empty pieces or weight still hold their place, so the later cells don't shift.
    return {QString::number(job.book),
            job.client,
            job.userno,
            ManifestPlace(job.fname, job.fromsub),
            ManifestPlace(job.tname, job.tosub),
            job.rate,
            ManifestPieces(job),
            ManifestWeight(job)};
}

}
