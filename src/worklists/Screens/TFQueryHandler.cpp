/*
 * Runs the dialog that answers one query by replying, forwarding or deleting. The constructor
 * looks up the query's job and builds the widgets; FormShow then sets the captions by who raised
 * the query and whether the job has a driver, and LoadQueries fills the thread. Clicking a line of
 * the thread changes m_shownText, which feeds the description of each act and the driver's text,
 * while replyQuery stays the query acted on. The three button methods describe their act, run it
 * through an UnansweredSend and end in finish. Where a driver is also texted, the act has two
 * parts and the text goes second.
 */
#include "worklists/Screens/TFQueryHandler.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "worklists/QueryRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The length given to the Reply memo. The read-only box above it gets four times as much, 4080,
// since it shows text that was not typed here.
constexpr int QueryReplyLength = 1020;
// A job day of 1050307 becomes 20050307.
constexpr int QueryYearFirstOffset = 19000000; // job day + this = yyyymmdd

QTableWidgetItem *QueryHistoryCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable keeps the cell read-only. The table owns the item once
    // setItem has taken it.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}

TFQueryHandler::TFQueryHandler(const query::TQuery &query, QWidget *parent)
    : QueryDialogBase(QStringLiteral("Query Handler"), parent), replyQuery(query)
{
    // Without a job number or a list handler j stays empty. The dialog still opens, but with no
    // addresses, no history and no forwarding to a driver.
    if (replyQuery.jobno > 0 && jlHandler)
        j = jlHandler->CopyJob(replyQuery.jobno, replyQuery.date);

    QGridLayout *grid = nullptr;
    QGroupBox *details = makeJobDetails(grid);
    addJobRows(grid, 2);
    driverNo = addDetail(grid, 1, 0, QStringLiteral("Driver No :"));
    requiredPickup = addDetail(grid, 1, 1, QStringLiteral("Required Pickup :"));
    for (int n = 0; n < 12; ++n) {
        keyLabels[size_t(n)] = new QLabel(details);
        // Labels 0 to 5 fill rows 6 to 11 from column 0, and labels 6 to 11 the same rows from
        // column 2. Label 8, for F9, lands on row 8, column 2.
        grid->addWidget(keyLabels[size_t(n)], 6 + n % 6, (n / 6) * 2, 1, 2);
    }
    // Row 5 keeps a gap above the key labels. Row 12, below them, takes any spare height so that
    // the label rows are not spread apart.
    grid->setRowMinimumHeight(5, 8);
    grid->setRowStretch(12, 1);

    auto *historyBox = new QGroupBox(QStringLiteral("Query History"), this);
    auto *historyLayout = new QVBoxLayout(historyBox);
    History = new QTableWidget(0, 4, historyBox);
    History->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("From"), QStringLiteral("To"),
                                        QStringLiteral("Query")});
    History->setSelectionBehavior(QAbstractItemView::SelectRows);
    History->setSelectionMode(QAbstractItemView::SingleSelection);
    History->setEditTriggers(QAbstractItemView::NoEditTriggers);
    History->verticalHeader()->hide();
    History->verticalHeader()->setDefaultSectionSize(18);
    History->horizontalHeader()->setStretchLastSection(true);
    History->setMinimumSize(420, 130);
    historyLayout->addWidget(History);

    fromLabel = new QLabel(this);
    QueryBox = new QueryMemo(QueryReplyLength * 4, this);
    QueryBox->setReadOnly(true);
    QueryBox->setFixedHeight(54);
    Reply = new QueryMemo(QueryReplyLength, this);
    Reply->setFixedHeight(54);

    btnSend = new QPushButton(QStringLiteral("&Send"), this);
    // Whatever it reads as the query is answered ("Reply to Optr").
    platform::NameFinishingButton(btnSend);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    // The forward buttons are made without captions because FormShow names or hides them according
    // to the query.
    btnForward1 = new QPushButton(this);
    btnForward2 = new QPushButton(this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Otherwise Enter would press whichever button has the focus, Delete included.
    for (QPushButton *b : {btnSend, btnDelete, btnForward1, btnForward2, btnCancel})
        b->setAutoDefault(false);

    auto *fromRow = new QHBoxLayout;
    fromRow->addWidget(new QLabel(QStringLiteral("From:"), this));
    fromRow->addWidget(fromLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSend);
    buttons->addWidget(btnForward1);
    buttons->addWidget(btnForward2);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnCancel);

    auto *right = new QVBoxLayout;
    right->addWidget(historyBox);
    right->addLayout(fromRow);
    right->addWidget(new QLabel(QStringLiteral("Query:"), this));
    right->addWidget(QueryBox);
    right->addWidget(new QLabel(QStringLiteral("Query:"), this));
    right->addWidget(Reply);
    auto *top = new QHBoxLayout;
    top->addWidget(details);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(btnSend, &QPushButton::clicked, this, &TFQueryHandler::SendClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFQueryHandler::DeleteClick);
    connect(btnForward1, &QPushButton::clicked, this, [this] { ForwardClick(true); });
    connect(btnForward2, &QPushButton::clicked, this, [this] { ForwardClick(false); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(History, &QTableWidget::cellClicked, this, [this](int row, int) { HistoryClick(row); });
    // A double click is preceded by a single one, so HistoryClick has already shown the line when
    // its text is put in Reply.
    connect(History, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { HistoryDoubleClick(row); });
    watchKeys();
    FormShow();
}

// Sets the dialog up for one of three cases. A query raised by radio or by a driver can be
// forwarded to bookings, any other to the job's driver if it has one, and failing that both
// forward buttons are hidden. It is called from the constructor, so the history is requested
// before the dialog appears.
void TFQueryHandler::FormShow()
{
    // A sender or addressee ("Drv 104", "despatch") fits its column.
    const int party = History->fontMetrics().horizontalAdvance(QStringLiteral("despatch")) + 10;
    // At least 40 pixels, and wider when the font needs it: a word measuring 52 gives a column of
    // 62.
    const int widths[] = {90, std::max(40, party), std::max(40, party), 220};
    for (int c = 0; c < 4; ++c)
        History->setColumnWidth(c, widths[c]);
    const query::TQuery &q = replyQuery;
    jobNumber->setText(QString::number(q.jobno));
    jobDate->setText(DisplayZELDate(q.date));
    for (QLabel *l : {pickupSuburb, pickupAddress, deliverySuburb, deliveryAddress, driverNo, requiredPickup})
        l->clear();
    // Kept beside the box because shownText() reads this member and not the widget. Whatever
    // changes the box must change both, as HistoryClick does.
    m_shownText = q.data;
    QueryBox->setTextAtEnd(q.data);
    fromLabel->setText(q.fromoptr);

    if (q.raised == Q_RADIO || q.raised == Q_DRIVER) {
        btnForward1->setText(QStringLiteral("Fwd to Bookings"));
        btnForward2->hide();
        // The query's text starts out selected in Reply, so typing replaces it, while pressing a
        // button at once sends it on as it is.
        Reply->setPlainText(q.data);
        Reply->selectAll();
    } else if (j && j->drno > 0) {
        const QString shown = GetDriverDisplayNumber(j->drno);
        btnForward1->setText(QStringLiteral("Fwd to Drv %1").arg(shown));
        btnForward2->setText(QStringLiteral("Fwd %1 and Close").arg(shown));
        // Set only in this branch. ForwardClick reads it to choose between the job's driver and
        // bookings.
        toDriver = true;
        Reply->setPlainText(q.data);
        Reply->selectAll();
    } else {
        btnForward1->hide();
        btnForward2->hide();
        Reply->clear();
    }
    btnSend->setText(q.raised == Q_DRIVER ? QStringLiteral("Reply to Drv")
                     : q.raised == Q_RADIO ? QStringLiteral("Reply to Desp")
                                           : QStringLiteral("Reply to Optr"));

    if (j) {
        showListJob(*j);
        driverNo->setText(GetDriverDisplayNumber(j->drno));
        requiredPickup->setText(ZELPrintDateTime(j->time));
        // When the query came from a driver other than the job's, the label shows the sender in
        // bold dark red. A query from driver 104 on a job held by driver 87 shows 104. A result
        // below 1 leaves the job's driver in place.
        const int n = SenderDriverNumber(q.fromoptr);
        if (n >= 1 && n != j->drno) {
            driverNo->setText(GetDriverDisplayNumber(n));
            driverNo->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
        }
    }
    // PrefQR is indexed by key number from 1 and keyLabels from 0, so the phrase of F1 goes to
    // keyLabels[0]. A key without a phrase gets a blank label.
    for (int n = 1; n <= 12; ++n) {
        const QString &text = PrefQR[size_t(n)];
        keyLabels[size_t(n - 1)]->setText(text.isEmpty() ? QString() : QStringLiteral("F%1: %2").arg(n).arg(text));
    }
    LoadQueries();
    Reply->setFocus();
}

// Keeps table rows and queryList entries in step, since the click methods use the row number as an
// index into queryList. Both are emptied first, so a missing job or a failed request leaves an
// empty table and no old lines.
void TFQueryHandler::LoadQueries()
{
    queryList.clear();
    History->setRowCount(0);
    if (!j)
        return;
    if (std::optional<std::vector<query::TQuery>> lines = RequestQueryHistory(j->book, DateFromJobDay(j->bday),
                                                                              replyQuery.id))
        queryList = std::move(*lines);
    History->setRowCount(int(queryList.size()));
    for (int r = 0; r < int(queryList.size()); ++r) {
        const query::TQuery &line = queryList[size_t(r)];
        History->setItem(r, 0, QueryHistoryCell(ZELPrintDateTime(line.time)));
        History->setItem(r, 1, QueryHistoryCell(line.fromoptr));
        History->setItem(r, 2, QueryHistoryCell(line.tooptr));
        History->setItem(r, 3, QueryHistoryCell(line.data));
    }
}

// Shows a line of the thread in place of the query. A later reply, forward or deletion still acts
// on replyQuery, but the text quoted with it is now this line's.
void TFQueryHandler::HistoryClick(int row)
{
    if (row < 0 || row >= int(queryList.size()))
        return;
    const query::TQuery &line = queryList[size_t(row)];
    fromLabel->setText(line.fromoptr);
    m_shownText = line.data;
    QueryBox->setTextAtEnd(line.data);
}

void TFQueryHandler::HistoryDoubleClick(int row)
{
    if (row >= 0 && row < int(queryList.size()))
        Reply->setTextAtEnd(queryList[size_t(row)].data);
}

// Adds the phrase to what is already typed. n indexes PrefQR directly and so must be a key number,
// 1 to 12 as FormShow lists them. A key without a phrase also returns true.
bool TFQueryHandler::functionKey(int n)
{
    if (!PrefQR[size_t(n)].isEmpty())
        Reply->appendAtEnd(PrefQR[size_t(n)]);
    return true;
}

QString TFQueryHandler::shownText() const { return m_shownText; }

// Combines the typed reply, the text on show, the user's name and the thread. After a click in the
// history the clicked line stands in for the query's own text.
QString TFQueryHandler::CreateQueryTextToDriver() const
{
    return ::CreateQueryTextToDriver(Reply->toPlainText(), shownText(), __global_zelusername, queryList,
                                     PrefMinQuerySend);
}

// Needs the same UnansweredSend that ran the request, because stopped() is asked of that one:
// m_unansweredDeletion for a deletion, m_unanswered for the rest. A stopped act neither reports
// nor closes.
void TFQueryHandler::finish(const CommandAnswer &outcome, const UnansweredSend &unanswered)
{
    if (unanswered.stopped())
        return;
    ReportQueryFailure(outcome);
    if (outcome.accepted)
        accept();
}

// Holds what every act here has in common. SendClick and ForwardClick add the driver or bookings
// to the list they get back.
unanswered::Fields TFQueryHandler::typedFields(const QString &typed) const
{
    return {{QStringLiteral("Job"), QString::number(replyQuery.jobno)},
            {QStringLiteral("Query"), shownText()},
            {QStringLiteral("Reply"), typed}};
}

void TFQueryHandler::SendClick()
{
    if (!HasQueryText(Reply))
        return;
    const QString text = Reply->toPlainText();
    const query::TQuery &q = replyQuery;
    UnansweredSend::Send words{.fields = typedFields(text),
                               .what = QStringLiteral("the reply"),
                               .happened = QStringLiteral("been sent"),
                               .verb = QStringLiteral("Send"),
                               .inFull = QStringLiteral("the reply \"%1\" to the query on job %2").arg(text.simplified()).arg(q.jobno)};
    // A driver's query: the reply is recorded, then texted to the driver,
    // one act on file until both have gone.
    std::optional<DriverReplyAddress> to;
    // The text for the driver. Inside this method the name hides the member flag toDriver, which
    // is not used here.
    QString toDriver;
    if (q.raised == Q_DRIVER) {
        // The job goes in as a pointer, null when it was not found. The result holds both the
        // address the reply is recorded under and the number of the driver to be texted.
        to = ChooseDriverReplyAddress(q, j ? &*j : nullptr, driverNo->text());
        // The label is corrected before anything is sent, so the user sees which driver is meant.
        if (to->otherDriver > 0)
            driverNo->setText(GetDriverDisplayNumber(to->otherDriver));
        // Made before the send, so the text described in the parts below is the very one that
        // textDriver sends. The reference takes the date with its full year, hence the offset.
        toDriver = QueryReference(q.jobno, q.date + QueryYearFirstOffset, q.id, !PrefMinQuerySend) + CreateQueryTextToDriver();
        words.fields.push_back({QStringLiteral("Driver"), GetDriverDisplayNumber(to->messageDriver).trimmed()});
        // The order matters: act.part(0) and act.part(1) below refer to these entries by position.
        words.parts = {{QStringLiteral("the reply on the query"),
                        QStringLiteral("the reply \"%1\" recorded on the query on job %2").arg(text.simplified()).arg(q.jobno)},
                       QueryTextPart(QString::number(to->messageDriver), toDriver, QStringLiteral("the reply"))};
    }
    QString textNotSent; // why the text to the driver did not go: it could not be put on file
    const CommandAnswer outcome = m_unanswered.send(words, [&](UnansweredSend::Act &act) {
        return platform::WaitForAnswer(this, btnSend, QStringLiteral("Sending…"), [&]() -> CommandAnswer {
            // No driver address means the query did not come from a driver. The reply is then a
            // single request without parts.
            if (!to)
                return SendReplyQuery(q, text);
            const CommandAnswer reply = act.part(0, [&] { return SendDriverReply(q, to->tooptr, to->destination, text); });
            // The driver gets the reply only when the server has recorded it.
            if (reply.accepted && !act.stopped())
                textNotSent = textDriver(act, 1, QString::number(to->messageDriver), toDriver);
            // The recorded reply alone decides the outcome. A text that did not go is reported
            // separately and does not keep the dialog open.
            return reply;
        });
    });
    // Shown before finish, which may close the dialog.
    if (!textNotSent.isEmpty())
        platform::Dialogs::error(QStringLiteral("The reply was not texted to the driver.\r") + textNotSent);
    finish(outcome, m_unanswered);
}

// Runs one part of the caller's act; part is its position in words.parts. Only a refusal gives a
// reason, and any other result returns an empty string, which the callers take as nothing to
// report.
QString TFQueryHandler::textDriver(UnansweredSend::Act &act, std::size_t part, const QString &driver, const QString &text)
{
    const CommandAnswer texted = act.part(part, [&] { return SendQueryTextToDriver(driver, text); });
    return texted.refused() ? texted.reason : QString();
}

void TFQueryHandler::DeleteClick()
{
    // Under this preference a query that fails the check is not deleted. The reason is shown and
    // the dialog closes, although no request was sent.
    if (PrefRestrictDeletes) {
        const QueryDeleteCheck check = HandlerDeleteCheck(replyQuery);
        if (check != QueryDeleteCheck::Delete) {
            platform::Dialogs::error(QueryDeleteRefusal(check));
            accept();
            return;
        }
    }
    const UnansweredSend::Send words{.fields = typedFields(Reply->toPlainText()),
                                     .what = QStringLiteral("the query's deletion"),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Delete"),
                                     .inFull = QStringLiteral("the deletion of the query on job %1").arg(replyQuery.jobno)};
    const CommandAnswer outcome = m_unansweredDeletion.send(words, [this] {
        return platform::WaitForAnswer(this, btnDelete, QStringLiteral("Deleting…"),
                                       [this] { return SendHandlerDelete(replyQuery, Reply->toPlainText()); });
    });
    finish(outcome, m_unansweredDeletion);
}

// Both buttons go through here, and an accepted forward closes the dialog for either. keepOpen
// only picks the button that shows the wait and is passed on with a forward to the driver.
void TFQueryHandler::ForwardClick(bool keepOpen)
{
    const query::TQuery &q = replyQuery;
    const QString typed = Reply->toPlainText();
    // A reply box with nothing but blanks forwards the text on show. Otherwise the typed text goes
    // in its place, untrimmed.
    const QString msg = typed.trimmed().isEmpty() ? shownText() : typed;
    UnansweredSend::Send words{.fields = typedFields(typed),
                               .what = QStringLiteral("the query"),
                               .happened = QStringLiteral("been forwarded"),
                               .verb = QStringLiteral("Forward"),
                               .inFull = QStringLiteral("the query \"%1\" on job %2").arg(msg.simplified()).arg(q.jobno)};
    // Forwarded, then the driver told: one act on file until both have gone.
    const bool toTheJobsDriver = toDriver && j;
    // toTell decides the shape of the act: empty means a single request, filled means the forward
    // followed by a text to driver.
    QString driver, toTell;
    if (toTheJobsDriver) {
        driver = QString::number(j->drno);
        toTell = QueryReference(q.jobno, q.date + QueryYearFirstOffset, q.id) + CreateQueryTextToDriver();
        words.fields.push_back({QStringLiteral("Forwarded to driver"), GetDriverDisplayNumber(j->drno).trimmed()});
    } else {
        words.fields.push_back({QStringLiteral("Forwarded to"), QStringLiteral("bookings")});
        // A driver whose own query goes to bookings can be told so, in the wording from the
        // preferences or, when that is empty, the sentence below.
        if (PrefInformDriverOfQueryForward && q.raised == Q_DRIVER) {
            // The numeric dno is used when above 0, otherwise drno as it stands.
            driver = q.dno > 0 ? QString::number(q.dno) : q.drno;
            toTell = PrefforwardQueryMessage.isEmpty()
                         ? QStringLiteral("Your query has been forwarded on, we will get back to you shortly")
                         : QString(PrefforwardQueryMessage);
        }
    }
    // Parts are listed only when there is a text to send as well. Their positions are the 0 and 1
    // used with act.part below.
    if (!toTell.isEmpty())
        words.parts = {{QStringLiteral("the forward"),
                        QStringLiteral("the query \"%1\" on job %2 forwarded").arg(msg.simplified()).arg(q.jobno)},
                       QueryTextPart(driver, toTell, toTheJobsDriver ? QStringLiteral("the query") : QStringLiteral("the notice"))};
    QString textNotSent; // why the text to the driver did not go: it could not be put on file
    const CommandAnswer outcome = m_unanswered.send(words, [&](UnansweredSend::Act& act) {
        return platform::WaitForAnswer(
            this, keepOpen ? btnForward1 : btnForward2, QStringLiteral("Sending…"), [&]() -> CommandAnswer {
                // One lambda for both paths, so the request is the same whether it runs alone or
                // as part 0.
                const auto forward = [&] {
                    return toTheJobsDriver ? SendForwardToDriver(q, keepOpen, j->drno, msg)
                                           : SendForwardToBookings(q, msg);
                };
                if (toTell.isEmpty())
                    return forward();
                const CommandAnswer forwarded = act.part(0, [&]() -> CommandAnswer { return forward(); });
                // The driver is told only once it has gone on.
                if (forwarded.accepted && !act.stopped())
                    textNotSent = textDriver(act, 1, driver, toTell);
                return forwarded;
            });
    });
    if (!textNotSent.isEmpty())
        platform::Dialogs::error(QStringLiteral("The driver was not texted about the forward.\r") + textNotSent);
    finish(outcome, m_unanswered);
}

// The position is used as given, (0, 0) included. The result of exec is dropped, so the caller
// cannot tell from the return value how the query was answered.
bool RunReplyQuery(int x, int y, const query::TQuery &query)
{
    TFQueryHandler dialog(query);
    dialog.placeAt(QPoint(x, y));
    dialog.exec();
    return false;
}
