/*
 * Builds the HTML page of one job from its `booking` element, as a list of fragments joined at the
 * end. Build writes the signature block, the heading, the stops in document order, the price, the
 * times and the notes. Each stop goes through stopCell, which applies the pickup or the delivery
 * rules to its text and times. Times held in `stoptime` child elements take precedence over the
 * arrival and departure attributes.
 */
#include "drivers/ExtraChargePage.h"

#include "jobactions/JobDetailsPage.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QLocale>

#include <pugixml.hpp>

namespace extrachargepage {

namespace {

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString attr(const pugi::xml_node &n, const char *name)
{
    return XMLGetNodeString(n, name);
}

// A "yyyymmddhhnnss" text in the short printed form; empty when it reads as no time.
QString printedTime(const QString &text)
{
    return ZELPrintDateTime(GetZELDateTimeFromString(text));
}

// The element's text when all it holds is one text node.
bool singleText(const pugi::xml_node &e, QString &text)
{
    // An element that is empty, holds several nodes or holds a child element gives false and
    // leaves text as it was. `<a>12 High St</a>` passes; `<a>12 High St<b/></a>` does not.
    const pugi::xml_node first = e.first_child();
    if (!first || first.next_sibling() || (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata))
        return false;
    text = XMLToQString(first.value());
    return true;
}

QString noteText(const QString &text)
{
    // sigid is there only because the call takes it; its value is dropped.
    int sigid = 0;
    return JobDetailsPage::GetNoteDetails(text, sigid);
}

// A delivery stop's address text: the text in front of its services, or the
// first child element that holds only text.
QString stopText(const pugi::xml_node &stop)
{
    const pugi::xml_node first = stop.first_child();
    if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return XMLToQString(first.value());
    // Elements without a single text are passed over: `<service code="X"/>` is skipped and a
    // following `<a>12 High St</a>` is taken.
    for (pugi::xml_node c = XMLFirstElement(stop); c; c = XMLNextElement(c)) {
        QString text;
        if (singleText(c, text))
            return text;
    }
    return QString();
}

QString suburbLine(const pugi::xml_node &stop)
{
    QString line = QStringLiteral("<b>%1</b>").arg(esc(attr(stop, "suburb")));
    const QString postcode = attr(stop, "postcode");
    bool ok = false;
    // Only a whole number above 0 is shown, so "0" and "N/A" are left off. The text itself is
    // printed, not the number, which keeps the leading zero of "0800".
    if (!postcode.isEmpty() && postcode.toInt(&ok) > 0 && ok)
        line += QLatin1Char(' ') + esc(postcode);
    return line;
}

void pickupTimes(QStringList &cell, const pugi::xml_node &booking, const pugi::xml_node &pu)
{
    const QString ptime = attr(booking, "ptime");
    // The booking's pickup time comes first; the stop's own is used only when the booking has
    // none.
    const QString picked = !ptime.isEmpty() ? ptime : attr(pu, "ptime");
    if (!picked.isEmpty())
        cell << QStringLiteral("PICKED UP: %1<br>").arg(printedTime(picked));
    // Once the stop has `stoptime` children, the booking's arrival and departure attributes are
    // not looked at, even when the children give no row.
    if (HasTimeNode(pu)) {
        ShowStopTimes(cell, pu);
        return;
    }
    // Without an arrival nothing more is shown, even if a departure is known.
    if (attr(booking, "arrivepu").isEmpty())
        return;
    const QDateTime arrive = XMLGetZELNodeDateTime(booking, "arrivepu");
    // The departure is leavepu, else the booking's ptime, else unknown. An arrival at 10:00 with
    // no leavepu and a ptime of 10:12 gives "(12 mins)".
    if (!attr(booking, "leavepu").isEmpty())
        cell << ArriveLeave(arrive, XMLGetZELNodeDateTime(booking, "leavepu"));
    else if (ptime.isEmpty())
        cell << ArriveLeave(arrive, QDateTime());
    else
        cell << ArriveLeave(arrive, XMLGetZELNodeDateTime(booking, "ptime"));
}

void deliveryTimes(QStringList &cell, const pugi::xml_node &stop)
{
    // This is the attribute `stoptime`, the time the stop was done; HasTimeNode below looks for
    // child elements of the same name.
    const QString done = attr(stop, "stoptime");
    if (!done.isEmpty())
        cell << QStringLiteral("STOP DONE: %1<br>").arg(printedTime(done));
    if (HasTimeNode(stop)) {
        ShowStopTimes(cell, stop);
        return;
    }
    if (attr(stop, "arrivedrp").isEmpty())
        return;
    const QDateTime arrive = XMLGetZELNodeDateTime(stop, "arrivedrp");
    // The same fallback as for a pickup, but the done time stands in for a missing departure, and
    // all the times are read from the stop and not from the booking.
    if (!attr(stop, "leavedrp").isEmpty())
        cell << ArriveLeave(arrive, XMLGetZELNodeDateTime(stop, "leavedrp"));
    else if (!done.isEmpty())
        cell << ArriveLeave(arrive, XMLGetZELNodeDateTime(stop, "stoptime"));
    else
        cell << ArriveLeave(arrive, QDateTime());
}

void stopCell(QStringList &lines, const pugi::xml_node &booking, const pugi::xml_node &stop, bool pickup)
{
    QStringList cell;
    cell << suburbLine(stop) + QStringLiteral("<br>");
    QString text;
    // A pickup must hold exactly one text, while a delivery may have services after its address.
    // The assignment inside the condition fills text for the delivery case.
    if (pickup ? singleText(stop, text) : !(text = stopText(stop)).isEmpty())
        cell << noteText(text) + QStringLiteral("<br>");
    if (pickup)
        pickupTimes(cell, booking, stop);
    else
        deliveryTimes(cell, stop);
    lines << QStringLiteral("<tr><td style=\"border:1px solid #c0c0c0; padding:4px\">");
    lines << cell;
    lines << QStringLiteral("</td></tr>");
}

void labelledRow(QStringList &lines, const QString &label, const QString &value)
{
    // The value goes in as HTML, so callers pass it already escaped or as a printed time.
    lines << QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>").arg(label, value);
}

}

bool HasTimeNode(const pugi::xml_node &stop)
{
    return bool(XMLFindChild(stop, "stoptime"));
}

QString Duration(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return QString();
    // Whole minutes, cut towards zero: 119 seconds give "(1 min)" and 59 give nothing. A departure
    // before the arrival gives nothing either, as the count is then 0 or negative.
    const qint64 mins = from.secsTo(to) / 60;
    if (mins >= 2)
        return QStringLiteral("(%1 mins)").arg(mins);
    if (mins == 1)
        return QStringLiteral("(1 min)");
    return QString();
}

QString ArriveLeave(const QDateTime &arrive, const QDateTime &leave)
{
    QStringList parts;
    if (arrive.isValid())
        parts << QStringLiteral("Arrived: ") + JobDetailsPage::ShowDate(arrive);
    if (leave.isValid())
        parts << QStringLiteral("Departed: ") + JobDetailsPage::ShowDate(leave);
    const QString minutes = Duration(arrive, leave);
    if (!minutes.isEmpty())
        parts << minutes;
    // The line break is added only when the row has something in it, so ShowStopTimes can tell an
    // empty row and leave it out.
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral("&nbsp;&nbsp;")) + QStringLiteral("<br>");
}

