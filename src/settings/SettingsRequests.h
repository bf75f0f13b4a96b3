#pragma once

// The requests of the settings windows: the check list's confirmation, the
// diary entries of the calendar and the suburb locate service.

#include "settings/CalendarRules.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Asks the server to clear the job's despatcher check flag ("mask" of mode
// "despatchchecklist"). False, with the reason, when no reply came or the
// server refused.
bool SendCheckListConfirm(int book, int bday, int driver, QString *error = nullptr);
// The note that records who checked the job off.
bool AddCheckListNote(int book, int bday);

// One diary entry of the calendar, sent as one element per day.
struct DiaryEntry {
    QString name;
    QString detail;
    bool anyoneChange = false;
    int group = 1;
    QList<calendarrules::DiaryDay> days;
};
// False, with the reason, when no reply came or the server refused.
bool SendDiaryEntry(const DiaryEntry &entry, QString *error = nullptr);

// The suburb locate service: its address is the machine setting
// "SuburbLocateUrl"; empty when not set.
QString SuburbLocateAddress();
// The position the service gives for a suburb: the last child of the
// reply's root ("lat", "lon"). None when the request fails, the reply is
// not XML or names no place.
std::optional<QPair<QString, QString>> LocateSuburb(const QString &service, const QString &suburb,
                                                    const QString &postcode);
std::optional<QPair<QString, QString>> ParseLocateReply(const QByteArray &reply);
