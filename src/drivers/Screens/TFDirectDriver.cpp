/*
 * Answers a driver with a text and, where a suburb goes with it, moves him to that suburb's zone.
 * A function key on the job grid reaches QuickKey, which writes the reply and sets subno and
 * subName from the picked suburb or the chosen job. SendClick passes to sendAndMove, which sends
 * what directWords describes and closes the window once the text is accepted. DirectDriverHandler
 * runs the window and reads result and manualMessage after it has closed.
 */
#include "drivers/Screens/TFDirectDriver.h"

#include "board/WindowPlacement.h"
#include "drivers/DriverMessageRequests.h"
#include "drivers/DriverMessageRules.h"
#include "drivers/DriverRequests.h"
#include "drivers/MessageToDriverRules.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "drivers/ZoneMoves.h"
#include "jobactions/Screens/TFSetSuburb.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

TFDirectDriver::TFDirectDriver(int drno, const TDriverQuery *message, QWidget *parent) : QDialog(parent), currentDriver(drno)
{
    MessageWindowLook(this, QStringLiteral("Direct Driver"), QStringLiteral("TFDirectDriver"));
    if (message)
        original = message->mtype + QLatin1Char(' ') + message->suburb;

    QWidget *left = MessageParticularsPanel(this);
    auto *grid = new QGridLayout(left);
    DriverNumber = AddParticular(grid, QStringLiteral("Driver Number :"), GetDriverDisplayNumber(drno));
    DriverName = AddParticular(grid, QStringLiteral("Driver Name :"), GetDriverName(drno));
    grid->addWidget(new QLabel(QStringLiteral("Original Driver Message")), grid->rowCount(), 0, 1, 2);
    Original = new QPlainTextEdit(original, left);
    Original->setReadOnly(true);
    Original->setMaximumHeight(60);
    grid->addWidget(Original, grid->rowCount(), 0, 1, 2);
    quickLabels = AddQuickLabels(grid, messagetodriver::QuickLabels(PrefDirectDriverMsg));
    grid->setRowStretch(grid->rowCount(), 1);

    auto *right = new QVBoxLayout;
    Grid = new QTableWidget(0, 3, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Job No"), QStringLiteral("Direct"), QStringLiteral("Location")});
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setColumnWidth(0, 70);
    // The "Direct" column is never shown: its width goes to "Location".
    Grid->setColumnHidden(1, true);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setTabKeyNavigation(false);
    right->addWidget(Grid, 1);
    Reply = new DriverMessageEdit(500, this);
    Reply->setMaximumHeight(90);
    std::tie(Send, SendDel, Delete, Cancel) = AddMessageWriting(right, Reply, 0, QStringLiteral("&Send + Del"));
    // Without a message being answered there is nothing for the caller to delete, so the button is
    // hidden.
    SendDel->setVisible(message != nullptr);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addLayout(right, 1);
    resize(760, 460);

    connect(Send, &QPushButton::clicked, this, [this] { SendClick(false); });
    connect(SendDel, &QPushButton::clicked, this, [this] { SendClick(true); });
    connect(Delete, &QPushButton::clicked, this, [this] {
        result = DirectDriverDelete;
        accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Reply, &DriverMessageEdit::typed, this, [this] { manualMessage = true; });

    fillGrid();
    Grid->setFocus();
}

void TFDirectDriver::fillGrid()
{
    std::vector<const TListJob *> jobs;
    if (jlHandler)
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            // A job without a valid time_a is left out, even when it is this driver's.
            if (j.time_a.isValid() && j.drno == currentDriver)
                jobs.push_back(&j);
        });
    joblist = directdriver::Rows(jobs, PrefShowOwnNo);
    // Row 0 is "NO JOB", so entry i of joblist stands in grid row i + 1: three entries make four
    // rows, and row 2 shows joblist[1].
    Grid->setRowCount(int(joblist.size()) + 1);
    Grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("NO JOB")));
    Grid->setItem(0, 1, new QTableWidgetItem);
    Grid->setItem(0, 2, new QTableWidgetItem);
    for (int i = 0; i < int(joblist.size()); ++i) {
        Grid->setItem(i + 1, 0, new QTableWidgetItem(joblist[size_t(i)].jobNo));
        Grid->setItem(i + 1, 1, new QTableWidgetItem);
        Grid->setItem(i + 1, 2, new QTableWidgetItem(joblist[size_t(i)].location));
    }
    // Starting on "NO JOB" makes a quick key pressed straight away one about a suburb, not about a
    // job.
    Grid->setCurrentCell(0, 0);
}

