/*
 * Builds the XML commands about manifests, sends them and turns the replies into outcomes and
 * records. A function of the namespace constructs a ManifestRequest, sets attributes and adds job
 * or stop children, then sends; send() takes from the command's row in kCommands the rule that
 * judges the reply and the texts shown on failure. Records are read after the answer was accepted
 * and while the request object still exists, because reply() looks into its frame. The two
 * functions at the end use a DespatchCommand directly, so neither the table nor its rules apply to
 * them.
 */
#include "manifests/ManifestRequests.h"

#include "link/DespatchCommand.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobFields.h"
#include "jobs/TService.h"
#include "jobs/TStop.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"

namespace {

// How a command judges its reply element.
enum class ReplyRule {
    Answer,   // any reply will do: the records are read as they come
    NotFailed, // a reply element whose STATUS is not "FAILED"
    Success,  // a reply element whose STATUS is "SUCCESS"
};

// One row of the table below. Two rows may share a wire name, as the two "listManifest" rows do,
// and still differ in texts and rule, so a row is found by its ManifestCommand and not by its
// name.
struct CommandDef {
    const char *name;
    const char *notSent;   // shown when no reply came
    const char *refused;   // shown when the reply is missing or refused
    bool withReason;       // the refusal text is followed by REASON, set apart
    ReplyRule rule;
};

// Shared by several rows, among them listactive and description, so a change of wording here shows
// up in all of them.
constexpr const char *kNoNumber = "Failed to allocate a manifest number";

// In ManifestCommand order.
constexpr CommandDef kCommands[] = {
    {"newManifest", kNoNumber, "Failed to create manifest", false, ReplyRule::NotFailed},
    {"modifyManifest", kNoNumber, "Failed to modify manifest", false, ReplyRule::NotFailed},
    {"deleteManifest", "Failed to delete manifest", "Failed to delete manifest", true, ReplyRule::Success},
    {"listactive", kNoNumber, "", false, ReplyRule::Answer},
    {"listManifest", "Failed to find manifest information", "", false, ReplyRule::Answer},
    {"listManifest", "Failed to download Manifests", "Failed to download Manifests", true, ReplyRule::NotFailed},
    {"listManifestRange", "Failed to download Manifests", "Failed to download Manifests", true, ReplyRule::NotFailed},
    {"description", kNoNumber, "", false, ReplyRule::Answer},
    {"listManifestStops", "", "", false, ReplyRule::Answer},
    {"createstop", "Failed to add stop to manifest", "Failed to add stop to manifest", true, ReplyRule::NotFailed},
    {"deletestop", "Failed to delete stop", "Failed to delete stop", true, ReplyRule::NotFailed},
    {"allocateManifest", kNoNumber, "Failed to allocate manifest", true, ReplyRule::NotFailed},
    {"deallocateManifest", "Failed to deallocate a manifest", "Failed to deallocate manifest", true,
     ReplyRule::NotFailed},
    {"deallocateManifestJob", "Failed to deallocate a manifest", "Failed to deallocate manifest", true,
     ReplyRule::NotFailed},
    {"calculateManifest", kNoNumber, "Failed to Create manifest", true, ReplyRule::NotFailed},
    {"optimiseManifest", "Failed to optimise manifest", "Failed to optimise manifest", true, ReplyRule::NotFailed},
    // A docket that was not answered may have been made: the docket window
    // says so and keeps the manifest unbilled rather than billing it twice.
    {"manifestCreateDocket", "Failed to save job.", "Failed to save job.\n", true, ReplyRule::NotFailed},
};

// The enumerator's value is the index, with no bounds check: CreateDocket is 16 and reads the
// seventeenth row. A command added to the enum needs its row at the same position, or the commands
// after it take each other's names, texts and rules.
const CommandDef &def(ManifestCommand c)
{
    return kCommands[int(c)];
}

// An empty text puts up no dialog. This is how a row with "" in the table stays silent, such as
// listManifestStops when no reply came.
void showError(const QString &text)
{
    if (!text.isEmpty())
        platform::Dialogs::error(text);
}

void addJobChild(ManifestRequest &r, const TListJob &j)
{
    // The child goes on the element being built, so the job belongs to the command filled in just
    // before. Its subno comes from ManifestStopSuburb, the same suburb that CalcManifestTotals
    // measures its distances between.
    pugi::xml_node e = r.child("job");
    XMLSetAttribute(e, u"book", XMLGetString(j.book));
    XMLSetAttribute(e, u"bday", XMLGetString(j.bday));
    XMLSetAttribute(e, u"weight", XMLGetString(j.wgt));
    XMLSetAttribute(e, u"company", XMLGetString(j.company));
    XMLSetAttribute(e, u"subno", XMLGetString(ManifestStopSuburb(j)));
}

// The manifest calculations send the jobs they work on as "job" children.
CommandAnswer sendWithJobs(ManifestRequest &r, const std::vector<TListJob> &jobs)
{
    // Children keep the order of the caller's list, and an empty list sends the command without
    // job children.
    for (const TListJob &j : jobs)
        addJobChild(r, j);
    return r.send();
}

// Each child element of the reply element is read as one manifest with its jobs. A reply element
// without children gives an empty list, which is not an error.
std::vector<tman> readList(const pugi::xml_node &reply)
{
    std::vector<tman> list;
    for (pugi::xml_node r = XMLFirstElement(reply); r; r = XMLNextElement(r))
        list.push_back(ReadManifestWithJobs(r));
    return list;
}

// The answer, to carry what the reply holds.
template <class T>
CommandAnswerWith<T> carrying(const CommandAnswer &answer)
{
    CommandAnswerWith<T> with;
    // Assigning through the base copies the outcome alone; value stays as constructed until the
    // caller fills it from the reply.
    static_cast<CommandAnswer &>(with) = answer;
    return with;
}

// The records of the first reply element, when the command was taken.
CommandAnswerWith<std::vector<tman>> listOf(ManifestRequest &r, bool quiet = false)
{
    CommandAnswerWith<std::vector<tman>> answer = carrying<std::vector<tman>>(r.send(quiet));
    // After a refusal or a missing reply the list stays empty, so a caller has to look at the
    // answer itself to tell failure from a day or range without manifests.
    if (answer)
        answer.value = readList(r.reply());
    return answer;
}

// A new manifest's record, the first child of the reply element.
CommandAnswerWith<tman> madeManifest(ManifestRequest &r)
{
    CommandAnswerWith<tman> answer = carrying<tman>(r.send());
    if (!answer)
        return answer;
    const pugi::xml_node record = XMLFirstElement(r.reply());
    if (!record) {
        // Taken without the record it should carry: a refusal after all.
        showError(r.refusalText());
        // answered stays true, so the caller can tell this case from a request that got no reply
        // and may have been carried out.
        answer.accepted = false;
        return answer;
    }
    answer.value = ReadManifestRecord(record);
    return answer;
}

// Writes the attributes that newManifest and modifyManifest have in common. The manifest's id is
// not among them: ModifyManifest puts it on the element itself. The don't-bill flag is passed
// separately and not read from the record.
void header(ManifestRequest &r, const tman &h, bool dontbill)
{
    r.frame()
        .optr("user")
        .number("date", h.manDate)
        .number("company", h.manCompany)
        .number("startsub", h.manStartSuburb)
        .number("finishsub", h.manFinishSuburb)
        .text("description", h.manDescription)
        .number("driver", h.manDriverNumber)
        .number("billingdoc", h.manBillingDocket)
        .text("note", h.note)
        .flag("dontbill", dontbill);
}

}

