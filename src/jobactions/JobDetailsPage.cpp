/*
 * Turns a booking's XML, its job object and the display options into the HTML lines of the job
 * details page. Build hands them to a Builder, whose run method writes the head, the header, the
 * details, a column for each address and the bottom tables, in that order. The same walk collects
 * what the caller needs besides the text: signature and photo ids, attachments, the driver, the
 * main service code and a count of hidden pictures. Text from the booking goes through Html before
 * it enters the page. Star ratings point at picture files that EnsureFacePictures draws; Build
 * does not call it.
 */
#include "jobactions/JobDetailsPage.h"

#include "jobactions/AttachmentFiles.h"
#include "jobs/ShownPrice.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TZELJob.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/PreferenceLookups.h"
#include "link/Preferences.h"
#include "link/RegionalDateTime.h"
#include "link/ReferenceData.h"
#include "link/TextTools.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/PrivateFolder.h"

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QUrl>

namespace {

QString fileUrl(const QString &path)
{
    return platform::PrivateFolder::pageUrl(path).toString();
}

// Anything but the word true, in whatever case, counts as false, so 1 or yes does not switch a
// flag on.
bool isTrue(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeString(n, name).compare(u"true", Qt::CaseInsensitive) == 0;
}

// Gives (45 mins) for 45 and (1 min) for 1. Zero or a negative difference gives an empty text, so
// callers can append the result without a test of their own.
QString minutesText(const QDateTime &from, const QDateTime &to)
{
    const int mins = MyMinutesBetween(from, to);
    if (mins >= 2)
        return QStringLiteral("(%1 mins)").arg(mins);
    if (mins == 1)
        return QStringLiteral("(%1 min)").arg(mins);
    return QString();
}

// inner must already be HTML, since it is put into the span as it stands. The number is filled in
// first, so a percent sign inside inner is not taken for a place marker.
QString pct(int percent, const QString &inner)
{
    return QStringLiteral("<span style=\"font-size:%1%\">%2</span>").arg(percent).arg(inner);
}

// Builds one page; holds what the walk collects on the way.
class Builder {
public:
    // Keeps references to the job and the options, so both must outlive the Builder. Build meets
    // this by making a temporary one and running it within a single statement.
    Builder(const pugi::xml_node &booking, const TZELJob &job, const JobDetailsOptions &o)
        : b(booking)
        , job(job)
        , o(o)
    {
    }

    JobDetailsPage::Result run();

private:
    void add(const QString &line) { r.lines.append(line); }
    void row(const QString &label, const QString &value, const QString &labelStyle = QString(),
             const QString &valueStyle = QString());
    void head();
    void header();
    void details();
    void jobNumberBlock(bool vertical);
    void pickupColumn(const pugi::xml_node &pu);
    void deliveryColumn(const pugi::xml_node &stop);
    void returnColumn();
    void bottomParts();
    void notesTable();
    void pictures(const pugi::xml_node &stop);
    void showStopTimes(const pugi::xml_node &stop);
    void starRating(const pugi::xml_node &e);
    void checkLists(const pugi::xml_node &stop);
    void addressText(const pugi::xml_node &stop);
    void arriveLeave(const QDateTime &arrive, const QDateTime &leave, bool showLeave);
    QString serviceLine() const;
    QString extras() const;
    QString columnOpen(const QString &colour) const;

