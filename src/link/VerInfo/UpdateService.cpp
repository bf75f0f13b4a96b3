#include "link/VerInfo/UpdateService.h"

#include "link/Clock.h"
#include "link/Globals.h"
#include "link/VerInfo/UpdateSignature.h"
#include "link/XMLValues.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTime>
#include <QTimer>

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
    return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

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
        UpdateOffer offer;
        if (!toInt(XMLGetNodeString(node, "major"), &offer.major) || !toInt(XMLGetNodeString(node, "minor"), &offer.minor)
            || !toInt(XMLGetNodeString(node, "build"), &offer.build))
            return std::nullopt;
        offer.filename = XMLGetNodeString(node, "filename");
        offer.description = XMLGetNodeRawString(node, "description");
        offer.filesize = XMLGetNodeString(node, "filesize").toLongLong();
        return offer;
    }
    return std::nullopt;
}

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
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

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
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + name);
    url.setQuery(secondOfDay());
    return url;
}

namespace {

bool SameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &u) { return u.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// Runs one GET to the end, keeping the event loop turning; the body goes to sink.
bool runGet(const QUrl &url, const UpdateServiceSettings &s, int timeoutMs,
            const std::function<bool(QNetworkReply *)> &onData, const UpdateClient::Progress &progress, QString *error)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Basic " + (s.user + QLatin1Char(':') + s.password).toUtf8().toBase64());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool writeFailed = false;
    QUrl refusedRedirect;
    // The request carries the service's credentials: a redirect may only
    // stay with the origin they were set up for.
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl &to) {
        const QUrl target = reply->url().resolved(to);
        if (SameOrigin(target, s.baseUrl)) {
            emit reply->redirectAllowed();
        } else {
            refusedRedirect = target;
            reply->abort();
        }
    });
    qint64 received = 0;
    const auto take = [&] {
        received += reply->bytesAvailable();
        return onData(reply);
    };
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!take()) {
            writeFailed = true;
            reply->abort();
        }
    });
    if (progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, progress);
    timer.start(timeoutMs);
    loop.exec();
    if (!writeFailed && reply->bytesAvailable() > 0 && !take())
        writeFailed = true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 && !writeFailed;
    if (!refusedRedirect.isEmpty())
        ok = false;
    if (!ok && error)
        *error = !refusedRedirect.isEmpty()
                     ? QStringLiteral("The update service sent the request on to %1, another address; it was not followed.")
                           .arg(refusedRedirect.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))
                 : writeFailed ? QStringLiteral("Could not write the download")
                               : reply->errorString();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (ok && length.isValid() && length.toLongLong() != received) {
        // A body cut short by the peer closing is not a finished transfer.
        ok = false;
        if (error)
            *error = QStringLiteral("The transfer ended early");
    }
    reply->deleteLater();
    return ok;
}

}

QByteArray UpdateClient::fetchVersionFile(int timeoutMs)
{
    QByteArray body;
    const bool ok = runGet(resource(QStringLiteral("version.xml")), m_settings, timeoutMs,
                           [&](QNetworkReply *r) {
                               body += r->readAll();
                               return body.size() < 16 * 1024 * 1024;
                           },
                           {}, nullptr);
    return ok ? body : QByteArray();
}

bool UpdateClient::download(const QString &filename, qint64 announcedSize, const QString &localPath,
                            const Progress &progress, QString *error, int timeoutMs)
{
    m_refused = false;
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
    const bool transferred = runGet(resource(name), m_settings, timeoutMs,
                                    [&](QNetworkReply *r) {
                                        const QByteArray chunk = r->readAll();
                                        written += chunk.size();
                                        return file.write(chunk) == chunk.size();
                                    },
                                    progress, error);
    file.close();
    bool ok = transferred;
    if (ok && written == 0) {
        ok = false;
        if (error)
            *error = QStringLiteral("The download is empty");
    }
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
    const bool fetched = runGet(resource(name + QStringLiteral(".sig")), m_settings, timeoutMs,
                                [&](QNetworkReply *r) {
                                    signature += r->readAll();
                                    return signature.size() <= kMaxSignature;
                                },
                                {}, nullptr);
    if (!fetched || signature.isEmpty())
        return refuse(QStringLiteral("it is not signed."));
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
    QFile::remove(old);
    if (!QFile::rename(programPath, old)) {
        if (error)
            *error = QStringLiteral("Could not move the running program aside");
        return false;
    }
    if (!moveFile(downloaded, programPath)) {
        QFile::rename(old, programPath);
        if (error)
            *error = QStringLiteral("Could not put the new program in place");
        return false;
    }
    QFile::setPermissions(programPath, QFile::permissions(old) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return true;
}