QString ManifestCommandName(ManifestCommand c)
{
    return QString::fromLatin1(def(c).name);
}

// Any other STATUS does not count as failed. The NotFailed rule in send() judges the first reply
// element with this, and ListManifests uses it again on each element of its reply.
bool ManifestReplyFailed(const pugi::xml_node &reply)
{
    return XMLGetNodeString(reply, u"STATUS").compare(u"FAILED", Qt::CaseInsensitive) == 0;
}

ManifestRequest::ManifestRequest(ManifestCommand c)
    : m_command(c),
      m_cmd(std::make_unique<DespatchCommand>(QStringLiteral("despatch"), "manifest", ManifestCommandName(c), -1))
{
    // The listing commands are marked with reads() before anything is sent. A new listing command
    // needs its own case here; one that changes something on the server belongs under default.
    switch (c) {
    case ManifestCommand::ListActive:
    case ManifestCommand::ListManifest:
    case ManifestCommand::ListManifestByDay:
    case ManifestCommand::ListManifestRange:
    case ManifestCommand::Description:
    case ManifestCommand::ListManifestStops:
        m_cmd->reads();
        break;
    default:
        break;
    }
}

// Defined here because the header just forward-declares DespatchCommand, and unique_ptr needs the
// complete type to delete it.
ManifestRequest::~ManifestRequest() = default;