void TFDirectDriver::keyPressEvent(QKeyEvent *event)
{
    const int n = messagetodriver::FunctionKeyNumber(event->key());
    // The keys count as quick keys only while the grid has the focus; from the reply box they go
    // on to QDialog.
    if (n > 0 && focusWidget() == Grid) {
        event->accept();
        QuickKey(n);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFDirectDriver::QuickKey(int n)
{
    // n counts from 1 and the labels from 0; a key beyond the last label does nothing.
    if (n < 1 || n > quickLabels.size())
        return;
    QString text = messagetodriver::QuickText(quickLabels[n - 1]->text(), 99);
    // Written before the suburb picker opens, so the quick words stay in the reply when the picker
    // is cancelled.
    Reply->setText(text);
    // currentRow is -1 when no cell is current; that is taken as "NO JOB".
    const int row = std::max(0, Grid->currentRow());
    if (row == 0) {
        if (PrefNoDirectSuburb) {
            text += QLatin1Char(' ');
        } else {
            const QPoint corner = Grid->mapToGlobal(QPoint(0, 0));
            QString name;
            int chosen = 0;
            const QPointer<TFDirectDriver> self(this);
            const bool picked =
                GetDriverSuburb(currentDriver, corner.x(), corner.y(), QStringLiteral("Set New Driver Suburb"), name, chosen);
            // The picker may have outlived this window, so self is tested before any member is
            // touched again.
            if (!self || !picked)
                return;
            // directWords and the zone move read these two, so the choice lasts until a later key
            // sets another.
            subno = chosen;
            subName = name;
            text += QLatin1Char(' ') + name;
        }
    } else if (size_t(row - 1) < joblist.size()) {
        const directdriver::Row &r = joblist[size_t(row - 1)];
        text = directdriver::JobDirection(text, r);
        subno = r.subno;
        subName = r.location;
    }
    Reply->setText(text);
    Reply->setFocus();
}

void TFDirectDriver::SendClick(bool thenDelete)
{
    // For driver -1 nothing is sent from here: the window closes and the caller learns from result
    // which button was pressed.
    if (currentDriver != -1) {
        // A reply of no words that moves the driver nowhere is no message.
        if (!(subno > 0 && !PrefNoChannelChange) && RefuseBlankMessage(Reply))
            return;
        sendAndMove(thenDelete);
        return;
    }
    result = thenDelete ? DirectDriverSentAndDelete : DirectDriverSent;
    accept();
}

UnansweredSend::Send TFDirectDriver::directWords() const
{
    UnansweredSend::Send words = MessageWords(currentDriver, Reply->text());
    // The parts stand in the order sendAndMove carries them out, part 0 the text and part 1 the
    // move, and the condition must match its moves flag. Without a move, parts is left as
    // MessageWords made it.
    if (subno > 0 && !PrefNoChannelChange) {
        words.fields.push_back({QStringLiteral("Directed to"), subName});
        words.parts = {DriverMessagePart(currentDriver, Reply->text()), ZoneMovePart(currentDriver, subno, subName)};
    }
    return words;
}

void TFDirectDriver::sendAndMove(bool thenDelete)
{
    // The number and the text are copied before the wait, so what is sent does not depend on the
    // window's later state.
    const QPointer<TFDirectDriver> self(this);
    const int drno = currentDriver;
    const QString text = Reply->text();
    const bool moves = subno > 0 && !PrefNoChannelChange;
    // The text, and then the move: one act on file until both are done.
    QString notMoved;
    // The act answers with the text's own answer in either case. A move that could not be filed
    // reaches the despatcher through notMoved, so it never makes a text that went look like one
    // that failed.
    const CommandAnswer sent = m_unanswered.send(directWords(), [&](UnansweredSend::Act &act) {
        const CommandAnswer text_ = act.part(0, [&] {
            return platform::WaitForAnswer(this, thenDelete ? SendDel : Send, QStringLiteral("Sending…"),
                                           [&] { return SendDriverMessage(drno, text); });
        });
        // The move needs an accepted text, a chosen suburb and a living window, as
        // moveDriverToSuburbZone reads members.
        if (!text_.accepted || !moves || !self)
            return text_;
        // The text has gone; now the driver moves to the chosen suburb's
        // zone, unless that could not be put on file (said once nothing is
        // held, as the text went).
        act.part(1, [&] {
            moveDriverToSuburbZone();
            return GoneUnread();
        });
        notMoved = act.refusal();
        return text_;
    });
    // When the send was stopped, no error is shown here and the window stays open with its reply.
    if (!self || m_unanswered.stopped())
        return;
    if (!sent.accepted) {
        platform::Dialogs::error(SendFailureText(QStringLiteral("the message to the driver"), sent));
        return;
    }
    if (!notMoved.isEmpty())
        platform::Dialogs::error(QStringLiteral("Driver %1 was not moved to the zone of %2.\r")
                                     .arg(GetDriverDisplayNumber(drno).trimmed(), subName)
                                 + notMoved);
    // The error above may have been on screen for a while, so the window is looked for once more
    // before result is written.
    if (!self)
        return;
    // Reached also when the move was refused: the text has gone, and staying open would invite
    // sending it twice.
    result = thenDelete ? DirectDriverSentAndDelete : DirectDriverSent;
    accept();
}

void TFDirectDriver::moveDriverToSuburbZone()
{
    MoveDriverToSuburbZone(currentDriver, subno, QStringLiteral("from direct driver window"));
}

int DirectDriverHandler(int drno, const TDriverQuery *message, QPoint at, bool &clear)
{
    TFDirectDriver form(drno, message);
    PlaceWholeAt(&form, at);
    form.exec();
    // Cancelling counts too: clear is true after any ending in which manualMessage was not set.
    clear = !form.manualMessage;
    return form.result;
}
