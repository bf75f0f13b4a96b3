#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TdriverDetails;

// The rules of the windows that write to drivers' mobiles and phones: quick
// messages, the broadcast's driver list, the SMS length and where a window
// opens.
namespace messagetodriver {

// The labels of the quick-message keys: "F1: " to "F12: " and each entry
// (1..12) of a site preference family; an empty entry an empty label.
QStringList QuickLabels(const std::array<QString, 13> &entries);
// The text a quick key puts in place of the message: its label after the
// key prefix, at most limit characters.
QString QuickText(const QString &label, int limit);
// F1..F12 as 1..12; 0 for any other key.
int FunctionKeyNumber(int qtKey);

// One driver of the broadcast's check-list.
struct BroadcastEntry {
    int drno = 0;
    QString text;   // "number name", with the SMS note when there is one
    bool checked = false;
    QString mobile; // as stored
};

struct BroadcastChoice {
    QDate today;
    bool smsConfigured = false;
    bool all = false;                       // every driver, not only those of my channels
    int companyCount = 1;
    std::vector<bool> companiesChecked;     // by company number, with more than one company
    std::function<bool(const TdriverDetails &)> onMyChannel;
};

// The drivers "Message All Drivers" lists, in the driver list's order.
std::vector<BroadcastEntry> BroadcastEntries(const std::vector<const TdriverDetails *> &drivers,
                                             const BroadcastChoice &choice);
// The number a check-list entry names: its text up to the first blank, trimmed.
QString EntryNumber(const QString &text);

// An SMS's length as the phones count it: a line break is two characters.
int SmsLength(const QString &text);
// The question asked before a message of more than one SMS is sent; empty
// when none is asked.
QString SmsLengthQuestion(const QString &text);
// The message with its line breaks as CR LF.
QString SmsWireText(const QString &text);

}
