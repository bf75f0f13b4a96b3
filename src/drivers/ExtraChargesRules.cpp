/*
 * Turns the server's `drivmods` records into TDrivMods, and those into the texts of the list, the
 * printed report and the detail page. WriteSearch fills the request element; the answer goes to
 * ReadBatch, which has ReadRecord convert each record. The cell and block functions then work from
 * a filled TDrivMods, and kinds get their names from one table. No function here keeps state
 * between calls, though the report's date order follows the global `__global_usa`.
 */
#include "drivers/ExtraChargesRules.h"

#include "jobs/FieldText.h"
#include "link/LayoutOptions.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/PrivateFolder.h"
#include "platform/Shell.h"

#include <QUrl>

#include <pugixml.hpp>

namespace extracharges {

namespace {

struct KindNames {
    const char *list;
    const char *detail;
    const char *report;
};

// The row number is the kind number found in a record, so rows must keep their places: kind 4 is
// "Cancel" in the list and "Cancelation" in the report. Kinds 6 and 7 have the same names but need
// a row each, or the later kinds would shift. The last two rows have an empty report name, so
// their report cell is blank.
constexpr KindNames Kinds[] = {
    {"Extra Weight", "Extra Weight Charge", "Extra Weight"},
    {"Extra Pieces", "Extra Pieces Charge", "Extra Pieces"},
    {"Phone", "Phone Charge", "Phone"},
    {"Toll", "Toll Charge", "Toll"},
    {"Cancel", "Cancel Charge", "Cancelation"},
    {"Extra Fee", "Extra Fee", "Extra Fee"},
    {"Waiting Time", "Waiting Time Charge", "Waiting Time"},
    {"Waiting Time", "Waiting Time Charge", "Waiting Time"},
    {"Completed Time", "Completed Time Charge", "Job Time"},
    {"Hand Unload", "Hand Load / Unload Charge", "Hand Load/Unload"},
    {"Service Change", "Service Change", ""},
    {"Extra Man", "Extra Man", ""},
};

const KindNames *kindOf(int kind)
{
    // With twelve rows, kinds 0 to 11 find one; -1 or 12 gives null, which the three name
    // functions turn into an empty string.
    return kind >= 0 && kind < int(std::size(Kinds)) ? &Kinds[kind] : nullptr;
}

// Sent as the search's `filterfields`. Each field that ReadRecord reads is named here, so a field
// added there needs its name here as well.
const char *const FilterFields[] = {"id",     "date",  "stamp", "drno",    "doc",  "docday", "sig",  "kind", "amt",
                                    "abbrev", "value", "signame", "desc", "froms", "tos",    "clno", "serv", "price"};

// Appends the date and then the id to one end of a key range. WriteSearch passes the same day for
// both ends, so only the ids differ.
void keyRange(pugi::xml_node key, const QString &day, const char *id)
{
    XMLSetAttribute(key.append_child("date"), "value", day);
    XMLSetAttribute(key.append_child("id"), "value", QString::fromLatin1(id));
}

}

QString KindListName(int kind)
{
    const KindNames *k = kindOf(kind);
    return k ? QString::fromLatin1(k->list) : QString();
}

QString KindDetailName(int kind)
{
    const KindNames *k = kindOf(kind);
    return k ? QString::fromLatin1(k->detail) : QString();
}

QString KindReportName(int kind)
{
    const KindNames *k = kindOf(kind);
    return k ? QString::fromLatin1(k->report) : QString();
}

TDrivMods ReadRecord(const pugi::xml_node &r)
{
    TDrivMods m;
    m.id = XMLGetNodeInteger(r, "id");
    m.drno = XMLGetNodeInteger(r, "drno");
    m.doc = XMLGetNodeInteger(r, "doc");
    m.sig = XMLGetNodeInteger(r, "sig");
    m.kind = XMLGetNodeInteger(r, "kind");
    // Read as an integer before the conversion, so amt holds no fraction.
    m.amt = float(XMLGetNodeInteger(r, "amt"));
    m.stamp = XMLGetNodeDateTime(r, "stamp");
    // docday comes as a date alone and is stored as midnight of that day. A date that is not valid
    // leaves docday invalid, which ReportRow prints as an empty cell.
    const QDate day = XMLGetZELNodeDate(r, "docday");
    m.docday = day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
    m.abbrev = FieldText(XMLGetNodeString(r, "abbrev"), 20);
    // value and desc are kept as read, while the other texts go through FieldText first.
    m.value = XMLGetNodeString(r, "value");
    m.desc = XMLGetNodeString(r, "desc");
    m.froms = FieldText(XMLGetNodeString(r, "froms"), 40);
    m.tos = FieldText(XMLGetNodeString(r, "tos"), 40);
    m.clno = FieldText(XMLGetNodeString(r, "clno"), 10);
    m.serv = FieldText(XMLGetNodeString(r, "serv"), 10);
    m.signame = FieldText(XMLGetNodeString(r, "signame"), 32);
    return m;
}

void WriteSearch(pugi::xml_node e, const QDate &day)
{
    XMLSetAttribute(e, "command", QStringLiteral("search"));
    // A valid day searches by the date key; an invalid one searches by id, with both key ends left
    // empty and "first" instead of "gteq" as the seek.
    if (day.isValid()) {
        const QString jobDay = XMLGetStringZELDateYYYMMDD(day);
        XMLSetAttribute(e, "key", QStringLiteral("date"));
        keyRange(e.append_child("fromkey"), jobDay, "0");
        keyRange(e.append_child("tokey"), jobDay, "9999999");
        XMLSetAttribute(e, "seek", QStringLiteral("gteq"));
    } else {
        XMLSetAttribute(e, "key", QStringLiteral("id"));
        e.append_child("fromkey");
        e.append_child("tokey");
        XMLSetAttribute(e, "seek", QStringLiteral("first"));
    }
    // Asks for 500 records a request, so 1200 records would need at least three requests.
    XMLSetAttribute(e, "resultcount", QStringLiteral("500"));
    pugi::xml_node fields = e.append_child("filterfields");
    for (const char *name : FilterFields)
        XMLSetAttribute(fields.append_child("field"), "name", QString::fromLatin1(name));
}

Batch ReadBatch(const pugi::xml_node &replyRoot)
{
    Batch batch;
    pugi::xml_node reply;
    // Takes the first `drivmods` whose command is not ERROR. When there is none, reply stays null
    // and the batch counts as failed.
    for (pugi::xml_node n = XMLFindChild(replyRoot, "drivmods"); n; n = XMLNextSibling(n, "drivmods"))
        if (XMLGetNodeString(n, "command").compare(u"ERROR", Qt::CaseInsensitive) != 0) {
            reply = n;
            break;
        }
    batch.success = reply && XMLGetNodeString(reply, "status").compare(u"Success", Qt::CaseInsensitive) == 0;
    // A failed batch carries no records, whatever the answer held. A successful one can be empty
    // too, so an empty list alone does not tell failure.
    if (!batch.success)
        return batch;
    for (pugi::xml_node r = XMLFindChild(reply, "record"); r; r = XMLNextSibling(r, "record"))
        batch.records.push_back(ReadRecord(r));
    return batch;
}

QStringList ListTitles()
{
    return {QStringLiteral("Drno"),        QStringLiteral("Date"), QStringLiteral("Job No"),  QStringLiteral("Change Type"),
            QStringLiteral("Qty"),         QStringLiteral("From Sub"), QStringLiteral("To Sub")};
}

// Column numbers follow the order of ListTitles, so the two must change together. "Date" shows
// stamp rather than docday, and "Qty" shows the text in value rather than amt.
QString ListCell(const TDrivMods &m, int column)
{
    switch (column) {
    case 0: return QString::number(m.drno);
    case 1: return ZELPrintDate(m.stamp);
    case 2: return QString::number(m.doc);
    case 3: return KindListName(m.kind);
    case 4: return m.value;
    case 5: return m.froms;
    case 6: return m.tos;
    default: return QString();
    }
}

QStringList ReportTitles()
{
    return {QStringLiteral("Job No"),   QStringLiteral("Date"),    QStringLiteral("Driver"),       QStringLiteral("CustCode"),
            QStringLiteral("From"),     QStringLiteral("To"),      QStringLiteral("Serv"),         QStringLiteral("Created"),
            QStringLiteral("Modification"), QStringLiteral("Conf ID"), QStringLiteral("Value"),    QStringLiteral("Description")};
}

QStringList ReportRow(const TDrivMods &m)
{
    // 5 March 2024 prints as 03/05/24 when `__global_usa` is set, else as 05/03/24. An invalid
    // date gives an empty string, so the row keeps its twelve cells in step with ReportTitles.
    const QString day = m.docday.isValid()
                            ? m.docday.toString(__global_usa ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy"))
                            : QString();
    // Time first and no year: 14:30 on that day is "14:30 03/05" or "14:30 05/03".
    const QString created = m.stamp.isValid()
                                ? m.stamp.toString(__global_usa ? QStringLiteral("HH:mm MM/dd") : QStringLiteral("HH:mm dd/MM"))
                                : QString();
    return {QString::number(m.doc), day,      QString::number(m.drno), m.clno, m.froms,  m.tos,
            m.serv,                 created,  KindReportName(m.kind),  QString::number(m.id), m.value, m.desc};
}

QString ConfirmationHeading(const TDrivMods &m)
{
    return QStringLiteral("Confirmation No %1").arg(m.id);
}

QString GetSignatureFilename(int sig)
{
    QString folder = platform::Shell::folder(platform::Shell::Folder::Temp);
    // The slash is added only when the folder comes without one. The name depends on sig alone, so
    // 12 gives a path ending in `modsig12.gif` each time.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("modsig%1.gif").arg(sig);
}

QString SignatureBlock(const TDrivMods &m, const QString &file)
{
    if (m.sig < 1)
        return QString();
    QString label = QStringLiteral("<b><font size=\"3\">Authorised By: ");
    // The name goes into HTML and is escaped, so that a "<" in it stays text. A name of blanks
    // only leaves the label bare.
    if (!m.signame.trimmed().isEmpty())
        label += m.signame.toHtmlEscaped();
    label += QStringLiteral("</font></b><br>");
    // arg() fills the literal before label is joined to it, so a "%1" inside a signer's name is
    // not replaced by the picture's address.
    return label + QStringLiteral("\n<img src=\"%1\"><br>\n<hr>").arg(platform::PrivateFolder::pageUrl(file).toString().toHtmlEscaped());
}

int LineAfterDelete(int index, int count)
{
    if (count <= 0)
        return -1;
    return index < count ? index : count - 1;
}

}
