/*
 * Carries out the console's job commands on the active and completed lists of a ListServer. A
 * command finds its job's record, parses it into a Held, edits that copy in place and pushes it
 * back, so nothing changes in the lists until push or remove runs. Requests come in through the
 * handlers set by install, or as text through applyCommand; both end in apply, which checks docket
 * locks, hands the edit to applyToHeld and then settles the pay counters. A job is known by its
 * book number and job day together, and docket locks use the same pair.
 */
#include "devserver/DespatchCommandServer.h"

#include "devserver/ListServer.h"
#include "devserver/NodeEdit.h"
#include "devserver/PayCounter.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

const QString kCommandModule = QStringLiteral("despatch");

QString answer(const QString &element, const QString &command, const QString &status, const QString &error = QString(),
               const QString &message = QString())
{
    // The three values go into one arg call, so a percent sign and digit inside the command text
    // are not taken for a placeholder. The element and status are inserted unescaped and must be
    // plain words.
    QString text = QStringLiteral("<%1 command=\"%2\" STATUS=\"%3\"").arg(element, XmlEscaped(command), status);
    if (!error.isEmpty())
        text += QStringLiteral(" ERROR=\"%1\"").arg(XmlEscaped(error));
    if (!message.isEmpty())
        text += QStringLiteral(" message=\"%1\"").arg(XmlEscaped(message));
    return text + QStringLiteral("/>");
}

// The commands that name a job by the day it was booked (the job day when
// it has no booking time): a job booked yesterday for today is sent with
// yesterday's date.
bool BookedDayCommand(const QString &command)
{
    // The comparison is case-sensitive; apply passes the command already in lower case.
    return command == QLatin1StringView("uncomplete") || command.startsWith(QLatin1StringView("manifest"));
}

// A job taken off its driver into a hub's drop box (hubs counted from 0).
void putInHubBox(pugi::xml_node job, int hub)
{
    // The pickup time is not cleared here: boxalljobs drops it itself, while forcetobox and box
    // leave it on the job. The stored box number counts from 1, so hub 0 becomes boxno 1.
    for (const char *a : {"driver", "despno", "timea", "allocby"})
        unset(job, a);
    set(job, "box", QStringLiteral("B"));
    set(job, "boxno", hub + 1);
}

}

// A job as one list holds it, parsed for changing.
struct DespatchCommandServer::Held {
    // The list the job was found in, which is also where push and remove send it; moveTo changes
    // it between the two.
    QString list;
    // Its content stays as last read or pushed while the document is edited; push brings it up to
    // date.
    ListItem item;
    pugi::xml_document doc;
    // The node is a handle into doc, so edits through it change this Held, and it must not be used
    // after the Held is gone.
    pugi::xml_node job() const { return doc.document_element(); }
};

DespatchCommandServer::DespatchCommandServer(ListServer &lists) : m_lists(lists) {}

// The job, docketlock and boxalljobs handlers capture this object, so it must live as long as the
// server may call them.
void DespatchCommandServer::install(DevServer &server)
{
    server.registerHandler(kCommandModule, QStringLiteral("job"), [this](const Request &r) { return handleJob(r); });
    server.registerHandler(kCommandModule, QStringLiteral("docketlock"), [this](const Request &r) { return handleLock(r); });
    // Records the server keeps for itself; the console only needs the answer.
    for (const char *element : {"cor", "query", "recommend", "asset"})
        server.registerHandler(kCommandModule, QString::fromLatin1(element), [](const Request &r) {
            return Reply::zel(answer(r.element, r.command(), QStringLiteral("SUCCESS")));
        });
    // A driver's work left at a hub: every job of the driver's still to do
    // goes into that hub's box, waiting for its next driver.
    server.registerHandler(kCommandModule, QStringLiteral("boxalljobs"), [this](const Request &r) {
        const int driver = XMLGetNodeInteger(r.commandElement(), u"driver");
        const int hub = XMLGetNodeInteger(r.commandElement(), u"hubno");
        // The keys are gathered first and the jobs changed afterwards, so no push happens while
        // the list is being walked. A driver number of 0 or less matches no job, and the answer is
        // still SUCCESS.
        QList<std::pair<int, int>> keys;
        for (const ListItem &item : m_lists.listItems(QString::fromLatin1(ActiveList))) {
            pugi::xml_document doc;
            doc.load_string(item.content.toUtf8().constData());
            const pugi::xml_node job = doc.document_element();
            if (driver > 0 && XMLGetNodeInteger(job, u"driver") == driver)
                keys.append({item.id, item.subid});
        }
        // These edits go past apply and its pay step; the jobs come from the active list, and only
        // completed work has a pay share. The pickup time goes too, as the next driver has yet to
        // collect the job from the hub.
        for (const auto &[book, day] : keys)
            changeJob(book, day, [hub](pugi::xml_node job) {
                putInHubBox(job, hub);
                unset(job, "timep");
            });
        return Reply::zel(answer(r.element, r.command(), QStringLiteral("SUCCESS")));
    });
}

