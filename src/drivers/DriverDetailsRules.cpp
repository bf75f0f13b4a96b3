/*
 * Turns driver records and parsed server replies into the texts, rows and choices that the driver
 * details windows show; nothing here sends a request or keeps state between calls. The Read
 * functions walk the child elements of a reply into plain structs, and the matching Cell functions
 * turn one struct and a column number into the text of a grid cell. Headings and cells both follow
 * the column enums of the header, so a new column needs an entry in the heading array and a case
 * in the cell switch. An unknown column gives an empty string.
 */
#include "drivers/DriverDetailsRules.h"

#include "jobs/FieldText.h"
#include "jobs/TdriverDetails.h"
#include "link/JobDay.h"
#include "link/TextTools.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Shell.h"

#include <QDir>

#include <pugixml.hpp>

namespace driverdetails {

namespace {

// The search for this label is case-sensitive, and its length tells SignatureIdIn where the number
// starts, so it must match the message text exactly, colon included.
const QString SignatureLabel = QStringLiteral("Signature ID:");

QString DriverNumberText(int drno)
{
    // Pads with zeros to at least four digits: 12 becomes "0012", while 12345 stays whole.
    return QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'));
}

}

HeaderTexts Header(int drno, const TdriverDetails *d)
{
    HeaderTexts h;
    h.number = DriverNumberText(drno);
    if (!d) {
        h.name = QStringLiteral("Unknown Driver");
        return h;
    }
    h.name = d->drname;
    // The blank goes in even when the company code is empty, which is why ShowDespatchNo trims
    // before it compares.
    h.despatchNo = d->despno + QLatin1Char(' ') + d->drcompany;
    h.showDespatchNo = ShowDespatchNo(h.despatchNo, drno);
    h.started = ZELPrintDate(d->drstart);
    h.finished = ZELPrintDate(d->drfinish);
    h.mobile = FormatPhone(d->drmobile, true);
    h.phone = FormatPhone(d->drphone, false);
    h.email = d->dremail;
    h.businessName = d->drbname;
    h.make = d->drmake;
    h.model = d->drmodel;
    h.year = d->dryear;
    h.rego = d->drrego;
    h.comms = d->drcomm;
    h.equipment = d->drequip;
    h.dataTerminal = d->drmob;
    h.address = d->drAddress;
    h.comment = d->drComment;
    h.pay = PrintDollar(d->drPay);
    h.gvmTare = GvmTareText(d->gvm, d->tare);
    h.payload = PayloadText(d->gvm, d->tare);
    h.volume = VolumeText(d->volume);
    h.daysWorked = QString::number(d->drDaysWorked);
    // A zero or negative expiry means none is on record and must not reach the date formatter.
    h.regoExpiry = d->drregoExp > 0 ? DisplayZELXMLDate(d->drregoExp) : QString();
    h.dims = d->drDims;
    h.pltSp = d->drPLTSp;
    h.bearers = d->drBearers;
    h.loadBinders = d->drLoadBinders;
    h.angles = d->drAngles;
    h.tailgate = d->drTailGate;
    h.startingSuburb = d->drfromsub;
    return h;
}

bool ShowDespatchNo(const QString &despatchNo, int drno)
{
    // Compares with the plain number, not the padded one: for driver 12 the text "12 " hides the
    // line, while "12 ABC" shows it.
    return despatchNo.trimmed().compare(QString::number(drno), Qt::CaseInsensitive) != 0;
}

QString GvmTareText(int gvm, int tare)
{
    // One known weight is enough, and the other is then printed as 0: 4500 with no tare gives
    // "4500 / 0".
    return gvm > 0 || tare > 0 ? QStringLiteral("%1 / %2").arg(gvm).arg(tare) : QString();
}

QString PayloadText(int gvm, int tare)
{
    // Unlike the line above it in the header, this needs both weights, since a difference with one
    // missing would mislead: 4500 and 2000 give "2500 kgs".
    return gvm > 0 && tare > 0 ? QStringLiteral("%1 kgs").arg(gvm - tare) : QString();
}

QString VolumeText(double volume)
{
    return volume > 0 ? QString::number(volume, 'f', 1) : QString();
}

QString DataTerminalCaption(const QString &siteLabel)
{
    return siteLabel.isEmpty() ? QStringLiteral("Data Terminal :") : siteLabel + QStringLiteral(" :");
}

LogOnButton LogOnState(int drloggedon)
{
    // The unknown state is handled first because LogsOn is false for -1, which would otherwise
    // offer an enabled "Log Off".
    if (drloggedon == -1)
        return {QStringLiteral("Log On"), false};
    return {LogsOn(drloggedon) ? QStringLiteral("Log On") : QStringLiteral("Log Off"), true};
}

QStringList MapColours()
{
    return {QStringLiteral("- none -"), QStringLiteral("White"),   QStringLiteral("Yellow"), QStringLiteral("Blue"),
            QStringLiteral("Magenta"),  QStringLiteral("Cyan"),    QStringLiteral("Orange"), QStringLiteral("Pink")};
}

int MapColourIndex(const QString &overrideColour)
{
    // A blank colour selects entry 0, "- none -", while a colour outside the list gives -1, so the
    // caller can tell the two apart.
    const QString c = overrideColour.trimmed();
    if (c.isEmpty())
        return 0;
    const QStringList choices = MapColours();
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].compare(c, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString MapColourValue(const QString &choice)
{
    // The "- none -" entry is sent as an empty string, which MapColourIndex turns back into entry
    // 0, so the two functions must change together.
    return choice.contains(QLatin1String("none"), Qt::CaseInsensitive) ? QString() : choice;
}

int VehicleIndex(const QString &drclass, const QStringList &codes)
{
    // Both sides are trimmed and compared without case, and the first match wins. The empty class
    // is turned away early so that it cannot match a blank code in the list.
    const QString c = drclass.trimmed();
    if (c.isEmpty())
        return -1;
    for (int i = 0; i < codes.size(); ++i)
        if (codes[i].trimmed().compare(c, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IsOrvel(const QString &specific)
{
    return specific.compare(u"orvel", Qt::CaseInsensitive) == 0;
}

std::vector<MessageRow> ReadMessages(const pugi::xml_node &reply)
{
    std::vector<MessageRow> out;
    for (pugi::xml_node e = XMLFirstElement(reply); e; e = XMLNextElement(e)) {
        MessageRow m;
        m.stamp = XMLGetNodeDateTime(e, u"stamp");
        m.book = XMLGetNodeInteger(e, u"book");
        m.bday = XMLGetNodeInteger(e, u"bday");
        m.fromdrno = XMLGetNodeInteger(e, u"fromdrno");
        m.optr = XMLGetNodeString(e, u"optr");
        m.text = XMLGetNodeText(e);
        out.push_back(std::move(m));
    }
    return out;
}

QString MessageDetails(int book, int fromdrno)
{
    // Only the value 1 marks a message as coming from the driver. Job 10852 gives "Dr Query" with
    // fromdrno 1 and "Job Sent" with 0; without a job number the same two cases give "Dr Message"
    // and "Message Sent".
    if (fromdrno == 1)
        return book > 0 ? QStringLiteral("Dr Query") : QStringLiteral("Dr Message");
    return book < 1 ? QStringLiteral("Message Sent") : QStringLiteral("Job Sent");
}

QString MessageJobDate(int bday, bool usa)
{
    if (bday == 0)
        return QString();
    // The day is packed in decimal digits with the year first: 20240305 splits into day 5, month 3
    // and year 24, shown as "5/3/24", or "3/5/24" under the US option. The last remainder drops
    // the century.
    const int day = bday % 100, month = bday / 100 % 100, year = bday / 10000 % 100;
    return QStringLiteral("%1/%2/%3").arg(usa ? month : day).arg(usa ? day : month).arg(year, 2, 10, QLatin1Char('0'));
}

QString MessageHeading(int column)
{
    // The order must follow the MessageColumn enum, whose values index this array.
    static const char *const headings[MessageColumnCount] = {"Time", "Details", "From Optr", "Job No", "Job Date",
                                                             "Message"};
    return column >= 0 && column < MessageColumnCount ? QString::fromLatin1(headings[column]) : QString();
}

QString MessageCell(const MessageRow &m, int column, bool usa)
{
    switch (column) {
    case MColTime: return m.stamp.isValid() ? m.stamp.toString(QStringLiteral("HH:mm:ss")) : QString();
    case MColDetails: return MessageDetails(m.book, m.fromdrno);
    case MColOptr: return m.optr;
    case MColJobNo: return m.book != 0 ? QString::number(m.book) : QString();
    case MColJobDate: return MessageJobDate(m.bday, usa);
    case MColMessage: return m.text;
    default: return QString();
    }
}

int SignatureIdIn(const QString &text)
{
    const qsizetype at = text.indexOf(SignatureLabel);
    if (at < 0)
        return 0;
    bool ok = false;
    // Reads at most nine characters after the label, which always fit an int, and they must be a
    // number once trimmed. "Signature ID: 5012" gives 5012; other text within those nine
    // characters makes the conversion fail and gives 0.
    const int id = text.mid(at + SignatureLabel.size(), 9).trimmed().toInt(&ok);
    return ok ? id : 0;
}

QString GetSignatureFilename(int id)
{
    // The path depends on the number alone, so the same signature always maps to the same file.
    return QDir(platform::Shell::folder(platform::Shell::Folder::Temp)).filePath(QStringLiteral("woxsignature%1.gif").arg(id));
}

std::vector<TPODJob> ReadPaperwork(const pugi::xml_node &reply)
{
    std::vector<TPODJob> out;
    for (pugi::xml_node e = XMLFirstElement(reply); e; e = XMLNextElement(e)) {
        TPODJob p;
        p.jobno = XMLGetNodeInteger(e, u"doc");
        // The day is read twice: the text is kept as sent, and the date below is what
        // PaperworkCell formats.
        p.docday = XMLGetNodeString(e, u"docday");
        p.jobdate = XMLGetZELNodeDate(e, u"docday");
        p.client = FieldText(XMLGetNodeString(e, u"client"), 10);
        p.sfrom = FieldText(XMLGetNodeString(e, u"from"), 50);
        p.sto = FieldText(XMLGetNodeString(e, u"to"), 50);
        p.srate = FieldText(XMLGetNodeString(e, u"rate"), 10);
        p.ptime = XMLGetNodeDateTime(e, u"pickup");
        p.ctime = XMLGetNodeDateTime(e, u"complete");
        out.push_back(std::move(p));
    }
    return out;
}

QString PaperworkHeading(int column)
{
    static const char *const headings[PaperworkColumnCount] = {"JobNo", "Date", "Client", "From",
                                                               "To",    "Rate", "Pickup", "Complete"};
    return column >= 0 && column < PaperworkColumnCount ? QString::fromLatin1(headings[column]) : QString();
}

QString PaperworkCell(const TPODJob &p, int column, bool usa)
{
    switch (column) {
    case PColJobNo: return QString::number(p.jobno);
    case PColDate:
        return p.jobdate.isValid() ? p.jobdate.toString(usa ? QStringLiteral("MM/dd") : QStringLiteral("dd/MM")) : QString();
    case PColClient: return p.client;
    case PColFrom: return p.sfrom;
    case PColTo: return p.sto;
    case PColRate: return p.srate;
    case PColPickup: return ZELPrintTime(p.ptime);
    case PColComplete: return ZELPrintTime(p.ctime);
    default: return QString();
    }
}

QString PaperworkQuestion(const TPODJob &p)
{
    // The client is cut to eight characters, and the empty string with width 11 adds eleven blanks
    // after it. Both places go into one arg call, so a "%5" inside the first is not replaced by
    // the second.
    return QStringLiteral("Are you sure you want to \rbe marked as \"Paper Work Received\"?\r\rBooking %1 %2%3\r%4 to %5")
        .arg(p.jobno)
        .arg(p.client.left(8))
        .arg(QString(), 11)
        .arg(p.sfrom, p.sto);
}

CommandAnswer ReadPaperworkAnswer(const pugi::xml_node &replyRoot)
{
    CommandAnswer a;
    a.answered = bool(replyRoot);
    const pugi::xml_node e = XMLFirstElement(replyRoot);
    // With no reply at all, answered and silent are both false; silent is kept for a reply that
    // came without an element.
    a.silent = a.answered && !e;
    // Success has to be stated: any other status, or none, is not accepted. The hours requests
    // judge the other way round and accept whatever is not "FAILED".
    a.accepted = XMLGetNodeString(e, u"STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) == 0;
    if (e && !a.accepted)
        a.reason = XMLGetNodeString(e, u"DESCRIPTION");
    return a;
}

std::vector<TDrFileList> ReadDriverFiles(const pugi::xml_node &reply)
{
    std::vector<TDrFileList> out;
    for (pugi::xml_node e = XMLFirstElement(reply); e; e = XMLNextElement(e)) {
        if (!XMLNameIs(e, u"file"))
            continue;
        TDrFileList f;
        f.filename = XMLGetNodeString(e, u"filename");
        f.description = XMLGetNodeString(e, u"description");
        f.timestamp = XMLGetNodeDateTime(e, u"added");
        f.id = XMLGetNodeInteger(e, u"id");
        out.push_back(std::move(f));
    }
    return out;
}

QString DriverFilesFilter()
{
    return QStringLiteral("All Files (*.jpg *.gif *.jpeg *.pdf);;PDF Documents (*.pdf);;Images (*.jpg *.gif *.jpeg)");
}

std::vector<tlbl> ReadAddInfo(const pugi::xml_node &replyRoot)
{
    std::vector<tlbl> lines;
    // The labels may sit directly under the root or inside a `driveraddinfo` element; the walk
    // below starts from whichever holds them.
    pugi::xml_node parent = replyRoot;
    const pugi::xml_node first = XMLFirstElement(replyRoot);
    if (XMLNameIs(first, u"driveraddinfo"))
        parent = first;
    for (pugi::xml_node label = XMLFirstElement(parent); label; label = XMLNextElement(label)) {
        if (!XMLNameIs(label, u"label"))
            continue;
        // Groups are flattened into one list: a heading line, then its items in reply order. A
        // label with two values gives three lines, and one without values still gives its heading.
        tlbl heading;
        heading.title = true;
        heading.t = XMLGetNodeString(label, u"name");
        lines.push_back(heading);
        for (pugi::xml_node v = XMLFirstElement(label); v; v = XMLNextElement(v)) {
            if (!XMLNameIs(v, u"value"))
                continue;
            tlbl item;
            item.l = XMLGetNodeString(v, u"name");
            item.v = XMLGetNodeString(v, u"value");
            lines.push_back(item);
        }
    }
    return lines;
}

FullDetailsTexts FullDetails(const TdriverDetails &d)
{
    FullDetailsTexts f;
    f.driverNumber = d.drno;
    // The system number is shown only when it adds something. With drNumber 12 it becomes "0012",
    // and it is cleared again when drno already reads "0012".
    f.systemNumber = d.despnono >= 1 ? DriverNumberText(d.drNumber) : QString();
    if (f.systemNumber.compare(d.drno, Qt::CaseInsensitive) == 0)
        f.systemNumber.clear();
    f.name = d.drname;
    f.address = d.drAddress;
    f.mobile = FormatPhone(d.drmobile, true);
    f.phone = FormatPhone(d.drphone, false);
    f.email = d.dremail;
    f.licence = d.drlic;
    f.started = ZELPrintDate(d.drstart);
    f.finished = ZELPrintDate(d.drfinish);
    f.licenceExpires = ZELPrintDate(d.drlexpires);
    f.dateOfBirth = ZELPrintDate(d.drDOB);
    f.vehicleType = d.draffil;
    f.make = d.drmake;
    f.model = d.drmodel;
    f.year = d.dryear;
    f.rego = d.drrego;
    f.equipment = d.drequip;
    f.comments = d.drcomm;
    f.businessName = d.drbname;
    f.businessPhone = d.drbisph;
    f.fax = d.drbfax;
    f.businessAddress = d.drbaddr;
    f.tfn = d.drtfn;
    f.abn = d.drabn;
    f.acn = d.dracn;
    return f;
}

QString PictureFilter()
{
    return QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp);;GIF Image (*.gif);;JPEG Image File (*.jpg);;"
                          "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
}

}
