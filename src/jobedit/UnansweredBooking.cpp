#include "jobedit/UnansweredBooking.h"

#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/TDListComms.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The list carries its texts cut to a few characters more than 20: a text
// of ours that long counts when the list's is its beginning.
constexpr int ListTextCut = 20;

bool sameText(const QString &ours, const QString &listed)
{
    const QString a = ours.trimmed(), b = listed.trimmed();
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    return b.size() >= ListTextCut && b.size() < a.size() && a.startsWith(b, Qt::CaseInsensitive);
}

QString addressLine(const QString &address, int n)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return address.trimmed().split(lineEnd).value(n).trimmed();
}

}

BookingTrace TraceOfBooking(const TZELJob &job)
{
    BookingTrace t;
    t.customer = job.clno;
    t.ref1 = job.ref1;
    t.ref2 = job.ref2;
    t.ownno = job.ownno;
    for (const TStop &stop : job.Stops)
        t.stops.push_back({stop.SCode, addressLine(stop.SAddress, 0), addressLine(stop.SAddress, 1)});
    for (const JobKey &key : NewJobsMatching(t))
        t.onListsBefore.insert(key);
    return t;
}

bool ListJobMatchesBooking(const TListJob &j, const BookingTrace &t)
{
    if (!sameText(t.customer, j.client) || !sameText(t.ref1, j.cref1) || !sameText(t.ref2, j.cref2)
        || !sameText(t.ownno, j.userno) || t.stops.size() < 2)
        return false;
    if (j.stops.empty()) {
        // A list job without its stops: the pickup and the last drop only.
        const BookingTrace::Stop &from = t.stops.front(), &to = t.stops.back();
        return j.frs == from.subno && j.tos == to.subno && sameText(from.name, j.fname) && sameText(from.street, j.faddr)
               && sameText(to.name, j.tname) && sameText(to.street, j.taddr);
    }
    if (j.stops.size() != t.stops.size())
        return false;
    for (std::size_t i = 0; i < t.stops.size(); ++i) {
        const BookingTrace::Stop &ours = t.stops[i];
        const TListJobStop &listed = j.stops[i];
        if (listed.subno != ours.subno || !sameText(ours.name, listed.name) || !sameText(ours.street, listed.addr))
            return false;
    }
    return true;
}

std::vector<JobKey> NewJobsMatching(const BookingTrace &trace)
{
    std::vector<JobKey> found;
    if (!jlHandler)
        return found;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        const JobKey key{j.book, j.bday};
        if (!trace.onListsBefore.contains(key) && ListJobMatchesBooking(j, trace))
            found.push_back(key);
    });
    return found;
}

bool WaitUntilListed(int book, int limitMs)
{
    const auto listed = [book] {
        bool found = false;
        if (jlHandler)
            jlHandler->ForEachActiveJob([&](const TListJob &j) { found = found || j.book == book; });
        return found;
    };
    if (!jlHandler || listed())
        return listed();
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    TJobListHandler *lists = jlHandler;
    const TJobListHandler::ListenerId id = lists->AddJobListHandler(
        [&loop, book](int action, int listedBook, int, TListJob *) {
            if (action == lcInsert && listedBook == book)
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        false);
    limit.start(limitMs);
    loop.exec();
    // The lists go only with the console.
    if (jlHandler == lists)
        lists->RemoveJobListHandler(id);
    return listed();
}
