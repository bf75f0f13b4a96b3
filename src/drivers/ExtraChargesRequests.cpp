/*
 * Exchanges driver modifications with the server: loads those of a day in batches, deletes chosen
 * ones and asks for a job's status. A load is a chain in which each answer is copied into the next
 * request, until a send or batch fails or a batch brings no records. Deletions go as one command
 * holding all the ids, and DeleteWords describes such a deletion for the user.
 */
#include "drivers/ExtraChargesRequests.h"

#include "drivers/ExtraChargesRules.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"

#include <QStringList>

#include <memory>

namespace extracharges {

namespace {

const QString Isam = QStringLiteral("zelpisam");
constexpr int IsamTimeout = 25;

// The next request of a search is the previous answer as it came.
void resend(DespatchCommand &request, const pugi::xml_node &answerRoot)
{
    // The new request already has its own `drivmods` element, so the answered one is copied into
    // it piece by piece instead of being added as a second.
    const pugi::xml_node element = request.element();
    pugi::xml_node root = element.parent();
    const pugi::xml_node answered = XMLFindChild(answerRoot, "drivmods");
    for (pugi::xml_attribute a = answerRoot.first_attribute(); a; a = a.next_attribute())
        root.append_copy(a);
    // Keeps the answer's order around that element: what came before it is inserted in front, what
    // came after is appended. An answer of A, drivmods, B gives a request of A, drivmods, B.
    bool after = false;
    for (pugi::xml_node c = answerRoot.first_child(); c; c = c.next_sibling()) {
        if (c == answered) {
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
                request.element().append_copy(a);
            for (pugi::xml_node inner = c.first_child(); inner; inner = inner.next_sibling())
                request.element().append_copy(inner);
            after = true;
        } else if (after) {
            root.append_copy(c);
        } else {
            root.insert_copy_before(c, element);
        }
    }
}

}

std::vector<TDrivMods> LoadModifications(const QDate &day)
{
    std::vector<TDrivMods> out;
    auto request = std::make_unique<DespatchCommand>(Isam, "drivmods", QString(), IsamTimeout);
    request->reads();
    WriteSearch(request->element(), day);
    // A failed send ends the search, and the records gathered until then are returned.
    while (request->send(DCConvention::Sent)) {
        const Batch batch = ReadBatch(request->replyRoot());
        if (!batch.success)
            break;
        out.insert(out.end(), batch.records.begin(), batch.records.end());
        // A batch without records cannot lead anywhere further.
        if (batch.records.empty())
            break;
        auto next = std::make_unique<DespatchCommand>(Isam, "drivmods", QString(), IsamTimeout);
        next->reads();
        // The copy must be made before the old request is replaced, since that destroys the
        // command whose reply is being read.
        resend(*next, request->replyRoot());
        request = std::move(next);
    }
    // Reached however the loop ends, so the connection is not left open after the last batch.
    if (FZELP)
        FZELP->closeConnection();
    return out;
}

CommandAnswer DeleteModifications(const std::vector<int> &ids)
{
    CommandAnswer a;
    // No ids count as accepted without a request being sent; the code below needs at least one for
    // front().
    if (ids.empty()) {
        a.accepted = true;
        return a;
    }
    DespatchCommand request(Isam, "drivmods", QStringLiteral("delete"), IsamTimeout);
    // The first id goes on the command's first element and each further id on an element of its
    // own, so ids 4, 7 and 9 travel in one request.
    request.number("id", ids.front());
    for (size_t i = 1; i < ids.size(); ++i)
        request.nextElement(QStringLiteral("delete")).number("id", ids[i]);
    a.answered = request.send(DCConvention::Sent);
    if (!a.answered)
        return a;
    const pugi::xml_node answer = XMLFindChild(request.replyRoot(), "drivmods");
    // An answer alone is not enough: only the status "Success", in any letter case, counts as
    // accepted. Otherwise the server's description becomes the reason.
    a.accepted = XMLGetNodeString(answer, "status").compare(u"Success", Qt::CaseInsensitive) == 0;
    if (!a.accepted)
        a.reason = XMLGetNodeString(answer, "description");
    return a;
}

UnansweredSend::Send DeleteWords(const std::vector<TDrivMods> &mods)
{
    QStringList numbers;
    unanswered::Fields fields;
    for (const TDrivMods &m : mods) {
        numbers << QString::number(m.id);
        QStringList about{QStringLiteral("driver %1").arg(m.drno), QStringLiteral("job %1").arg(m.doc)};
        // A kind without a list name is left out, which leaves "driver 12, job 345".
        if (!KindListName(m.kind).isEmpty())
            about.prepend(KindListName(m.kind));
        fields.push_back({QStringLiteral("Confirmation No %1").arg(m.id), about.join(QStringLiteral(", "))});
    }
    const TDrivMods *one = mods.size() == 1 ? &mods.front() : nullptr;
    // Made before fields is moved away below, because it reads the first field. One modification
    // is described in full, as in "the deletion of modification 7 (driver 12, job 345)"; several
    // are listed by number only.
    const QString what = one ? QStringLiteral("the deletion of modification %1 (%2)").arg(one->id).arg(fields.front().value)
                             : QStringLiteral("the deletion of modifications %1").arg(numbers.join(QStringLiteral(", ")));
    return {.fields = std::move(fields),
            .what = what,
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Delete")};
}

bool RequestJobStatus(int book, const QDate &bday, std::function<void(const pugi::xml_node &replyRoot)> done,
                      QString *requestText)
{
    return PostJobStatus(
        book, bday,
        [done = std::move(done)](const DespatchReply &reply) {
            // done may be empty. The node it gets is a handle into the reply's document, so done
            // must copy whatever it wants to keep beyond the reply's life.
            if (done)
                done(reply.replyRoot());
        },
        requestText);
}

}
