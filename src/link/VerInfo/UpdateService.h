#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The maker's update service: which build is published, the download, and
// putting the new program in place of the running one.

struct UpdateOffer {
    int major = 0;
    int minor = 0;
    int build = 0;
    QString filename;
    QString description;
    qint64 filesize = 0;
};

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
};

// Where the service is and its account; kept in the machine settings, the
// password only ever read, never shown or logged, and sent only to the
// service's own origin (scheme, host and port of baseUrl). The console
// installs an update only when the site names a public key file
// ("UpdatePublicKey") and the download is signed with its key; without one
// it only says that a newer build exists.
struct UpdateServiceSettings {
    QUrl baseUrl;
    QString user;
    QString password;
    QString publicKeyFile;
};
UpdateServiceSettings ReadUpdateServiceSettings();
// Whether the console may replace itself: the site named its update key.
bool CanInstallUpdates(const UpdateServiceSettings &settings);
// What the despatcher is told when an update cannot be installed for want of a key.
QString NoUpdateKeyMessage();

// The first `application` entry named "ZEL" of "version.xml"; empty when
// there is none or the text is not XML or its numbers are not numbers.
std::optional<UpdateOffer> ParseVersionFile(const QByteArray &xml);
bool IsNewerOffer(const UpdateOffer &offer, const ProgramVersion &running);
// "Version %d.%.2d.%.3d available"
QString OfferText(const UpdateOffer &offer);

// The name an offered file is saved under: its last path component only, so
// a published name can never write outside the folder.
QString SafeDownloadName(const QString &offered);

// The old program kept beside the new one after an update.
inline constexpr const char *OldProgramName = "ZEL.old";

// After an update, on the next start: "UPDATE SUCCESSFUL" when the old program
// was removed, "Failed to delete old version" when it could not be; empty when
// there was no update.
QString FinishPreviousUpdate(const QString &programDir);

// Synchronous HTTP against the service; the event loop keeps turning.
class UpdateClient {
public:
    explicit UpdateClient(UpdateServiceSettings settings);

    // "/version.xml?<second of the day>"; empty on any failure.
    QByteArray fetchVersionFile(int timeoutMs = 30000);

    using Progress = std::function<void(qint64 received, qint64 total)>;
    // "/<filename>?<second of the day>" into localPath. True only when the
    // site names a key, the transfer succeeded, is complete (the announced
    // size when one is given), is a non-empty program and carries a good
    // signature ("/<filename>.sig"); without a key nothing is fetched. A
    // failed download leaves no file behind. A redirect is followed only
    // within the service's origin: elsewhere the credentials would go too.
    bool download(const QString &filename, qint64 announcedSize, const QString &localPath, const Progress &progress,
                  QString *error, int timeoutMs = 600000);
    // The last download was refused for want of a key or for its signature;
    // the error says why, in words for the despatcher.
    bool refused() const { return m_refused; }

private:
    QUrl resource(const QString &name) const;
    bool verify(const QString &name, const QString &localPath, QString *error, int timeoutMs);
    UpdateServiceSettings m_settings;
    bool m_refused = false;
};

// Puts the checked download in place of the program: the program is renamed to
// "ZEL.old" in its folder and the download moved to its path. Any failure puts
// the running program back and reports why.
bool ApplyUpdate(const QString &downloaded, const QString &programPath, QString *error);
