/*
 * Sets one new ready time on many jobs of a service area at once. Choosing an area or finishing
 * the customer code runs updatelist, which copies the matching active jobs into m_rows and shows
 * one unticked row for each; the ticks then say which jobs Button2Click sends. That method checks
 * the time, asks for confirmation, sends the request, waits for the answer and rebuilds the list.
 * Row i of ListView1 must stay entry i of m_rows, as the ticks are matched to jobs by position.
 * m_unanswered is a member, so a send that got no answer is still known at the next press.
 */
#include "jobactions/Screens/TFSetadvanceTime.h"

#include "jobactions/ActionRequests.h"
#include "jobactions/ActionRules.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TFSetadvanceTime::TFSetadvanceTime(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set advance time"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    saBox = new QComboBox;
    // Empty slots are skipped, so an entry's index is its place among the named areas and not its
    // slot: with slots 0 and 2 empty, the area in slot 3 gets index 1. Button2Click relies on this
    // numbering.
    for (int sa = 0; sa < ServiceAreaSlots; ++sa)
        if (!__global_servareas[std::size_t(sa)].isEmpty())
            saBox->addItem(__global_servareas[std::size_t(sa)]);
    // The box would otherwise start on its first entry; with no area chosen, updatelist asks for
    // one.
    saBox->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Service area :"), saBox);
    auto *custRow = new QHBoxLayout;
    custCode = new QLineEdit;
    custRow->addWidget(custCode);
    custRow->addWidget(new QLabel(QStringLiteral("(F5 Search)")));
    form->addRow(QStringLiteral("Customer :"), custRow);
    auto *timeRow = new QHBoxLayout;
    // The suggestion is tomorrow at 08:00.
    DateTimePicker1 = new QDateEdit(LocalToday().addDays(1));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker2 = new QTimeEdit(QTime(8, 0));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm"));
    timeRow->addWidget(DateTimePicker1);
    timeRow->addWidget(DateTimePicker2);
    form->addRow(QStringLiteral("New time :"), timeRow);
    layout->addLayout(form);

    ListView1 = new QTreeWidget;
    ListView1->setHeaderLabels({QStringLiteral("Job"), QStringLiteral("Customer"), QStringLiteral("Req. Time"),
                                QStringLiteral("To"), QStringLiteral("From")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(ListView1, 1);

    auto *buttons = new QHBoxLayout;
    selectedCount = new QLabel;
    buttons->addWidget(selectedCount);
    buttons->addStretch();
    Button3 = new QPushButton(QStringLiteral("Select All"));
    Button4 = new QPushButton(QStringLiteral("Deselect All"));
    Button2 = new QPushButton(QStringLiteral("Set"));
    platform::NameFinishingButton(Button2);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(saBox, &QComboBox::activated, this, [this] { updatelist(); });
    connect(custCode, &QLineEdit::editingFinished, this, [this] { updatelist(); });
    // textEdited fires for the user's typing and not for setText, so the change to capitals does
    // not call this handler again.
    connect(custCode, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            custCode->setText(t.toUpper());
    });
    connect(ListView1, &QTreeWidget::itemChanged, this, [this] { updateCountLabel(); });
    connect(Button3, &QPushButton::clicked, this, [this] { setChecked(true); });
    connect(Button4, &QPushButton::clicked, this, [this] { setChecked(false); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TFSetadvanceTime::~TFSetadvanceTime() = default;

// Milliseconds to wait after an accepted change before the list is read again; static, so one
// value serves all dialogs of this class.
int TFSetadvanceTime::settleMs = 2000;

void TFSetadvanceTime::updatelist()
{
    // Rows and jobs are emptied together, also when no area is chosen, so no tick can point to a
    // job from the former list.
    ListView1->clear();
    m_rows.clear();
    if (saBox->currentIndex() < 0) {
        platform::Dialogs::error(QStringLiteral("Please select a sevice area"));
        saBox->setFocus();
        updateCountLabel();
        return;
    }
    const QString area = saBox->currentText();
    if (jlHandler)
        jlHandler->ForEachActiveJob([&](TListJob &job) {
            // A job whose area number is outside the table gets an empty area name instead of an
            // index out of range. AdvanceTimeListed then decides with that name, the chosen area
            // and the customer text.
            const int sa = job.sa;
            const QString jobArea = sa >= 0 && sa < ServiceAreaSlots ? __global_servareas[std::size_t(sa)] : QString();
            if (AdvanceTimeListed(job, jobArea, area, custCode->text(), PrefCustomerName))
                m_rows.push_back(job);
        });
    // Setting a check state fires itemChanged, and each one would recount the whole list. With the
    // signals blocked the count is made once, at the end.
    ListView1->blockSignals(true);
    for (const TListJob &job : m_rows) {
        auto *item = new QTreeWidgetItem(ListView1, {QString::number(job.book), job.client,
                                                     job.time.toString(QStringLiteral("dd/MM/yyyy HH:mm")), job.tosub,
                                                     job.fromsub});
        item->setCheckState(0, Qt::Unchecked);
    }
    ListView1->blockSignals(false);
    updateCountLabel();
}

void TFSetadvanceTime::updateCountLabel()
{
    int ticked = 0;
    // Counted afresh from the rows instead of being kept as a running number, so it cannot drift
    // when the list is rebuilt.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ticked += ListView1->topLevelItem(i)->checkState(0) == Qt::Checked;
    selectedCount->setText(QStringLiteral("Selected %1 of %2").arg(ticked).arg(ListView1->topLevelItemCount()));
}

void TFSetadvanceTime::setChecked(bool on)
{
    // Blocked for the same reason as in updatelist: one count after the loop in place of one for
    // each row.
    ListView1->blockSignals(true);
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    ListView1->blockSignals(false);
    updateCountLabel();
}

void TFSetadvanceTime::Button2Click()
{
    // The questions and the wait for the answer run event loops of their own, in which a second
    // press could start the same change again.
    Button2->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { Button2->setEnabled(true); });
    // Seconds are dropped: the field shows hours and minutes, and the time sent should be the one
    // shown.
    const QDateTime newTime(DateTimePicker1->date(), QTime(DateTimePicker2->time().hour(), DateTimePicker2->time().minute()));
    const QString refusal = AdvanceTimeRefusal(newTime, LocalNow());
    if (!refusal.isEmpty()) {
        platform::Dialogs::error(refusal);
        DateTimePicker1->setFocus();
        return;
    }
    // These point into m_rows and hold until updatelist next clears it, which this method does as
    // its last step.
    std::vector<const TListJob *> ticked;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked.push_back(&m_rows[std::size_t(i)]);
    const QString shownTime = newTime.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Becomes null if the dialog is destroyed while a nested event loop runs. It is tested after
    // the question and after the send, before members are used again.
    const QPointer<TFSetadvanceTime> self(this);
    // After a change that got no answer, the question of sending it again
    // stands for this one.
    if (!m_unanswered.pending()
        && (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to update the time to %1 ?")
                                                        .arg(shownTime),
                                                    platform::DialogIcon::Question, platform::DialogButtons::OkCancel)
            || !self))
        return;
    // An empty selection must stop here, before the texts are built and a request without jobs
    // goes out.
    if (ticked.empty()) {
        platform::Dialogs::error(QStringLiteral("Please select at least one job to update"));
        return;
    }
    QStringList books;
    for (const TListJob *job : ticked)
        books << QString::number(job->book);
    const QString jobs = (ticked.size() == 1 ? QStringLiteral("job ") : QStringLiteral("jobs ")) + books.join(QStringLiteral(", "));
    // The fields describe this change in full, job numbers included, and the other texts word the
    // messages about it. For jobs 101 and 102 the change reads as the ready time for "jobs 101,
    // 102".
    const UnansweredSend::Send words{
        .fields = {{QStringLiteral("Service area"), saBox->currentText()},
                   {QStringLiteral("Customer"), custCode->text()},
                   {QStringLiteral("New time"), shownTime},
                   {QStringLiteral("Jobs"), books.join(QStringLiteral(", "))}},
        .what = QStringLiteral("the ready time %1 for %2").arg(shownTime, jobs),
        .happened = QStringLiteral("been set"),
        .verb = QStringLiteral("Set"),
        .hint = QStringLiteral("Look at the jobs' ready times before setting them again.")};
    // The server takes this request's area as the area's place in the list
    // of named areas, counted from 0, not as its number.
    const int area = saBox->currentIndex();
    const CommandAnswerWith<ReadyTimeCounts> answer = m_unanswered.send(words, [&] { return platform::WaitForAnswer(
        this, Button2, QStringLiteral("Setting…"), [&] { return SetReadyTimes(ticked, newTime, area); }); });
    // The jobs stay ticked as they were.
    if (!self || m_unanswered.stopped())
        return;
    // A refusal without a reason gets a general wording, so the message does not end at the colon.
    if (!answer.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to update the jobs: %1")
                                     .arg(answer.reason.isEmpty() ? QStringLiteral("refused by the server") : answer.reason));
    } else {
        // The server's changes come back on the list channel meanwhile.
        QEventLoop wait;
        QTimer::singleShot(settleMs, &wait, &QEventLoop::quit);
        // A loop of its own keeps the list channel and the painting going during the pause, which
        // a plain sleep would not. User input is held back, so the ticks and fields cannot be
        // changed meanwhile.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        platform::Dialogs::information(
            QStringLiteral("Jobs updated, %1 successful, %2 failed.").arg(answer.value.good).arg(answer.value.bad));
    }
    // Reached after a refusal as well as after success. The rebuild shows the jobs as they now
    // stand and leaves them all unticked, so a further change needs a new selection.
    updatelist();
}

void CreateSetAdvanceTime()
{
    // The dialog lives for this call alone, so an unanswered send remembered in m_unanswered is
    // not carried over to the next opening.
    TFSetadvanceTime form;
    form.exec();
}