// The text is pasted into the element as it stands, so it must be well-formed attributes with
// their values already escaped. Its book and bday also become the item's id and subid, which
// boxalljobs later uses to look the job up by those attributes, so the two must agree.
void DespatchCommandServer::addJob(const QString &attributes)
{
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<job %1/>").arg(attributes).toUtf8().constData());
    const pugi::xml_node job = doc.document_element();
    ListItem item;
    item.id = XMLGetNodeInteger(job, u"book");
    item.subid = XMLGetNodeInteger(job, u"bday");
    item.content = XmlOf(job);
    m_lists.push(QString::fromLatin1(ActiveList), item);
}

// The day is the job's own job day, not its booking day. The job need not be in a list.
void DespatchCommandServer::setDocketLocked(int book, int jobDay, bool locked)
{
    if (locked)
        m_locked.insert({book, jobDay});
    else
        m_locked.remove({book, jobDay});
}

// Takes a single job element as text and runs it as handleJob would, without building a reply. The
// error pointer may be null. A LOCKED outcome also returns false but sets no error text, so go by
// the return value.
bool DespatchCommandServer::applyCommand(const QString &jobElement, QString *error)
{
    pugi::xml_document doc;
    if (!doc.load_string(jobElement.toUtf8().constData())) {
        if (error)
            *error = QStringLiteral("Malformed command");
        return false;
    }
    const Outcome o = apply(doc.document_element());
    if (error)
        *error = o.error;
    return o.status == QLatin1StringView("SUCCESS");
}

// Gives the record as the list holds it, or an empty string when neither list has the job.
QString DespatchCommandServer::jobText(int book, int jobDay) const
{
    Held held;
    return find(book, jobDay, held) ? held.item.content : QString();
}

// The callback edits the parsed copy, and the result is pushed to the list the job came from; it
// is not called when the job is not found. Pay counters are not touched here, so a change to a
// completed job's driver or pay belongs in apply.
bool DespatchCommandServer::changeJob(int book, int jobDay, const std::function<void(pugi::xml_node job)> &change)
{
    Held held;
    if (!find(book, jobDay, held))
        return false;
    change(held.job());
    push(held);
    return true;
}

// Searches the active list before the completed one and stops at the first match. Held is used as
// scratch space on the way: after a false return its document may hold the last job tried, so it
// must not be used.
bool DespatchCommandServer::findWhere(const std::function<bool(const pugi::xml_node &job)> &match, Held &held) const
{
    for (const char *list : {ActiveList, CompletedList}) {
        for (const ListItem &item : m_lists.listItems(QString::fromLatin1(list))) {
            held.doc.reset();
            held.doc.load_string(item.content.toUtf8().constData());
            if (match(held.job())) {
                held.list = QString::fromLatin1(list);
                held.item = item;
                return true;
            }
        }
    }
    return false;
}

bool DespatchCommandServer::find(int book, int jobDay, Held &held) const
{
    return findWhere([&](const pugi::xml_node &job) {
        return XMLGetNodeInteger(job, u"book") == book && XMLGetNodeInteger(job, u"bday") == jobDay;
    }, held);
}

