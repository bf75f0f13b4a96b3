#pragma once

#include "link/CommandAnswer.h"
#include "link/UnansweredSend.h"
#include "manifests/ManifestRecords.h"

#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <vector>

class DespatchCommand;
class TZELJob;

// The `manifest` command family: one `manifest` element (a few commands send
// several) to the module "despatch" on the one request frame. Each command
// carries its error texts here, once; the request shows them itself:
// the send-failure text when no reply came, and the refusal text (followed by
// the server's REASON where the command says so) when the reply element is
// missing or refused. The reply element is the first element inside `zel`,
// whatever its name. A missing element counts as a refusal, never as silence.
enum class ManifestCommand {
    NewManifest,
    ModifyManifest,
    DeleteManifest,
    ListActive,
    ListManifest,      // by manifest id
    ListManifestByDay, // the same command by day
    ListManifestRange,
    Description,
    ListManifestStops,
    CreateStop,
    DeleteStop,
    AllocateManifest,
    DeallocateManifest,
    DeallocateManifestJob,
    CalculateManifest,
    OptimiseManifest,
    CreateDocket,
};

// The wire name of a command ("newManifest", "listactive", ...).
QString ManifestCommandName(ManifestCommand c);

class ManifestRequest {
public:
    explicit ManifestRequest(ManifestCommand c);
    ~ManifestRequest();
    ManifestRequest(const ManifestRequest &) = delete;
    ManifestRequest &operator=(const ManifestRequest &) = delete;

    // The frame, for the command's attributes and children.
    DespatchCommand &frame() { return *m_cmd; }
    // A further `manifest` element with the same command; attributes go to it.
    void nextElement();
    // Adds a child element to the element being built.
    pugi::xml_node child(const char *name);

    // Sends and judges the reply by the command's rule, the refusal's reason
    // from REASON; shows the command's message when no reply came or it was
    // refused, unless quiet.
    CommandAnswer send(bool quiet = false);
    // No reply is left to the caller to say: what it sent may have been
    // carried out all the same, which the window that sent it says.
    void leaveNoAnswerToCaller() { m_sayNoAnswer = false; }

    // The first element inside the reply's `zel`; empty when none came (or
    // the server answered with an "ERROR" element).
    pugi::xml_node reply() const;
    // Every reply element, in order.
    QList<pugi::xml_node> replies() const;
    QString reason() const;
    // The message a refusal of this command shows.
    QString refusalText() const;
    QString sendFailureText() const;
    // What it does, as the despatcher would say it ("the deletion of stop 2
    // from manifest 101"): its words when no window gives its own.
    UnansweredSend::Send sendWords() const;

private:
    ManifestCommand m_command;
    std::unique_ptr<DespatchCommand> m_cmd;
    bool m_sayNoAnswer = true;
};

// A reply element counts as refused when its STATUS is "FAILED" (any case).
bool ManifestReplyFailed(const pugi::xml_node &reply);

namespace ManifestRequests {

// Each request shows its command's message when it failed (ListStops
// excepted) and answers what the server made of it.

// New and changed headers: `date`, `company`, `startsub`, `finishsub`,
// `description`, `driver`, `billingdoc` (manBillingDocket), `note` and the
// don't-bill flag. The value is the new manifest's record. No reply is
// left to the caller to say.
CommandAnswerWith<tman> NewManifest(const tman &header, bool dontbill);
// The route-planner import's short form: user, date, company 0, description.
CommandAnswerWith<tman> NewImportedManifest(int date, const QString &description);
CommandAnswer ModifyManifest(const tman &header, bool dontbill);
// Shows "Manifest Deleted" on success.
CommandAnswer DeleteManifest(int manid);

// Not yet closed manifests, headers only.
CommandAnswerWith<std::vector<tman>> ListActive();
// The manifests of these ids with their jobs, one element each in one request.
CommandAnswerWith<std::vector<tman>> ListManifests(const QList<int> &manids);
// Quiet: the caller says what failed, when the window that asked is still there.
CommandAnswerWith<std::vector<tman>> ListManifestsOfDay(int day, bool quiet = false);
CommandAnswerWith<std::vector<tman>> ListManifestRange(int startDay, int finishDay, bool unbilledOnly);
// The header of one manifest by id.
CommandAnswerWith<tman> Description(int manid);

// The non-job stops of a manifest; a failure shows nothing.
CommandAnswerWith<std::vector<TListJob>> ListStops(int manid);
struct NewStop {
    int manid = 0;
    QString name, address1, address2;
    QString suburb; // with subno; both left out when subno is 0
    int subno = 0;
    int swindow = 0, fwindow = 0; // left out when swindow is 0
    int sequence = 0;
};
CommandAnswer CreateStop(const NewStop &stop);
CommandAnswer DeleteStop(int manid, int sequence);

// Each job's window, or the site's default start and finish where it has none.
CommandAnswer AllocateManifest(int manid, int driver, int allocationDay, const std::vector<TListJob> &jobs);
CommandAnswer DeallocateManifest(int manid, int driver);
CommandAnswer DeallocateManifestJob(int manid, int driver, int book, int bday);

struct AutoManifest {
    QString description;
    int date = 0;
    int company = 0;
    int startsuburb = 0, finishsuburb = 0;
    int weight = 0;
};
CommandAnswer CalculateManifest(const AutoManifest &a, const std::vector<TListJob> &jobs);
CommandAnswer OptimiseManifest(const tman &m, const std::vector<TListJob> &jobs);

// The billing docket the server made: its number and its day (a job day).
struct Docket {
    int doc = 0;
    int docday = 0;
};
// The billing docket of a manifest from its pseudo job (its stops and the
// delivery stop's priced lines). No reply is left to the caller to say.
CommandAnswerWith<Docket> CreateDocket(const tman &m, const TZELJob &job, const QDateTime &start,
                                       const QDateTime &finish);

// Sets or clears a contact mark ("setmask" / "clearmask" with the mark's name)
// on the server (module "latejobs"); a failure shows its message.
CommandAnswer SendContactedMessage(const TListJob &job, const QString &kind, const QString &name);

// Takes every job off manifest manid in one request, last job first, said
// as the removal of every one of them from it. The reply is not read: the
// jobs leave as the server pushes them.
void RemoveAllJobs(int manid, const std::vector<TListJob> &jobs);

}
