#pragma once

// The development server's side of the settings windows: the calendar's
// diary entries (module "calendar") and the despatcher check list's "mask"
// command, which clears a job's "D" flag on the list port and pushes the
// changed job. The settings files themselves are small files kept by
// RefDataServer.

#include "devserver/DevServer.h"

#include <QList>
#include <QMap>
#include <QString>

namespace devserver {

class ListServer;

class SettingsServer {
public:
    // lists: the list port whose "joblist" the check list's commands change;
    // without one they are only answered.
    explicit SettingsServer(ListServer *lists = nullptr);

    void install(DevServer &server);

    // Flags every n-th allocated job of "joblist" with "D" for the
    // despatcher to check; how many were flagged.
    int flagForChecking(int every);

    // The diary entries received, one attribute map per day, oldest first.
    const QList<QMap<QString, QString>> &diary() const { return m_diary; }

    Reply calendarAdd(const Request &request);
    Reply checkListMask(const Request &request);

private:
    ListServer *m_lists;
    QList<QMap<QString, QString>> m_diary;
};

}