// A job booked yesterday for today has yesterday in timeb and today in bday; a command sent with
// yesterday's day finds it by timeb. Only when neither list has such a job is the sent day tried
// as the job day, so a booking-day match wins over a job-day match with the same number.
bool DespatchCommandServer::findBooked(int book, int day, Held &held) const
{
    return findWhere([&](const pugi::xml_node &job) {
        const QDateTime booked = XMLGetNodeDateTime(job, u"timeb");
        return XMLGetNodeInteger(job, u"book") == book
               && (booked.isValid() ? JobDayFromDate(booked.date()) : XMLGetNodeInteger(job, u"bday")) == day;
    }, held) || find(book, day, held);
}

int DespatchCommandServer::heldJobDay(const Held &held)
{
    return XMLGetNodeInteger(held.job(), u"bday");
}

// Writes the edited document back into the item before sending it. The type is Insert for a
// changed job as well as for one arriving in a new list.
void DespatchCommandServer::push(Held &held)
{
    held.item.type = QStringLiteral("Insert");
    held.item.content = XmlOf(held.job());
    m_lists.push(held.list, held.item);
}

void DespatchCommandServer::remove(Held &held)
{
    held.item.type = QStringLiteral("Delete");
    m_lists.push(held.list, held.item);
}

// The order matters: remove sends the Delete to the list named in held, so the name may change
// only after it. The Delete carries the old content, the Insert the edited one.
void DespatchCommandServer::moveTo(Held &held, const QString &list)
{
    remove(held);
    held.list = list;
    push(held);
}

// The length decides the form: eight characters are read as a date and converted, anything else as
// a plain number, which gives 0 when the text is empty or not numeric.
int DespatchCommandServer::jobDayOf(const pugi::xml_node &request)
{
    // "ddmmyyyy" on most commands, the job day in decimal on a few.
    const QString text = attr(request, "bday");
    if (text.size() == 8)
        return JobDayFromDate(XMLGetNodeDate(request, u"bday"));
    return text.toInt();
}

QDateTime DespatchCommandServer::timeOf(const pugi::xml_node &request)
{
    const QDateTime t = XMLGetNodeDateTime(request, u"time");
    return t.isValid() ? t : LocalNow();
}

// One request may carry several job commands. They run in order, each seeing the changes of those
// before it, and one failing does not stop the rest; the answers are joined in the same order.
Reply DespatchCommandServer::handleJob(const Request &request)
{
    QString replies;
    for (pugi::xml_node command : request.root().children()) {
        if (!XMLNameIs(command, u"job"))
            continue;
        const Outcome o = apply(command);
        replies += answer(QStringLiteral("job"), attr(command, "command"), o.status, o.error, o.message);
    }
    return Reply::zel(replies);
}

Reply DespatchCommandServer::handleLock(const Request &request)
{
    const pugi::xml_node c = request.commandElement();
    const int book = XMLGetNodeInteger(c, u"book");
    const int sentDay = jobDayOf(c);
    Held held;
    // Locks are stored under the job's own job day, while the console may send the booking day, so
    // the sent day is translated through the found job first. For an unknown job the sent day is
    // used as it is.
    const bool locked = m_locked.contains({book, findBooked(book, sentDay, held) ? heldJobDay(held) : sentDay});
    return Reply::zel(answer(request.element, request.command(), locked ? QStringLiteral("LOCKED") : QStringLiteral("SUCCESS")));
}