void ShowStopTimes(QStringList &lines, const pugi::xml_node &stop)
{
    QDateTime arrive, leave;
    // Types other than the two named are skipped, and when a type occurs more than once the last
    // one counts.
    for (pugi::xml_node t = XMLFindChild(stop, "stoptime"); t; t = XMLNextSibling(t, "stoptime")) {
        const QString type = attr(t, "type");
        if (type.compare(u"arrivestop", Qt::CaseInsensitive) == 0)
            arrive = XMLGetZELNodeDateTime(t, "time");
        else if (type.compare(u"leavestop", Qt::CaseInsensitive) == 0)
            leave = XMLGetZELNodeDateTime(t, "time");
    }
    const QString row = ArriveLeave(arrive, leave);
    if (!row.isEmpty())
        lines << row;
}

QString Build(const pugi::xml_node &booking, const QString &sigBlock)
{
    QStringList lines;
    lines << QStringLiteral("<html><head><style>body, table, td { font-family: Arial, sans-serif; font-size: 12px; }</style></head><body>");
    if (!sigBlock.isEmpty())
        lines << sigBlock;

    // The heading shows one service, that of the first delivery stop; the services of later stops
    // do not appear in it.
    const pugi::xml_node firstDrop = XMLFindChild(booking, "stopaddress");
    const QString service = attr(XMLFindChild(firstDrop, "service"), "code");
    lines << QStringLiteral("<table width=\"100%\"><tr><td valign=\"top\" width=\"140\"><font size=\"6\"><b>%1</b></font><br><b>%2</b></td><td><table>")
                 .arg(esc(attr(booking, "book")), esc(service));
    // Writes one row of two labels, each followed by the escaped value of its booking attribute.
    const auto pair = [&](const char *l1, const char *a1, const char *l2, const char *a2) {
        lines << QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td><td align=\"right\"><b>%3</b></td><td>%4</td></tr>")
                     .arg(QString::fromLatin1(l1), esc(attr(booking, a1)), QString::fromLatin1(l2), esc(attr(booking, a2)));
    };
    pair("CLNO:", "cust", "REF 1:", "ref1");
    pair("CUSTNAME:", "name", "REF 2:", "ref2");
    pair("CALLER:", "caller", "USER NO:", "userno");
    lines << QStringLiteral("</table></td></tr></table><hr>");

    lines << QStringLiteral("<table align=\"right\" width=\"95%\" cellspacing=\"2\">");
    // Counts deliveries only, so that "ONTO:" stands before each one after the first: three
    // deliveries give two such rows, whatever pickups lie between them.
    int drops = 0;
    for (pugi::xml_node stop = XMLFirstElement(booking); stop; stop = XMLNextElement(stop)) {
        if (XMLNameIs(stop, "puaddress")) {
            stopCell(lines, booking, stop, true);
        } else if (XMLNameIs(stop, "stopaddress")) {
            if (drops++ > 0)
                lines << QStringLiteral("<tr><td><small>ONTO:</small></td></tr>");
            stopCell(lines, booking, stop, false);
        }
    }
    lines << QStringLiteral("</table><br clear=\"all\">");

    // The fee is without tax, so the inclusive price is the sum: a fee of 20 and a gst of 2 give
    // 22 INC and 20 EX.
    const Currency fee = XMLGetNodeCurrency(booking, "fee");
    const Currency gst = XMLGetNodeCurrency(booking, "gst");
    lines << QStringLiteral("<table><tr><td colspan=\"2\"><b>PRICE</b></td></tr>");
    labelledRow(lines, QStringLiteral("PRICE INC:"), esc(PrintDollar(fee + gst)));
    labelledRow(lines, QStringLiteral("PRICE EX:"), esc(PrintDollar(fee)));
    labelledRow(lines, QStringLiteral("GST:"), esc(PrintDollar(gst)));
    lines << QStringLiteral("</table>");

    const QString btime = attr(booking, "btime");
    const QString fortime = attr(booking, "fortime");
    lines << QStringLiteral("<table><tr><td colspan=\"2\"><b>TIMES</b></td></tr>");
    if (!btime.isEmpty())
        labelledRow(lines, QStringLiteral("BOOKED:"), printedTime(btime));
    // Shown only when it differs from the booking time, so that a job wanted at once does not get
    // the same time twice. The texts are compared as the server sent them, before formatting.
    if (fortime.compare(btime, Qt::CaseInsensitive) != 0)
        labelledRow(lines, QStringLiteral("BOOKED FOR:"), printedTime(fortime));
    if (!attr(booking, "etatime").isEmpty())
        labelledRow(lines, QStringLiteral("ETD:"), printedTime(attr(booking, "etatime")));
    if (!attr(booking, "atime").isEmpty()) {
        lines << QStringLiteral("<tr><td>&nbsp;</td><td></td></tr>");
        labelledRow(lines, QStringLiteral("ALLOCATED:"), printedTime(attr(booking, "atime")));
    }
    lines << QStringLiteral("</table>");

    for (pugi::xml_node note = XMLFindChild(booking, "note"); note; note = XMLNextSibling(note, "note")) {
        QStringList box;
        const QDateTime created = GetZELDateTimeFromString(attr(note, "time"));
        // A note whose time cannot be read still gets its box, with an empty heading.
        box << QStringLiteral("<b>%1</b><br>").arg(created.isValid() ? esc(QLocale().toString(created, QLocale::ShortFormat)) : QString());
        const QString code = attr(note, "code");
        if (!code.isEmpty())
            box << QStringLiteral("NOTE CODE: %1<br>").arg(esc(code));
        QString text;
        // A note that is not one plain text shows its time and code only.
        if (singleText(note, text))
            box << noteText(text);
        lines << QStringLiteral("<br><table width=\"100%\" style=\"border:1px solid black\"><tr><td>") + box.join(QString())
                     + QStringLiteral("</td></tr></table>");
    }
    lines << QStringLiteral("</body></html>");
    return lines.join(QLatin1Char('\n'));
}

}