    // A copy of the node handle, not of the XML: the document that owns the node has to stay
    // loaded until run has returned.
    const pugi::xml_node b;
    const TZELJob &job;
    const JobDetailsOptions &o;
    // The result grows as the parts are written: the page lines through add, the id lists and
    // attachments directly. run hands it back at the end.
    JobDetailsPage::Result r;
    // The service mark of the latest delivery column, kept because returnColumn repeats it.
    QString lastMark;
};

// Label and value must come as finished HTML; callers escape booking text with Html first. The
// four texts are filled in by one arg call, so a value that happens to contain %1 is left as it
// is. An empty style leaves the style attribute out altogether.
void Builder::row(const QString &label, const QString &value, const QString &labelStyle, const QString &valueStyle)
{
    add(QStringLiteral("<tr><td align=\"right\"%1><b>%2</b></td><td%3>%4</td></tr>")
            .arg(labelStyle.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(labelStyle), label,
                 valueStyle.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(valueStyle), value));
}

void Builder::head()
{
    const int s = o.fontSize;
    add(QStringLiteral("<html><head><style>"));
    // Where Arial is missing the page keeps to a sans face: the browser's own
    // default is a wider serif one, and the panel's texts would wrap.
    add(QStringLiteral("body, table, tr, td { font-family: Arial, sans_serif, sans-serif; font-size: %1pt; }").arg(s));
    add(QStringLiteral(".roundedCell { background-color: black; color: white; border-radius: 4px; text-align: center; }"));
    add(QStringLiteral(".roundedSuburb { background-color: #eeee; border-radius: 4px; }"));
    // A panel narrower than the page: a reference, a stop's suburb and the
    // job number stay whole on their lines, and what does not fit beside the
    // rest goes under it, so nothing is cut at the panel's edge.
    add(QStringLiteral(".whole { white-space: nowrap; }"));
    add(QStringLiteral(".pair { display: inline-block; white-space: nowrap; margin-right: 1.2em; vertical-align: top; }"));
    add(QStringLiteral(".pair.text { white-space: normal; }"));
    add(QStringLiteral(".marker { display: inline-block; white-space: nowrap; padding: 0 4px; margin-right: 4px; font-weight: bold; }"));
    add(QStringLiteral(".main { display: flex; flex-wrap: wrap; align-items: flex-start; gap: 4px; }"));
    add(QStringLiteral(".main.vertical { flex-direction: column; }"));
    add(QStringLiteral("</style></head><body>"));
}

// With PrefShowOwnNo the large number may be the customer's own, so the job number is added here
// in brackets, as in (1234) VAN. It reads r.mainServiceCode, which run must have set before.
QString Builder::serviceLine() const
{
    if (PrefShowOwnNo)
        return QStringLiteral("(%1) %2").arg(job.book).arg(JobDetailsPage::Html(r.mainServiceCode));
    return JobDetailsPage::Html(r.mainServiceCode);
}

// Starts at index 1, leaving out the stop's first service. Services A, B and C give the text B C
// with a blank before each code; a single service, or no such stop, gives an empty text.
QString Builder::extras() const
{
    QString text;
    if (const TStop *first = job.GetStopNo(1))
        for (std::size_t i = 1; i < first->SServices.size(); ++i)
            text += QLatin1Char(' ') + first->SServices[i].Code;
    return JobDetailsPage::Html(text);
}

// The two forms fit different places. The vertical one is a complete row for the table opened in
// details; the other is a bare cell and needs the row that header has just opened. The large
// number is userno only when PrefShowOwnNo is set and userno is not empty, otherwise the job
// number.
void Builder::jobNumberBlock(bool vertical)
{
    const QString userno = XMLGetNodeString(b, "userno");
    const QString big = PrefShowOwnNo && !userno.isEmpty() ? JobDetailsPage::Html(userno) : QString::number(job.book);
    const QString more = extras();
    const QString extraText = more.isEmpty() ? QString() : QStringLiteral("<br><span style=\"font-size:11px\">%1</span>").arg(more);
    if (vertical)
        add(QStringLiteral("<tr><td colspan=\"2\"><span class=\"whole\" style=\"font-size:200%\"><b>%1</b></span><br><font size=\"3\"><b>%2</b></font>%3</td></tr>")
                .arg(big, serviceLine(), extraText));
    else
        add(QStringLiteral("<td width=\"120\" align=\"right\" valign=\"top\" class=\"whole\"><font size=\"6\"><b>%1</b></font><br><font size=\"3\"><b>%2</b></font>%3</td>")
                .arg(big, serviceLine(), extraText));
}

// Writes an outer table with the job number on the left, unless the page is vertical, and an inner
// table of references beside it. Notes with the special code follow as rows of the outer table, so
// that one is closed only after them.
void Builder::header()
{
    add(QStringLiteral("<table width=\"100%\"><tr>"));
    if (!o.vertical)
        jobNumberBlock(false);
    add(QStringLiteral("<td valign=\"top\"><table width=\"100%\">"));
    // Each reference whole with its label; a line of them that the panel
    // cannot hold goes on under itself.
    auto cell = [](const QString &label, const QString &value) {
        return QStringLiteral("<span class=\"pair\"><b>%1</b> %2</span>").arg(label, value);
    };
    QString clno = JobDetailsPage::Html(XMLGetNodeString(b, "cust"));
    if (o.references) {
        // The company is an index counted from 0 into the code list: 1 picks the second code. The
        // code is put before the customer number only when there are at least two companies, and
        // the range check keeps a number outside the list from being used as an index.
        const int company = XMLGetNodeInteger(b, "company");
        if (__global_companycount >= 2 && company >= 0 && company < int(__global_companyCodes.size()))
            clno = JobDetailsPage::Html(__global_companyCodes[std::size_t(company)]) + QLatin1Char(' ') + clno;
        add(QStringLiteral("<tr><td>") + cell(QStringLiteral("CLNO:"), clno)
            + cell(QStringLiteral("REF 1:"), JobDetailsPage::Html(XMLGetNodeString(b, "ref1")))
            + cell(__global_specific.compare(u"zqv", Qt::CaseInsensitive) == 0 ? QStringLiteral("GOODS:")
                                                                                 : QStringLiteral("USER NO:"),
                   JobDetailsPage::Html(XMLGetNodeString(b, "userno")))
            + QStringLiteral("</td></tr>"));
        // The markers are decided by the job object, while the cells around them are read from the
        // XML. The lambda puts its texts in without escaping, which holds because it is given only
        // the literals below.
        QString markers;
        auto marker = [&](const char *colour, const char *text) {
            markers += QStringLiteral("<span class=\"marker\" style=\"background-color:%1\">%2</span>")
                           .arg(QLatin1String(colour), QLatin1String(text));
        };
        if (job.projectID > 0)
            marker("#259df9", "PROJECT JOB");
        if (!job.notes.empty())
            marker("#B6FCBE", "NOTES EXIST");
        if (job.queriesExist)
            marker("#FFD710", "QUERY EXISTS");
        add(QStringLiteral("<tr><td>") + cell(QStringLiteral("CUSTNAME:"), JobDetailsPage::Html(XMLGetNodeString(b, "name")))
            + cell(QStringLiteral("REF 2:"), JobDetailsPage::Html(XMLGetNodeString(b, "ref2"))) + markers
            + QStringLiteral("</td></tr>"));
        // The despatch note is free text: it may run over lines of its own.
        const QString despnote = XMLGetNodeString(b, "despnote");
        add(QStringLiteral("<tr><td>") + cell(QStringLiteral("CALLER:"), JobDetailsPage::Html(XMLGetNodeString(b, "caller")))
            + cell(QStringLiteral("PHONE:"), JobDetailsPage::Html(XMLGetNodeString(b, "custphone")))
            + (despnote.isEmpty() ? QString()
                                  : QStringLiteral("<span class=\"pair text\"><b>DESPATCH&nbsp;NOTE:</b> %1</span>")
                                        .arg(JobDetailsPage::Html(despnote)))
            + QStringLiteral("</td></tr>"));
    } else {
        add(QStringLiteral("<tr><td width=\"20%\" align=\"right\"><b>CLNO:</b></td><td width=\"30%\">%1</td>"
                           "<td width=\"20%\" align=\"right\"><b>CALLER:</b></td><td width=\"30%\">%2</td></tr>")
                .arg(clno, JobDetailsPage::Html(XMLGetNodeString(b, "caller"))));
    }
    add(QStringLiteral("</table></td></tr>"));

    // Special notes are shown here whether or not the notes option is on, and notesTable leaves
    // them out so that they do not appear twice. The preference is trimmed before use; when blank,
    // no note is treated as special.
    const QString special = PrefSpecialNoteCode.trimmed();
    if (!special.isEmpty()) {
        bool first = true;
        for (const pugi::xml_node &n : XMLChildElements(b)) {
            if (!XMLNameIs(n, "note") || XMLGetNodeString(n, "code").compare(special, Qt::CaseInsensitive) != 0)
                continue;
            // The spacer row is written once, before the first matching note, so a booking without
            // such notes gets no gap.
            if (first)
                add(QStringLiteral("<tr><td colspan=\"2\"><br></td></tr>"));
            first = false;
            add(QStringLiteral("<tr><td width=\"100\"></td><td width=\"100%\" style=\"background-color:#E63C72;color:#F7F70D\">"
                               "<b><i>%1</i></b></td></tr>")
                    .arg(pct(130, JobDetailsPage::Html(XMLGetNodeText(n)))));
        }
    }
    add(QStringLiteral("</table>"));
    // No longer than the panel is wide.
    add(QStringLiteral("<hr width=\"%1\" align=\"left\" style=\"max-width:100%\">").arg(o.fontSize < 13 ? 500 : 700));
}

// Writes the two-column table of the job's details. Options choose the groups of rows; some rows,
// such as the tolls and paperwork flags, depend only on the booking. Besides the rows it sets
// r.currentDriver and r.remoteFeesLocked for the caller.
void Builder::details()
{
    const int s = o.fontSize;
    // The width follows the font: size 9 gives 9 * 9 + 69 = 150 pixels, size 12 gives 177.
    add(QStringLiteral("<table width=\"%1\">").arg(9 * s + 69));
    if (o.vertical)
        jobNumberBlock(true);

    // Stays 0 for a job that is not allocated. The row shows the driver's despno where the details
    // have one, and otherwise the text from the booking, so a driver missing from the list is
    // still shown by number.
    r.currentDriver = 0;
    const QString allocatedTo = XMLGetNodeString(b, "allocatedTo");
    if (!allocatedTo.isEmpty()) {
        r.currentDriver = XMLGetNodeInteger(b, "allocatedTo");
        const TdriverDetails *dd = GetDriverDetails(r.currentDriver);
        const QString shown = dd && !dd->despno.isEmpty() ? dd->despno : allocatedTo;
        if (o.biggerDriver)
            row(pct(160, QStringLiteral("Driver:")), pct(160, JobDetailsPage::Html(shown)));
        else
            row(QStringLiteral("Driver:"), JobDetailsPage::Html(shown));
    }

    const QString green = QStringLiteral("background-color:#B6FCBE");
    if (isTrue(b, "tolls"))
        row(QString(), QStringLiteral("CUSTOMER APPROVES TOLLS"), QString(), green);
    if (isTrue(b, "paperworkrequired"))
        row(QString(), QStringLiteral("PAPERWORK MUST BE RETURNED"), QString(), green);
    if (isTrue(b, "paperworkreturned"))
        row(QString(), QStringLiteral("PAPERWORK HAS BEEN RETURNED"), QString(), green);
    // Pickup is named only when cashonpickup is true; a cash job without that flag reads AT-DEL.
    if (isTrue(b, "cashjob"))
        row(QStringLiteral("Cash Job:"), isTrue(b, "cashonpickup") ? QStringLiteral("AT-PU") : QStringLiteral("AT-DEL"),
            green, green);

    // Expects a trimmed capital letter, which both callers provide. Another letter gives no word,
    // and the row then shows just the time after Pickup or Deliver.
    auto batWord = [](const QString &letter) {
        if (letter == QLatin1String("A"))
            return QStringLiteral("After ");
        if (letter == QLatin1String("B"))
            return QStringLiteral("Before ");
        if (letter == QLatin1String("T"))
            return QStringLiteral("At ");
        return QString();
    };
    // These three times are read once here because the pickup and delivery rows, and further down
    // the rows of the times option, use them too.
    const QDateTime reqtime = XMLGetZELNodeDateTime(b, "reqtime");
    const QDateTime btime = XMLGetZELNodeDateTime(b, "btime");
    const QDateTime etatime = XMLGetZELNodeDateTime(b, "etatime");
    // The row depends on pickupBat alone. Its time is the required time or, where that is not
    // valid, the booked time.
    if (!job.pickupBat.trimmed().isEmpty())
        add(QStringLiteral("<tr><td colspan=\"2\" align=\"right\" style=\"%1\"><b>Pickup %2%3</b></td></tr>")
                .arg(green, batWord(job.pickupBat.trimmed().toUpper()),
                     JobDetailsPage::ShowDate(reqtime.isValid() ? reqtime : btime)));
    if (!job.deliveryBat.trimmed().isEmpty())
        add(QStringLiteral("<tr><td colspan=\"2\" align=\"right\" style=\"%1\"><b>Deliver %2%3</b></td></tr>")
                .arg(green, batWord(job.deliveryBat.trimmed().toUpper()), JobDetailsPage::ShowDate(etatime)));

    if (o.weightPieces) {
        const int weight = XMLGetNodeInteger(b, "weight");
        const int pieces = XMLGetNodeInteger(b, "pieces");
        const QString value = JobDetailsPage::Html(XMLGetNodeString(b, "weight")) + QLatin1Char('/')
            + JobDetailsPage::Html(XMLGetNodeString(b, "pieces"));
        // A limit of 0 switches its test off, and a limit must be exceeded, not just reached: with
        // PrefMinWeight at 500 a weight of 500 stays plain and 501 is highlighted. One of the two
        // tests is enough to highlight the row.
        if ((PrefMinWeight > 0 && weight > PrefMinWeight) || (PrefMinPieces > 0 && pieces > PrefMinPieces))
            row(QStringLiteral("Wgt/Pcs:"), QStringLiteral("<b>%1</b>").arg(value), QStringLiteral("background-color:#FFD710"));
        else
            row(QStringLiteral("Wgt/Pcs:"), value);
        // The stored figure is a thousand times the one shown: 12500 is printed as 12.50 kgs. At
        // 1000 or below the row is left out.
        const double dweight = XMLGetNodeDouble(b, "dweight");
        if (dweight > 1000)
            row(QStringLiteral("Dead Weight:"), QString::number(dweight / 1000.0, 'f', 2) + QStringLiteral(" kgs"));
        if (XMLGetNodeDouble(b, "calculatedvolume") > 0)
            row(QStringLiteral("Volume:"), JobDetailsPage::Html(XMLGetNodeString(b, "calculatedvolume")));
    }

    if (o.showQty) {
        // Looks only at the first service of the first stop address. The first letter of its basis
        // decides the unit: Hour or T both give minutes, for instance. A letter not listed leaves
        // the unit empty, and then no row is written, so a quantity never appears without its
        // unit.
        const pugi::xml_node service = XMLFindChild(XMLFindChild(b, "stopaddress"), "service");
        const QString basis = XMLGetNodeString(service, "basis").left(1).toUpper();
        QString unit;
        if (basis == QLatin1String("T") || basis == QLatin1String("H") || basis == QLatin1String("M"))
            unit = QStringLiteral(" Min");
        else if (basis == QLatin1String("D") || basis == QLatin1String("K"))
            unit = __global_usa ? QStringLiteral(" ml") : QStringLiteral(" Kms");
        else if (basis == QLatin1String("P"))
            unit = QStringLiteral(" Pcs");
        else if (basis == QLatin1String("W"))
            unit = __global_usa ? QStringLiteral(" lbs") : QStringLiteral(" Kgs");
        if (!unit.isEmpty())
            row(QStringLiteral("Qty:"), JobDetailsPage::Html(XMLGetNodeString(service, "units")) + unit);
    }

    if (o.weightPieces || o.pricing || o.times)
        row(QStringLiteral("Optr:"), JobDetailsPage::Html(XMLGetNodeString(b, "optr")));
    const QString remoteInfo = XMLGetNodeString(b, "offloadinfo");
    if (!remoteInfo.trimmed().isEmpty())
        row(QStringLiteral("RemoteInfo:"), JobDetailsPage::Html(remoteInfo));

    if (o.times) {
        // The raw texts are compared, not the parsed times. Equal texts mean ready when booked,
        // and one row is enough. Otherwise a Ready row is added, taken from fortime when the
        // booking has no reqtime.
        const QString reqText = XMLGetNodeString(b, "reqtime");
        if (reqText != XMLGetNodeString(b, "btime")) {
            row(QStringLiteral("Booked:"), JobDetailsPage::ShowDate(btime));
            row(QStringLiteral("Ready:"),
                JobDetailsPage::ShowDate(reqText.isEmpty() ? XMLGetZELNodeDateTime(b, "fortime") : reqtime));
        } else {
            row(QStringLiteral("Booked:"), JobDetailsPage::ShowDate(btime));
        }
        row(QStringLiteral("Picked&nbsp;Up:"), JobDetailsPage::ShowDate(XMLGetZELNodeDateTime(b, "ptime")));
        const QString poptr = XMLGetNodeString(b, "poptr");
        if (!poptr.isEmpty())
            row(QStringLiteral("Marked&nbsp;P/U&nbsp;By:"), JobDetailsPage::Html(poptr));
        const QDateTime ctime = XMLGetZELNodeDateTime(b, "ctime");
        // The row depends on the text being present, so a job without ctime shows no empty
        // Completed row; coptr is looked at only inside this case.
        if (!XMLGetNodeString(b, "ctime").isEmpty()) {
            row(QStringLiteral("Completed:"), JobDetailsPage::ShowDate(ctime));
            const QString coptr = XMLGetNodeString(b, "coptr");
            if (!coptr.isEmpty())
                row(QStringLiteral("Marked&nbsp;Completed&nbsp;By:"), JobDetailsPage::Html(coptr));
        }
        if (!PrefETDFromAllocation) {
            // The delay is in minutes and is added to the estimate: 14:00 with a delay of 30 shows
            // 14:30 as the moved time, and a negative delay moves it earlier. Without a valid
            // estimate the moved time stays invalid, which ShowDate prints as nothing. The cast
            // makes the multiplication 64-bit.
            const int delay = XMLGetNodeInteger(b, "delaytime");
            if (delay != 0) {
                const QDateTime moved = etatime.isValid() ? etatime.addSecs(qint64(delay) * 60) : QDateTime();
                row(QStringLiteral("ETD:<br><font color=\"maroon\"><b>delayed to</b></font>"),
                    JobDetailsPage::ShowDate(etatime) + QStringLiteral("<br><font color=\"maroon\"><b>%1</b></font>")
                                                            .arg(JobDetailsPage::ShowDate(moved)));
            } else {
                row(QStringLiteral("ETD:"), JobDetailsPage::ShowDate(etatime));
            }
        }
    }

    if (o.allocDetails) {
        row(QStringLiteral("Allocated:"), JobDetailsPage::ShowDate(XMLGetZELNodeDateTime(b, "atime")));
        row(QStringLiteral("Alloc By:"), JobDetailsPage::Html(XMLGetNodeString(b, "allocby")));
        // Unlike the Driver row at the top, this one shows the booking's own allocatedTo text and
        // does not look up despno.
        if (o.showDriver && !allocatedTo.trimmed().isEmpty()) {
            if (o.biggerDriver)
                row(QStringLiteral("Driver:"), pct(160, JobDetailsPage::Html(allocatedTo)));
            else
                row(QStringLiteral("Driver:"), JobDetailsPage::Html(allocatedTo));
        }
    }

    // The text 0 counts as no remote job, the same as an empty one. The fee lock is reported only
    // for a job with a remote number, and then when either preference asks for it.
    const QString remoteId = XMLGetNodeString(b, "remoteId");
    if (!remoteId.isEmpty() && remoteId != QLatin1String("0")) {
        row(QStringLiteral("Remote No:"), JobDetailsPage::Html(remoteId));
        r.remoteFeesLocked = PrefNoModifyRemoteJobs || PrefDisableMods;
    }

    // Three things must hold: the preference, a text in the booking, and an amount above zero.
    const Currency estpay = XMLGetNodeCurrency(b, "estpay");
    if (PrefShowDriverPay && !XMLGetNodeString(b, "estpay").isEmpty() && estpay > Currency())
        row(QStringLiteral("Est Pay:"), JobDetailsPage::Html(PrintDollar(estpay)));

    // With PrefShowCashOnly, prices appear for cash jobs alone. A job with tickets shows these in
    // place of both dollar rows.
    if (o.pricing && (!PrefShowCashOnly || isTrue(b, "cashjob"))) {
        const ShownPrice price = PriceShown({XMLGetNodeCurrency(b, "fee"), XMLGetNodeCurrency(b, "gst"),
                                             XMLGetNodeCurrency(b, "levy"), XMLGetNodeCurrency(b, "levygst")});
        const QString tickets = XMLGetNodeString(b, "tickets");
        // The enlarged form has a label text of its own, without the blank, and makes the label
        // 140% and the value 120% of the normal size.
        auto priceRow = [&](const QString &plain, const QString &bigger, const QString &value) {
            if (o.biggerPrice)
                row(pct(140, bigger), pct(120, value));
            else
                row(plain, value);
        };
        if (!tickets.isEmpty()) {
            priceRow(QStringLiteral("Price:"), QStringLiteral("Price:"), JobDetailsPage::Html(tickets));
        } else {
            priceRow(QStringLiteral("Price Ex:"), QStringLiteral("PriceEx:"), JobDetailsPage::Html(PrintDollar(price.ex)));
            priceRow(QStringLiteral("Price Inc:"), QStringLiteral("PriceInc:"),
                     JobDetailsPage::Html(PrintDollar(price.inc())));
        }
    }

    if (o.barcodes && XMLHasAttribute(b, "trackinglabel")) {
        // One row for each code: AB1 AB2 gives two rows, and only the first carries the label.
        // Runs of blanks make no empty rows because empty parts are skipped.
        const QStringList parts = XMLGetNodeString(b, "trackinglabel").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i)
            row(i == 0 ? QStringLiteral("Barcodes:") : QString(), JobDetailsPage::Html(parts[i]));
    }
    add(QStringLiteral("</table>"));
}

