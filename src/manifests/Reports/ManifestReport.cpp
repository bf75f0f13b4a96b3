/*
 * Prints a manifest as a run of stop and job blocks on A4 landscape, for live and closed manifests
 * alike. Both entry points convert their jobs to common report entries and pack the manifest's
 * details into a header. The plan made from these decides the order of the blocks, their shading
 * and the totals, and the builder then draws that plan without working anything out again. Fixed
 * texts sit in a header on the pages, the column titles under it and the signature line with the
 * totals in the summary.
 */
#include "manifests/Reports/ManifestReport.h"

#include "jobs/Distances.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/ReferenceData.h"
#include "link/tman.h"
#include "platform/Report.h"

#include <QLocale>

using platform::Band;
using platform::TextStyle;
using namespace ManifestReportRules;

namespace {

const QColor kManifestShade(233, 233, 233);
// Length of the rule that closes a block. Begun at 0.5 mm it ends at 275.4, the right edge used by
// the date and suburbs in the page header.
constexpr double kManifestRule = 274.9;

// A field at its left edge, or (right) ending at x.
void ManifestField(Band &b, double x, double top, const QString &text, double pt = 8, bool bold = false, bool right = false)
{
    TextStyle s(pt, bold);
    if (right)
        s.right();
    b.text(QPointF(x, top), text, s);
}

// A field of fixed width, cut at its edges.
void ManifestBox(Band &b, double x, double top, double width, const QString &text, double pt, bool bold = false)
{
    // The height follows the type size, 0.3528 mm to the point plus a quarter: 7 pt gives about
    // 3.1 mm, 8 pt about 3.5. It holds one line, and longer text is cut at the width instead of
    // running into the next column.
    b.text(QRectF(x, top, width, pt * 0.3528 * 1.25), text, TextStyle(pt, bold));
}

// The block that opens the report has slightly different positions from later stops: its caption
// is centred on 138.5 mm (123.8 plus half of 29.4) instead of starting at 123.8, its address is
// 2.6 mm wider and its rule starts at 0.5.
Band StopBand(const StopBlock &s, bool first)
{
    Band b(21.4);
    if (first)
        b.text(QPointF(123.8 + 29.4 / 2, 0), QStringLiteral("****STOP****"), TextStyle(14, true).centre());
    else
        ManifestField(b, 123.8, 1.3, QStringLiteral("****STOP****"), 14, true);
    ManifestField(b, 0, 7.9, QStringLiteral("Stop Name:"), 8, true);
    ManifestField(b, 82.3, 7.9, QStringLiteral("Address:"), 8, true);
    ManifestField(b, 18.3, 7.9, s.name);
    const double width = first ? 66.1 : 63.5;
    ManifestBox(b, 97.6, 8.2, width, s.address1, 7);
    ManifestBox(b, 97.6, 11.6, width, s.address2, 7);
    ManifestBox(b, 97.6, 15.9, width, s.address3, 7);
    ManifestField(b, 243.4, 1.6, s.time);
    ManifestField(b, 13.2, 13.8, s.stopNo, 8, false, true);
    b.line(QPointF(first ? 0.5 : 0, 19.3), QPointF((first ? 0.5 : 0) + kManifestRule, 19.3));
    return b;
}

Band JobBand(const JobBlock &j)
{
    Band b(22.8);
    ManifestField(b, 13.2, 0.8, j.jobNo, 8, false, true);
    ManifestField(b, 13.2, 4.2, j.jobDate, 8, false, true);
    ManifestField(b, 13.2, 8.5, j.service, 8, false, true);
    ManifestField(b, 13.3, 12.7, j.stopNo, 8, false, true);
    ManifestField(b, 16.9, 0.8, j.clno);
    ManifestField(b, 14.8, 4.8, j.pickupMark, 10, true);
    const double tops[] = {0, 4.2, 8.5, 12.7};
    // Captions, values and tops are paired by index. The SMS caption comes with the block, like
    // those for pieces and distance further down, so the plan can change the wording without
    // touching this layout.
    const QString captions[] = {QStringLiteral("REF 1"), QStringLiteral("REF 2"), j.smsCaption, QStringLiteral("CALLER")};
    const QString values[] = {j.ref1, j.ref2, j.sms, j.caller};
    for (int i = 0; i < 4; ++i) {
        ManifestField(b, i == 3 ? 45.2 : 45.0, tops[i], captions[i], 8, false, true);
        ManifestField(b, 46.6, tops[i], values[i]);
    }
    const double fromTops[] = {1.6, 4.5, 7.7, 10.8, 14.0, 16.9};
    const double toTops[] = {1.6, 4.8, 7.9, 11.1, 14.3, 17.5};
    ManifestBox(b, 82.3, fromTops[0], 60.9, j.fsuburb, 7, true);
    ManifestBox(b, 154.3, toTops[0], 60.9, j.suburb, 8, true);
    for (int i = 0; i < 5; ++i) {
        ManifestBox(b, 82.3, fromTops[i + 1], 60.9, j.faddress[size_t(i)], 7);
        ManifestBox(b, 154.3, toTops[i + 1], 60.9, j.address[size_t(i)], 8);
    }
    ManifestField(b, 243.4, 0.8, j.window);
    const double rightTops[] = {4.8, 8.5, 12.7, 16.4};
    const QString rightCaptions[] = {j.pcsCaption, QStringLiteral("CHARGE QTY"), j.distCaption, QStringLiteral("HANDLING TIME")};
    const QString rightValues[] = {j.pcsWgt, j.chargeQty, j.dist, j.handling};
    for (int i = 0; i < 4; ++i) {
        ManifestField(b, 246.3, rightTops[i], rightCaptions[i], 8, false, true);
        ManifestField(b, 248.4, rightTops[i], rightValues[i]);
    }
    b.line(QPointF(0.5, 21.2), QPointF(0.5 + kManifestRule, 21.2));
    return b;
}

void PreviewManifest(const std::vector<ReportEntry> &entries, const ReportHeader &header)
{
    // The distance lookup is handed in as a function, so the planning rules need not know where
    // distances come from.
    const ReportPlan plan = PlanReport(entries, header, [](int company, int from, int to) {
        return GetDistance(company, from, to);
    });
    platform::Report report;
    BuildManifestReport(report, plan, Heading(header), LocalNow());
    report.preview();
}

// Several neighbouring parameters share a type, so swapped arguments would compile unnoticed: mind
// the order of manno and manDate, of start and finish, and of driver, startNo and finishNo.
ReportHeader ManifestHeaderOf(bool history, int manno, int manDate, const QString &description, const QString &start,
                              const QString &finish, int driver, int startNo, int finishNo, const QString &note)
{
    ReportHeader h;
    h.history = history;
    h.mno = manno;
    h.mdate = manDate;
    h.description = description;
    h.startSuburb = start;
    h.finishSuburb = finish;
    h.allocDriver = driver;
    h.startSubno = startNo;
    h.finishSubno = finishNo;
    h.note = note;
    return h;
}

}

