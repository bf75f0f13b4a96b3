#pragma once

// The development server's side of the despatch board: the screen layout
// files read with the `xml` request (the site's "despatch.xml") and the clock
// check.

#include "devserver/DataDir.h"
#include "devserver/DevServer.h"

#include <QHash>
#include <QString>

namespace devserver {

class BoardServer {
public:
    explicit BoardServer(const QString &layoutDir = DataDir() + QStringLiteral("/layout"));

    // Registers the handlers; this object must outlive the server's use of them.
    void install(DevServer &server);

    // A file served in place of the folder's (tests give their own layouts).
    void setFile(const QString &name, const QString &xml);
    void removeFile(const QString &name);

    // The server's clock runs this far ahead of the machine's; its reply
    // reports this many unread mails.
    void setClockOffsetMs(qint64 ms) { m_offsetMs = ms; }
    void setNewMail(int count) { m_newMail = count; }
    int timeChecks() const { return m_timeChecks; }

    Reply xmlFile(const Request &r) const;
    Reply timeCheck(const Request &r);

private:
    QString m_dir;
    QHash<QString, QString> m_files; // by lower-case name
    qint64 m_offsetMs = 0;
    int m_newMail = 0;
    int m_timeChecks = 0;
};

}