// The constructor has already opened the first element, so this is called between elements and not
// before the first. The command name is repeated because it is given per element.
void ManifestRequest::nextElement()
{
    m_cmd->nextElement(ManifestCommandName(m_command));
}

// The returned node is a handle into the request being built, so attributes set on it afterwards
// are part of what is sent. It must be filled in before send().
pugi::xml_node ManifestRequest::child(const char *name)
{
    return m_cmd->element().append_child(name);
}

pugi::xml_node ManifestRequest::reply() const
{
    const pugi::xml_node first = XMLFirstElement(m_cmd->replyRoot());
    // An ERROR element is turned into an empty node. The NotFailed and Success rules test for the
    // node first, so they treat such a reply like a missing element and refuse it.
    if (XMLGetNodeString(first, u"command").compare(u"ERROR", Qt::CaseInsensitive) == 0)
        return {};
    return first;
}

QList<pugi::xml_node> ManifestRequest::replies() const
{
    QList<pugi::xml_node> list;
    // An ERROR or missing first element empties the whole list, whatever follows it.
    if (!reply())
        return list;
    for (pugi::xml_node r = reply(); r; r = XMLNextElement(r))
        list << r;
    return list;
}

// Taken from the first reply element, the same one that send() judges.
QString ManifestRequest::reason() const
{
    return XMLGetNodeString(reply(), u"REASON");
}

QString ManifestRequest::sendFailureText() const
{
    return QString::fromLatin1(def(m_command).notSent);
}

UnansweredSend::Send ManifestRequest::sendWords() const
{
    // The words are put together from attributes already set on the element, so this gives
    // sensible text only once the command has been filled in. Renaming an attribute in one of the
    // request functions also means changing it here.
    const pugi::xml_node e = m_cmd->element();
    const auto attribute = [&e](const char *name) { return XMLGetNodeString(e, name).trimmed(); };
    QString manifest = attribute("manid");
    // DeleteManifest, OptimiseManifest and CreateDocket send the id as "manifestid", while the
    // stop and allocation commands send it as "manid".
    if (manifest.isEmpty())
        manifest = attribute("manifestid");
    const QString driver = attribute("driver"), description = attribute("description");
    QString what;
    switch (m_command) {
    // No id exists before the server has made the manifest, so it is named by its description; the
    // same goes for CalculateManifest below.
    case ManifestCommand::NewManifest: what = QStringLiteral("the new manifest \"%1\"").arg(description); break;
    case ManifestCommand::ModifyManifest: what = QStringLiteral("the change to manifest %1").arg(manifest); break;
    case ManifestCommand::DeleteManifest: what = QStringLiteral("the deletion of manifest %1").arg(manifest); break;
    case ManifestCommand::CreateStop:
        // Both values go into one arg() call, which fills the markers in a single pass. With two
        // chained calls, a stop name containing "%2" would be taken for a marker and replaced by
        // the manifest id.
        what = QStringLiteral("the stop \"%1\" on manifest %2").arg(attribute("name"), manifest);
        break;
    case ManifestCommand::DeleteStop:
        what = QStringLiteral("the deletion of stop %1 from manifest %2").arg(attribute("sequence"), manifest);
        break;
    case ManifestCommand::AllocateManifest:
        what = QStringLiteral("the allocation of manifest %1 to driver %2").arg(manifest, driver);
        break;
    case ManifestCommand::DeallocateManifest:
        what = QStringLiteral("the deallocation of manifest %1 from driver %2").arg(manifest, driver);
        break;
    case ManifestCommand::DeallocateManifestJob:
        what = QStringLiteral("the removal of job %1 from manifest %2").arg(attribute("booking"), manifest);
        break;
    case ManifestCommand::CalculateManifest: what = QStringLiteral("the calculation of manifest \"%1\"").arg(description); break;
    case ManifestCommand::OptimiseManifest: what = QStringLiteral("the optimisation of manifest %1").arg(manifest); break;
    case ManifestCommand::CreateDocket: what = QStringLiteral("the docket of manifest %1").arg(manifest); break;
    default: what = QStringLiteral("the manifest command \"%1\"").arg(QString::fromLatin1(def(m_command).name)); break;
    }
    unanswered::Fields fields;
    if (!manifest.isEmpty())
        fields.push_back({QStringLiteral("Manifest"), manifest});
    // A driver of "0" stands for no driver and gets no field.
    if (!driver.isEmpty() && driver != u"0")
        fields.push_back({QStringLiteral("Driver"), driver});
    return {.fields = fields, .what = what, .happened = QStringLiteral("gone through")};
}

