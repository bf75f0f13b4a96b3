/*
 * Fetches a day's geofence visits and turns them into texts for a sheet or a grid. A reply passes
 * through ReadGeofenceReport into TGeo records, and GeoRowTexts makes six texts of a record. The
 * position of a text in that list is its column, so the order there and the headings in
 * FillGeofenceWorkbook must change together.
 */
#include "board/geofence/GeofenceReport.h"

#include "link/DespatchCommand.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Workbook.h"

#include <QLocale>

namespace {

constexpr int ReportTimeout = 120;

}

CommandAnswerWith<QList<TGeo>> RunGeofenceReportRequest(const QDate &day, TFZELP *connection)
{
    CommandAnswerWith<QList<TGeo>> answer;
    DespatchCommand request(QStringLiteral("despatch"), "geofence", QString(), ReportTimeout);
    request.reads();
    request.attribute("date", XMLGetStringZELDate(day)).via(connection);
    answer.answered = request.send(DCConvention::Sent);
    // Answered and accepted stay apart: without an answer the reply is not read, and with one a
    // refusal still counts as answered.
    if (answer.answered)
        answer.accepted = ReadGeofenceReport(request.reply(), answer.value);
    return answer;
}

bool ReadGeofenceReport(const pugi::xml_node &geofence, QList<TGeo> &items)
{
    // Cleared before the success check, so a refused reply leaves an empty list and not the visits
    // of an earlier run.
    items.clear();
    if (!IsSuccess(geofence))
        return false;
    for (const pugi::xml_node &c : XMLChildElements(geofence)) {
        TGeo g;
        g.clno = XMLGetNodeString(c, "clno").trimmed();
        g.drno = XMLGetNodeInteger(c, "drno");
        g.name = XMLGetNodeString(c, "location").trimmed();
        g.arrive = XMLGetNodeDateTime(c, "arrive");
        g.leave = XMLGetNodeDateTime(c, "leave");
        g.minutes = XMLGetNodeInteger(c, "minutes");
        items.append(g);
    }
    return true;
}

QString GeoTimeOnSite(int minutes)
{
    // Minutes are padded to two digits and hours are not, nor do they wrap at a day: 65 gives 1:05
    // and 1500 gives 25:00.
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QStringList GeoRowTexts(const TGeo &g)
{
    return {QString::number(g.drno), g.clno, g.name, ZELPrintTime(g.arrive), ZELPrintTime(g.leave),
            GeoTimeOnSite(g.minutes)};
}

QString GeoReportTitle(const QDate &day, bool usa)
{
    // The C locale keeps the month names English whatever the computer's language.
    const QLocale c = QLocale::c();
    return QStringLiteral("Geofence Report for ") +
           c.toString(day, usa ? QStringLiteral("MMM dd yyyy") : QStringLiteral("dd MMM yyyy"));
}

void FillGeofenceWorkbook(platform::Workbook &book, const QList<TGeo> &items, const QDate &day, bool usa)
{
    const QStringList headings{QStringLiteral("Drno"),     QStringLiteral("Customer"), QStringLiteral("Location"),
                               QStringLiteral("Arrived"),  QStringLiteral("Departed"), QStringLiteral("Time on site")};
    book.setTitle(0, 0, int(headings.size()) - 1, GeoReportTitle(day, usa));
    for (int c = 0; c < headings.size(); ++c)
        book.setText(1, c, headings[c], true);
    // Rows count from 0 here: the title is in 0, the headings in 1, the visits from 2 on.
    int row = 2;
    for (const TGeo &g : items) {
        const QStringList texts = GeoRowTexts(g);
        // The driver number is a number on the sheet, as a spreadsheet reads a typed one.
        book.setNumber(row, 0, g.drno);
        // Starts at 1 because column 0 already holds the driver as a number; an empty text, such
        // as a missing departure, leaves its cell unwritten.
        for (int c = 1; c < texts.size(); ++c)
            if (!texts[c].isEmpty())
                book.setText(row, c, texts[c]);
        ++row;
    }
    book.fitColumns();
}