void BuildManifestReport(platform::Report &report, const ReportPlan &plan, const HeadingTexts &heading,
                         const QDateTime &printed)
{
    report.setDocumentName(QStringLiteral("Driver Manifest"));
    report.setPage(platform::Report::Paper::A4, platform::Report::Orientation::Landscape, 10);
    report.setFont(QStringLiteral("Arial"), 8);
    report.setPreviewZoom(platform::Report::PreviewZoom::FitPage);
    // The C locale keeps the month's short name in English whatever the language of the computer.
    const QString when = QLocale::c().toString(printed, QStringLiteral("dd-MMM-yyyy hh:mm"));
    // Heading and time are copied into the function because the preview runs after this one has
    // returned. The time is thus fixed once and reads the same on every page.
    report.setPageHeader([heading, when](const platform::ReportPage &) {
        Band b(23.3);
        b.setBackground(Qt::white);
        if (!companyImage.isNull())
            // From the page's top rather than above it, ending where the form's did.
            b.image(QRectF(0, 0, 84.9, 17.2), companyImage, platform::ImageFit::Natural);
        ManifestField(b, 84.7, 0, QStringLiteral("Driver Manifest"), 14, true);
        ManifestField(b, 84.7, 6.3, heading.manifestNumber, 10);
        // Wrapped within 160.6 x 9.8 mm. It ends at 21.7 mm, inside the 23.3 of the header, so a
        // long note can't run down into the column titles.
        b.text(QRectF(85.7, 11.9, 160.6, 9.8), heading.additionalInfo, TextStyle(8).wrap());
        ManifestField(b, 275.4, 0, when, 8, false, true);
        ManifestField(b, 275.4, 3.4, heading.startSuburb, 10, false, true);
        ManifestField(b, 275.4, 7.7, heading.finishSuburb, 10, false, true);
        ManifestField(b, 274.9, 13.0, heading.driver, 10, false, true);
        return b;
    });
    Band titles(5.0);
    ManifestField(titles, 13.2, 0, QStringLiteral("JOBNO"), 8, false, true);
    ManifestField(titles, 16.9, 0, QStringLiteral("CLNO"));
    ManifestField(titles, 46.6, 0, QStringLiteral("REFERENCES"));
    ManifestField(titles, 82.3, 0, QStringLiteral("FROM ADDR"));
    ManifestField(titles, 143.7, 0, QStringLiteral("STOP ADDR"));
    ManifestField(titles, 243.4, 0, QStringLiteral("DELIVERY WINDOW"));
    report.setColumnHeader(std::move(titles));

    for (size_t i = 0; i < plan.blocks.size(); ++i) {
        const ReportBlock &block = plan.blocks[i];
        // The opening layout goes by position in the whole plan, so a stop that follows a job at
        // the top gets the ordinary one.
        Band b = block.isStop ? StopBand(block.stop, i == 0) : JobBand(block.job);
        // Set here for both kinds of block, since the shade is the plan's decision and the bands
        // leave their background open.
        b.setBackground(block.shaded ? kManifestShade : QColor(Qt::white));
        report.addDetail(std::move(b));
    }

    const QStringList totals = SummaryTexts(plan.totals);
    Band summary(9.3);
    summary.setBackground(Qt::white);
    summary.line(QPointF(3.7, 3.7), QPointF(3.7 + 62.7, 3.7));
    summary.line(QPointF(69.3, 3.7), QPointF(69.3 + 62.7, 3.7));
    ManifestField(summary, 3.7, 5.0, QStringLiteral("NAME"));
    ManifestField(summary, 69.3, 5.0, QStringLiteral("SIGNATURE"));
    // At least five texts are expected, and their places don't follow their order: 0 stands above
    // 1, but 3 stands above 2 in the next column, and 4 ends at the right edge.
    ManifestField(summary, 182.3, 1.6, totals[0]);
    ManifestField(summary, 182.3, 5.0, totals[1]);
    ManifestField(summary, 217.8, 0.8, totals[3]);
    ManifestField(summary, 217.8, 5.0, totals[2]);
    ManifestField(summary, 274.9, 0.8, totals[4], 8, false, true);
    report.setSummary(std::move(summary));
}

