/*
 * Lays out three exports in memory: the routing XML, the manifest workbook and the table of
 * available jobs. That table has one source of columns, AvailableTitles and AvailableFields, which
 * the CSV file and WriteAvailableSheet both use; titles and fields are matched by position alone,
 * so a change to one needs the same change in the other. Exported must be asked before a job is
 * given a row. Apart from the workbook passed in, no state is kept between calls.
 */
#include "manifests/ManifestExportRules.h"

#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "link/tman.h"
#include "manifests/ManifestRecords.h"
#include "manifests/ManifestReportRules.h"
#include "manifests/ManifestRules.h"
#include "platform/Workbook.h"

#include <pugixml.hpp>

namespace ManifestExportRules {

namespace {

// Collects the document in memory. pugixml hands its output over in chunks, so each write appends
// to bytes and must not replace it.
class RoutingXmlWriter : public pugi::xml_writer {
public:
    QByteArray bytes;
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), qsizetype(size)); }
};

void PutRoutingAttribute(pugi::xml_node e, const char *name, const QString &value)
{
    XMLSetAttribute(e, QLatin1StringView(name), value);
}

// Numbers become plain decimal text and then take the same way as strings.
void PutRoutingAttribute(pugi::xml_node e, const char *name, int value)
{
    PutRoutingAttribute(e, name, QString::number(value));
}

// Must equal the number of values AvailableFields lists before the positions. A longer title list
// would not compile, but a shorter one would leave null entries, which turn into empty titles.
constexpr int kAvailableExportColumns = 23;

constexpr const char *kAvailableExportTitles[kAvailableExportColumns] = {
    "Job No",       "Customer",  "Reference 1", "Reference 2", "From",        "From Suburb", "From Postcode", "From State",
    "To",           "To Suburb", "To Postcode", "To State",    "Service",     "Pcs",         "Weight",        "ChgQty",
    "Required",     "DWS",       "DWF",         "Service Time", "Est DPay",   "Booked Date", "Volume"};

// The order is that of the cells in WriteManifestSheet: the first sixteen titles belong to its
// texts array, the last three to the pieces, weight and SMS cells set one by one.
constexpr const char *kManifestSheetTitles[] = {
    "Job No",   "Date",        "Customer",   "Service",           "Caller",       "Reference 1", "Reference 2",
    "From Suburb", "From Company", "From Address", "From Instructopms", "To Suburb", "To Company",  "To Address",
    "To Instructions", "Delivery Window", "Pieces", "Weight", "SMS"};

// The postcode of a stop's suburb in the job's company; 0 when there is none.
int ExportStopPostcode(const TListJob &job, size_t stop)
{
    // Lets callers ask for a stop the job does not have; ExportStopSuburb answers the same case
    // with an empty string.
    if (stop >= job.stops.size())
        return 0;
    const TSuburb *s = GetSuburbByNumber(job.company, job.stops[stop].subno);
    return s ? s->postcode : 0;
}

QString ExportStopSuburb(const TListJob &job, size_t stop)
{
    return stop < job.stops.size() ? QString(job.stops[stop].sub) : QString();
}

}

