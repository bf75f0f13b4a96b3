/*
 * Turns planned tours into manifests: it reads the new tours, lets the dialog choose among them,
 * and sends one command with the jobs of a chosen tour. Checks come before changes: a tour's rows
 * are read and tested, then its manifest is made, then its jobs are sent, and the planner's table
 * is marked last. Failures are shown where they occur and returned as false, so ImportPTV goes on
 * with the next chosen tour. The hooks connect this to the screen, and the database object lives
 * as long as one import.
 */
#include "manifests/PtvImport.h"

#include "link/DespatchCommand.h"
#include "jobs/JobFields.h"
#include "jobs/TJobListHandler.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/TextTools.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "manifests/ManifestRequests.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QHash>

namespace {

void setAttr(pugi::xml_node e, const char *name, const QString &value)
{
    XMLSetAttribute(e, QLatin1StringView(name), value);
}

// A date-time that is not valid is written as midnight of DayZero(), so the attribute always holds
// a full date and time; hh without an AM/PM mark gives the 24-hour clock.
QString SqlDateTime(const QDateTime &t)
{
    const QDateTime v = t.isValid() ? t : QDateTime(DayZero(), QTime(0, 0));
    return v.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Why the tour cannot be imported as it stands; empty when it can. The
// whole tour is refused, so no manifest is left holding part of it.
QString TourProblem(const QList<PtvTourRow> &rows, const PtvRules::WindowMode &mode)
{
    // The mode is tested first because it is common to the whole tour, and DeliveryWindow would
    // set no windows at all for a faulty one.
    if (QString problem = PtvRules::WindowModeProblem(mode); !problem.isEmpty())
        return problem;
    // The same conditions under which DeliveryWindow sets a window. Without windows the planned
    // start is not used, so a missing one does not stop the import.
    const bool windows = mode.mins > 0 || mode.st > 0 || mode.ft > 0;
    for (const PtvTourRow &row : rows) {
        QString problem = row.problem;
        // Only the problem text counts here. An id that names no job at all leaves it empty, and
        // the row is passed over later instead of stopping the tour.
        if (problem.isEmpty())
            PtvRules::ParseOrderId(row.orderId, &problem);
        if (problem.isEmpty() && windows && !row.serviceStart.isValid())
            problem = QStringLiteral("the planned start of order \"%1\" is no date and time").arg(row.orderId);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

void status(const PtvImportHooks &hooks, const QString &text)
{
    if (hooks.status)
        hooks.status(text);
    // The database calls hold the thread: let the line show first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}

// Returns true only after the server has accepted the jobs and the tour is marked. A failure after
// the manifest is made leaves that manifest in place, already handed to the manifestCreated hook.
bool PTVCreateManifest(PtvDatabase &db, const TPTV &tour, const PtvImportOptions &o, const PtvImportHooks &hooks)
{
    const QStringList ignore =
        o.ignoreServices.trimmed().isEmpty() ? QStringList() : GetCommaSeparatedList(o.ignoreServices);

    // The rows first: a tour whose rows cannot be read gets no empty manifest.
    const auto rows = db.TourRows(tour.ptvid);
    if (!rows) {
        platform::Dialogs::error(QStringLiteral("Failed to read tour %1 from the SQL Database\n%2")
                                     .arg(tour.ptvname, db.lastError()));
        return false;
    }
    // This must stay ahead of NewImportedManifest: a refused tour then leaves nothing behind on
    // the server.
    if (const QString problem = TourProblem(*rows, o.mode); !problem.isEmpty()) {
        platform::Dialogs::error(QStringLiteral("Tour %1 cannot be imported: %2").arg(tour.ptvname, problem));
        return false;
    }
    CommandAnswerWith<tman> made = ManifestRequests::NewImportedManifest(JobDayFromDateTime(tour.ptvdate), tour.ptvname);
    if (!made)
        return false;
    // Taken before the manifest is moved into the hook, since the moved-from value must not be
    // read afterwards.
    const int manid = made.value.manid;
    if (hooks.manifestCreated)
        hooks.manifestCreated(std::move(made.value));

    DespatchCommand cmd(QStringLiteral("despatch"), "ptv", QStringLiteral("createmanifest"), -1);
    std::vector<int> books;
    // Counts only the jobs put in the command. If the second of three rows is passed over, the
    // other two get 0 and 1, without a gap.
    int sequence = 0;
    for (const PtvTourRow &row : *rows) {
        const auto id = PtvRules::ParseOrderId(row.orderId);
        if (!id)
            continue;
        // A job that the live list does not hold is left out without a message, and without a
        // handler that is the case for the whole tour. The job is a copy, so the list's own entry
        // is not touched.
        const std::optional<TListJob> job = jlHandler ? jlHandler->CopyJob(id->book, id->jobDay) : std::nullopt;
        if (!job)
            continue;
        books.push_back(job->book);
        pugi::xml_node e = cmd.element().append_child("job");
        setAttr(e, "book", XMLGetString(job->book));
        setAttr(e, "bday", XMLGetStringZELDate(job->bday));
        // The routed time comes from the stop, while the delivery window below is worked out from
        // the job's own planned start; several jobs at one stop can differ in the second.
        setAttr(e, "routed_eta_time", SqlDateTime(row.stopServiceStart));
        // A job without a delivery stop has no stop id to give.
        setAttr(e, "stopid", XMLGetString(job->stops.size() > 1 ? job->stops[1].stopid : 0));
        setAttr(e, "servarea", XMLGetString(job->sa));
        // An ignored service loses only its window; the job still goes onto the manifest with its
        // other values.
        if (!PtvRules::Ignored(job->rate, ignore)) {
            const PtvRules::Window w = PtvRules::DeliveryWindow(row.serviceStart, o.mode);
            // Left out rather than sent as 0, which would read as a window at midnight.
            if (w.set) {
                setAttr(e, "dws", XMLGetString(w.dws));
                setAttr(e, "dwf", XMLGetString(w.dwf));
            }
        }
        setAttr(e, "optr", XMLGetString(__global_zelusername));
        setAttr(e, "manifestid", XMLGetString(manid));
        setAttr(e, "manifestseq", XMLGetString(sequence++));
        setAttr(e, "lat", XMLGetStringDouble(row.lat));
        setAttr(e, "lon", XMLGetStringDouble(row.lon));
        setAttr(e, "handling", XMLGetString(row.servicePeriod));
        // A -1 means the planner gave no figure, so the attribute is left out; a 0 is a real
        // figure and is sent.
        if (row.tourpointSequence != -1)
            setAttr(e, "ptvseq", XMLGetString(row.tourpointSequence));
        if (row.drivingPeriod != -1)
            setAttr(e, "ptvdrivetime", XMLGetString(row.drivingPeriod));
        // Divided by a floating-point 1000.0 to keep the fraction: 12345 is sent as 12.345, where
        // a whole-number division would give 12.
        if (row.predDistance != -1)
            setAttr(e, "ptvdistance", XMLGetStringDouble(row.predDistance / 1000.0));
        const std::pair<const char *, QString> texts[] = {{"ptvvolume", row.volume},
                                                          {"ptvweight", row.weight},
                                                          {"ptvvehicle", tour.ptvvehicle},
                                                          {"ptvmanifest", tour.ptvmanifest},
                                                          {"ptvdrivefactor", tour.ptvdrivefactor}};
        for (const auto &[name, value] : texts)
            if (!value.isEmpty())
                setAttr(e, name, XMLGetString(value));
    }

    // The tour counts as imported only once the server has its jobs.
    UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Tour"), tour.ptvname},
                                               {QStringLiteral("Manifest"), QString::number(manid)},
                                               {QStringLiteral("Jobs"), unanswered::JobNumbersField(books)}},
                                    .what = QStringLiteral("the import of tour %1 (%2) onto manifest %3")
                                                .arg(tour.ptvname, unanswered::JobsInWords(books), QString::number(manid)),
                                    .happened = QStringLiteral("gone through"),
                                    .verb = QStringLiteral("Import")},
                                   [&] { return cmd.send(DCConvention::Sent); });
    // No answer, said as one that may have gone through: not a failure too.
    if (cmd.saidAlready())
        return false;
    const pugi::xml_node reply = XMLFirstElement(cmd.replyRoot());
    // An answer counts as success only if it has an element, its command is not ERROR and its
    // STATUS is not FAILED; both words are compared without case.
    if (!cmd.answered() || !reply || XMLGetNodeString(reply, u"command").compare(u"ERROR", Qt::CaseInsensitive) == 0
        || XMLGetNodeString(reply, u"STATUS").compare(u"FAILED", Qt::CaseInsensitive) == 0) {
        platform::Dialogs::error(QStringLiteral("Failed to import tour %1 ").arg(tour.ptvname)
                                 + XMLGetNodeString(reply, u"REASON"));
        return false;
    }
    if (!db.MarkImported(tour.ptvid)) {
        platform::Dialogs::error(QStringLiteral("Tour %1 was imported but could not be marked in the SQL Database\n%2")
                                     .arg(tour.ptvname, db.lastError()));
        return false;
    }
    return true;
}

// The status line is cleared on each way out, so a failed or cancelled import leaves no progress
// text standing.
void ImportPTV(const PtvConnection &connection, const PtvImportHooks &hooks)
{
    status(hooks, QStringLiteral("Connecting to PTV Database .."));
    PtvDatabase db(connection);
    if (!db.open()) {
        platform::Dialogs::error(QStringLiteral("Failed to connect to the SQL Database"));
        status(hooks, QString());
        return;
    }
    status(hooks, QStringLiteral("Downloading exports .."));
    std::optional<QList<TPTV>> tours = db.NewTours(__global_ptvstate);
    if (!tours) {
        platform::Dialogs::error(QStringLiteral("Failed to read the tours from the SQL Database\n") + db.lastError());
        status(hooks, QString());
        return;
    }
    PtvImportOptions options;
    QList<int> chosen;
    // The dialog gets the list itself, not a copy, so a name changed there is the one used for the
    // manifest and the messages below.
    if (hooks.choose && hooks.choose(*tours, options, chosen)) {
        // A tour is offered once per driver, but its jobs make one manifest:
        // a second driver's row of a tour just imported would take them from it.
        QHash<QString, QString> imported;
        // Maps the planner's reference to the name it was imported under. The reference is the key
        // because the rows of one tour share it, while their names may have been made different in
        // the dialog.
        for (const int i : chosen) {
            // The indexes come from the dialog, and one outside the list is passed over instead of
            // being read.
            if (i < 0 || i >= tours->size())
                continue;
            const TPTV &tour = (*tours)[i];
            if (const auto done = imported.constFind(tour.ptvid); done != imported.constEnd()) {
                platform::Dialogs::warning(QStringLiteral("%1 was not imported: its tour's jobs are on the manifest %2.")
                                               .arg(tour.ptvname, *done));
                continue;
            }
            status(hooks, QStringLiteral("Creating manifest ") + tour.ptvname);
            if (PTVCreateManifest(db, tour, options, hooks))
                imported.insert(tour.ptvid, tour.ptvname);
        }
    }
    status(hooks, QString());
}
