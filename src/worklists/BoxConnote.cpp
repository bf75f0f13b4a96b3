/*
 * Draws each job as a fixed-layout consignment note on its own page and previews the set.
 * DropBoxPrintConnotes sorts the jobs and passes them to BuildBoxConnotes, which chooses the paper
 * and adds one ConnotePage band per job. That page is put together from framed fields and two
 * address blocks at fixed millimetre positions, so resizing one part means checking the offsets of
 * its neighbours by hand.
 */
#include "worklists/BoxConnote.h"

#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "platform/Barcode.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "worklists/DropBoxPrintRules.h"

#include <QImage>

using platform::Band;
using platform::TextStyle;

namespace {

// The connote fits the body of either paper: 190 mm wide, 126 mm high.
constexpr double ConnoteWidth = 190;
// A5 landscape is 210 by 148 mm; less 10 mm on each side that leaves 190 by 128, so there are only
// 2 mm of height to spare.
constexpr double ConnoteHeight = 126;
constexpr double ConnoteCaptionSize = 6.5;
constexpr double ConnoteValueSize = 9;

TextStyle ConnoteCaption()
{
    return TextStyle(ConnoteCaptionSize, true);
}

// A framed field with its caption in the top left and the value under it.
void ConnoteField(Band &band, const QRectF &r, const QString &caption, const QString &value, double valueSize = ConnoteValueSize,
           bool bold = false)
{
    band.box(r, 0.25);
    band.text(QRectF(r.left() + 1.5, r.top() + 1, r.width() - 3, 3.5), caption, ConnoteCaption());
    // The value starts 5 mm down, clear of the caption that ends at 4.5, and stops 1 mm above the
    // frame: a field 15 mm high gives it 9 mm.
    band.text(QRectF(r.left() + 1.5, r.top() + 5, r.width() - 3, r.height() - 6), value,
              TextStyle(valueSize, bold));
}

// The sender's or the receiver's block: name, address, three lines of
// instructions, suburb and postcode.
void ConnoteAddressBlock(Band &band, double x, double y, const QString &caption, const QString &name, const QString &addr,
                  const QString &instructions, const QString &suburb)
{
    // Two blocks of 93 mm with a 4 mm gap fill the 190 mm width. Placed at 28 mm, a block ends at
    // 74, just above the service row at 77.
    const double w = 93, h = 46;
    band.box(QRectF(x, y, w, h), 0.3);
    band.box(QRectF(x, y, w, 5.5), 0, QColor(225, 225, 225));
    band.text(QRectF(x + 1.5, y + 1, w - 3, 4), caption, TextStyle(8, true));
    double line = y + 7.5;
    band.text(QRectF(x + 2, line, w - 4, 5), name, TextStyle(ConnoteValueSize, true));
    line += 5.5;
    band.text(QRectF(x + 2, line, w - 4, 5), addr, TextStyle(ConnoteValueSize));
    line += 5;
    // The position moves on by 4.5 mm three times whatever the text holds, so the suburb stands at
    // the same height in both blocks.
    for (int piece = 0; piece < 3; ++piece, line += 4.5)
        band.text(QRectF(x + 2, line, w - 4, 4.5), boxprint::InstructionLine(instructions, piece), TextStyle(8));
    line += 1;
    // No postcode: the list job carries none.
    band.text(QRectF(x + 2, line, w - 4, 5.5), suburb, TextStyle(10, true));
}

Band ConnotePage(const TListJob &job)
{
    Band band(ConnoteHeight);
    // Needed on A4 portrait, where two connotes of 126 mm would otherwise fit into the 277 mm of
    // body height and share a page.
    band.setNewPageBefore(true);
    if (!companyImage.isNull())
        band.image(QRectF(0, 0, 60, 20), companyImage, platform::ImageFit::Natural);

    // The number and its barcode, top right.
    band.text(QRectF(110, 0, 80, 3.5), QStringLiteral("CONNOTE NUMBER"), ConnoteCaption());
    band.text(QRectF(110, 3.5, 80, 6.5), boxprint::GetConnoteNumber(job), TextStyle(14, true));
    band.barcode(QRectF(110, 10.5, 80, 14), platform::Barcode::code128(boxprint::ConnoteBarcodeData(job)),
                 TextStyle(7).centre());

    ConnoteAddressBlock(band, 0, 28, QStringLiteral("SENDER DETAILS"), job.fname, job.faddr, job.finstr, job.fromsub);
    ConnoteAddressBlock(band, 97, 28, QStringLiteral("RECEIVER DETAILS"), job.tname, job.taddr, job.tinstr, job.tosub);

    // The five fields of this row leave 2 mm between them and end at 190 mm; the row itself ends
    // at 92 mm, 4 mm above the receipt frame.
    const double y = 77, h = 15;
    ConnoteField(band, QRectF(0, y, 30, h), QStringLiteral("SERVICE"), job.rate, 11, true);
    ConnoteField(band, QRectF(32, y, 76, h), QStringLiteral("BILLING CUSTOMER"), job.CustName);
    // Drawn inside the billing customer's frame, under the name: it runs from 86.5 to 91 mm and
    // the frame closes at 92.
    band.text(QRectF(33.5, y + 9.5, 73, 4.5), job.client, TextStyle(8));
    ConnoteField(band, QRectF(110, y, 24, h), QStringLiteral("PIECES"), QString::number(job.pcs), 11, true);
    ConnoteField(band, QRectF(136, y, 24, h), QStringLiteral("WEIGHT"), QString::number(job.wgt), 11, true);
    ConnoteField(band, QRectF(162, y, 28, h), QStringLiteral("DATE"), boxprint::ConnoteDate(job.time), 10, true);

    // Filled in by hand at the delivery.
    const double r = 96;
    band.box(QRectF(0, r, ConnoteWidth, ConnoteHeight - r), 0.3);
    band.text(QRectF(1.5, r + 1, 100, 4), QStringLiteral("RECEIVED IN GOOD ORDER BY"), TextStyle(8, true));
    // Gives fields 22 mm high, from 102 to 124 mm, which leaves 2 mm to the bottom of the outer
    // frame.
    const double fy = r + 6, fh = ConnoteHeight - r - 8;
    ConnoteField(band, QRectF(2, fy, 30, fh), QStringLiteral("DATE"), QString());
    ConnoteField(band, QRectF(34, fy, 24, fh), QStringLiteral("TIME"), QString());
    ConnoteField(band, QRectF(60, fy, 60, fh), QStringLiteral("PRINT NAME"), QString());
    ConnoteField(band, QRectF(122, fy, 66, fh), QStringLiteral("RECEIVER'S SIGNATURE"), QString());
    return band;
}

}