// Opens a div and a table inside it, and leaves both open: the caller adds its rows and then
// closes the table before the div. The least width follows the font, 5 * 9 + 205 = 250 pixels at
// size 9.
QString Builder::columnOpen(const QString &colour) const
{
    // At least its width: a long suburb widens the column rather than being cut.
    return QStringLiteral("<div class=\"stop\"><table style=\"min-width:%1px;background-color:%2\">")
        .arg(5 * o.fontSize + 205)
        .arg(colour);
}

// The address is the first text lying directly in the stop's element; texts inside child elements
// such as services or notes are not looked at. GetNoteDetails does the escaping and cuts a
// signature line off; the id it finds is not used here.
void Builder::addressText(const pugi::xml_node &stop)
{
    int sigid = 0;
    QString text;
    for (pugi::xml_node c = stop.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            text = XMLToQString(c.value());
            break;
        }
    const QString shown = JobDetailsPage::GetNoteDetails(text, sigid);
    add(QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(o.biggerAddress ? pct(160, shown) : shown));
}

// Prints times the caller has already chosen, for stops without stoptime elements. With showLeave
// false the departure and the length of the stay are left out, as there is no leaving time to work
// from.
void Builder::arriveLeave(const QDateTime &arrive, const QDateTime &leave, bool showLeave)
{
    QString text = QStringLiteral("Arrived: ") + JobDetailsPage::ShowDate(arrive);
    if (showLeave)
        text += QStringLiteral("&nbsp;&nbsp;&nbsp;Departed: ") + JobDetailsPage::ShowDate(leave)
            + QStringLiteral("&nbsp;&nbsp;&nbsp;") + minutesText(arrive, leave);
    add(QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(text));
}

