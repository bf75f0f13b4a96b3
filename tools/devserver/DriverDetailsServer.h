#pragma once

#include "devserver/DevServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace pugi {
class xml_node;
}

namespace devserver {

class ListServer;

// What the server keeps of its drivers for the driver details window: the
// hours file (`drhours` add and delete on "despatch", search and read on
// "zelpisam"), the rostered starts, the documents kept per driver (listed,
// deleted, and uploaded to "adddriverdocument"), the paperwork not yet
// returned (read from the completed jobs), the site's additional driver
// information, the driver's picture, the notes kept on drivers, and the
// answers to the driver commands the window sends (vehicle type, map
// colour, "Query PDA"). The hours file is the one record of a driver's day:
// the allocation's hours question ("drhours" today) reads it too.
class DriverDetailsServer {
public:
    struct Hours {
        int drno = 0;
        QDateTime start;
        QDateTime finish; // open shift when not set
        QString rego;
        int breakMinutes = 0;
        int signature = 0;
        QString faults;
    };
    struct File {
        int drno = 0;
        int id = 0;
        QString filename;
        QString description;
        QDateTime added;
        QByteArray bytes;
    };
    // A note a despatcher keeps on a driver.
    struct Note {
        int drno = 0;
        int jobDay = 0; // 0: the note belongs to no job day
        QString code;
        QString optr;
        QDateTime created;
        QString text;
    };
    // A driver's picture as it arrived: the request's document and the file.
    struct Picture {
        int drno = 0;
        QString document;
        QByteArray bytes;
    };

    static constexpr int HoursBatch = 100;

    explicit DriverDetailsServer(ListServer &lists);

    // Hours, files and additional information for every driver with work
    // on the lists, up to now, or started by now as the driver list says.
    void seed(const QDateTime &now);
    void addHours(const Hours &h);
    // When the driver's first hours of the day start; not set without any.
    QDateTime startOfDay(int drno, const QDate &day) const;
    // Keeps the note of a notes element ("adddrivernote"); false for a
    // driver the site does not list.
    bool addNote(const pugi::xml_node &note);
    void addFile(const File &f);
    void setReturned(int book, int jobDay);

    // The object must outlive the registration.
    void install(DevServer &server);

    QList<Hours> hours;
    QList<File> files;
    QList<Picture> pictures;
    QList<Note> notes;
    QHash<int, int> rostered; // driver: hours * 100 + minutes
    QSet<QString> returned;   // "book/jobday" of paperwork received
    // Drivers whose next hours add or delete is refused, for tests.
    QSet<int> refuseHours;
    // Told of each driver whose hours an add or a delete changed.
    std::function<void(int drno)> hoursChanged;

private:
    Reply hoursCommand(const Request &r);
    Reply hoursSearch(const Request &r, bool first);
    Reply hoursToday(const Request &r) const;
    bool listed(int drno) const;
    Reply paperwork(const Request &r);
    Reply setPaperwork(const Request &r);
    Reply fileList(const Request &r);
    Reply fileDelete(const Request &r);
    Reply upload(const Request &r);
    Reply addInfo(const Request &r);

    ListServer &m_lists;
    int m_nextFileId = 1;
    QHash<QString, QList<Hours>> m_unreadHours; // per session: the entries of its search not read yet
};

}
