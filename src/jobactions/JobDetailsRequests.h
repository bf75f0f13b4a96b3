#pragma once

#include "link/CommandAnswer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DespatchReply;
class TFZELP;
class TZELJob;

// The requests of the job details panel and its windows, with the reading of
// their replies. The panel's own connection carries the job loads, pictures,
// delays and ETDs; the rest go on the main connection.

// ---- the job ------------------------------------------------------------------------

// `booking` "STATUS" (after an empty `version`) to "booking" on connection,
// without waiting; done runs with the reply. When it could not be sent,
// false with the request's text in failedRequest.
bool PostJobDetailsLoad(TFZELP *connection, int book, const QDate &day, bool fromDocket, int timeoutSeconds,
                        std::function<void(const DespatchReply &reply)> done, QString *failedRequest);

// ---- late-jobs marks, delays and ETDs -------------------------------------------------------

// The late-jobs module refuses with an answer whose command is "ERROR",
// its reason in "error".
// `setmask` or `clearmask` with the contacted mark's name, on the main connection.
CommandAnswer SendJobMask(const QString &kind, int book, const QDate &day, const QString &name);
// `delayjob` by minutes, on connection.
CommandAnswer SendJobDelay(TFZELP *connection, int book, const QDate &day, int minutes);
// `setetd` by minutes, on connection.
CommandAnswer SendJobETD(TFZELP *connection, int book, const QDate &day, int minutes);

// `query` "newquery" about a delay, from the despatcher to bookings; the
// reply is not examined.
void RaiseDelayQuery(int book, const QDate &day, const QString &message);

// ---- hubs and labels --------------------------------------------------------------------------

// `job` "box" into the hub (its index), "movebox" to another hub for a job
// already boxed, or "unbox" for removeFromHub: taken for a reply `job` with
// STATUS "SUCCESS", silent without one.
CommandAnswer MarkHubJob(const TZELJob &job, int hub, bool removeFromHub);

// `job` "printconnote" of the job's labels on the server's printer; taken
// when a reply came.
CommandAnswer PrintJobLabels(int book, const QDate &day, const QString &printer);

// ---- pictures and attached files -----------------------------------------------------------

// A photo (`photo` no wider than maxWidth, JPEG) into file, on connection
// (30 s); false when it did not come. Signatures come by FetchSignature.
bool FetchPhoto(TFZELP *connection, const QString &id, int maxWidth, const QString &file);
// An attached file (its signature id) into file, on the main connection (120 s).
bool FetchAttachment(int sigid, const QString &file);
// `photo` "delete" of the attachment shown as name: taken for a reply `job`
// with STATUS "SUCCESS", silent without one.
CommandAnswer DeleteJobPhoto(int book, const QDate &day, int photoid, const QString &name);
// The file with its document kind's flag (when any) to "addsig" as
// contentType, for the job's first delivery; false when no reply came.
bool UploadJobFile(int book, const QDate &day, const QString &file, int contentType, const QString &flag);

// The job's document of the site's first kind: the server makes it, then it
// is downloaded into "Job 10268.pdf" (numbered beside another). Empty
// prepared when the server did not make it; file empty when it could not be
// downloaded.
struct JobDocument {
    bool prepared = false;
    QString file;
};
JobDocument DownloadJobDocument(const QString &kind, int book, const QDate &day);

// `asset` "remove": taken unless the reply's `asset` is not a success (a
// reply without the element counts as removed).
CommandAnswer RemoveJobAsset(int book, const QDate &day, int asset);

// ---- e-mail --------------------------------------------------------------------------------

// `email` "query": the job's e-mail addresses the server knows; none when no
// reply came.
std::optional<QStringList> LoadJobEmailAddresses(int book, const QDate &day);
// `email` "send" of the job's details to the address; the reply is not
// examined: taken when one came.
CommandAnswer SendJobDetailsEmail(int book, const QDate &day, const QString &address);