// Reads arrival and departure from the stoptime elements. When a type occurs more than once, the
// last in document order wins, because each one overwrites the time before it. The minutes are
// added only when both ends are valid.
void Builder::showStopTimes(const pugi::xml_node &stop)
{
    if (PrefHideArriveLeave)
        return;
    QDateTime arrive, leave;
    for (const pugi::xml_node &t : XMLChildElements(stop)) {
        if (!XMLNameIs(t, "stoptime"))
            continue;
        const QString type = XMLGetNodeString(t, "type");
        if (type.compare(u"arrivestop", Qt::CaseInsensitive) == 0)
            arrive = XMLGetZELNodeDateTime(t, "time");
        else if (type.compare(u"leavestop", Qt::CaseInsensitive) == 0)
            leave = XMLGetZELNodeDateTime(t, "time");
    }
    QString text;
    if (arrive.isValid())
        text += QStringLiteral("Arrived: ") + JobDetailsPage::ShowDate(arrive) + QStringLiteral("&nbsp;&nbsp;&nbsp;");
    if (leave.isValid())
        text += QStringLiteral("Departed: ") + JobDetailsPage::ShowDate(leave) + QStringLiteral("&nbsp;&nbsp;&nbsp;");
    if (arrive.isValid() && leave.isValid())
        text += minutesText(arrive, leave);
    add(QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(text));
}

