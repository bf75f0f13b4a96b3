/*
 * Finds, fetches, checks and installs a new version of the program. fetchVersionFile gets the list
 * that ParseVersionFile turns into an offer, and IsNewerOffer compares that with the running
 * version. download writes the file, checks size and type before the signature, and removes the
 * file if a check fails. ApplyUpdate then swaps the programs, keeping the former one under
 * OldProgramName until FinishPreviousUpdate deletes it.
 */
#include "link/VerInfo/UpdateService.h"

#include "link/Clock.h"
#include "link/Globals.h"
#include "link/ProxySettings.h"
#include "link/VerInfo/UpdateSignature.h"
#include "link/XMLValues.h"
#include "platform/HttpPost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <pugixml.hpp>

namespace {

const QString kUpdateUrl = QStringLiteral("UpdateURL");
const QString kUpdateUser = QStringLiteral("UpdateUser");
const QString kUpdatePassword = QStringLiteral("UpdatePassword");
const QString kUpdatePublicKey = QStringLiteral("UpdatePublicKey");
// A detached signature is a few hundred bytes; anything far larger is not one.
constexpr int kMaxSignature = 64 * 1024;

bool toInt(const QString &text, int *out)
{
    bool ok = false;
    *out = text.toInt(&ok);
    return ok;
}

// Becomes the query of each request: 90 at 00:01:30. Requests made at different seconds of the day
// thus differ in address, and a cache keyed by URL treats them as separate.
QString secondOfDay()
{
    return QString::number(LocalNow().time().msecsSinceStartOfDay() / 1000);
}

bool looksLikeProgram(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    // The literal is split because E is a hex digit and would otherwise be read as part of \x7f.
    // Besides ELF files, scripts starting with #! pass.
    return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

// Neither rename nor copy overwrites an existing file, so the target name must be free. A source
// that cannot be removed after the copy still counts as success.
bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    if (!QFile::copy(from, to))
        return false;
    QFile::remove(from);
    return true;
}

}

UpdateServiceSettings ReadUpdateServiceSettings()
{
    const platform::Registry key = BrelvinKey();
    UpdateServiceSettings s;
    s.baseUrl = QUrl(key.readString(kUpdateUrl, QStringLiteral("http://127.0.0.1:8991")));
    s.user = key.readString(kUpdateUser, QStringLiteral("zel"));
    s.password = key.readString(kUpdatePassword, QStringLiteral("upd20481"));
    s.publicKeyFile = key.readString(kUpdatePublicKey).trimmed();
    return s;
}

bool CanInstallUpdates(const UpdateServiceSettings &settings)
{
    return !settings.publicKeyFile.isEmpty();
}

QString NoUpdateKeyMessage()
{
    return QStringLiteral("The update was not installed: this console has no update key to check it with "
                          "(UpdatePublicKey). Ask your administrator to install the new version.");
}

std::optional<UpdateOffer> ParseVersionFile(const QByteArray &xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
        return std::nullopt;
    pugi::xml_node node = XMLFirstElement(doc);
    if (XMLNameIs(node, "version"))
        node = XMLFirstElement(node);
    for (node = XMLFindSelfOrSibling(node, "application"); node; node = XMLNextSibling(node, "application")) {
        if (XMLGetNodeString(node, "name").compare(QStringLiteral("ZEL"), Qt::CaseInsensitive) != 0)
            continue;
        // The first entry of this name decides: a version number that does not parse ends the
        // search with no offer, and later entries are not tried.
        UpdateOffer offer;
        if (!toInt(XMLGetNodeString(node, "major"), &offer.major) || !toInt(XMLGetNodeString(node, "minor"), &offer.minor)
            || !toInt(XMLGetNodeString(node, "build"), &offer.build))
            return std::nullopt;
        offer.filename = XMLGetNodeString(node, "filename");
        offer.description = XMLGetNodeRawString(node, "description");
        // Text that is no number gives 0, which download takes as a size not announced.
        offer.filesize = XMLGetNodeString(node, "filesize").toLongLong();
        return offer;
    }
    return std::nullopt;
}

