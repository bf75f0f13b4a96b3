/*
 * Looks a job up in the list handler and, when it may still arrive, turns a local event loop until
 * a listener or the timer ends it. Whatever ended the wait, the answer comes from a fresh lookup
 * afterwards.
 */
#include "jobs/ListedJobWait.h"

#include "jobs/TJobListHandler.h"
#include "link/TDListComms.h"

#include <QEventLoop>
#include <QTimer>

std::optional<TListJob> WaitForListedJob(int book, int bday, int limitMs)
{
    if (!jlHandler)
        return std::nullopt;
    if (std::optional<TListJob> held = jlHandler->CopyJob(book, bday))
        return held;
    // The completed list is in: a job not on either list is not coming.
    if (jlHandler->CompletedCount() > 0)
        return std::nullopt;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto done = [&loop, book, bday](int action, int listed, int day, TListJob *) {
        // The quit is posted, not called: one called before exec() starts would be lost, while a
        // posted one waits for the loop.
        if (action == lcFinish || (action == lcInsert && listed == book && day == bday))
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    TJobListHandler *lists = jlHandler;
    const TJobListHandler::ListenerId active = lists->AddJobListHandler(
        [&](int action, int listed, int day, TListJob *item) {
            // The end of the active list settles nothing, as the job may be in the completed list
            // still to come.
            if (action != lcFinish)
                done(action, listed, day, item);
        },
        false);
    const TJobListHandler::ListenerId completed = lists->AddCompletedJobListHandler(done, false);
    limit.start(limitMs);
    loop.exec();
    // The lists go only with the console.
    if (jlHandler == lists) {
        lists->RemoveJobListHandler(active);
        lists->RemoveCompletedJobListHandler(completed);
    }
    return jlHandler ? jlHandler->CopyJob(book, bday) : std::nullopt;
}
