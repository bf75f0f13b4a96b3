/*
 * Builds the title and headings of a driver details page and copies them with its rows into a new
 * workbook. Title and Headings supply what a Sheet holds, WriteSheet lays it out, and Export runs
 * WriteSheet on a fresh workbook before handing it on to be saved and opened. The Kind given must
 * be the one the sheet was made for, as it decides which columns are treated specially.
 */
#include "drivers/DriverDetailsExport.h"

#include "board/Frames/WorkPanelExport.h"
#include "platform/Workbook.h"

#include <QLocale>

namespace driverexport {

namespace {

// The columns a completed work row writes as text whatever they read as.
constexpr int CompletedTextFrom = 7;
constexpr int StopRed = 0xFF0000;

}

// Month names come from the English locale, so they do not follow the desktop's language. Export
// takes the first two words of this title, so a change of wording here changes those too.
QString Title(Kind kind, const QString &despatchNo, const QString &driverName, const QDate &date, bool usa)
{
    const char *text = "";
    switch (kind) {
    case Kind::Messages: text = "Driver Messages for Driver "; break;
    case Kind::CompletedWork: text = "Completed Jobs for Driver "; break;
    case Kind::Paperwork: text = "Check Paperwork for Driver "; break;
    case Kind::GpsHistory: text = "Driver Audit for Driver "; break;
    }
    const QLocale english(QLocale::English);
    const QString day = english.toString(date, usa ? QStringLiteral("MMM dd yyyy") : QStringLiteral("dd MMM yyyy"));
    return QString::fromLatin1(text) + despatchNo + QLatin1Char(' ') + driverName + QStringLiteral("   ") + day;
}

// WriteSheet pairs headings and cells by position, so a column added or moved here needs the same
// change in the rows, and in CompletedTextFrom for completed work.
QStringList Headings(Kind kind)
{
    switch (kind) {
    case Kind::Messages:
        return {QStringLiteral("Time"), QStringLiteral("Details"), QStringLiteral("From Optr"), QStringLiteral("Job No"),
                QStringLiteral("Job Date"), QStringLiteral("Message")};
    case Kind::CompletedWork:
        return {QStringLiteral("Job No"), QStringLiteral("Client"), QStringLiteral("From Name"), QStringLiteral("From"),
                QStringLiteral("To Name"), QStringLiteral("To"), QStringLiteral("Rate"), QStringLiteral("Qty"),
                QStringLiteral("Ready"), QStringLiteral("Alloc"), QStringLiteral("Pickup"), QStringLiteral("Complete")};
    case Kind::Paperwork:
        return {QStringLiteral("Job No"), QStringLiteral("Date"), QStringLiteral("Client"), QStringLiteral("From"),
                QStringLiteral("To"), QStringLiteral("Rate"), QStringLiteral("Picked Up"), QStringLiteral("Completed")};
    case Kind::GpsHistory:
        return {QStringLiteral("Time"), QStringLiteral("Lat"), QStringLiteral("Long"), QStringLiteral("Speed"),
                QStringLiteral("Heading"), QStringLiteral("Details")};
    }
    return {};
}

void WriteSheet(platform::Workbook &book, Kind kind, const Sheet &sheet, bool usa)
{
    const int lastColumn = int(sheet.headings.size()) - 1;
    book.setTitle(0, 0, lastColumn, sheet.title);
    for (int c = 0; c <= lastColumn; ++c)
        book.setText(1, c, sheet.headings[c], true);
    book.setBold(0, 0, lastColumn);
    if (kind == Kind::Messages || kind == Kind::GpsHistory)
        book.setColumnLeft(0);
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const QStringList &row = sheet.rows[r];
        // Sheet rows count from 0, with the title in 0 and the headings in 1, so the first item
        // goes to sheet row 2.
        const int sheetRow = int(r) + 2;
        // redRows may be shorter than rows or empty; a row beyond its end is plain.
        const bool red = r < sheet.redRows.size() && sheet.redRows[r];
        // A row shorter than the headings leaves its last cells empty, and cells beyond the
        // headings are dropped.
        for (int c = 0; c <= lastColumn && c < row.size(); ++c) {
            QString text = row[c];
            if (kind == Kind::Messages && c == lastColumn)
                text = text.trimmed();
            // A leading apostrophe is the spreadsheet convention for text. Column 7 is "Qty", so
            // it and the four time columns after it are not turned into numbers or dates.
            if (kind == Kind::CompletedWork && c >= CompletedTextFrom)
                text.prepend(QLatin1Char('\''));
            book.setTyped(sheetRow, c, text, usa);
            if (red) {
                book.setBold(sheetRow, c, c);
                book.setFontColour(sheetRow, c, StopRed);
            }
        }
    }
    book.fitColumns();
}

bool Export(Kind kind, const Sheet &sheet, bool usa)
{
    platform::Workbook book;
    WriteSheet(book, kind, sheet, usa);
    // "Driver Messages for Driver 12 ..." passes on "Driver Messages".
    return workexport::SaveAndOpen(book, sheet.title.section(QLatin1Char(' '), 0, 1));
}

}