QString ManifestRequest::refusalText() const
{
    const QString text = QString::fromLatin1(def(m_command).refused);
    return def(m_command).withReason ? WithReason(text, reason()) : text;
}

// The outcomes are tried in a fixed order: held back or already told, refused by the frame, no
// reply, and last the command's rule. The early returns leave accepted untouched, and each path
// shows at most one error of its own, so a failure is not reported twice.
CommandAnswer ManifestRequest::send(bool quiet)
{
    CommandAnswer answer;
    bool stopped = false;
    // sendWords() is evaluated before the lambda runs, so the words describe the finished element
    // as it is about to go out.
    answer.answered =
        UnansweredSend::sendInOwnWords(sendWords(), [this] { return m_cmd->send(DCConvention::Sent); }, &stopped);
    // Held back by the despatcher's No, or its missing answer said in its
    // own words: nothing more to say.
    if (m_cmd->held() || stopped)
        return answer;
    if (const QString refused = m_cmd->refusal(); !refused.isEmpty()) {
        // A refusal is an answer, whatever the send returned. Without this, a caller that handles
        // missing replies itself would take the command for one that may have gone through.
        answer.answered = true;
        answer.reason = refused;
        // Rows with an empty refusal text fall back on the no-reply text. A refused ListManifest,
        // for example, shows "Failed to find manifest information" together with the reason.
        const QString failed = QString::fromLatin1(def(m_command).refused);
        if (!quiet)
            showError(WithReason(failed.isEmpty() ? sendFailureText() : failed, refused));
        return answer;
    }
    // leaveNoAnswerToCaller() holds back just this message; a refusal is still shown for such a
    // request unless it is quiet.
    if (!answer.answered) {
        if (!quiet && m_sayNoAnswer)
            showError(sendFailureText());
        return answer;
    }
    const pugi::xml_node r = reply();
    switch (def(m_command).rule) {
    case ReplyRule::Answer:
        // The reply element is not looked at here, so a caller of such a command checks for itself
        // what came, as ListManifests does for each element.
        answer.accepted = true;
        break;
    case ReplyRule::NotFailed:
        answer.accepted = r && !ManifestReplyFailed(r);
        break;
    case ReplyRule::Success:
        // Stricter than NotFailed: a STATUS of "PENDING" would be accepted there and is refused
        // here. deleteManifest is the one row with this rule, so "Manifest Deleted" appears only
        // after an explicit SUCCESS.
        answer.accepted = r && XMLGetNodeString(r, u"STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) == 0;
        break;
    }
    if (answer.accepted)
        return answer;
    // Set even when quiet, so that a quiet caller can show the reason itself.
    answer.reason = reason();
    if (!quiet)
        showError(refusalText());
    return answer;
}

namespace ManifestRequests {

CommandAnswerWith<tman> NewManifest(const tman &h, bool dontbill)
{
    ManifestRequest r(ManifestCommand::NewManifest);
    // Has to come before madeManifest(), which does the sending.
    r.leaveNoAnswerToCaller();
    header(r, h, dontbill);
    return madeManifest(r);
}

CommandAnswerWith<tman> NewImportedManifest(int date, const QString &description)
{
    ManifestRequest r(ManifestCommand::NewManifest);
    // A short header with the company fixed at 0. As leaveNoAnswerToCaller() is not called, a
    // missing reply is reported by send() with the table's text.
    r.frame().optr("user").number("date", date).number("company", 0).text("description", description);
    return madeManifest(r);
}

CommandAnswer ModifyManifest(const tman &h, bool dontbill)
{
    ManifestRequest r(ManifestCommand::ModifyManifest);
    r.leaveNoAnswerToCaller();
    r.frame().number("manid", h.manid);
    header(r, h, dontbill);
    CommandAnswer answer = r.send();
    // As with a new manifest, an accepted reply must carry a record as its first child, or the
    // answer is turned into a refusal. The record is only checked for and not read, as the caller
    // already holds the header.
    if (answer && !XMLFirstElement(r.reply())) {
        showError(QStringLiteral("Failed to create manifest"));
        answer.accepted = false;
    }
    return answer;
}

CommandAnswer DeleteManifest(int manid)
{
    ManifestRequest r(ManifestCommand::DeleteManifest);
    r.leaveNoAnswerToCaller();
    r.frame().saying(QStringLiteral("Deleting…"));
    r.frame().optr("user").number("manifestid", manid);
    const CommandAnswer answer = r.send();
    if (answer)
        platform::Dialogs::information(QStringLiteral("Manifest Deleted"));
    return answer;
}

CommandAnswerWith<std::vector<tman>> ListActive()
{
    ManifestRequest r(ManifestCommand::ListActive);
    return listOf(r);
}

CommandAnswerWith<std::vector<tman>> ListManifests(const QList<int> &manids)
{
    ManifestRequest r(ManifestCommand::ListManifest);
    // Ids 5 and 9 make two elements, with nextElement() called once, before the 9. An empty list
    // still sends the first element, without an id.
    for (qsizetype i = 0; i < manids.size(); ++i) {
        if (i > 0)
            r.nextElement();
        r.frame().number("manifestID", manids[i]);
    }
    CommandAnswerWith<std::vector<tman>> answer = carrying<std::vector<tman>>(r.send());
    if (!answer)
        return answer;
    for (const pugi::xml_node &e : r.replies()) {
        // One failed element is skipped without a message and the others are still read. The
        // result can therefore be shorter than manids, and its records have to be matched by id
        // and not by position.
        if (ManifestReplyFailed(e))
            continue;
        for (tman &m : readList(e))
            answer.value.push_back(std::move(m));
    }
    return answer;
}

CommandAnswerWith<std::vector<tman>> ListManifestsOfDay(int day, bool quiet)
{
    // Sends the same wire name as ListManifests but picks the row with the NotFailed rule, so here
    // a missing reply element is a refusal and not an empty list.
    ManifestRequest r(ManifestCommand::ListManifestByDay);
    r.frame().saying(QStringLiteral("Loading…"));
    r.frame().number("manifestDate", day);
    return listOf(r, quiet);
}

CommandAnswerWith<std::vector<tman>> ListManifestRange(int startDay, int finishDay, bool unbilledOnly)
{
    ManifestRequest r(ManifestCommand::ListManifestRange);
    r.frame().number("manifestStartDate", startDay).number("manifestFinishDate", finishDay).flag("manifestUnbilled",
                                                                                               unbilledOnly);
    return listOf(r);
}

CommandAnswerWith<tman> Description(int manid)
{
    ManifestRequest r(ManifestCommand::Description);
    r.frame().number("id", manid);
    CommandAnswerWith<tman> answer = carrying<tman>(r.send());
    if (!answer)
        return answer;
    answer.value = ReadManifestRecord(XMLFirstElement(r.reply()));
    // Set after the read, because the assignment above replaces the whole record.
    answer.value.manid = manid;
    return answer;
}

CommandAnswerWith<std::vector<TListJob>> ListStops(int manid)
{
    ManifestRequest r(ManifestCommand::ListManifestStops);
    r.frame().number("manid", manid);
    // Quiet, so neither a missing reply nor a refusal puts up a dialog; the caller sees it in the
    // answer alone.
    CommandAnswerWith<std::vector<TListJob>> answer = carrying<std::vector<TListJob>>(r.send(true));
    if (!answer)
        return answer;
    // The stops are the children of the reply element's first child, one level deeper than the
    // manifests that readList() reads.
    for (pugi::xml_node s = XMLFirstElement(XMLFirstElement(r.reply())); s; s = XMLNextElement(s)) {
        answer.value.push_back(ReadManifestStop(s));
        // Stamps each stop with the manifest that was asked for, whatever the read left in the
        // field.
        answer.value.back().manid = manid;
    }
    return answer;
}

CommandAnswer CreateStop(const NewStop &s)
{
    ManifestRequest r(ManifestCommand::CreateStop);
    r.leaveNoAnswerToCaller();
    r.frame().saying(QStringLiteral("Adding…"));
    r.frame()
        .number("manid", s.manid)
        .attribute("name", s.name)
        .attribute("address1", s.address1)
        .attribute("address2", s.address2);
    // A suburb name without a number is not sent, even when the text is filled in.
    if (s.subno != 0)
        r.frame().text("suburb", s.suburb).number("subno", s.subno);
    // swindow decides for both ends: with 0 the finish is dropped too, even if fwindow is set.
    if (s.swindow != 0)
        r.frame().number("swindow", s.swindow).number("fwindow", s.fwindow);
    r.frame().number("sequence", s.sequence).number("subsequence", 0);
    return r.send();
}

CommandAnswer DeleteStop(int manid, int sequence)
{
    ManifestRequest r(ManifestCommand::DeleteStop);
    r.frame().number("manid", manid).number("sequence", sequence);
    return r.send();
}

CommandAnswer AllocateManifest(int manid, int driver, int allocationDay, const std::vector<TListJob> &jobs)
{
    ManifestRequest r(ManifestCommand::AllocateManifest);
    r.leaveNoAnswerToCaller();
    r.frame().saying(QStringLiteral("Allocating…"));
    r.frame().optr("user").number("manid", manid).number("driver", driver).number("allocationDate", allocationDay);
    for (const TListJob &j : jobs) {
        pugi::xml_node e = r.child("job");
        XMLSetAttribute(e, u"book", XMLGetString(j.book));
        XMLSetAttribute(e, u"bday", XMLGetString(j.bday));
        XMLSetAttribute(e, u"seq", XMLGetString(j.manseq));
        // Each end falls back on its own. A job with mandws 900 and mandwf 0 sends 900 as its
        // start and the site's default as its finish.
        XMLSetAttribute(e, u"dws", XMLGetString(j.mandws > 0 ? j.mandws : PrefManifestDefaultStart));
        XMLSetAttribute(e, u"dwf", XMLGetString(j.mandwf > 0 ? j.mandwf : PrefManifestDefaultFinish));
    }
    return r.send();
}

CommandAnswer DeallocateManifest(int manid, int driver)
{
    ManifestRequest r(ManifestCommand::DeallocateManifest);
    r.leaveNoAnswerToCaller();
    r.frame().saying(QStringLiteral("Deallocating…"));
    r.frame().optr("user").number("manid", manid).number("driver", driver);
    return r.send();
}

CommandAnswer DeallocateManifestJob(int manid, int driver, int book, int bday)
{
    ManifestRequest r(ManifestCommand::DeallocateManifestJob);
    // sendWords() reads "booking" back to name the job in its text, so the two have to keep the
    // same spelling.
    r.frame().optr("user").number("manid", manid).number("driver", driver).number("booking", book).number("bday",
                                                                                                        bday);
    return r.send();
}

CommandAnswer CalculateManifest(const AutoManifest &a, const std::vector<TListJob> &jobs)
{
    ManifestRequest r(ManifestCommand::CalculateManifest);
    // The suburbs are called "startsuburb" and "finishsuburb" here and in OptimiseManifest, but
    // "startsub" and "finishsub" in header(), so header() cannot stand in for this chain.
    r.frame()
        .optr("user")
        .text("description", a.description)
        .number("date", a.date)
        .number("company", a.company)
        .number("startsuburb", a.startsuburb)
        .number("finishsuburb", a.finishsuburb)
        .number("weight", a.weight);
    return sendWithJobs(r, jobs);
}

CommandAnswer OptimiseManifest(const tman &m, const std::vector<TListJob> &jobs)
{
    ManifestRequest r(ManifestCommand::OptimiseManifest);
    r.frame()
        .optr("user")
        .number("manifestid", m.manid)
        .number("manifestno", m.manno)
        .number("date", m.manDate)
        .number("company", m.manCompany)
        .number("startsuburb", m.manStartSuburb)
        .number("finishsuburb", m.manFinishSuburb);
    return sendWithJobs(r, jobs);
}

CommandAnswerWith<Docket> CreateDocket(const tman &m, const TZELJob &job, const QDateTime &start,
                                       const QDateTime &finish)
{
    ManifestRequest r(ManifestCommand::CreateDocket);
    r.leaveNoAnswerToCaller();
    r.frame()
        .number("manifestid", m.manid)
        .number("manifestno", m.manno)
        .text("cust", job.clno)
        .number("drno", job.driver)
        .number("date", m.manDate)
        .optr("optr")
        .dateTime("starttime", start)
        .dateTime("finishtime", finish);
    for (size_t s = 0; s < job.Stops.size(); ++s) {
        const TStop &stop = job.Stops[s];
        // Stop 0 becomes "puaddress" without a number, and the later stops become "stopaddress"
        // numbered by their index. Three stops give puaddress, stopaddress 1 and stopaddress 2.
        pugi::xml_node e = r.child(s == 0 ? "puaddress" : "stopaddress");
        XMLSetAttribute(e, u"subno", XMLGetString(stop.SCode));
        if (s > 0)
            XMLSetAttribute(e, u"stopno", XMLGetString(int(s)));
        e.append_child(pugi::node_pcdata).set_value(XMLFromQString(stop.SAddress).constData());
        // Service lines are sent for stop 1 alone; the other stops end with their address.
        if (s != 1)
            continue;
        int line = 0;
        for (const TService &sv : stop.SServices) {
            // The number is taken before blank codes are skipped, so it keeps the line's place in
            // the job: with the second of three lines blank, the servno values sent are 0 and 2.
            const int servno = line++;
            if (sv.Code.trimmed().isEmpty())
                continue;
            pugi::xml_node v = e.append_child("service");
            XMLSetAttribute(v, u"code", XMLGetString(sv.Code));
            XMLSetAttribute(v, u"units", XMLGetStringDouble(sv.qty.toDouble()));
            XMLSetAttribute(v, u"dunits", XMLGetStringDouble(sv.dqty.toDouble()));
            XMLSetAttribute(v, u"servno", XMLGetString(servno));
            XMLSetAttribute(v, u"schfee", XMLGetStringCurrency(sv.scharge));
            XMLSetAttribute(v, u"fee", XMLGetStringCurrency(sv.charge));
            XMLSetAttribute(v, u"gst", XMLGetStringCurrency(sv.gst));
            XMLSetAttribute(v, u"dpay", XMLGetStringCurrency(sv.dpay));
            XMLSetAttribute(v, u"cstart", XMLGetString(HHMMOf(sv.cstart)));
            XMLSetAttribute(v, u"cfinish", XMLGetString(HHMMOf(sv.cfinish)));
            XMLSetAttribute(v, u"dstart", XMLGetString(HHMMOf(sv.dstart)));
            XMLSetAttribute(v, u"dfinish", XMLGetString(HHMMOf(sv.dfinish)));
            XMLSetAttribute(v, u"dbreak", XMLGetString(sv.dbreak));
            XMLSetAttribute(v, u"cbreak", XMLGetString(sv.cbreak));
        }
    }
    if (PrefAllowMultiDriver) {
        r.frame().addElement("multidriver");
        r.frame().book(job.book).bday(job.bday);
        for (int i = 1; i <= 5; ++i) {
            // All five slots are sent, and an empty one repeats the job's main driver. With driver
            // 12 and 30 in slot 1 alone, mdrno1 is 30 and mdrno2 to mdrno5 are 12. Entry 0 of the
            // array is not used here.
            const int d = job.multiDrno[size_t(i)] > 0 ? job.multiDrno[size_t(i)] : job.driver;
            r.frame().number(QStringLiteral("mdrno%1").arg(i).toLatin1().constData(), d);
        }
    }
    CommandAnswerWith<Docket> answer = carrying<Docket>(r.send());
    if (!answer)
        return answer;
    // The number and the date are read from the reply element itself, not from a child record as
    // madeManifest() does.
    answer.value.doc = XMLGetNodeInteger(r.reply(), u"doc");
    answer.value.docday = JobDayFromDate(XMLGetZELNodeDate(r.reply(), u"docday"));
    return answer;
}

CommandAnswer SendContactedMessage(const TListJob &job, const QString &kind, const QString &name)
{
    // Goes to another module than the manifest commands, so there is no table row behind it and
    // the reply is judged below.
    DespatchCommand cmd(QStringLiteral("latejobs"), "version", QString(), 10);
    cmd.attribute("version", QStringLiteral("1.0")).attribute("id", QString());
    cmd.addElement(kind.toLatin1().constData());
    cmd.book(job.book).bookedDay(job.time_b, job.bday).attribute("command", name);
    CommandAnswer answer;
    bool stopped = false;
    answer.answered = UnansweredSend::sendInOwnWords(JobMaskWords(kind, job.book, name),
                                                     [&] { return cmd.send(DCConvention::Sent); }, &stopped);
    // Its missing answer said as may have gone through: not as failed too.
    if (stopped)
        return answer;
    if (!answer.answered) {
        platform::Dialogs::message(QStringLiteral("Failed to send request to ZEL"));
        return answer;
    }
    const pugi::xml_node first = XMLFirstElement(cmd.replyRoot());
    // Anything but an ERROR element counts as accepted; STATUS plays no part here, and the reason
    // comes from "error" instead of REASON.
    answer.accepted = XMLGetNodeString(first, u"command").compare(u"ERROR", Qt::CaseInsensitive) != 0;
    if (!answer.accepted) {
        answer.reason = XMLGetNodeString(first, u"error");
        platform::Dialogs::message(answer.reason);
    }
    return answer;
}

void RemoveAllJobs(int manid, const std::vector<TListJob> &jobs)
{
    // Without jobs there is nothing to take off, and the loop below would leave a command that
    // names no job.
    if (jobs.empty())
        return;
    DespatchCommand cmd(QStringLiteral("manifestunmanifest"));
    std::vector<int> books;
    for (auto j = jobs.rbegin(); j != jobs.rend(); ++j) {
        // The first element came with the constructor, so the first pass must not open another.
        // Jobs 11, 12 and 13 go out as 13, 12, 11.
        if (j != jobs.rbegin())
            cmd.nextElement(QStringLiteral("manifestunmanifest"));
        cmd.book(j->book).bookedDay(j->time_b, j->bday).optr();
    }
    // The list for the wording keeps the caller's order, unlike the elements that are sent.
    for (const TListJob &j : jobs)
        books.push_back(j.book);
    // The result is dropped, so the caller learns nothing about the outcome from this function.
    UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Manifest"), QString::number(manid)},
                                               {QStringLiteral("Jobs"), unanswered::JobNumbersField(books)}},
                                    .what = QStringLiteral("the removal of %1 from manifest %2")
                                                .arg(unanswered::JobsInWords(books))
                                                .arg(manid),
                                    .happened = QStringLiteral("gone through"),
                                    .verb = QStringLiteral("Remove")},
                                   [&] { return cmd.send(DCConvention::Sent); });
}

}