// Serves both the booking, for the pickup, and a single stop. An element without the attribute
// gets no row at all, which is different from a rating of 0.
void Builder::starRating(const pugi::xml_node &e)
{
    if (!XMLHasAttribute(e, "starrating"))
        return;
    const int rating = XMLGetNodeInteger(e, "starrating");
    // Only a full 5 is held back by this option; a 4 is still shown, and the return drops its
    // comment along with the faces.
    if (o.badRatingsOnly && rating == 5)
        return;
    QString faces;
    // Five faces are always drawn, and GetStarFilename picks the bright file for the one equal to
    // the rating. For rating 3 the third is bright and the other four are grey.
    for (int f = 1; f <= 5; ++f)
        faces += QStringLiteral("<img src=\"%1\" width=\"30\">").arg(fileUrl(JobDetailsPage::GetStarFilename(f, rating)));
    add(QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(faces));
    if (XMLHasAttribute(e, "starcomment"))
        add(QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(JobDetailsPage::Html(XMLGetNodeString(e, "starcomment"))));
}

// Adds the signatures and photos of a stop in document order, each followed by its names and
// times. The ids are also gathered in the result, signatures and photos in separate lists.
void Builder::pictures(const pugi::xml_node &stop)
{
    for (const pugi::xml_node &p : XMLChildElements(stop)) {
        const bool signature = XMLNameIs(p, "signature");
        if (!signature && !XMLNameIs(p, "photo"))
            continue;
        int id = 0;
        // An id attribute takes precedence, even when it is 0. Without one, signatureid or photoid
        // is used, whichever suits the kind of element. An id of 0 from either way means there is
        // no picture, and the element is passed over.
        if (XMLHasAttribute(p, "id")) {
            id = XMLGetNodeInteger(p, "id");
        } else {
            if (XMLGetNodeInteger(p, "signatureid") == 0 && XMLGetNodeInteger(p, "photoid") == 0)
                continue;
            id = XMLGetNodeInteger(p, signature ? "signatureid" : "photoid");
        }
        if (id == 0)
            continue;
        QString file;
        if (signature) {
            r.sigfiles.append(QString::number(id));
            file = AttachmentFiles::GetSignatureFilename(id);
        } else {
            r.photofiles.append(QString::number(id));
            file = AttachmentFiles::GetPhotoFilename(id);
            // Only photos become attachments. Make may give nothing, and then the photo still
            // stands on the page but is missing from the attachment list.
            if (auto a = TAttachDetail::Make(QString::number(id), XMLGetNodeString(p, "name"),
                                             XMLGetZELNodeDateTime(p, "stamp"), XMLGetNodeString(p, "filename")))
                r.attachments.push_back(*a);
        }
        add(QStringLiteral("<tr><td colspan=\"2\"><img src=\"%1\"></td></tr>").arg(fileUrl(file)));
        const QString signedFor = XMLGetNodeString(p, "signedFor");
        if (!signedFor.isEmpty())
            add(QStringLiteral("<tr><td colspan=\"2\" class=\"roundedCell\" align=\"center\">%1</td></tr>")
                    .arg(JobDetailsPage::Html(signedFor)));
        const QString name = XMLGetNodeString(p, "name");
        if (!name.isEmpty())
            add(QStringLiteral("<tr><td colspan=\"2\">By: %1</td></tr>").arg(JobDetailsPage::Html(name)));
        if (o.times) {
            const struct {
                const char *attr;
                const char *label;
            } times[] = {{"stamp", "At: "}, {"arrive", "ARRIVED: "}, {"leave", "LEAVE: "}};
            // A time that prints as an empty text gets no row, so missing attributes leave no bare
            // labels behind.
            for (const auto &t : times) {
                const QString text = ZELPrintDateTime(XMLGetZELNodeDateTime(p, t.attr));
                if (!text.isEmpty())
                    add(QStringLiteral("<tr><td colspan=\"2\">%1%2</td></tr>").arg(QLatin1String(t.label), text));
            }
        }
    }
}

// Writes a nested table for each checklist, set in a cell across both columns. Every child element
// of a checklist is taken as a question with its answer, whatever the element is called.
void Builder::checkLists(const pugi::xml_node &stop)
{
    for (const pugi::xml_node &c : XMLChildElements(stop)) {
        if (!XMLNameIs(c, "checklist"))
            continue;
        add(QStringLiteral("<tr><td colspan=\"2\"><table width=\"100%\"><tr><td colspan=\"2\" style=\"background-color:#EEEEEE\"><b>Checklist %1</b></td></tr>")
                .arg(JobDetailsPage::Html(GetChecklistKind(XMLGetNodeString(c, "kind")))));
        for (const pugi::xml_node &q : XMLChildElements(c))
            add(QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(JobDetailsPage::Html(XMLGetNodeString(q, "question")),
                         JobDetailsPage::Html(XMLGetNodeString(q, "answer"))));
        add(QStringLiteral("</table></td></tr>"));
    }
}