QByteArray RoutingXml(const tman &header, const std::vector<TListJob> &jobs)
{
    pugi::xml_document doc;
    // Added by hand as the first node; pugixml then writes no declaration of its own. The encoding
    // named here has to agree with the one passed to save.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node m = doc.append_child("zel").append_child("manifest");
    PutRoutingAttribute(m, "manifestid", header.manid);
    PutRoutingAttribute(m, "manifestno", header.manno);
    PutRoutingAttribute(m, "date", header.manDate);
    PutRoutingAttribute(m, "startsuburb", header.manStartSuburb);
    PutRoutingAttribute(m, "finishsuburb", header.manFinishSuburb);
    int seq = 0;
    for (const TListJob &j : jobs) {
        // Chooses the end of the job that the driver visits: the pickup side for a pickup-only
        // job, the delivery side for the others. Name, address, suburb and postcode must all
        // follow this one flag, or the entry would mix two places.
        const bool pickup = IsPickupOnly(j);
        pugi::xml_node e = m.append_child("job");
        // Counts from 1 in the order of the list, so the caller's order is the sequence the file
        // states.
        PutRoutingAttribute(e, "seq", ++seq);
        PutRoutingAttribute(e, "book", j.book);
        PutRoutingAttribute(e, "bday", j.bday);
        PutRoutingAttribute(e, "weight", j.wgt);
        PutRoutingAttribute(e, "pieces", j.pcs);
        PutRoutingAttribute(e, "ispickup", pickup ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        PutRoutingAttribute(e, "name", pickup ? j.fname : j.tname);
        PutRoutingAttribute(e, "address", pickup ? j.faddr : j.taddr);
        PutRoutingAttribute(e, "suburb", pickup ? j.fromsub : j.tosub);
        const int postcode = pickup ? j.frp : j.top;
        // An unknown postcode is left out, not written as 0; the two window times below are
        // treated alike.
        if (postcode > 0)
            PutRoutingAttribute(e, "postcode", postcode);
        if (j.mandws > 0)
            PutRoutingAttribute(e, "dws", PrintTimeHHMM(j.mandws));
        if (j.mandwf > 0)
            PutRoutingAttribute(e, "dwf", PrintTimeHHMM(j.mandwf));
    }
    RoutingXmlWriter out;
    // format_raw writes no line breaks or indentation between the nodes.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.bytes;
}

QString RoutingFileName(int manno)
{
    return QStringLiteral("Manifest%1.xml").arg(manno);
}

void WriteManifestSheet(platform::Workbook &book, int manno, const QString &description,
                        const std::vector<ManifestReportRules::ReportEntry> &jobs)
{
    book.setText(0, 0, QStringLiteral("Manifest"));
    book.setText(0, 1, QStringLiteral("%1 %2").arg(manno).arg(description));
    for (int c = 0; c < int(std::size(kManifestSheetTitles)); ++c)
        book.setText(1, c, QString::fromLatin1(kManifestSheetTitles[c]));
    book.setBold(1, 0, 25); // A2 to Z2
    int row = 2;
    for (const ManifestReportRules::ReportEntry &r : jobs) {
        // Sixteen texts fill columns 0 to 15, which is why pieces, weight and SMS follow at the
        // fixed columns 16, 17 and 18. Adding a text here means moving those three and the titles
        // too.
        const QString texts[] = {QString::number(r.book), ExportZELDate(r.bday), r.client, r.rate, r.caller,
                                 r.ref1, r.ref2, r.fromsub, r.fname, r.faddr, r.finstr, r.tosub, r.tname, r.taddr,
                                 r.tinstr, PrintTimeHHMM(r.dws) + QStringLiteral(" - ") + PrintTimeHHMM(r.dwf)};
        for (int c = 0; c < int(std::size(texts)); ++c)
            book.setText(row, c, texts[c]);
        // Pieces and weight go in as numbers, so that the spreadsheet can calculate with them; the
        // job number is written as text.
        book.setNumber(row, 16, r.pcs);
        book.setNumber(row, 17, r.wgt);
        book.setText(row, 18, r.sms);
        ++row;
    }
}

QStringList AvailableTitles(bool withPosition, bool withCaller)
{
    QStringList titles;
    for (const char *t : kAvailableExportTitles)
        titles << QString::fromLatin1(t);
    // The caller column depends on the positions: withCaller alone adds nothing. The table
    // therefore has 23, 25 or 26 columns, and AvailableFields nests its tests in the same way.
    if (withPosition) {
        titles << QStringLiteral("Latitude") << QStringLiteral("Longitude");
        if (withCaller)
            titles << QStringLiteral("Caller");
    }
    return titles;
}

bool Exported(const TListJob &job)
{
    return job.stops.size() >= 2;
}

QString AddressBlock(const QString &name, const QString &address, const QString &instructions)
{
    const QChar lf(10);
    // mid gives an empty string past the end, so short instructions still yield three pieces: 45
    // characters split into 30, 15 and none. Anything after the ninetieth character is dropped.
    return name + lf + address + lf + instructions.mid(0, 30) + lf + instructions.mid(30, 30) + lf
           + instructions.mid(60, 30);
}

QStringList AvailableFields(const TListJob &job, bool withPosition, bool withCaller, const QString &estimatedPay)
{
    // Stop 0 is the pickup and stop 1 the delivery. A postcode of 0 leaves both the postcode and
    // the state empty.
    const int from = ExportStopPostcode(job, 0), to = ExportStopPostcode(job, 1);
    const auto postcode = [](int p) { return p > 0 ? QString::number(p) : QString(); };
    const auto state = [](int p) { return p > 0 ? GetState(p) : QString(); };
    // One value per title, in title order. The weight is dwgt / 1000 once dwgt is at least 1,
    // otherwise wgt. The bare QString() holds the "Service Time" column open; without it the pay,
    // booked date and volume would each slide one title to the left.
    QStringList f{QString::number(job.book),
                  job.client,
                  job.cref1,
                  job.cref2,
                  AddressBlock(job.fname, job.faddr, job.finstr),
                  ExportStopSuburb(job, 0),
                  postcode(from),
                  state(from),
                  AddressBlock(job.tname, job.taddr, job.tinstr),
                  ExportStopSuburb(job, 1),
                  postcode(to),
                  state(to),
                  job.rate,
                  QString::number(job.pcs),
                  QString::number(job.dwgt >= 1 ? job.dwgt / 1000 : job.wgt),
                  QString::number(job.qty),
                  job.time.isValid() ? ExportSQLDateFromTime(job.time) : QString(),
                  ManifestRules::WindowText(job.mandws),
                  ManifestRules::WindowText(job.mandwf),
                  QString(),
                  estimatedPay,
                  ExportSQLDateFromZEL(job.bday),
                  QString::asprintf("%.3f", job.vol)};
    if (withPosition) {
        // Only a delivery stop with an accuracy of exactly 90 shows its coordinates. Otherwise two
        // empty fields are still added, which keeps the caller under its own title.
        const bool placed = job.stops.size() >= 2 && job.stops[1].stopAccuracy == 90;
        f << (placed ? QString::number(job.stops[1].slat, 'g', 15) : QString())
          << (placed ? QString::number(job.stops[1].slong, 'g', 15) : QString());
        if (withCaller)
            f << job.caller;
    }
    return f;
}

QString CsvField(const QString &field)
{
    // A space is character 32, so any field of several words is quoted, as are address blocks with
    // their line feeds. For example, 5" pipe becomes "5"" pipe", while ABC123 stays bare.
    const bool quoted = std::any_of(field.cbegin(), field.cend(), [](QChar c) {
        return c == QLatin1Char('"') || c == QLatin1Char(',') || (c.unicode() >= 1 && c.unicode() <= 32);
    });
    if (!quoted)
        return field;
    QString inner = field;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QByteArray CsvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << CsvField(f);
    // The bytes are UTF-8 without a byte order mark.
    return out.join(QLatin1Char(',')).toUtf8() + QByteArrayLiteral("\r\n");
}

void WriteAvailableSheet(platform::Workbook &book, const std::vector<TListJob> &jobs,
                         const std::function<QString(const TListJob &)> &estimatedPay)
{
    const QStringList titles = AvailableTitles(false, false);
    for (int c = 0; c < titles.size(); ++c)
        book.setText(0, c, titles[c]);
    book.setBold(0, 0, 27); // A1 to AB1
    int row = 1;
    for (const TListJob &job : jobs) {
        // Skipped before row moves on, so the sheet has no gaps, and before the pay is asked for.
        if (!Exported(job))
            continue;
        const QStringList fields = AvailableFields(job, false, false, estimatedPay ? estimatedPay(job) : QString());
        for (int c = 0; c < fields.size(); ++c)
            if (!fields[c].isEmpty())
                book.setText(row, c, fields[c]);
        ++row;
    }
    book.fitColumns();
}

}
