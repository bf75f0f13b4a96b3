/*
 * Adds two rows of six job time boxes, driver and customer, to the firms' job form and turns what
 * is typed there into line quantities and a price. Loading fills the boxes from the job's
 * "sollennote" record and takes a copy of their texts. Leaving a box other than an arrive time
 * recalculates both rows: a refused entry puts the copy back, an accepted one renews the copy and
 * may reprice. Saving sends the times in the same request as the changed job. Names, boxes and
 * copy share one order of twelve, so an index means the same time in each of them.
 */
#include "jobedit/Screens/TFSetTimeSollen.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/Frames/TModService.h"
#include "link/LayoutOptions.h"
#include "jobedit/Screens/TFSetTimeBrox.h"

#include "jobedit/FirmFormRequests.h"
#include "jobedit/FirmFormRules.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace jobform;

namespace {

// Names of the record's values, in the order of timeEdits(): LoadJob and save pair the two by
// index, so a name moved here without its box would load and save the wrong time.
const std::vector<const char *> SollenNoteNames{"drArriveTime", "drLoadingTime", "drTravelTime", "drUnloadingTime",
                                          "drReturnTime", "drTotalTime",   "cArriveTime",  "cLoadingTime",
                                          "cTravelTime",  "cUnloadingTime", "cReturnTime", "cTotalTime"};

}