// Writes the column of the pickup address. Much of it comes from the booking element rather than
// from pu: dangerous goods, pickup window, arrival, rating and the picked-up time are attributes
// of b.
void Builder::pickupColumn(const pugi::xml_node &pu)
{
    // With PrefMarkLegPickups on, green marks a pickup and red a drop; pickupisdrop turns this
    // column red. deliveryColumn uses the same two colours the other way round.
    QString colour = QStringLiteral("#EEEEEE");
    if (PrefMarkLegPickups)
        colour = isTrue(b, "pickupisdrop") ? QStringLiteral("#E6CCCC") : QStringLiteral("#CCE0CC");
    add(columnOpen(colour));
    const QString dg = XMLGetNodeString(b, "dg_code");
    if (!dg.isEmpty())
        add(QStringLiteral("<tr><td colspan=\"2\" style=\"background-color:#d66767\">%1</td></tr>")
                .arg(pct(160, QStringLiteral("<b>DG&nbsp;&nbsp;%1:%2</b>")
                                  .arg(JobDetailsPage::Html(dg), JobDetailsPage::Html(XMLGetNodeString(b, "dg_name"))))));
    const int postcode = XMLGetNodeInteger(pu, "postcode");
    add(QStringLiteral("<tr><td colspan=\"2\" class=\"whole\" style=\"background-color:%1\">%2</td></tr>")
            .arg(colour, pct(160, QStringLiteral("<b>%1%2</b>").arg(JobDetailsPage::Html(XMLGetNodeString(pu, "suburb")),
                                                                  postcode > 0 ? QStringLiteral(" %1").arg(postcode) : QString()))));
    // Both ends of the window must be present; one alone gives no row.
    if (XMLHasAttribute(b, "manifestpws") && XMLHasAttribute(b, "manifestpwf"))
        add(QStringLiteral("<tr><td colspan=\"2\"><b>Pickup Window: </b>Between %1 and %2</td></tr>")
                .arg(JobDetailsPage::Html(XMLGetNodeString(b, "manifestpws")),
                     JobDetailsPage::Html(XMLGetNodeString(b, "manifestpwf"))));
    addressText(pu);
    // The stoptime elements take precedence over the arrivepu attribute, so the arrival is not
    // printed twice.
    if (XMLFindChild(pu, "stoptime")) {
        showStopTimes(pu);
    } else if (XMLHasAttribute(b, "arrivepu") && !PrefHideArriveLeave) {
        const QDateTime arrive = XMLGetZELNodeDateTime(b, "arrivepu");
        const QString leavepu = XMLGetNodeString(b, "leavepu");
        // The departure is leavepu if there is one, else the pickup time. With neither, only the
        // arrival is shown.
        if (!leavepu.isEmpty())
            arriveLeave(arrive, XMLGetZELNodeDateTime(b, "leavepu"), true);
        else if (XMLGetNodeString(b, "ptime").isEmpty())
            arriveLeave(arrive, QDateTime(), false);
        else
            arriveLeave(arrive, XMLGetZELNodeDateTime(b, "ptime"), true);
    }
    starRating(b);
    if (o.signatures || o.forceSignatures)
        pictures(pu);
    if (o.times) {
        // The booking's pickup time comes first and the address's own fills in when it is empty.
        // The rows below are built from the texts, and those left empty are skipped.
        QString picked = XMLGetNodeString(b, "ptime");
        if (picked.isEmpty())
            picked = XMLGetNodeString(pu, "ptime");
        const struct {
            QString label;
            QString text;
        } times[] = {{QStringLiteral("PICKED UP: "), picked},
                     {QStringLiteral("ARRIVED: "), XMLGetNodeString(pu, "arrive")},
                     {QStringLiteral("LEAVE: "), XMLGetNodeString(pu, "leave")}};
        for (const auto &t : times)
            if (!t.text.isEmpty())
                add(QStringLiteral("<tr><td colspan=\"2\">%1%2</td></tr>")
                        .arg(t.label, ZELPrintDateTime(XMLTextToZELDateTime(t.text))));
    }
    if (o.checklists)
        checkLists(pu);
    add(QStringLiteral("</table></div>"));
}

// Writes the column of one delivery stop and leaves its service mark in lastMark. Pictures that
// the options keep off the page are counted instead, so that the caller can tell they exist.
void Builder::deliveryColumn(const pugi::xml_node &stop)
{
    const QString code = XMLGetNodeString(XMLFindChild(stop, "service"), "code");
    // A stop is marked only when its service differs from the main one: with VAN as the main
    // service, a stop with UTE shows (UTE) and one with van shows nothing. A stop without a
    // service code has no mark either.
    const QString mark = !code.isEmpty() && code.compare(r.mainServiceCode, Qt::CaseInsensitive) != 0
        ? QStringLiteral("(%1)").arg(code.trimmed())
        : QString();
    // Set for an empty mark too, so that a return column never shows the mark of an earlier stop
    // than the last.
    lastMark = mark;
    QString colour = QStringLiteral("#EEEEEE");
    if (PrefMarkLegPickups)
        colour = isTrue(stop, "dropispickup") ? QStringLiteral("#CCE0CC") : QStringLiteral("#E6CCCC");
    add(columnOpen(colour));
    const int postcode = XMLGetNodeInteger(stop, "postcode");
    const QString markText = mark.isEmpty() ? QString()
                                            : QStringLiteral("<font color=\"#990000\">%1</font> ").arg(JobDetailsPage::Html(mark));
    add(QStringLiteral("<tr><td colspan=\"2\" class=\"whole\" style=\"background-color:%1\">%2</td></tr>")
            .arg(colour, pct(160, QStringLiteral("<b>%1%2%3</b>")
                                      .arg(markText, JobDetailsPage::Html(XMLGetNodeString(stop, "suburb")),
                                           postcode > 0 ? QStringLiteral(" %1").arg(postcode) : QString()))));
    starRating(stop);
    if (XMLHasAttribute(stop, "manifestdws") && XMLHasAttribute(stop, "manifestdwf"))
        add(QStringLiteral("<tr><td colspan=\"2\"><b>Time Window: </b>Between %1 and %2</td></tr>")
                .arg(JobDetailsPage::Html(XMLGetNodeString(stop, "manifestdws")),
                     JobDetailsPage::Html(XMLGetNodeString(stop, "manifestdwf"))));
    if (isTrue(stop, "reqatl"))
        add(QStringLiteral("<tr><td colspan=\"2\" style=\"background-color:#B6FCBE\"><b>AUTHORITY TO LEAVE GIVEN</b></td></tr>"));
    if (XMLHasAttribute(stop, "legnote"))
        add(QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(JobDetailsPage::Html(XMLGetNodeString(stop, "legnote"))));
    addressText(stop);
    // The name stoptime is used in two ways: here it is a child element with a type, while further
    // down it is an attribute of the stop holding the time the stop was done. The elements are
    // preferred; without them the departure is leavedrp, then the stoptime attribute, then none.
    if (XMLFindChild(stop, "stoptime")) {
        showStopTimes(stop);
    } else if (XMLHasAttribute(stop, "arrivedrp") && !PrefHideArriveLeave) {
        const QDateTime arrive = XMLGetZELNodeDateTime(stop, "arrivedrp");
        if (!XMLGetNodeString(stop, "leavedrp").isEmpty())
            arriveLeave(arrive, XMLGetZELNodeDateTime(stop, "leavedrp"), true);
        else if (!XMLGetNodeString(stop, "stoptime").isEmpty())
            arriveLeave(arrive, XMLGetZELNodeDateTime(stop, "stoptime"), true);
        else
            arriveLeave(arrive, QDateTime(), false);
    }
    // The stop's own signatureid or photoid must be above zero before its picture elements are
    // looked at, whether to show or to count them. pickupColumn has no such condition.
    if (XMLGetNodeInteger(stop, "signatureid") > 0 || XMLGetNodeInteger(stop, "photoid") > 0) {
        if (o.signatures || o.forceSignatures) {
            pictures(stop);
        } else {
            // Counts elements by their id attribute alone; the signatureid and photoid that
            // pictures falls back on are not considered here.
            for (const pugi::xml_node &p : XMLChildElements(stop))
                if ((XMLNameIs(p, "signature") || XMLNameIs(p, "photo")) && XMLGetNodeInteger(p, "id") != 0)
                    ++r.hiddenPictures;
        }
    }
    if (o.times) {
        const QString done = XMLGetNodeString(stop, "stoptime");
        if (!done.isEmpty())
            add(QStringLiteral("<tr><td colspan=\"2\">STOP DONE: %1</td></tr>").arg(ZELPrintDateTime(XMLTextToZELDateTime(done))));
        const QString pod = XMLGetNodeString(stop, "pod");
        if (!pod.isEmpty())
            add(QStringLiteral("<tr><td colspan=\"2\">POD NAME: %1</td></tr>").arg(JobDetailsPage::Html(pod)));
    }
    if (o.checklists)
        checkLists(stop);
    add(QStringLiteral("</table></div>"));
}