DespatchCommandServer::Outcome DespatchCommandServer::apply(const pugi::xml_node &request)
{
    const QString command = attr(request, "command").toLower();
    Outcome o;
    // Driver states live with the driver lists: the answer is all the console
    // reads, and the lists bring the new state.
    static const QStringList driverCommands = {QStringLiteral("drclear"), QStringLiteral("drheadto"), QStringLiteral("drhold"),
                                               QStringLiteral("logon"), QStringLiteral("addsublatlong")};
    // These return before the job lookup, so they need no book number; driverCommand may be left
    // unset.
    if (driverCommands.contains(command)) {
        if (driverCommand)
            driverCommand(command, request);
        return o;
    }

    const int book = XMLGetNodeInteger(request, u"book");
    const int sentDay = jobDayOf(request);
    Held held;
    const bool found = BookedDayCommand(command) ? findBooked(book, sentDay, held) : find(book, sentDay, held);
    // The lock is tested before the not-found check, so a locked docket answers LOCKED even when
    // its job is in neither list.
    if (command.startsWith(QLatin1StringView("manifest")) && m_locked.contains({book, found ? heldJobDay(held) : sentDay})) {
        o.status = QStringLiteral("LOCKED");
        return o;
    }
    if (!found) {
        o.fail(QStringLiteral("Job %1 not found").arg(book));
        return o;
    }
    // The pay of completed work is on its driver's pay counter: completing,
    // uncompleting, cancelling or moving it changes the counters too.
    const auto completedShare = [&held] {
        return held.list == QLatin1StringView(CompletedList) ? PayShare::of(held.job()) : PayShare{};
    };
    // Must be taken before applyToHeld, which changes the record and its list name in place.
    const PayShare before = completedShare();
    o = applyToHeld(command, request, held);
    // Completing goes from an empty share to the job's share, uncompleting the other way, and a
    // move of completed work from the old driver's share to the new one's. Cancel needs the
    // explicit empty share because remove leaves held.list naming the completed list, so the job
    // would still seem to count.
    if (o.status == QLatin1StringView("SUCCESS"))
        MovePay(m_lists, before, command == QLatin1StringView("cancel") ? PayShare{} : completedShare());
    return o;
}

