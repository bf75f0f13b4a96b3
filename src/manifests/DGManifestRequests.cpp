#include "manifests/DGManifestRequests.h"

#include "link/DespatchCommand.h"
#include "link/XMLValues.h"

namespace DGManifestRequests {

CommandAnswerWith<DGManifestRules::DGGathered> ListDangerousGoods(const std::vector<TListJob> &jobs)
{
    DespatchCommand cmd(QStringLiteral("despatch"), "dg", QStringLiteral("list"), -1);
    cmd.reads();
    for (const TListJob &j : jobs) {
        pugi::xml_node e = cmd.element().append_child("job");
        e.append_attribute("book") = QByteArray::number(j.book).constData();
        e.append_attribute("bday") = QByteArray::number(j.bday).constData();
    }
    CommandAnswerWith<DGManifestRules::DGGathered> r;
    // Only an answer is read: on a time-out the connection still holds the
    // request, whose jobs are no dangerous goods.
    r.answered = cmd.send(DCConvention::Sent);
    if (!r.answered)
        return r;
    const pugi::xml_node first = cmd.replyFirst();
    if (HasStatus(first, "FAILED")) {
        r.reason = XMLGetNodeString(first, "REASON");
        return r;
    }
    r.accepted = true;
    r.value = DGManifestRules::GatherLines(first, jobs);
    return r;
}

}
