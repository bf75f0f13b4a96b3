#pragma once

#include "link/CommandAnswer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}
class TdriverDetails;

// The rules of the driver details window and its message, paperwork and
// file pages, and of the full details window, apart from their widgets.
namespace driverdetails {

// ---- the header ------------------------------------------------------------------

// What the header shows of a driver record.
struct HeaderTexts {
    QString number;      // "%.4d"
    QString name;
    QString despatchNo;  // display number, a blank, company code
    bool showDespatchNo = false;
    QString started, finished;
    QString mobile, phone, email, businessName;
    QString make, model, year, rego, comms, equipment, dataTerminal;
    QString address, comment;
    QString pay;
    QString gvmTare, payload, volume;
    QString daysWorked;
    // The second header panel of the "orvel" site.
    QString regoExpiry, dims, pltSp, bearers, loadBinders, angles, tailgate, startingSuburb;
};
// The header of the driver; with none, the number and "Unknown Driver".
HeaderTexts Header(int drno, const TdriverDetails *d);
// The "Despatch No :" line shows only when it says more than the number.
bool ShowDespatchNo(const QString &despatchNo, int drno);
QString GvmTareText(int gvm, int tare);
QString PayloadText(int gvm, int tare);
QString VolumeText(double volume);
// The data terminal's caption: the site's label when it has one.
QString DataTerminalCaption(const QString &siteLabel);

// The log-on button for a driver's state (-1: none known, 4: logged off).
struct LogOnButton {
    QString caption;
    bool enabled = false;
};
LogOnButton LogOnState(int drloggedon);
// Logged off drivers are logged on; every other state is logged off.
inline bool LogsOn(int drloggedon) { return drloggedon == 4; }

// "Override Map Clr :": the choices, the one a record's colour selects (-1
// for none) and what a choice sends (empty for "- none -").
QStringList MapColours();
int MapColourIndex(const QString &overrideColour);
QString MapColourValue(const QString &choice);
// "Vehicle Type :": the position of the class among the vehicle codes, -1 when absent or empty.
int VehicleIndex(const QString &drclass, const QStringList &codes);

// The site whose window has the second header panel.
bool IsOrvel(const QString &specific);

// ---- message history ---------------------------------------------------------------

struct MessageRow {
    QDateTime stamp;
    int book = 0;
    int bday = 0;
    int fromdrno = 0;
    QString optr;
    QString text;

    bool operator==(const MessageRow &) const = default;
};
// Every child of the reply element is a message, whatever its name.
std::vector<MessageRow> ReadMessages(const pugi::xml_node &replyElement);
QString MessageDetails(int book, int fromdrno);
// The job day as "d/m/yy" (month first under the US option); empty for 0.
QString MessageJobDate(int bday, bool usa);
enum MessageColumn { MColTime, MColDetails, MColOptr, MColJobNo, MColJobDate, MColMessage, MessageColumnCount };
QString MessageHeading(int column);
QString MessageCell(const MessageRow &m, int column, bool usa);
// The signature a message refers to ("Signature ID:" and its number); 0 for none.
int SignatureIdIn(const QString &text);
// Where a fetched signature goes: the temporary folder, "woxsignature", the number, ".gif".
QString GetSignatureFilename(int id);

// ---- check paperwork -------------------------------------------------------------

struct TPODJob {
    int jobno = 0;
    QDate jobdate;
    QString docday; // as sent
    QString client, sfrom, sto, srate;
    QDateTime ptime, ctime;

    bool operator==(const TPODJob &) const = default;
};
std::vector<TPODJob> ReadPaperwork(const pugi::xml_node &replyElement);
enum PaperworkColumn { PColJobNo, PColDate, PColClient, PColFrom, PColTo, PColRate, PColPickup, PColComplete, PaperworkColumnCount };
QString PaperworkHeading(int column);
QString PaperworkCell(const TPODJob &p, int column, bool usa);
QString PaperworkQuestion(const TPODJob &p);
// What the server made of "setpaperwork" (replyRoot empty when no reply
// came): received, refused with its DESCRIPTION, or silent when no element
// came back.
CommandAnswer ReadPaperworkAnswer(const pugi::xml_node &replyRoot);

// ---- driver files ------------------------------------------------------------------

struct TDrFileList {
    QString filename;
    QString description;
    int id = 0;
    QDateTime timestamp;

    bool operator==(const TDrFileList &) const = default;
};
// The children named "file" (any case); other children are skipped.
std::vector<TDrFileList> ReadDriverFiles(const pugi::xml_node &replyElement);
QString DriverFilesFilter();

// ---- the full details window ---------------------------------------------------------

// One line of the additional information grid: a group heading or an item.
struct tlbl {
    bool title = false;
    QString t; // heading
    QString l; // item name
    QString v; // item value
};
// The lines of a `driveraddinfo` reply (its `zel` root).
std::vector<tlbl> ReadAddInfo(const pugi::xml_node &replyRoot);

// The fixed fields of the full details window.
struct FullDetailsTexts {
    QString driverNumber, systemNumber, name;
    QString address, mobile, phone, email, licence;
    QString started, finished, licenceExpires, dateOfBirth;
    QString vehicleType, make, model, year, rego, equipment, comments;
    QString businessName, businessPhone, fax, businessAddress, tfn, abn, acn;
};
FullDetailsTexts FullDetails(const TdriverDetails &d);
QString PictureFilter();

}
