/*
 * Builds the callbacks that send a note and, for a job, look for it again by reloading the job.
 * Both stores send through one helper, whose answer stays unanswered when there is no connection.
 */
#include "jobactions/NoteStore.h"

#include "jobedit/JobFormRequests.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"
#include "link/TFZELP.h"

#include <QPointer>

namespace {

CommandAnswer sendNote(TFZELP *connection, int book, int bday, const TNote &note, int driver)
{
    CommandAnswer a;
    if (!connection)
        return a;
    const TFZELP::Note n{note.code, note.optr, note.created, driver, note.note};
    a.accepted = connection->AddZELPNote(book, bday, &n, &a.answered);
    return a;
}

}

NoteStore JobNoteStore(int book, int bday, TFZELP *connection)
{
    const QPointer<TFZELP> via = connection;
    // own remembers that a connection was given: once that one is destroyed, via is null and
    // nothing is sent, rather than falling back to FZELP.
    return {[book, bday, via, own = connection != nullptr](const TNote &note) {
                return sendNote(own ? via.data() : FZELP, book, bday, note, 0);
            },
            [book, bday](const TNote &note) -> std::optional<bool> {
                const std::optional<TZELJob> job = LoadJobByJobNo(book, bday);
                if (!job)
                    return std::nullopt;
                return NotesHold(job->notes, note);
            }};
}

NoteStore DriverNoteStore(int drno)
{
    return {[drno](const TNote &note) { return sendNote(FZELP, 0, 0, note, note.driver > 0 ? note.driver : drno); }, {}};
}
