/*
 * Records an event against a job: the user picks an event type, then a code, then if wanted a
 * ready-made description, and the memo text goes to the server with the code. LoadEvents sorts the
 * server's codes into four lists; choosing a type fills the code box from them, and choosing a
 * code fills the descriptions, with each choice clearing what hangs on it. SetEventCode loads the
 * codes before it shows the dialog, because the code box has no other source.
 */
#include "jobactions/Screens/TFEventCodeEntry.h"

#include "jobactions/ActionRequests.h"
#include "jobactions/ActionRules.h"
#include "jobs/JobAct.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace {
// Positions of the type list: none, then the event lists in their order.
constexpr int kUnset = 0;
// Unlike kUnset this is an index into codes, not a row of the type box: 3 is the any-time list,
// while row 3 of the box is POD, whose codes are in list 2.
constexpr int kAnyTime = 3;
}

// Two days are kept: m_bday asks for the codes and m_setDay goes with the recorded event. They
// differ when timeB and timeC are both valid and timeB falls on another date than the job day.
TFEventCodeEntry::TFEventCodeEntry(const TZELJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Event Code Entry"), QStringLiteral("Event Code Entry"), parent), m_book(job.book),
      m_bday(job.bday),
      // A docketed job's event belongs to the day it was booked.
      m_setDay(JobDayFromDate(job.timeC.isValid() && job.timeB.isValid() ? job.timeB.date() : job.bday))
{
    addDetailHeading(QStringLiteral("Stop Details"));
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), ZELPrintDate(job.bday));
    addDetailHeading(QStringLiteral("Stop Address"));
    // The address shown is that of the last stop; a job without stops gets blank lines.
    const TStop *last = job.Stops.empty() ? nullptr : &job.Stops.back();
    addDetail(QStringLiteral("Suburb :"), last ? last->SSuburb : QString());
    addDetail(QStringLiteral("Address :"), last ? last->SAddress : QString());

    ComboBox1 = new QComboBox;
    ComboBox1->addItems({QStringLiteral("-- Unset --"), QStringLiteral("Pickup "), QStringLiteral("Delivery"), QStringLiteral("POD")});
    addField(QStringLiteral("Event Type :"), ComboBox1);
    eventCode = new QComboBox;
    addField(QStringLiteral("Event Code :"), eventCode);
    JobCodeDescription = new QComboBox;
    addField(QStringLiteral("Description :"), JobCodeDescription);
    Memo1 = new QPlainTextEdit;
    addField(QString(), Memo1);
    // Setting the text fires textChanged again, but that second pass finds 250 characters and
    // stops. A paste that makes 260 characters keeps the first 250.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (Memo1->toPlainText().size() > 250) {
            QString t = Memo1->toPlainText().left(250);
            Memo1->setPlainText(t);
        }
    });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFEventCodeEntry::typeChanged);
    connect(eventCode, &QComboBox::currentIndexChanged, this, &TFEventCodeEntry::codeChanged);
    // Index -1 comes from clearing the list and must not touch the memo. The description is only a
    // starting text: accept sends what the memo holds, edits included.
    connect(JobCodeDescription, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Memo1->setPlainText(JobCodeDescription->itemText(i));
    });
}

bool TFEventCodeEntry::LoadEvents()
{
    // No answer and an empty answer differ: a missing one is reported here and returns false,
    // while an empty list still opens the dialog, with no codes to choose.
    const std::optional<std::vector<TZELEvent>> events = LoadEventCodes(m_book, m_bday);
    if (!events) {
        platform::Dialogs::error(QStringLiteral("Failed to get event codes for this job"));
        return false;
    }
    for (const TZELEvent &event : *events) {
        // A negative index means the event fits none of the four lists, and it is left out.
        const int list = EventWhenList(event.when);
        if (list >= 0)
            codes[std::size_t(list)].push_back(event);
    }
    Memo1->clear();
    return true;
}

void TFEventCodeEntry::typeChanged(int index)
{
    // Qt makes the first item added to an empty combo box current, so signals stay blocked until
    // the index is back at -1; otherwise codeChanged would run for a code nobody chose.
    eventCode->blockSignals(true);
    eventCode->clear();
    JobCodeDescription->clear();
    Memo1->clear();
    // The item data packs list and position into one number: entry 7 of list 1 becomes 10007,
    // which chosen() splits into 1 and 7 again. This holds while a list has fewer than 10000
    // entries.
    auto add = [&](std::size_t list) {
        for (std::size_t i = 0; i < codes[list].size(); ++i)
            eventCode->addItem(codes[list][i].ListName(), QVariant::fromValue(int(list * 10000 + i)));
    };
    // Row 0 of the box has no list, so rows are shifted by one: Delivery, row 2, adds codes[1].
    // The any-time codes follow whatever the type.
    if (index > kUnset)
        add(std::size_t(index - 1));
    add(std::size_t(kAnyTime));
    eventCode->setCurrentIndex(-1);
    eventCode->blockSignals(false);
}

// The pointer leads into codes, so it holds only while those lists are unchanged; null means no
// code is selected.
const TZELEvent *TFEventCodeEntry::chosen() const
{
    if (eventCode->currentIndex() < 0)
        return nullptr;
    const int key = eventCode->currentData().toInt();
    return &codes[std::size_t(key / 10000)][std::size_t(key % 10000)];
}

void TFEventCodeEntry::codeChanged(int)
{
    JobCodeDescription->blockSignals(true);
    JobCodeDescription->clear();
    if (const TZELEvent *event = chosen())
        JobCodeDescription->addItems(event->msgs);
    JobCodeDescription->setCurrentIndex(-1);
    JobCodeDescription->blockSignals(false);
    Memo1->clear();
}

// Type and code are required before anything is sent, but an empty message is accepted.
void TFEventCodeEntry::accept()
{
    if (ComboBox1->currentIndex() == kUnset) {
        platform::Dialogs::error(QStringLiteral("You must select a type of event"));
        return;
    }
    const TZELEvent *event = chosen();
    if (!event) {
        platform::Dialogs::error(QStringLiteral("You must select an event code"));
        return;
    }
    // The event is not recorded unless the server says so: keep the entry for another try.
    const TZELEvent chosenEvent = *event;
    const QString message = Memo1->toPlainText();
    if (!sendChange({.what = QStringLiteral("the event on job %1").arg(m_book),
                     .happened = QStringLiteral("been recorded"),
                     .verb = QStringLiteral("Record")},
                    QStringLiteral("Failed to record the event"),
                    [&] { return RecordEventCode(m_book, m_setDay, chosenEvent, message); }))
        return;
    TActionDialog::accept();
}

void SetEventCode(const TZELJob &job)
{
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job.book, JobDayFromDate(job.bday));
    TFEventCodeEntry form(job);
    if (!form.LoadEvents())
        return;
    form.exec();
}
