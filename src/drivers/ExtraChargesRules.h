#pragma once

#include "link/TDrivMods.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace pugi {
class xml_node;
}

// The extra charges drivers enter on their mobiles (the server's driver
// modifications): their kinds, how the list, the detail heading and the
// printed report name them, and the search request and its answer.
namespace extracharges {

// "Extra Weight", "Waiting Time", ... as the list's "Change Type" column
// names a kind; empty for an unknown kind.
QString KindListName(int kind);
// The detail area's heading ("Extra Weight Charge", ...).
QString KindDetailName(int kind);
// The report's "Modification" column ("Cancelation", "Job Time", ...).
QString KindReportName(int kind);

// One `record` of a search answer.
TDrivMods ReadRecord(const pugi::xml_node &record);

// Fills the `drivmods` element of a search: one day (by the "date" key,
// ids 0 to 9999999) or, without a day, every record from the first id.
void WriteSearch(pugi::xml_node drivmods, const QDate &day);

// A search answer: whether its status is "Success", and its records.
struct Batch {
    bool success = false;
    std::vector<TDrivMods> records;
};
Batch ReadBatch(const pugi::xml_node &replyRoot);

// The list's columns and cells.
QStringList ListTitles();
QString ListCell(const TDrivMods &m, int column);

// The printed report's columns and the cells of one line.
QStringList ReportTitles();
QStringList ReportRow(const TDrivMods &m);

// "Confirmation No %d" of a chosen modification.
QString ConfirmationHeading(const TDrivMods &m);

// Where a charge's signature picture is kept: the temporary folder,
// "modsig", the id and ".gif".
QString GetSignatureFilename(int sig);
// The page's signature block for a charge: empty without a signature, else
// "Authorised By: " with the signer's name when there is one, the picture
// from file, and a rule.
QString SignatureBlock(const TDrivMods &m, const QString &file);

// After deleting the focused line at index from a list now count long: the
// line to select, -1 for none.
int LineAfterDelete(int index, int count);

}
