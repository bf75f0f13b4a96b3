#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TListJob;
class tman;

namespace ManifestReportRules {
struct ReportEntry;
}
namespace platform {
class Workbook;
}

// What the manifest exports write, without dialogs or files: the routing
// tool's XML, the manifest workbook, and the columns of the available jobs
// that go to the CSV file and their own workbook. Other programs read these
// files, so every byte is fixed here.
namespace ManifestExportRules {

// ---- the routing XML ---------------------------------------------------------------

// The document of one manifest: `zel` holding a `manifest` with one `job` per
// job in the manifest's order, attributes in their fixed order, unindented,
// UTF-8 with its declaration.
QByteArray RoutingXml(const tman &header, const std::vector<TListJob> &jobs);
// "Manifest%d.xml" of the manifest number.
QString RoutingFileName(int manno);

// ---- the manifest workbook ----------------------------------------------------------

// "Manifest" and the number with the description, the nineteen titles in
// bold, one row per job from the third. The jobs are read as the printed
// manifest reads them, from a live or a closed manifest alike.
void WriteManifestSheet(platform::Workbook &book, int manno, const QString &description,
                        const std::vector<ManifestReportRules::ReportEntry> &jobs);

// ---- the available jobs -------------------------------------------------------------

// The CSV and workbook columns: 23, and with the positions "Latitude" and
// "Longitude", then "Caller" when the site asks for it.
QStringList AvailableTitles(bool withPosition, bool withCaller);
// Only a job with a pickup and a delivery stop is exported.
bool Exported(const TListJob &job);
// A job's fields under those titles; estimatedPay is the "Est DPay" text.
QStringList AvailableFields(const TListJob &job, bool withPosition, bool withCaller, const QString &estimatedPay);
// Name, address and the instructions in three pieces of 30, joined by line
// feeds: always four of them.
QString AddressBlock(const QString &name, const QString &address, const QString &instructions);

// A CSV field: in double quotes (each one inside doubled) when it holds a
// double quote, a comma or any character from 1 to 32; else as it is.
QString CsvField(const QString &field);
// The fields joined by commas and ended by a carriage return and line feed.
QByteArray CsvLine(const QStringList &fields);

// The available-jobs workbook: the 23 titles bold in the first row, a row per
// exported job, empty values left blank, the columns fitted. estimatedPay is
// asked once per exported job, in order.
void WriteAvailableSheet(platform::Workbook &book, const std::vector<TListJob> &jobs,
                         const std::function<QString(const TListJob &)> &estimatedPay);

}
