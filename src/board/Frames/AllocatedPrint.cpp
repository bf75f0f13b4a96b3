/*
 * Turns the allocated panel's job rows into a print command for the server, and the reply into one
 * message. PrintOnServerPrinter runs SendPrintRequest through an UnansweredSend; SendPrintRequest
 * has AddPrintElements fill the request and sorts the reply into a CommandAnswer, from which
 * PrintOutcomeText takes the wording.
 */
#include "board/Frames/AllocatedPrint.h"

#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"

#include <pugixml.hpp>

namespace allocated {

std::vector<TListJob> PrintedJobs(const std::vector<const TListJob *> &jobs, bool pickedUpOnly)
{
    std::vector<TListJob> out;
    for (const TListJob *j : jobs) {
        // Null pointers are skipped, and a drno of 0 means the job has no driver.
        if (j && j->drno != 0 && (!pickedUpOnly || j->time_p.isValid()))
            out.push_back(*j);
    }
    return out;
}

std::vector<std::pair<int, std::vector<TListJob>>> JobsByDriver(const std::vector<TListJob> &jobs)
{
    std::vector<std::pair<int, std::vector<TListJob>>> out;
    for (const TListJob &j : jobs) {
        // A linear search keeps the groups in first-seen order, which a map sorted by number would
        // lose: drivers 7, 3, 7 give group 7 with two jobs, then group 3 with one.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &g) { return g.first == j.drno; });
        // The insert can reallocate out, so the iterator it returns replaces the old one.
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
        // pugixml copies the attribute text, so the temporary byte array need only last to the end
        // of the statement.
        e.append_attribute("book") = QByteArray::number(j.book).constData();
        e.append_attribute("bday") = QByteArray::number(j.bday).constData();
        if (labels && labelPerPiece)
            e.append_attribute("copies") = QByteArray::number(j.pcs).constData();
        e.append_attribute("printer") = printerName.constData();
    }
}

CommandAnswer SendPrintRequest(const std::vector<TListJob> &jobs, const QString &printer, bool labels,
                               bool labelPerPiece)
{
    DespatchCommand request(QStringLiteral("despatch"), 25);
    AddPrintElements(request.root(), jobs, printer, labels, labelPerPiece);
    CommandAnswer answer;
    answer.answered = request.send(DCConvention::Sent);
    // Printed only when the server's job element says so: a reply without
    // one tells nothing of the printer.
    const pugi::xml_node reply = request.replyElement(QStringLiteral("job"));
    // An empty pugixml node tests false. A job element that does not report success leaves both
    // silent and accepted false, which tells a refusal from a reply that says nothing.
    answer.silent = answer.answered && !reply;
    answer.accepted = answer.answered && reply && IsSuccess(reply);
    if (answer.refused())
        answer.reason = XMLGetNodeString(reply, "ERROR");
    return answer;
}

QString PrintOutcomeText(const CommandAnswer &answer, const QString &printer, bool labels, int jobs)
{
    const QString what = labels ? QStringLiteral("labels") : QStringLiteral("connotes");
    if (!answer.answered)
        return {};
    // Tested before the reply flags, so an answered print without jobs reads the same whatever the
    // server said.
    if (jobs == 0)
        return QStringLiteral("There were no jobs to print %1 for.").arg(what);
    if (answer.silent)
        return QStringLiteral("The %1 may not have been printed on %2.\rThe server did not say whether it printed them.")
            .arg(what, printer);
    if (!answer.accepted)
        return CommandFailureText(QStringLiteral("The %1 could not be printed on %2.").arg(what, printer), answer);
    const QString thing = labels ? QStringLiteral("Labels") : QStringLiteral("Connotes");
    // The printer name is filled in last or in the same pass, so a percent sign and digit in it
    // are not taken for a placeholder.
    return jobs == 1 ? QStringLiteral("%1 for 1 job sent to the printer %2.").arg(thing, printer)
                     : QStringLiteral("%1 for %2 jobs sent to the printer %3.").arg(thing).arg(jobs).arg(printer);
}

void PrintOnServerPrinter(const std::vector<TListJob> &jobs, const QString &printer, bool labels, bool labelPerPiece)
{
    QStringList books;
    for (const TListJob &j : jobs)
        books << QString::number(j.book);
    const QString what = labels ? QStringLiteral("labels") : QStringLiteral("connotes");
    // A print left unanswered may have printed: the very same one again is asked about first.
    UnansweredSend printing(UnansweredSend::Scope::Send);
    const CommandAnswer answer = printing.send(
        {.fields = {{QStringLiteral("Printer"), printer}, {QStringLiteral("Jobs"), books.join(QStringLiteral(", "))}},
         .what = QStringLiteral("the printing of the %1 on %2").arg(what, printer),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Print"),
         .hint = QStringLiteral("Look at the printer before printing them again.")},
        [&] { return SendPrintRequest(jobs, printer, labels, labelPerPiece); });
    // A stopped send has no outcome to tell, so the answer is not read.
    if (printing.stopped())
        return;
    const QString outcome = PrintOutcomeText(answer, printer, labels, int(jobs.size()));
    if (!answer.answered)
        platform::Dialogs::message(QStringLiteral("Failed"));
    else if (!answer.accepted && !jobs.empty())
        platform::Dialogs::error(outcome);
    else
        platform::Dialogs::information(outcome);
}

}