// Has no address of its own to show. It repeats the mark of the last delivery stop, so it must be
// written after all the delivery columns.
void Builder::returnColumn()
{
    add(columnOpen(QStringLiteral("#EEEEEE")));
    const QString markText = lastMark.isEmpty()
        ? QString()
        : QStringLiteral("<font color=\"#990000\">%1</font>").arg(JobDetailsPage::Html(lastMark));
    add(QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>")
            .arg(pct(160, QStringLiteral("<b>%1 RETURN TO PICKUP ADDRESS</b>").arg(markText))));
    add(QStringLiteral("<tr><td colspan=\"2\"></td></tr>"));
    add(QStringLiteral("</table></div>"));
}

// Goes through the notes in document order and sorts them: special notes were already shown by
// header, file notes become attachments, hidden codes are dropped, and the rest are printed.
// Signature ids found in printed notes are added to the result.
void Builder::notesTable()
{
    add(QStringLiteral("<table width=\"80%\"><tr><td style=\"background-color:#EEEEEE\">%1</td></tr><tr><td>")
            .arg(pct(110, QStringLiteral("<b>NOTES</b>"))));
    const QString special = PrefSpecialNoteCode.trimmed();
    bool first = true;
    for (const pugi::xml_node &n : XMLChildElements(b)) {
        if (!XMLNameIs(n, "note"))
            continue;
        const QString code = XMLGetNodeString(n, "code");
        const QString text = XMLGetNodeText(n);
        if (!special.isEmpty() && code.compare(special, Qt::CaseInsensitive) == 0)
            continue;
        // Notes with code PDF or FIL stand for files and are not printed. This comes before the
        // test for hidden codes, so hiding one of these codes does not keep its file out of the
        // attachment list.
        if (code.compare(u"PDF", Qt::CaseInsensitive) == 0 || code.compare(u"FIL", Qt::CaseInsensitive) == 0) {
            if (auto a = TAttachDetail::FromNote(text, XMLGetZELNodeDateTime(n, "time")))
                r.attachments.push_back(*a);
            continue;
        }
        bool hidden = false;
        // The entries of the list are trimmed and compared without regard to case; the note's own
        // code is compared untrimmed.
        for (const QString &h : PrefHideNoteCodeList)
            if (h.trimmed().compare(code, Qt::CaseInsensitive) == 0)
                hidden = true;
        if (hidden)
            continue;
        // The break goes before a note rather than after it, and only from the second printed note
        // on, so skipped notes leave no gaps.
        if (!first)
            add(QStringLiteral("<br>"));
        first = false;
        int sigid = 0;
        // Returns escaped text, so details goes into the row below as it is; calling Html on it
        // again would show the line breaks as text.
        const QString details = JobDetailsPage::GetNoteDetails(text, sigid);
        const QDateTime time = XMLGetZELNodeDateTime(n, "time");
        add(QStringLiteral("<table width=\"100%\"%1><tr><td><b>%2<br>by&nbsp;%3</b></td>%4<td>%5</td></tr>")
                .arg(HighlightNoteColour(code),
                     time.isValid() ? QLocale().toString(time, QLocale::ShortFormat).toHtmlEscaped() : QString(),
                     JobDetailsPage::Html(XMLGetNodeString(n, "name")),
                     code.isEmpty() ? QString() : QStringLiteral("<td>CODE: %1</td>").arg(JobDetailsPage::Html(code)),
                     details));
        if (sigid > 0) {
            r.sigfiles.append(QString::number(sigid));
            add(QStringLiteral("<tr><td colspan=\"3\"><img src=\"%1\"></td></tr>")
                    .arg(fileUrl(AttachmentFiles::GetSignatureFilename(sigid))));
        }
        add(QStringLiteral("</table>"));
    }
    add(QStringLiteral("</td></tr></table>"));
}

// Pallet details and dimensions come from the job object, the notes from the XML. Each part is
// left out when it has nothing to show.
void Builder::bottomParts()
{
    if (!job.palletNote.isEmpty())
        add(QStringLiteral("<table width=\"100%\" style=\"font-size:150%\"><tr><td style=\"background-color:#EEEEEE\"><b>PALLET DETAILS</b></td></tr>"
                           "<tr><td>%1</td></tr></table>")
                .arg(JobDetailsPage::Html(job.palletNote)));
    if (!job.dimensions.empty()) {
        // One item with a dgclass longer than a single character adds the two dangerous goods
        // columns to the entire table; the other items then fill them with their own values, so
        // the rows keep equal length.
        bool dg = false;
        for (const TDimensions &d : job.dimensions)
            dg = dg || d.dgclass.size() > 1;
        add(QStringLiteral("<table width=\"100%\" style=\"font-size:%1%\">").arg(o.biggerDims ? 150 : 100));
        // The span must match the number of headings: six as a rule, eight with the two dangerous
        // goods columns.
        add(QStringLiteral("<tr><td colspan=\"%1\" style=\"background-color:#EEEEEE\"><b>DIMENSIONS</b></td></tr>").arg(dg ? 8 : 6));
        // The headings are split at blanks, so an underscore stands for a blank within one
        // heading: DG_CLASS becomes DG CLASS. Their order has to match the cells written for each
        // item below, with INSTRUCTIONS last.
        QString heads = QStringLiteral("ITEMS DESCRIPTION WEIGHT DIMENSIONS VOLUME");
        if (dg)
            heads += QStringLiteral(" DG_CLASS DG_QTY");
        heads += QStringLiteral(" INSTRUCTIONS");
        QString headRow = QStringLiteral("<tr>");
        for (const QString &h : heads.split(QLatin1Char(' ')))
            headRow += QStringLiteral("<td style=\"background-color:#EEEEEE\"><b>%1</b></td>").arg(QString(h).replace(QLatin1Char('_'), QLatin1Char(' ')));
        add(headRow + QStringLiteral("</tr>"));
        for (const TDimensions &d : job.dimensions) {
            // The three sizes are rounded to whole numbers, as in 120 x 80 x 100. The row is left
            // open here, because the dangerous goods cells and the instructions are still to come.
            QString line = QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>")
                               .arg(QString::number(d.items), JobDetailsPage::Html(d.description), JobDetailsPage::Html(d.weight),
                                    QStringLiteral("%1 x %2 x %3").arg(d.x, 0, 'f', 0).arg(d.y, 0, 'f', 0).arg(d.z, 0, 'f', 0),
                                    JobDetailsPage::Html(d.volume));
            if (dg)
                line += QStringLiteral("<td style=\"color:#990000\">%1</td><td style=\"color:#990000\">%2</td>")
                            .arg(JobDetailsPage::Html(d.dgclass), JobDetailsPage::Html(d.dgqty));
            add(line + QStringLiteral("<td>%1</td></tr>").arg(JobDetailsPage::Html(d.instructions)));
        }
        add(QStringLiteral("</table>"));
    }
    // Files and signatures held in notes reach the result only through this call. With the notes
    // option off they are missing from r.attachments and r.sigfiles as well as from the page.
    if (o.notes && XMLFindChild(b, "note"))
        notesTable();
}