TFSetTimeSollen::TFSetTimeSollen(QWidget *parent)
    : TFFirmJobModify(QStringLiteral("Sollen Job Modify"), Columns{true, true}, 100, parent)
{
    auto *box = new QGroupBox(QStringLiteral("Job Times"), this);
    auto *g = new QGridLayout(box);
    const char *heads[] = {"Arrive Time", "Loading Time", "Travel Time", "Unloading Time", "Return Time", "Total Time"};
    for (int c = 0; c < 6; ++c)
        g->addWidget(new QLabel(QString::fromLatin1(heads[c]), box), 0, c + 1);
    g->addWidget(new QLabel(QStringLiteral("Driver"), box), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Customer"), box), 2, 0);
    QLineEdit **fields[] = {&drArriveTime, &drLoadingTime, &drTravelTime, &drUnloadingTime, &drReturnTime, &drTotalTime,
                            &cArriveTime,  &cLoadingTime,  &cTravelTime,  &cUnloadingTime,  &cReturnTime,  &cTotalTime};
    // The first six boxes fill the driver's row and the next six the customer's. For i = 8, 1 + 8
    // / 6 gives grid row 2 and 1 + 8 % 6 gives column 3, the customer's Travel Time.
    for (int i = 0; i < 12; ++i) {
        // Indexes 5 and 11 are the totals. They are calculated, so they are read-only and not
        // watched for being left.
        const bool total = i % 6 == 5;
        QLineEdit *e = total ? readOnlyEdit(box) : lineEdit(box, 10);
        if (total)
            setBase(e, Cream);
        else
            watch(e);
        *fields[i] = e;
        g->addWidget(e, 1 + i / 6, 1 + i % 6);
    }
    extraArea->addWidget(box);
    for (TFirmService &r : serviceFields) {
        SetEditable(r.dpay, false, false);
        setBase(r.dpay, Cream);
    }
}

// Index 0 and 6 are the arrive times, 5 and 11 the totals, and a customer's box stands six after
// the driver's box of the same column. FillBroxTimes counts on these positions.
std::array<QLineEdit *, 12> TFSetTimeSollen::timeEdits() const
{
    return {drArriveTime, drLoadingTime, drTravelTime, drUnloadingTime, drReturnTime, drTotalTime,
            cArriveTime,  cLoadingTime,  cTravelTime,  cUnloadingTime,  cReturnTime,  cTotalTime};
}

// The frame loads first, because the time record is asked for by the book and day of the job it
// loaded.
bool TFSetTimeSollen::LoadJob(int book, int bday)
{
    if (!TFFirmJobModify::LoadJob(book, bday))
        return false;
    const std::optional<FirmNoteValues> note = LoadFirmNote("sollennote", myJob.book, myJob.bday, SollenNoteNames);
    if (!note)
        return false;
    const std::array<QLineEdit *, 12> edits = timeEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText((*note)[i].second);
    // The copy must match the loaded boxes before one is left, since a refused entry is put back
    // from it.
    takeTimes();
    return true;
}

void TFSetTimeSollen::takeTimes()
{
    const std::array<QLineEdit *, 12> edits = timeEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        m_timesTaken[i] = edits[i]->text();
}

void TFSetTimeSollen::formShown()
{
    drArriveTime->setFocus();
    drArriveTime->selectAll();
}

// An arrive time is checked alone and changes no total. Leaving one of the other boxes has the
// times worked through together.
void TFSetTimeSollen::fieldExit(QObject *field)
{
    if (field == drArriveTime || field == cArriveTime)
        return TimeExit(static_cast<QLineEdit *>(field));
    for (QLineEdit *e : timeEdits())
        if (field == e)
            return TimesExit();
}

// Works out both rows at once from the shown texts. The result is either a refusal, which leaves
// job and price untouched, or new texts with the two totals for the quantities.
void TFSetTimeSollen::FillBroxTimes()
{
    const SollenOutcome out =
        FillSollenTimes({drLoadingTime->text(), drTravelTime->text(), drUnloadingTime->text(), drReturnTime->text(),
                         drTotalTime->text()},
                        {cLoadingTime->text(), cTravelTime->text(), cUnloadingTime->text(), cReturnTime->text(),
                         cTotalTime->text()});
    if (out.refused) {
        // Said in words; every job time stays as it was taken.
        const std::array<QLineEdit *, 12> edits = timeEdits();
        // The copy of an arrive time can be older than its box, as leaving that box does not renew
        // it. Putting it back here would lose a good entry.
        for (std::size_t i = 0; i < edits.size(); ++i)
            if (i != 0 && i != 6) // the arrive times are read on their own
                edits[i]->setText(m_timesTaken[i]);
        // The refusal names its column by a member pointer and its row by a flag. A refused
        // customer travel time matches index 2 and lands on 2 + 6 = 8, cTravelTime.
        const std::pair<QString SollenRow::*, std::size_t> at[] = {
            {&SollenRow::loading, 1}, {&SollenRow::travel, 2}, {&SollenRow::unloading, 3}, {&SollenRow::ret, 4}};
        for (const auto &[c, i] : at)
            if (c == out.refused)
                platform::Dialogs::errorIn(edits[out.refusedDriver ? i : i + 6], out.error);
        return;
    }
    cLoadingTime->setText(out.customer.loading);
    cTravelTime->setText(out.customer.travel);
    cUnloadingTime->setText(out.customer.unloading);
    cReturnTime->setText(out.customer.ret);
    drTotalTime->setText(out.driver.total);
    cTotalTime->setText(out.customer.total);
    // Taken before pricing, so that the copy already holds the accepted times when RunPrice
    // starts.
    takeTimes();
    // A price is asked for when a total changed and that also changed a quantity of the job;
    // otherwise the present price stands.
    if (out.totalsChanged && SetTimeLineQuantities(myJob, out.customerTotal, out.driverTotal))
        RunPrice();
}

void TFSetTimeSollen::AmountExExit(int row)
{
    SplitAmountExExit(*this, row);
}

void TFSetTimeSollen::AmountIncExit(int row)
{
    SplitAmountIncExit(*this, row);
}

// Returns true once the change was accepted. A bad arrive time stops the save before anything is
// sent.
bool TFSetTimeSollen::save()
{
    QTime drArrive, cArrive;
    if (!ValidTime(drArriveTime, drArrive, true) || !ValidTime(cArriveTime, cArrive, true))
        return false;
    FirmNoteValues times;
    const std::array<QLineEdit *, 12> edits = timeEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const QString name = QString::fromLatin1(SollenNoteNames[i]);
        if (edits[i] == drArriveTime || edits[i] == cArriveTime) {
            // An arrive time travels as "hh:nn", and only when one was entered.
            const QTime &t = edits[i] == drArriveTime ? drArrive : cArrive;
            if (!edits[i]->text().trimmed().isEmpty() && t.isValid())
                times.emplace_back(name, t.toString(QStringLiteral("HH:mm")));
            continue;
        }
        times.emplace_back(name, edits[i]->text().trimmed());
    }
    // The callback adds the time record to the request being built, so the job and its times
    // travel together. It holds times by reference, which lives until this call returns.
    const CommandAnswer a = SendFirmJobReplace(myJob, CheckForChanges(), true, false, true,
                                               [this, &times](pugi::xml_node root) {
                                                   AppendFirmNote(root, "sollennote", myJob, times);
                                               });
    if (!a.answered)
        return false;
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + a.reason);
        return false;
    }
    return true;
}