void BuildBoxConnotes(platform::Report &report, const std::vector<TListJob> &jobs)
{
    report.setDocumentName(QStringLiteral("Connotes"));
    report.setFont(QStringLiteral("Arial"), ConnoteValueSize);
    // Only the A5 setting is tested for, so whatever else ConnotePaperOf returns prints on A4
    // portrait.
    if (boxprint::ConnotePaperOf(__global_connotepapersize) == boxprint::ConnotePaper::A5Landscape)
        report.setPage(platform::Report::Paper::A5, platform::Report::Orientation::Landscape, 10);
    else
        report.setPage(platform::Report::Paper::A4, platform::Report::Orientation::Portrait, 10);
    for (const TListJob &job : jobs)
        report.addDetail(ConnotePage(job));
}

// The hub number is left unnamed because nothing on a connote depends on it. The sort reorders the
// caller's own list.
void DropBoxPrintConnotes(int, std::vector<TListJob> &jobs, bool byCustomer)
{
    if (jobs.empty()) {
        platform::Dialogs::error(QStringLiteral("No jobs in the drop box to print connotes for"));
        return;
    }
    if (byCustomer)
        boxprint::SortByCustomer(jobs);
    else
        boxprint::SortByDate(jobs);
    platform::Report report;
    BuildBoxConnotes(report, jobs);
    report.preview();
}
