#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

class TListJob;
class TZELJob;
class tmanjob;

// What the job labels print, without the report: connote numbers, port
// codes, the barcode texts, the order of the labels and every field of the
// three layouts (the firm's 150 x 100 mm label, the A4 sheet of four and
// the 100 x 100 mm label of one booked job).
namespace JobLabelRules {

// "ddmmyyyy" and the job number in six digits, from a job day (YYYMMDD):
// job 123 of 1210107 gives 07012021000123.
QString GetConnoteNumber(int book, int jobDay);

// The port of a postcode: SYD, MEL, BRS, ADL, PER, DRW (1 to 999) and TAS;
// empty for any other number. A text that is not a number reads as 0.
QString GetPortCode(int postcode);
QString GetPortCode(const QString &postcode);

// The Code 39 text of the single-job label, with its start and stop
// asterisks: "*1", the customer code as a number (0 when it is not one) in
// six digits, the job number in six, the ISO week of the job's day in two,
// the pieces and the label count in three each.
QString Code39Text(const QString &customerCode, int book, const QDate &jobDate, int pieces, int labelCount);

// One label of a print: the job (index into the caller's list) and its
// number among that job's labels.
struct LabelNumber {
    int job = 0;
    int piece = 1;
    int total = 1;
};
// A job with no pieces counts as one.
inline int LabelCount(int pieces) { return pieces > 0 ? pieces : 1; }
// The firm label: every job gives one label per piece, 1 of N to N of N.
std::vector<LabelNumber> FirmLabelSequence(const std::vector<int> &pieces);
// The A4 sheet: one label per piece with perPiece, else one per job.
std::vector<LabelNumber> SheetLabelSequence(const std::vector<int> &pieces, bool perPiece);

// ---- the firm label -------------------------------------------------------------------

// The values the firm label takes from a job, live or from a closed manifest.
struct FirmLabelJob {
    int book = 0;
    int bday = 0; // job day
    QString customer; // the live job's customer name, the closed job's code
    QString customerCode;
    QString fname, faddr, fromsub, finstr;
    QString ref1, ref2;
    QDateTime booked;
    QString tname, taddr, tosub, tinstr;
    int postcode = 0; // delivery
    QString rate;
    int pieces = 0;
    int weight = 0;
    QString goods; // closed jobs only
};
FirmLabelJob FirmLabelJobOf(const TListJob &job);
FirmLabelJob FirmLabelJobOf(const tmanjob &job);

// Who the labels are printed for: the manifest (number below 1 for none),
// the driver text and the site's settings.
struct FirmLabelHeader {
    int manno = 0;
    QString manDescription;
    QString driver;
    QString heading;       // the first label heading
    QString barcodePrefix;
};

struct FirmLabel {
    QString company, driverNumber, manifestName, custCode;
    std::array<QString, 4> pickup; // name, address, suburb, instructions
    QString reference1, reference2, date, jobNo;
    QString address1, address2, address3, instruction1, instruction2;
    QString service, ccode, deliverySuburb, postcode, qty, wgt, goods, pieces;
    QString barcode; // the Code 128 data
};
FirmLabel MakeFirmLabel(const FirmLabelJob &job, const LabelNumber &n, const FirmLabelHeader &header);

// The firm label is drawn 150.0 mm wide and 97.6 mm high.
inline constexpr double FirmLabelWidth = 150.0;
inline constexpr double FirmLabelHeight = 97.6;
// Whether the site's label page (width by length, in millimetres, with its
// columns) takes the labels turned a quarter: a page narrower than a row of
// labels that holds them along its length, as 4 x 6 inch stock does.
bool FirmLabelTurned(double widthMm, double lengthMm, int columns);

// The live copy of a booked job that its firm label prints from.
TListJob SingleLabelJob(const TZELJob &job);

// ---- the A4 sheet -----------------------------------------------------------------------

struct SheetLabel {
    QString heading1, heading2;
    std::array<QString, 3> pickup; // name, address, suburb and postcode
    QString dest, postcode;
    std::array<QString, 3> address; // name, address, instructions
    QString deliverySuburb, jobNo, custCode;
    std::array<QString, 3> references; // two references and the own number
    QString pieces;
    QString barcode; // the Code 128 data, printed under the bars too
};
SheetLabel MakeSheetLabel(const TListJob &job, const LabelNumber &n, bool perPiece, const QString &heading1,
                          const QString &heading2, const QString &barcodePrefix);

// ---- the single-job label ------------------------------------------------------------------

struct SingleLabel {
    QString heading1, heading2;
    std::array<QString, 3> pickup; // lines 1 and 2, suburb and postcode
    QString dest, postcode;
    std::array<QString, 3> address;      // delivery lines 1 to 3
    QString deliverySuburb;
    std::array<QString, 2> instructions; // delivery lines 4 and 5
    QString jobNo, custCode;
    std::array<QString, 3> references;   // two references and the own number
    QString pieces;
    QString code39; // with its asterisks
};
SingleLabel MakeSingleLabel(const TZELJob &job, int piece, int total, const QString &heading1, const QString &heading2);

}