// Writes the parts in page order, which is also the order they depend on each other in.
JobDetailsPage::Result Builder::run()
{
    // Has to come first: the job number block prints this code, and deliveryColumn compares each
    // stop's service with it. It is the code of the first service of the first stop address.
    r.mainServiceCode = XMLGetNodeString(XMLFindChild(XMLFindChild(b, "stopaddress"), "service"), "code");
    head();
    header();
    // The details, then the stops beside them, left to right (one under the
    // other with Show Vertical); a stop the panel has no room for beside the
    // others goes under them.
    add(o.vertical ? QStringLiteral("<div class=\"main vertical\">") : QStringLiteral("<div class=\"main\">"));
    add(QStringLiteral("<div>"));
    details();
    add(QStringLiteral("</div>"));
    // The columns follow the order of the elements in the booking; other children, such as notes,
    // are passed over here.
    for (const pugi::xml_node &c : XMLChildElements(b)) {
        if (XMLNameIs(c, "puaddress"))
            pickupColumn(c);
        else if (XMLNameIs(c, "stopaddress"))
            deliveryColumn(c);
    }
    if (job.ReturnJob)
        returnColumn();
    add(QStringLiteral("</div>"));
    bottomParts();
    add(QStringLiteral("</body></html>"));
    return r;
}

}

// Each call uses a fresh Builder, so nothing collected for one job carries over to the next page.
JobDetailsPage::Result JobDetailsPage::Build(const pugi::xml_node &booking, const TZELJob &job, const JobDetailsOptions &options)
{
    return Builder(booking, job, options).run();
}

// Gives the time alone for today, and adds the day and month for another date, never the year. On
// 6 March, 14:30 of that day is 14:30, while the day before reads 14:30 5/3, or 14:30 3/5 with
// __global_usa, if the 24-hour clock is chosen. An invalid time gives an empty text.
QString JobDetailsPage::ShowDate(const QDateTime &d)
{
    if (!d.isValid())
        return QString();
    const QTime t = d.time();
    // As the page's other times: the region's clock.
    const QString time = Pref24hour ? t.toString(QStringLiteral("hh:mm")) : RegionalClockText(t, false);
    if (d.date() == GetTimeNow().date())
        return time;
    const QDate day = d.date();
    return __global_usa ? QStringLiteral("%1 %2/%3").arg(time).arg(day.month()).arg(day.day())
                        : QStringLiteral("%1 %2/%3").arg(time).arg(day.day()).arg(day.month());
}

QString JobDetailsPage::Html(const QString &text)
{
    // Escaping has to come before the breaks are put in, or the BR tags would be escaped too and
    // show as text. The pair of carriage return and line feed is replaced first, as otherwise it
    // would count as two breaks.
    QString s = text.toHtmlEscaped();
    // A line ends at a line feed, a carriage return or the two: the basic
    // page's address lines come from the list joined by carriage returns.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    return s;
}

// Returns the text as HTML and takes out a signature reference. From Left at desk, then a line
// with Signature ID: 123, then more text, it sets sigid to 123 and returns Left at desk with its
// break; the reference and all after it are cut. Without a reference sigid is 0.
QString JobDetailsPage::GetNoteDetails(const QString &text, int &sigid)
{
    sigid = 0;
    QString s = Html(text);
    const QString key = QStringLiteral("Signature ID: ");
    const int at = s.indexOf(key);
    if (at < 0)
        return s;
    // After Html the next opening angle bracket can only be that of a line break, since those in
    // the text itself were escaped; it therefore marks the end of the id's line. If no break
    // follows, the text is returned uncut and sigid stays 0.
    const int end = s.indexOf(QLatin1Char('<'), at + int(key.size()));
    if (end < 0)
        return s;
    sigid = s.mid(at + int(key.size()), end - at - int(key.size())).trimmed().toInt();
    return s.left(at);
}

// For rating 4, face 4 is smile6.bmp and face 3 is smile5.bmp. A rating outside 1 to 5 equals no
// face, so all five come out grey.
QString JobDetailsPage::GetStarFilename(int face, int rating)
{
    const int picture = face == rating ? 2 * face - 2 : 2 * face - 1;
    return AttachmentFiles::TempFolder() + QStringLiteral("smile%1.bmp").arg(picture);
}

void JobDetailsPage::EnsureFacePictures()
{
    // Written afresh once a run over whatever has their names, so that no
    // picture left there before, or planted, is shown as a face.
    static QString writtenIn;
    // The folder is remembered rather than a plain flag, so a change of folder has the pictures
    // drawn again there.
    const QString folder = platform::PrivateFolder::path();
    if (writtenIn == folder)
        return;
    // Face f: picture 2f-2 is the chosen face (bright), 2f-1 the others (grey).
    static const QColor faces[] = {QColor(220, 40, 40), QColor(240, 130, 40), QColor(230, 200, 40),
                                   QColor(150, 200, 60), QColor(40, 170, 60)};
    bool written = true;
    for (int f = 1; f <= 5; ++f)
        for (int chosen = 0; chosen < 2; ++chosen) {
            QImage img(30, 30, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(chosen ? faces[f - 1] : QColor(210, 210, 210));
            p.setPen(Qt::black);
            p.drawEllipse(2, 2, 26, 26);
            p.setBrush(Qt::black);
            p.drawEllipse(9, 10, 3, 3);
            p.drawEllipse(18, 10, 3, 3);
            p.setBrush(Qt::NoBrush);
            // The mouth bends from a frown (1) to a smile (5).
            const int bend = (f - 3) * 3;
            // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half circle. bend runs
            // from -6 to 6: a smile takes the lower half of the ellipse and a frown the upper.
            // Face 3 has bend 0 and would have no height, hence the least value of 2.
            p.drawArc(QRect(9, 16 - (bend < 0 ? -bend : 0), 12, qMax(2, qAbs(bend) * 2)), bend >= 0 ? 180 * 16 : 0,
                      180 * 16);
            // The painter must be finished before the image is saved below.
            p.end();
            // Rating 0 matches no face, which gives the grey file's name. The &= still evaluates
            // its right side after a failure, so the remaining pictures are tried as well.
            written &= platform::PrivateFolder::replaceFile(GetStarFilename(f, chosen ? f : 0),
                                                            [&img](const QString &fresh) { return img.save(fresh, "BMP"); });
        }
    // The folder is noted only when all ten files were written; after a failure the next call
    // draws the whole set again.
    if (written)
        writtenIn = folder;
}