// Failures return before any push, so edits made to held are simply dropped. Complete, futile,
// uncomplete and cancel send their own list changes and return; the other branches fall through to
// the push at the end.
DespatchCommandServer::Outcome DespatchCommandServer::applyToHeld(const QString &command, const pugi::xml_node &request,
                                                                  Held &held)
{
    Outcome o;
    pugi::xml_node job = held.job();
    const bool active = held.list == QLatin1StringView(ActiveList);
    const int driver = XMLGetNodeInteger(request, u"driver");
    // Records the failure as well as testing for it. Branches that do not call it, such as pod,
    // vehicle or move, work on completed jobs too.
    const auto needActive = [&] {
        if (!active)
            o.fail(QStringLiteral("Job is completed"));
        return active;
    };

    if (command == QLatin1StringView("preallocate") || command == QLatin1StringView("boxpreallocate")) {
        if (!needActive())
            return o;
        if (m_banned.contains(driver) && !XMLGetNodeBoolean(request, u"override")) {
            o.fail(QStringLiteral("Driver banned"));
            o.message = QStringLiteral("Driver %1 is banned by customer %2").arg(driver).arg(attr(job, "client"));
            return o;
        }
        set(job, "driver", QString::number(driver));
        // A driver without an allocation time is what marks a job as only preallocated, so
        // preallocating an allocated job takes it back to that state.
        for (const char *a : {"despno", "timea", "allocby"})
            unset(job, a);
        // A job in a hub's box waits there for the driver it is preallocated to.
        if (command == QLatin1StringView("boxpreallocate") && !attr(job, "box").isEmpty()) {
            set(job, "driver2", QString::number(driver));
            unset(job, "despno2");
        }
    } else if (command == QLatin1StringView("confirm") || command == QLatin1StringView("confirmoroverride")
               || command == QLatin1StringView("override") || command == QLatin1StringView("boxallocate")) {
        if (!needActive())
            return o;
        // Only confirm insists on the preallocated driver: with the job preallocated to 12,
        // confirm for 15 fails, while override for 15 allocates it. All four need a driver number
        // above 0.
        if (driver <= 0 || (command == QLatin1StringView("confirm") && XMLGetNodeInteger(job, u"driver") != driver)) {
            o.fail(QStringLiteral("Job is not preallocated to driver %1").arg(driver));
            return o;
        }
        set(job, "driver", QString::number(driver));
        unset(job, "despno");
        if (command == QLatin1StringView("boxallocate"))
            for (const char *a : {"boxno", "driver2", "despno2"})
                unset(job, a);
        unset(job, "box");
        set(job, "timea", XMLGetStringDateTime(timeOf(request)));
        // Who allocated it: the despatcher's login name the command carries.
        if (const QString by = attr(request, "optr"); by.isEmpty())
            unset(job, "allocby");
        else
            set(job, "allocby", by);
    } else if (command == QLatin1StringView("deallocate") || command == QLatin1StringView("boxunpreallocate")) {
        if (!needActive())
            return o;
        // The box and boxno attributes stay, so a job waiting in a hub remains there without a
        // driver.
        for (const char *a : {"driver", "despno", "driver2", "timea", "allocby", "timeap", "timep"})
            unset(job, a);
    } else if (command == QLatin1StringView("pickup")) {
        set(job, "timep", now());
    } else if (command == QLatin1StringView("unpickup")) {
        unset(job, "timep");
    } else if (command == QLatin1StringView("pod")) {
        set(job, "podname", attr(request, "podname"));
        set(job, "podt", attr(request, "time"));
    } else if (command == QLatin1StringView("setstatus")) {
        set(job, "mstat", attr(request, "status"));
    } else if (command == QLatin1StringView("vehicle")) {
        set(job, "vehicle", attr(request, "vehicle"));
    } else if (command == QLatin1StringView("despatchnote")) {
        set(job, "despnote", attr(request, "despatchnote"));
    } else if (command == QLatin1StringView("split")) {
        set(job, "driver2", attr(request, "driver2"));
    } else if (command == QLatin1StringView("move")) {
        set(job, "driver", attr(request, "driver2"));
        // The board number belonged to the driver before the move.
        unset(job, "despno");
    } else if (command == QLatin1StringView("switcharea")) {
        set(job, "sa", attr(request, "movearea"));
    } else if (command == QLatin1StringView("forcetobox") || command == QLatin1StringView("box")) {
        // "box" is the job details' hub menu, which moves only work still to do.
        if (command == QLatin1StringView("box") && !needActive())
            return o;
        putInHubBox(job, XMLGetNodeInteger(request, u"boxno"));
    } else if (command == QLatin1StringView("movebox")) {
        if (!needActive())
            return o;
        // Only a box value of B counts as being in a hub. The new number is sent counting from 0
        // and stored from 1, so newboxno 2 is kept as 3.
        if (attr(job, "box") != QLatin1StringView("B")) {
            o.fail(QStringLiteral("Job %1 is not in a hub").arg(XMLGetNodeInteger(job, u"book")));
            return o;
        }
        set(job, "boxno", QString::number(XMLGetNodeInteger(request, u"newboxno") + 1));
    } else if (command == QLatin1StringView("unbox")) {
        unset(job, "box");
        unset(job, "boxno");
    } else if (command == QLatin1StringView("manifestmanifest") || command == QLatin1StringView("manifestforcesequence")) {
        set(job, "manid", attr(request, "manifestid"));
        set(job, "manseq", attr(request, "manifestseq"));
    } else if (command == QLatin1StringView("manifestunmanifest")) {
        unset(job, "manid");
        unset(job, "manseq");
    } else if (command == QLatin1StringView("manifestdeliverywindow")) {
        set(job, "mandws", attr(request, "dws"));
        set(job, "mandwf", attr(request, "dwf"));
    } else if (command == QLatin1StringView("complete") || command == QLatin1StringView("futile")) {
        if (!needActive())
            return o;
        set(job, "timec", XMLGetStringDateTime(timeOf(request)));
        if (command == QLatin1StringView("futile"))
            set(job, "mstat", QStringLiteral("F"));
        // The completion time and futile mark must be set before this, since moveTo writes out the
        // record as it stands.
        moveTo(held, QString::fromLatin1(CompletedList));
        return o;
    } else if (command == QLatin1StringView("uncomplete")) {
        if (active) {
            o.fail(QStringLiteral("Job is not completed"));
            return o;
        }
        // The driver stays on the job, so it returns to the active list as that driver's work.
        unset(job, "timec");
        moveTo(held, QString::fromLatin1(ActiveList));
        return o;
    } else if (command == QLatin1StringView("cancel")) {
        // Works from either list; apply takes back the pay when the job was completed.
        remove(held);
        return o;
    } else {
        o.fail(QStringLiteral("Unknown command %1").arg(command));
        return o;
    }
    // Sends the edited job back to the list it was found in.
    push(held);
    return o;
}

}
