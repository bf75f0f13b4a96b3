#pragma once

// The requests of the settings windows: the check list's confirmation, the
// diary entries of the calendar and the suburb locate service.

#include "link/CommandAnswer.h"
#include "settings/CalendarRules.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Asks the server to clear the job's despatcher check flag ("mask" of mode
// "despatchchecklist"); a refusal with the server's reason.
CommandAnswer SendCheckListConfirm(int book, int bday, int driver);
// The note that records who checked the job off, and its text.
CommandAnswer AddCheckListNote(int book, int bday);
QString CheckListNoteText();

// One diary entry of the calendar, sent as one element per day.
struct DiaryEntry {
    QString name;
    QString detail;
    bool anyoneChange = false;
    int group = 1;
    QList<calendarrules::DiaryDay> days;
};
// A refusal with the server's reason.
CommandAnswer SendDiaryEntry(const DiaryEntry &entry);

// The suburb locate service: its address is the machine setting
// "SuburbLocateUrl"; empty when not set.
QString SuburbLocateAddress();
// The position the service gives for a suburb: the last child of the
// reply's root ("lat", "lon"). None when the request fails, the reply is
// not XML or names no place.
std::optional<QPair<QString, QString>> LocateSuburb(const QString &service, const QString &suburb,
                                                    const QString &postcode);
std::optional<QPair<QString, QString>> ParseLocateReply(const QByteArray &reply);