// The offer's build is compared with the running release, the third number in both. Against
// 3.2.15, 3.2.16 and 3.3.0 are newer; 3.1.99 and 3.2.15 itself are not.
bool IsNewerOffer(const UpdateOffer &offer, const ProgramVersion &running)
{
    if (offer.major < 0 || offer.minor < 0 || offer.build < 0)
        return false;
    if (offer.major != running.major)
        return offer.major > running.major;
    if (offer.minor != running.minor)
        return offer.minor > running.minor;
    return offer.build > running.release;
}

QString OfferText(const UpdateOffer &offer)
{
    return QString::asprintf("Version %d.%.2d.%.3d available", offer.major, offer.minor, offer.build);
}

QString SafeDownloadName(const QString &offered)
{
    QString name = offered;
    // Backslashes become slashes first, so that fileName() cuts at either: "..\bin\zel" gives
    // "zel". A name ending in a slash leaves an empty string, which download and RunFileDownload
    // take as nothing to fetch.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

// Looks for the program that ApplyUpdate set aside. An empty text means there was none, hence
// nothing to report.
QString FinishPreviousUpdate(const QString &programDir)
{
    const QString old = QDir(programDir).filePath(QString::fromLatin1(OldProgramName));
    if (!QFileInfo::exists(old))
        return QString();
    return QFile::remove(old) ? QStringLiteral("UPDATE SUCCESSFUL") : QStringLiteral("Failed to delete old version");
}

UpdateClient::UpdateClient(UpdateServiceSettings settings) : m_settings(std::move(settings)) {}

QUrl UpdateClient::resource(const QString &name) const
{
    QUrl url = m_settings.baseUrl;
    QString path = url.path();
    // Without the closing slash the name would run into the last folder: "/upd" has to give
    // "/upd/version.xml".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + name);
    url.setQuery(secondOfDay());
    return url;
}

namespace {

// One GET of the service's with its account, through the workstation's
// proxy, the body going to sink. The account goes only to the service's own
// origin: the platform follows no redirect elsewhere.
bool runGet(const QUrl &url, const UpdateServiceSettings &s, int timeoutMs, const platform::HttpPost::Sink &sink,
            const UpdateClient::Progress &progress, QString *error)
{
    const platform::HttpReply reply = platform::HttpPost(url.toString(QUrl::FullyEncoded))
                                          .proxy(SystemHttpProxy())
                                          .basicAuth(s.user, s.password)
                                          .timeout(timeoutMs)
                                          .sink(sink)
                                          .progress(progress)
                                          .get();
    if (!reply.ok && error)
        *error = !reply.redirectedTo.isEmpty()
                     ? QStringLiteral("The update service sent the request on to %1, another address; it was not followed.")
                           .arg(reply.redirectedTo.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))
                     : reply.error;
    return reply.ok;
}

}

// A failure gives an empty array and no reason, so a caller cannot tell it from an empty answer.
QByteArray UpdateClient::fetchVersionFile(int timeoutMs)
{
    QByteArray body;
    const bool ok = runGet(resource(QStringLiteral("version.xml")), m_settings, timeoutMs,
                           [&](const QByteArray &chunk) {
                               body += chunk;
                               return body.size() < 16 * 1024 * 1024;
                           },
                           {}, nullptr);
    return ok ? body : QByteArray();
}