// The unnamed number after the jobs isn't used. An empty list isn't turned away here: it goes on
// to the plan and the preview like any other.
void RunManifestBuilderPrintManifest(const std::vector<TListJob> &jobs, int, int manno, int manDate,
                                     const QString &manDescription, const QString &manStartSub,
                                     const QString &manFinishSub, int manDriver, int manStartSubNo,
                                     int manFinishSubNo, const QString &mannote)
{
    std::vector<ReportEntry> entries;
    entries.reserve(jobs.size());
    for (const TListJob &j : jobs)
        entries.push_back(EntryOf(j));
    PreviewManifest(entries, ManifestHeaderOf(false, manno, manDate, manDescription, manStartSub, manFinishSub, manDriver,
                                              manStartSubNo, manFinishSubNo, mannote));
}

void RunManifestBuilderPrintManifestHistory(const std::vector<std::unique_ptr<tmanjob>> &jobs, int, int manno,
                                            int manDate, const QString &manDescription, const QString &manStartSub,
                                            const QString &manFinishSub, int manDriver, int manStartSubNo,
                                            int manFinishSubNo, const QString &mannote)
{
    // The pointers are dereferenced, so none may be null. From here on a closed manifest differs
    // from a live one by the history flag in the header and by what the entries hold.
    std::vector<ReportEntry> entries;
    entries.reserve(jobs.size());
    for (const auto &j : jobs)
        entries.push_back(EntryOf(*j));
    PreviewManifest(entries, ManifestHeaderOf(true, manno, manDate, manDescription, manStartSub, manFinishSub, manDriver,
                                              manStartSubNo, manFinishSubNo, mannote));
}
