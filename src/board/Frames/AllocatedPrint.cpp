#include "board/Frames/AllocatedPrint.h"

#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"

#include <pugixml.hpp>

namespace allocated {

std::vector<TListJob> PrintedJobs(const std::vector<const TListJob *> &jobs, bool pickedUpOnly)
{
    std::vector<TListJob> out;
    for (const TListJob *j : jobs) {
        if (j && j->drno != 0 && (!pickedUpOnly || j->time_p.isValid()))
            out.push_back(*j);
    }
    return out;
}

std::vector<std::pair<int, std::vector<TListJob>>> JobsByDriver(const std::vector<TListJob> &jobs)
{
    std::vector<std::pair<int, std::vector<TListJob>>> out;
    for (const TListJob &j : jobs) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &g) { return g.first == j.drno; });
        if (it == out.end())
            it = out.insert(out.end(), {j.drno, {}});
        it->second.push_back(j);
    }
    return out;
}

void AddPrintElements(pugi::xml_node root, const std::vector<TListJob> &jobs, const QString &printer, bool labels,
                      bool labelPerPiece)
{
    const QByteArray printerName = printer.toUtf8();
    for (const TListJob &j : jobs) {
        pugi::xml_node e = root.append_child("job");
        e.append_attribute("command") = "printconnote";
        if (labels)
            e.append_attribute("printtype") = "label";
        e.append_attribute("book") = QByteArray::number(j.book).constData();
        e.append_attribute("bday") = QByteArray::number(j.bday).constData();
        if (labels && labelPerPiece)
            e.append_attribute("copies") = QByteArray::number(j.pcs).constData();
        e.append_attribute("printer") = printerName.constData();
    }
}

bool SendPrintRequest(const std::vector<TListJob> &jobs, const QString &printer, bool labels, bool labelPerPiece)
{
    DespatchCommand request(QStringLiteral("despatch"), 25);
    AddPrintElements(request.root(), jobs, printer, labels, labelPerPiece);
    return request.send(DCConvention::Sent);
}

}
