/*
 * Shows a dialog while an update is downloaded. RunFileDownload works out the local name, builds a
 * TFDownload and runs its transfer from a timer inside the modal loop, or directly when a dialog
 * responder is set. transfer hands the work to an UpdateClient and keeps the error text and
 * refused flag, which RunFileDownload reads afterwards.
 */
#include "link/VerInfo/TFDownload.h"

#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TFDownload::TFDownload(const QString &filename, qint64 filesize, const QString &description, QWidget *parent)
    : QDialog(parent), m_filename(filename), m_filesize(filesize)
{
    setWindowTitle(QStringLiteral("Despatch Update"));
    platform::NameNoFinishingButton(this);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(description.isEmpty() ? QString() : QStringLiteral("In this update"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *what = new QLabel(description, this);
    what->setWordWrap(true);
    layout->addWidget(what);
    layout->addWidget(new QLabel(QStringLiteral("Downloading ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName(), this));
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    setMinimumWidth(360);
}

QString TFDownload::progressText(qint64 received, qint64 total)
{
    // A mb here is 1,000,000 bytes: 2500000 of 10000000 gives "Downloaded 2.5mb of 10.0mb".
    return QString::asprintf("Downloaded %.1fmb of %.1fmb", double(received) / 1000000.0, double(total) / 1000000.0);
}

QString TFDownload::statusText() const
{
    return m_status->text();
}

bool TFDownload::transfer(const QString &localPath)
{
    m_status->setText(QStringLiteral("Connecting"));
    UpdateClient client(ReadUpdateServiceSettings());
    // Progress is shown against the size in the offer; the callback's own total is ignored.
    const bool ok = client.download(
        m_filename, m_filesize, localPath,
        [this](qint64 received, qint64) { m_status->setText(progressText(received, m_filesize)); }, &m_error);
    m_refused = client.refused();
    return ok;
}

bool RunFileDownload(const QString &filename, qint64 filesize, const QString &description, QString *savedAs)
{
    const QString name = SafeDownloadName(filename);
    if (name.isEmpty())
        return false;
    const QString local = QDir::current().filePath(name);
    TFDownload window(filename, filesize, description);
    bool ok = false;
    if (platform::Dialogs::responder()) {
        // Under a scripted responder nothing modal may wait for a person.
        ok = window.transfer(local);
    } else {
        // The delay gives exec() time to show the window, and done() then ends exec(). With window
        // as context, the call is dropped if the dialog is closed and destroyed first, and ok
        // stays false.
        QTimer::singleShot(500, &window, [&] {
            ok = window.transfer(local);
            window.done(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        window.exec();
    }
    // Other failures get no box here and show only as a false result.
    if (window.refused())
        platform::Dialogs::error(window.lastError());
    if (ok && savedAs)
        *savedAs = local;
    return ok;
}
