#pragma once

#include "link/VerInfo/UpdateService.h"

#include <QDialog>

class QLabel;

// "Despatch Update": downloads the offered program while showing progress.
class TFDownload : public QDialog {
    Q_OBJECT
public:
    TFDownload(const QString &filename, qint64 filesize, const QString &description, QWidget *parent = nullptr);

    // Runs the transfer into localPath; true when it completed and checked out.
    bool transfer(const QString &localPath);
    QString statusText() const;
    QString lastError() const { return m_error; }
    // The download came whole but its signature was refused.
    bool refused() const { return m_refused; }

    // "Downloaded %.1fmb of %.1fmb"
    static QString progressText(qint64 received, qint64 total);

private:
    QString m_filename;
    qint64 m_filesize;
    QString m_error;
    bool m_refused = false;
    QLabel *m_status;
};

// The download window: true when the file was downloaded (to the offered
// name in the current folder, returned in savedAs). A download refused for
// its signature is reported in an error box.
bool RunFileDownload(const QString &filename, qint64 filesize, const QString &description, QString *savedAs = nullptr);