bool UpdateClient::download(const QString &filename, qint64 announcedSize, const QString &localPath,
                            const Progress &progress, QString *error, int timeoutMs)
{
    m_refused = false;
    // Tested before the file is opened, so without a key a file already at localPath is not
    // truncated.
    if (!CanInstallUpdates(m_settings)) {
        m_refused = true;
        if (error)
            *error = NoUpdateKeyMessage();
        return false;
    }
    const QString name = SafeDownloadName(filename);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file to download");
        return false;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    qint64 written = 0;
    bool writeFailed = false;
    const bool transferred = runGet(resource(name), m_settings, timeoutMs,
                                    [&](const QByteArray &chunk) {
                                        written += chunk.size();
                                        writeFailed = file.write(chunk) != chunk.size();
                                        return !writeFailed;
                                    },
                                    progress, error);
    // Closed here so that buffered bytes reach the file before looksLikeProgram and verify open it
    // by path.
    file.close();
    bool ok = transferred;
    if (writeFailed && error)
        *error = QStringLiteral("Could not write the download");
    if (ok && written == 0) {
        ok = false;
        if (error)
            *error = QStringLiteral("The download is empty");
    }
    // An announced size of 0 or less is taken as unknown and not compared.
    if (ok && announcedSize > 0 && written != announcedSize) {
        ok = false;
        if (error)
            *error = QStringLiteral("The download is incomplete (%1 of %2 bytes)").arg(written).arg(announcedSize);
    }
    if (ok && !looksLikeProgram(localPath)) {
        ok = false;
        if (error)
            *error = QStringLiteral("The download is not a program");
    }
    // Any failure in verify counts as a refusal, even a signature that could not be fetched; the
    // size and type checks above do not set the flag.
    if (ok && !verify(name, localPath, error, timeoutMs)) {
        ok = false;
        m_refused = true;
    }
    if (!ok)
        QFile::remove(localPath);
    return ok;
}

bool UpdateClient::verify(const QString &name, const QString &localPath, QString *error, int timeoutMs)
{
    const auto refuse = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The update was not installed: ") + why;
        return false;
    };
    QFile keyFile(m_settings.publicKeyFile);
    if (!keyFile.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("the site's update key %1 cannot be read.").arg(m_settings.publicKeyFile));
    const QByteArray key = keyFile.read(kMaxSignature);
    QByteArray signature;
    // The signature is fetched under the program's name plus .sig, up to 65536 bytes. The cause of
    // a failed fetch is not kept, so it gets the same message as an empty signature.
    const bool fetched = runGet(resource(name + QStringLiteral(".sig")), m_settings, timeoutMs,
                                [&](const QByteArray &chunk) {
                                    signature += chunk;
                                    return signature.size() <= kMaxSignature;
                                },
                                {}, nullptr);
    if (!fetched || signature.isEmpty())
        return refuse(QStringLiteral("it is not signed."));
    // Only Good returns true; a mismatch, or a value not listed, ends at the refusal below the
    // switch.
    switch (VerifyUpdateSignature(key, localPath, signature)) {
    case UpdateSignatureCheck::Good: return true;
    case UpdateSignatureCheck::BadKey:
        return refuse(QStringLiteral("the site's update key %1 is not a public key.").arg(m_settings.publicKeyFile));
    case UpdateSignatureCheck::Unreadable: return refuse(QStringLiteral("the download cannot be read."));
    case UpdateSignatureCheck::Mismatch: break;
    }
    return refuse(QStringLiteral("its signature does not match the site's update key."));
}

bool ApplyUpdate(const QString &downloaded, const QString &programPath, QString *error)
{
    const QFileInfo program(programPath);
    const QString old = program.dir().filePath(QString::fromLatin1(OldProgramName));
    // QFile::rename does not replace an existing file, so a leftover from an earlier update would
    // make the next step fail.
    QFile::remove(old);
    if (!QFile::rename(programPath, old)) {
        if (error)
            *error = QStringLiteral("Could not move the running program aside");
        return false;
    }
    // The rename above has freed programPath for this move, and old is still there to be renamed
    // back if it fails.
    if (!moveFile(downloaded, programPath)) {
        QFile::rename(old, programPath);
        if (error)
            *error = QStringLiteral("Could not put the new program in place");
        return false;
    }
    // Permissions come from old, since programPath now names the new file, which download created
    // as plain data. Owner read and execute are added so that it can be started.
    QFile::setPermissions(programPath, QFile::permissions(old) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return true;
}
