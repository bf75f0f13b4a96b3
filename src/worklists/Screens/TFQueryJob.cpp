/*
 * Runs the dialog that raises a new query on a job and sends it to bookings, only logs it, or
 * forwards it to the job's driver with a text. The constructor prepares the function key phrases
 * in keys, builds the widgets and calls FormShow. A key press goes through keys, which supplies
 * the phrase for Memo and the labels to show next. The three send methods each require text in
 * Memo, describe the act with queryWords, run it through the one m_unanswered and end in finish,
 * which closes the dialog on an accepted answer.
 */
#include "worklists/Screens/TFQueryJob.h"

#include "jobs/TDriverListHandler.h"
#include "link/LayoutOptions.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int QueryJobMemoLength = 1020;

}

TFQueryJob::TFQueryJob(const TZELJob &job, QWidget *parent)
    : QueryDialogBase(QStringLiteral("Query Job"), parent), j(job), keys(QueryCategories(__global_override_queries))
{
    QGridLayout *grid = nullptr;
    QGroupBox *details = makeJobDetails(grid);
    addJobRows(grid, 1);

    auto *query = new QGroupBox(QStringLiteral("Query Details"), this);
    auto *keyGrid = new QGridLayout(query);
    for (int n = 0; n < 12; ++n) {
        labels[size_t(n)] = new QLabel(query);
        labels[size_t(n)]->setMinimumWidth(230);
        // Fills downwards, six to a column: label 2 is at row 2, column 0, and label 8 at row 2,
        // column 1.
        keyGrid->addWidget(labels[size_t(n)], n % 6, n / 6);
    }

    Memo = new QueryMemo(QueryJobMemoLength, this);
    Memo->setFixedHeight(70);

    btnSend = new QPushButton(QStringLiteral("&Send"), this);
    platform::NameFinishingButton(btnSend);
    btnJustLog = new QPushButton(QStringLiteral("&Just Log"), this);
    // The two forward buttons get their captions in FormShow, and only when the job has a driver.
    btnForward = new QPushButton(this);
    btnForwardClose = new QPushButton(this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    for (QPushButton *b : {btnSend, btnJustLog, btnForward, btnForwardClose, btnCancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSend);
    buttons->addWidget(btnJustLog);
    buttons->addWidget(btnForward);
    buttons->addWidget(btnForwardClose);
    buttons->addStretch();
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(details);
    layout->addWidget(query);
    layout->addWidget(new QLabel(QStringLiteral("Query :"), this));
    layout->addWidget(Memo);
    layout->addLayout(buttons);

    connect(btnSend, &QPushButton::clicked, this, &TFQueryJob::SendClick);
    connect(btnJustLog, &QPushButton::clicked, this, &TFQueryJob::JustLogClick);
    connect(btnForward, &QPushButton::clicked, this, [this] { ForwardClick(true); });
    connect(btnForwardClose, &QPushButton::clicked, this, [this] { ForwardClick(false); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    watchKeys();
    FormShow();
}

void TFQueryJob::FormShow()
{
    ShowFunctionKeys();
    jobNumber->setText(QString::number(j.book));
    jobDate->setText(ZELPrintDate(j.bday));
    // The first stop is shown as the pickup and the second as the delivery; further stops are not
    // shown. RunQueryJob already turns away jobs with fewer than two, and this check keeps the
    // indexes valid for a dialog made directly.
    if (j.Stops.size() >= 2) {
        pickupSuburb->setText(j.Stops[0].SSuburb);
        pickupAddress->setText(j.Stops[0].SAddress);
        deliverySuburb->setText(j.Stops[1].SSuburb);
        deliveryAddress->setText(j.Stops[1].SAddress);
    }
    Memo->clear();
    // With no driver on the job both forward buttons are hidden, so they cannot start
    // ForwardClick, which relies on j.driver.
    const bool driver = j.driver > 0;
    btnForward->setVisible(driver);
    btnForwardClose->setVisible(driver);
    if (driver) {
        const QString shown = GetDriverDisplayNumber(j.driver);
        btnForward->setText(QStringLiteral("Forward Drv %1").arg(shown));
        btnForwardClose->setText(QStringLiteral("Fwd %1 and Close").arg(shown));
    }
    Memo->setFocus();
}

void TFQueryJob::ShowFunctionKeys()
{
    const QStringList &shown = keys.labels();
    for (int n = 0; n < 12; ++n)
        labels[size_t(n)]->setText(shown.value(n));
}

bool TFQueryJob::functionKey(int n)
{
    // A press that yields no phrase leaves the memo and labels alone. After a phrase the labels
    // are drawn again to match what keys now holds.
    if (const std::optional<QString> phrase = keys.press(n)) {
        Memo->appendAtEnd(*phrase);
        ShowFunctionKeys();
    }
    return true;
}

// The common description for all three ways of sending. JustLogClick uses it as it comes, while
// SendClick and ForwardClick add fields and parts to their own copy.
UnansweredSend::Send TFQueryJob::queryWords(const QString &text) const
{
    // Sent to bookings, only logged or forwarded, it is the query on the job.
    return {.fields = {{QStringLiteral("Job"), QString::number(j.book)}, {QStringLiteral("Query"), text}},
            .what = QStringLiteral("the query"),
            .happened = QStringLiteral("been sent"),
            .verb = QStringLiteral("Send"),
            .hint = QStringLiteral("Look for it in the Queries panel before sending it again."),
            .inFull = QStringLiteral("the query \"%1\" on job %2").arg(text.simplified()).arg(j.book)};
}

// ForwardClick passes its numbered answer here too, where only the general outcome counts. A
// stopped act leaves the dialog open without a report.
void TFQueryJob::finish(const CommandAnswer &outcome)
{
    if (m_unanswered.stopped())
        return;
    ReportQueryFailure(outcome);
    if (outcome.accepted)
        accept();
}

void TFQueryJob::SendClick()
{
    if (!HasQueryText(Memo))
        return;
    // Worked out once, so the mask and the query go under the same day.
    const QDate day = QueryJobSendDay(j);
    const QString text = Memo->toPlainText();
    // With the customer's mask first: one act on file until both have gone.
    const bool masked = keys.f7option();
    UnansweredSend::Send words = queryWords(text);
    if (masked) {
        words.fields.push_back({QStringLiteral("Customer masked"), QStringLiteral("Yes")});
        // Listed in the order they are sent: the mask is part 0 and the query part 1 in the calls
        // below. Without a mask there are no parts.
        words.parts = {{QStringLiteral("the customer's mask"), QStringLiteral("the customer's mask on job %1").arg(j.book)},
                       NewQueryPart(j.book, day, text)};
    }
    const CommandAnswer outcome = m_unanswered.send(words, [&](UnansweredSend::Act &act) {
        return platform::WaitForAnswer(this, btnSend, QStringLiteral("Sending…"), [&]() -> CommandAnswer {
            if (!masked)
                return SendNewQueryToBookings(j.book, day, text);
            // Its reply is not read: gone is all that is known.
            const CommandAnswer mask = act.part(0, [&] {
                SendQueryCustomerMask(j.book, day);
                return GoneUnread();
            });
            // Not gone, the query does not go after it.
            if (act.stopped() || !mask.accepted)
                return mask;
            // Once the mask has gone, the query's own answer becomes the outcome, so the dialog
            // closes only when the query was accepted.
            return act.part(1, [&] { return SendNewQueryToBookings(j.book, day, text); });
        });
    });
    finish(outcome);
}

void TFQueryJob::JustLogClick()
{
    if (!HasQueryText(Memo))
        return;
    const QString text = Memo->toPlainText();
    // A single request, so no parts are needed. It shares m_unanswered with the other two ways of
    // sending, because each would put the same query on the job.
    const CommandAnswer outcome = m_unanswered.send(queryWords(text), [&] {
        return platform::WaitForAnswer(this, btnJustLog, QStringLiteral("Logging…"),
                                       [&] { return SendLogQuery(j.book, QueryJobLogDay(j), text); });
    });
    finish(outcome);
}

void TFQueryJob::ForwardClick(bool keepOpen)
{
    if (!HasQueryText(Memo))
        return;
    const QString text = Memo->toPlainText();
    UnansweredSend::Send words = queryWords(text);
    words.fields.push_back({QStringLiteral("Forwarded to driver"), GetDriverDisplayNumber(j.driver).trimmed()});
    // The query, then its text to the driver: one act on file until both
    // have gone. The text names the query, so it can be made only once the
    // server has numbered it: on file with all else it needs, it takes the
    // number from the query's answer.
    const QString driver = QString::number(j.driver);
    // The same number goes into the part on file and into the text sent below, so both name the
    // query alike.
    const int day = XMLGetStringZELDate(j.bday).toInt();
    words.parts = {{QStringLiteral("the query"), words.inFull}, NumberedQueryTextPart(driver, j.book, day, text, 0)};
    ForwardOnFile(words, j.book, QueryJobLogDay(j), text);
    QString textNotSent; // why the text to the driver did not go: it could not be put on file
    // The int in the answer is the number the server gave the new query.
    const CommandAnswerWith<int> outcome = m_unanswered.send(words, [&](UnansweredSend::Act &act) {
        return platform::WaitForAnswer(this, keepOpen ? btnForward : btnForwardClose, QStringLiteral("Sending…"), [&] {
            // The last argument turns the answer into what the part keeps: the query's number when
            // accepted, otherwise an empty object, so no number is passed on for a query the
            // server did not take.
            const CommandAnswerWith<int> query = act.part(
                0, [&] { return SendNewQueryToDriver(j.book, QueryJobLogDay(j), keepOpen, j.driver, text); },
                [](const CommandAnswerWith<int> &q) { return q.accepted ? QueryNumberAnswer(q.value) : QJsonObject(); });
            // The driver hears of the query only once the server holds it, so
            // the reference always names a query that exists.
            if (query.accepted && !act.stopped()) {
                // Built from the same job, day and text as the second part above, now with the
                // number. A change to one must be made to the other.
                const QString told = NumberedQueryText(j.book, day, query.value, text);
                const CommandAnswer texted = act.part(1, [&] { return SendQueryTextToDriver(driver, told); });
                if (texted.refused())
                    textNotSent = texted.reason;
            }
            // The query alone decides the outcome. If only the text fails, its reason is shown and
            // the dialog still closes, as staying open would invite sending the query twice.
            return query;
        });
    });
    if (!textNotSent.isEmpty())
        platform::Dialogs::error(QStringLiteral("The query was not texted to the driver.\r") + textNotSent);
    finish(outcome);
}

bool RunQueryJob(int x, int y, const TZELJob *job)
{
    // A null job or one without both a pickup and a delivery opens no dialog. The result is false
    // then as well as after a dialog, so it says nothing about whether a query was sent.
    if (!job || job->Stops.size() < 2)
        return false;
    TFQueryJob dialog(*job);
    dialog.placeAt(QPoint(x, y));
    dialog.exec();
    return false;
}
