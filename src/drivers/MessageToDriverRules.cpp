/*
 * Prepares the texts and choices for writing to drivers: quick-key labels, the broadcast
 * check-list and the length and line breaks of an SMS. QuickText undoes the prefix that
 * QuickLabels adds, and EntryNumber takes the number back out of the text BroadcastEntries
 * composed, so each pair must change together.
 */
#include "drivers/MessageToDriverRules.h"

#include "jobs/TdriverDetails.h"
#include "link/LoginGlobals.h"


#include <algorithm>

namespace messagetodriver {

QStringList QuickLabels(const std::array<QString, 13> &entries)
{
    QStringList labels;
    // Entry 0 is not used. Empty entries still take a place, so the label at index i belongs to
    // key i + 1.
    for (int n = 1; n <= 12; ++n)
        labels << (entries[size_t(n)].isEmpty() ? QString() : QStringLiteral("F%1: %2").arg(n).arg(entries[size_t(n)]));
    return labels;
}

QString QuickText(const QString &label, int limit)
{
    // "F1: " to "F9: " are four characters, "F10: " to "F12: " five.
    const int colon = label.indexOf(QLatin1String(": "));
    // Cuts at the first ": " only, so "F1: Note: call" gives "Note: call".
    const QString text = colon >= 0 ? label.mid(colon + 2) : label;
    return text.left(limit);
}

int FunctionKeyNumber(int qtKey)
{
    return qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12 ? qtKey - Qt::Key_F1 + 1 : 0;
}

namespace {

bool Handheld(const QString &deviceType)
{
    return deviceType.contains(QLatin1String("HH")) || deviceType.contains(QLatin1String("TTH"))
           || deviceType.contains(QLatin1String("BB"));
}

}

std::vector<BroadcastEntry> BroadcastEntries(const std::vector<const TdriverDetails *> &drivers,
                                             const BroadcastChoice &choice)
{
    std::vector<BroadcastEntry> out;
    const QDate since(1950, 1, 1);
    for (const TdriverDetails *d : drivers) {
        if (!d)
            continue;
        // A driver finishing today is still listed. Finish dates up to 1 January 1950 count as
        // none.
        if (d->drfinish.isValid() && d->drfinish > since && d->drfinish < choice.today)
            continue;
        const bool loggedOff = d->drloggedon == dsLoggedOff;
        if (loggedOff && !choice.smsConfigured)
            continue;
        if (choice.companyCount > 1) {
            const int company = GetCompanyNumberFromCode(d->drcompany);
            if (company < 0 || size_t(company) >= choice.companiesChecked.size() || !choice.companiesChecked[size_t(company)])
                continue;
        }
        // Without all and with no onMyChannel set, nobody is listed.
        if (!choice.all && !(choice.onMyChannel && choice.onMyChannel(*d)))
            continue;
        BroadcastEntry e;
        e.drno = d->drNumber;
        e.mobile = d->drmobile;
        e.text = (d->drno + QLatin1Char(' ') + d->drname).left(51);
        if (Handheld(d->drmobid)) {
            // A logged-off handheld is listed with its SMS note but starts unticked.
            e.checked = !loggedOff;
            if (loggedOff)
                e.text += QStringLiteral(" (logged off SMS ") + d->drmobile.trimmed() + QLatin1Char(')');
        } else {
            if (d->drmobile.size() <= 4)
                continue;
            // The text has at most 51 characters and the note adds 11, so the cut at 62 never
            // reaches into the note. These entries stay unticked.
            e.text = (e.text + QStringLiteral(" (SMS ONLY ")).left(62) + d->drmobile.trimmed() + QLatin1Char(')');
        }
        out.push_back(e);
    }
    return out;
}

QString EntryNumber(const QString &text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return (blank >= 0 ? text.left(blank) : text).trimmed();
}

int SmsLength(const QString &text)
{
    return int(text.size() + text.count(QLatin1Char('\n')));
}

QString SmsLengthQuestion(const QString &text)
{
    const int length = SmsLength(text);
    // 150 characters with 12 line breaks among them count as 162, so the question is asked.
    if (length <= 160)
        return {};
    return QStringLiteral("This message is %1 characters long and will be more than one SMS\r\rAre you sure you want to send this?")
        .arg(length);
}

QString SmsWireText(const QString &text)
{
    QString out = text;
    // Expects bare line feeds; a CR LF already in the text would become CR CR LF.
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

}
