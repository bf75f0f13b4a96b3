#pragma once

// The development server's reference data: companies, service areas,
// suburbs, vehicles, note codes, assets, hubs and printers, the small files
// (preferences, zones, ranks…) behind xmlload/xmlsave, and the ISAM files
// behind dd2, all seeded from a data folder and then kept in memory.

#include "devserver/DataDir.h"
#include "devserver/DevServer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>

namespace devserver {

// One ISAM file: records as ordered (field, value) pairs, keys by number.
struct IsamTable {
    using Record = QList<QPair<QString, QString>>;
    QString name;
    QString idField;
    QStringList fields;
    QHash<int, QStringList> keys;
    QList<Record> records;
};

class RefDataServer {
public:
    explicit RefDataServer(const QString &dataDir = DataDir());

    // Reads the data folder; false, with the reason, when a file is missing or malformed.
    bool load(QString *error = nullptr);
    // Registers the handlers; this object must outlive the server's use of them.
    void install(DevServer &server);

    // The small files as stored (tests read what a save wrote, or seed their own).
    pugi::xml_node file(const QString &name) const;
    bool setFile(const QString &name, const QString &xml);
    void removeFile(const QString &name);
    QStringList fileNames() const;

    // A seeded list ("printers", "hubs"…) as read from its file; empty when none.
    pugi::xml_node list(const QString &name) const;
    IsamTable *isam(const QString &name);
    int suburbCount() const { return int(m_suburbs.size()); }

    // The handlers, public so tests can wrap one.
    Reply companies(const Request &r) const;
    Reply serviceAreas(const Request &r) const;
    Reply suburbs(const Request &r) const;
    Reply vehicles(const Request &r) const;
    Reply noteCodes(const Request &r) const;
    Reply assets(const Request &r) const;
    Reply hubsAndPrinters(const Request &r) const;
    Reply loadFile(const Request &r) const;
    Reply saveFile(const Request &r);
    Reply loadImage(const Request &r) const;
    Reply dd2(const Request &r);

private:
    struct Cursor {
        QString table;
        int key = 0;
        qsizetype position = 0;
    };

    // Stores a small file under its name, found again without regard to case.
    void keepFile(const QString &name, std::shared_ptr<pugi::xml_document> doc);
    Reply listReply(const char *element, const QString &list) const;
    QList<qsizetype> sortedOrder(const IsamTable &t, int key) const;
    Reply isamRead(const Request &r, IsamTable &t);
    Reply isamChange(const Request &r, IsamTable &t, const QString &command);

    QString m_dir;
    QHash<QString, std::shared_ptr<pugi::xml_document>> m_lists; // the seeded list files by name
    QList<std::shared_ptr<pugi::xml_document>> m_suburbs; // one "suburb" element each
    QHash<QString, std::shared_ptr<pugi::xml_document>> m_files; // by lower-case name
    QHash<QString, QString> m_fileNames;                          // lower-case -> as saved
    QHash<QString, IsamTable> m_isam;
    QHash<QString, Cursor> m_cursors; // by session and file
};

}
