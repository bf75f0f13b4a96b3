/*
 * Turns jobs into the texts that three label layouts print, keeping no state between calls. A
 * caller lists the labels with FirmLabelSequence or SheetLabelSequence, then hands a LabelNumber
 * and the job it points to on to MakeFirmLabel or MakeSheetLabel. Live, closed and booked jobs can
 * share the firm label, because FirmLabelJobOf brings a TListJob or a tmanjob to one FirmLabelJob
 * and SingleLabelJob first turns a TZELJob into a TListJob. MakeSingleLabel reads a TZELJob
 * directly and takes piece and total as plain numbers.
 */
#include "manifests/JobLabelRules.h"

#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/TextTools.h"
#include "link/tman.h"

#include <QLocale>

#include <algorithm>

namespace JobLabelRules {

namespace {

// The label's fields a listed job and a manifest's job both carry under one name.
template <typename Job>
FirmLabelJob SharedLabelJob(const Job &job)
{
    // Customer, customer code, pickup instructions, references, postcode and goods stay at their
    // defaults here; the FirmLabelJobOf overloads fill them, as the two job types differ there.
    FirmLabelJob j;
    j.book = job.book;
    j.bday = job.bday;
    j.fname = job.fname;
    j.faddr = job.faddr;
    j.fromsub = job.fromsub;
    j.booked = job.time_b;
    j.tname = job.tname;
    j.taddr = job.taddr;
    j.tosub = job.tosub;
    j.tinstr = job.tinstr;
    j.rate = job.rate;
    j.pieces = job.pcs;
    j.weight = job.wgt;
    return j;
}

QString LabelInstructionPiece(const QString &text, int piece)
{
    // The cut comes before the trim, so pieces start at fixed characters 0, 30 and 60 whatever
    // blanks lie between. A piece past the end of the text is empty.
    return text.mid(piece * 30, 30).trimmed();
}

QString LabelPostcodeText(int postcode)
{
    return postcode > 0 ? QString::number(postcode) : QString();
}

}

QString GetConnoteNumber(int book, int jobDay)
{
    // The job day counts its years from 1900: in 1210107 the leading 121 stands for 2021.
    const int day = jobDay % 100, month = (jobDay / 100) % 100, year = jobDay / 10000 + 1900;
    // The precisions are minimum widths: a job number above 999999 is not cut but makes the text
    // longer.
    return QString::asprintf("%.2d%.2d%.4d%.6d", day, month, year, book);
}

QString GetPortCode(int postcode)
{
    if (postcode >= 2000 && postcode <= 2999)
        return QStringLiteral("SYD");
    if (postcode >= 3000 && postcode <= 3999)
        return QStringLiteral("MEL");
    if (postcode >= 4000 && postcode <= 4999)
        return QStringLiteral("BRS");
    if (postcode >= 5000 && postcode <= 5999)
        return QStringLiteral("ADL");
    if (postcode >= 6000 && postcode <= 6999)
        return QStringLiteral("PER");
    // Northern codes lose their leading zero as numbers, so 0800 arrives as 800 and gives DRW.
    if (postcode >= 1 && postcode <= 999)
        return QStringLiteral("DRW");
    if (postcode >= 7000 && postcode <= 7999)
        return QStringLiteral("TAS");
    return {};
}

QString GetPortCode(const QString &postcode)
{
    bool ok = false;
    // Read in base ten, so a leading zero does not make the text octal. Text that fails becomes 0,
    // which lies in none of the ranges.
    const int value = postcode.trimmed().toInt(&ok);
    return GetPortCode(ok ? value : 0);
}

QString Code39Text(const QString &customerCode, int book, const QDate &jobDate, int pieces, int labelCount)
{
    bool ok = false;
    int customer = customerCode.trimmed().toInt(&ok);
    if (!ok)
        customer = 0;
    // The week comes without its year: 1 January 2021 gives 53, the last week of 2020. An invalid
    // date prints 00.
    const int week = jobDate.isValid() ? jobDate.weekNumber() : 0;
    // Customer 1234, job 567, 7 January 2021, 3 pieces and 3 labels give *100123400056701003003*.
    // Larger numbers widen their field and shift what follows.
    return QString::asprintf("*1%.06d%.06d%.02d%.03d%.03d*", customer, book, week, pieces, labelCount);
}

std::vector<LabelNumber> FirmLabelSequence(const std::vector<int> &pieces)
{
    std::vector<LabelNumber> labels;
    for (size_t j = 0; j < pieces.size(); ++j) {
        // Pieces {2, 0} give job 0 as 1 of 2 and 2 of 2, then job 1 as 1 of 1.
        const int total = LabelCount(pieces[j]);
        for (int p = 1; p <= total; ++p)
            labels.push_back({int(j), p, total});
    }
    return labels;
}

std::vector<LabelNumber> SheetLabelSequence(const std::vector<int> &pieces, bool perPiece)
{
    if (perPiece)
        return FirmLabelSequence(pieces);
    std::vector<LabelNumber> labels;
    // The total still carries the piece count, which MakeSheetLabel prints as "2 Pieces" on the
    // job's one label.
    for (size_t j = 0; j < pieces.size(); ++j)
        labels.push_back({int(j), 1, LabelCount(pieces[j])});
    return labels;
}

FirmLabelJob FirmLabelJobOf(const TListJob &job)
{
    FirmLabelJob j = SharedLabelJob(job);
    j.customer = job.CustName;
    j.customerCode = job.client;
    j.finstr = job.finstr; // a live job's instructions print as they are held
    j.ref1 = job.cref1;
    j.ref2 = job.cref2;
    j.postcode = job.top;
    return j;
}

FirmLabelJob FirmLabelJobOf(const tmanjob &job)
{
    FirmLabelJob j = SharedLabelJob(job);
    j.customer = job.cust;
    // The same code serves both fields here, whereas a live job prints its customer's name in the
    // first.
    j.customerCode = job.cust;
    j.finstr = job.finstr.trimmed();
    j.ref1 = job.ref1;
    j.ref2 = job.ref2;
    j.postcode = job.topcode;
    j.goods = job.goods;
    return j;
}

FirmLabel MakeFirmLabel(const FirmLabelJob &job, const LabelNumber &n, const FirmLabelHeader &header)
{
    FirmLabel l;
    l.company = header.heading;
    l.driverNumber = header.driver;
    // Without a manifest the name stays empty. The description goes in last, so a percent sign
    // within it is not taken for a place to fill.
    if (header.manno >= 1)
        l.manifestName = QStringLiteral("%1 %2").arg(header.manno).arg(header.manDescription);
    l.custCode = job.customer;
    l.pickup = {job.fname.trimmed(), job.faddr.trimmed(), job.fromsub.trimmed() + QLatin1Char(' '), job.finstr};
    l.reference1 = job.ref1;
    l.reference2 = job.ref2;
    // The C locale keeps the month names English whatever the machine's settings; an unset booking
    // time leaves the date empty.
    if (job.booked.isValid())
        l.date = QLocale::c().toString(job.booked, QStringLiteral("dd MMM yy"));
    l.jobNo = QString::number(job.book);
    l.address1 = job.tname.trimmed();
    l.address2 = job.taddr.trimmed();
    // One instruction text fills three printed lines: characters 0 to 29 here, 30 to 59 and 60 to
    // 89 below.
    l.address3 = LabelInstructionPiece(job.tinstr, 0);
    l.instruction1 = LabelInstructionPiece(job.tinstr, 1);
    l.instruction2 = LabelInstructionPiece(job.tinstr, 2);
    l.service = job.rate;
    l.ccode = job.customerCode;
    l.deliverySuburb = job.tosub + QLatin1Char(' ') + LabelPostcodeText(job.postcode);
    l.postcode = LabelPostcodeText(job.postcode);
    // Taken from the label's total and not from job.pieces, so a job with no pieces prints 1, in
    // agreement with "1 of 1".
    l.qty = QString::number(n.total);
    l.wgt = QString::number(job.weight);
    l.goods = job.goods;
    l.pieces = QStringLiteral("%1 of %2").arg(n.piece).arg(n.total);
    l.barcode = header.barcodePrefix + GetConnoteNumber(job.book, job.bday);
    return l;
}

// Copies a booked job into the live job's shape, cutting texts to fixed lengths on the way. Stop 0
// is taken as the pickup and stop 1 as the delivery; when either is missing, its fields keep
// TListJob's defaults.
TListJob SingleLabelJob(const TZELJob &job)
{
    TListJob j;
    j.time_b = job.timeB;
    j.time = job.timeB;
    j.cref1 = job.ref1.left(20);
    j.cref2 = job.ref2.left(20);
    j.book = job.book;
    j.bday = JobDayFromDate(job.bday);
    j.CustName = job.cname.left(20);
    j.client = job.clno;
    j.pcs = job.pieces;
    j.wgt = job.weight;
    j.rate = job.GetPrimaryServiceCode().left(10);
    // Address lines count from 0, so these are the third to the fifth. They are joined with no
    // separator, and MakeFirmLabel later cuts the delivery text by position, not by the original
    // lines.
    const auto lines345 = [](const QString &address) {
        return GetAddressFieldNo(address, 2) + GetAddressFieldNo(address, 3) + GetAddressFieldNo(address, 4);
    };
    if (const TStop *pickup = job.GetStopNo(0)) {
        j.fname = GetAddressFieldNo(pickup->SAddress, 0).left(31);
        j.faddr = GetAddressFieldNo(pickup->SAddress, 1).left(31);
        j.fromsub = pickup->SSuburb.left(30);
        j.finstr = lines345(pickup->SAddress).left(91);
    }
    if (const TStop *delivery = job.GetStopNo(1)) {
        j.top = delivery->SPostcode;
        j.tname = GetAddressFieldNo(delivery->SAddress, 0).left(31);
        j.taddr = GetAddressFieldNo(delivery->SAddress, 1).left(31);
        j.tosub = delivery->SSuburb.left(30);
        j.tinstr = lines345(delivery->SAddress).left(91);
    }
    return j;
}

SheetLabel MakeSheetLabel(const TListJob &job, const LabelNumber &n, bool perPiece, const QString &heading1,
                          const QString &heading2, const QString &barcodePrefix)
{
    SheetLabel l;
    l.heading1 = heading1;
    l.heading2 = heading2;
    l.pickup = {job.fname.trimmed(), job.faddr.trimmed(),
                job.fromsub + QLatin1Char(' ') + GetSuburbPostCode(job.company, job.frs)};
    // Looked up from the company and the suburb, not read from job.top as the firm label does; the
    // port, the postcode field and the suburb line all use this one result.
    const QString postcode = GetSuburbPostCode(job.company, job.tos);
    l.dest = GetPortCode(postcode);
    l.postcode = postcode;
    l.address = {job.tname, job.taddr, job.tinstr.trimmed()};
    // The suburb is cut before the postcode is added, so a long name cannot push the postcode off.
    l.deliverySuburb = (job.tosub + QLatin1Char(' ')).left(31) + postcode;
    l.jobNo = QString::number(job.book);
    l.custCode = job.client;
    l.references = {job.cref1, job.cref2, job.userno};
    if (perPiece)
        l.pieces = QStringLiteral("%1 of %2").arg(n.piece).arg(n.total);
    else
        l.pieces = n.total == 1 ? QStringLiteral("1 Piece") : QStringLiteral("%1 Pieces").arg(n.total);
    l.barcode = barcodePrefix + GetConnoteNumber(job.book, job.bday);
    return l;
}

SingleLabel MakeSingleLabel(const TZELJob &job, int piece, int total, const QString &heading1, const QString &heading2)
{
    SingleLabel l;
    l.heading1 = heading1;
    l.heading2 = heading2;
    // Both helpers accept a null stop and give empty text, so a job without a pickup or delivery
    // still yields a label with blank lines.
    const auto line = [](const TStop *s, int n) { return s ? GetAddressFieldNo(s->SAddress, n).trimmed() : QString(); };
    const auto suburbLine = [](const TStop *s) {
        return s ? s->SSuburb.trimmed() + QLatin1Char(' ') + LabelPostcodeText(s->SPostcode) : QString();
    };
    const TStop *pickup = job.GetStopNo(0);
    const TStop *delivery = job.GetStopNo(1);
    l.pickup = {line(pickup, 0), line(pickup, 1), suburbLine(pickup)};
    if (delivery) {
        l.dest = GetPortCode(delivery->SPostcode);
        l.postcode = LabelPostcodeText(delivery->SPostcode);
    }
    l.address = {line(delivery, 0), line(delivery, 1), line(delivery, 2)};
    l.deliverySuburb = suburbLine(delivery);
    l.instructions = {line(delivery, 3), line(delivery, 4)};
    l.jobNo = QString::number(job.book);
    l.custCode = job.clno;
    l.references = {job.ref1, job.ref2, job.ownno};
    l.pieces = QStringLiteral("%1 of %2").arg(piece).arg(total);
    // Carries the job's own piece count and the label total but not the piece number, so the
    // labels of one job share the same code.
    l.code39 = Code39Text(job.clno, job.book, job.bday, job.pieces, total);
    return l;
}

bool FirmLabelTurned(double widthMm, double lengthMm, int columns)
{
    // A column count below 1 is taken as 1. Stock of 101.6 by 152.4 mm with one column is turned:
    // 101.6 is under 150 but at least 97.6, and 152.4 holds the 150. With two columns the row is
    // 300 mm and it is not.
    const double row = FirmLabelWidth * std::max(1, columns);
    return widthMm < row && lengthMm >= row && widthMm >= FirmLabelHeight;
}

}
