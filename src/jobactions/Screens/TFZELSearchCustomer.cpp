/*
 * Looks up customers on the server while the user types and gives back the chosen code and name.
 * Key presses in the three fields start SearchTimer; its timeout posts a search for the focused
 * field, and searchDone fills the grid from the answer. One search at most is out at a time:
 * inFlight marks it, searchAgain asks for another after it, and acceptOnAnswer remembers an Enter
 * that must wait for the result. Accepting goes through done(), which checks the selected row.
 * ZELCustomerSearch sets edit and k before FormShow, since FormShow reads both.
 */
#include "jobactions/Screens/TFZELSearchCustomer.h"

#include "board/FormEscape.h"
#include "jobactions/PickerRequests.h"
#include "jobactions/PickerRules.h"
#include "link/TFZELP.h"
#include "link/TextTools.h"
#include "link/XMLValues.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void forceUpper(QLineEdit *e)
{
    // setText does not emit textEdited, so this handler does not call itself. It does move the
    // cursor to the end, hence the saved position: typing in the middle of a word stays in the
    // middle.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        if (t != t.toUpper()) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        }
    });
}

}

TFZELSearchCustomer::TFZELSearchCustomer(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Customer Search"));
    platform::NameNoFinishingButton(this);
    formescape::EscapeAlwaysCloses(this);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    CustomerCode = new QLineEdit(this);
    CustomerName = new QLineEdit(this);
    CustomerPhone = new QLineEdit(this);
    CustomerCode->setObjectName(QStringLiteral("CustomerCode"));
    CustomerName->setObjectName(QStringLiteral("CustomerName"));
    CustomerPhone->setObjectName(QStringLiteral("CustomerPhone"));
    forceUpper(CustomerCode);
    forceUpper(CustomerName);
    const QList<std::pair<QString, QLineEdit *>> fields = {{QStringLiteral("Customer &Code"), CustomerCode},
                                                           {QStringLiteral("Customer &Name"), CustomerName},
                                                           {QStringLiteral("&Phone"), CustomerPhone}};
    const QStringList keys = {QStringLiteral("(F5)"), QStringLiteral("(F6)"), QStringLiteral("(F7)")};
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = new QLabel(fields[i].first, this);
        label->setBuddy(fields[i].second);
        grid->addWidget(label, i, 0);
        grid->addWidget(fields[i].second, i, 1);
        grid->addWidget(new QLabel(keys[i], this), i, 2);
        fields[i].second->installEventFilter(this);
    }
    layout->addLayout(grid);
    SearchList = new QTableWidget(1, 4, this);
    SearchList->setHorizontalHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Suburb"), QStringLiteral("Phone")});
    SearchList->verticalHeader()->hide();
    SearchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    SearchList->setSelectionMode(QAbstractItemView::SingleSelection);
    SearchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SearchList->setColumnWidth(0, 64);
    SearchList->setColumnWidth(3, 96);
    SearchList->installEventFilter(this);
    layout->addWidget(SearchList);
    StatusBar = new QStatusBar(this);
    layout->addWidget(StatusBar);
    connect(SearchList, &QTableWidget::cellClicked, this, [this] { copySelectedRow(); });
    connect(SearchList, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    SearchTimer = new QTimer(this);
    SearchTimer->setSingleShot(true);
    SearchTimer->setInterval(200);
    connect(SearchTimer, &QTimer::timeout, this, [this] { SearchTimerTimer(); });

    zelp = std::make_unique<TFZELP>();
    // The connection is set up once from FZELP, when the dialog is made; without FZELP it keeps
    // its own defaults.
    if (FZELP) {
        zelp->setServer(FZELP->serverAddress(), FZELP->serverPort());
        zelp->authid = FZELP->authid;
        zelp->timeoutUnitMs = FZELP->timeoutUnitMs;
    }
}

// The unique_ptr to TFZELP needs the complete type here, which the header only declares.
TFZELSearchCustomer::~TFZELSearchCustomer() = default;

void TFZELSearchCustomer::FormShow()
{
    SearchList->setRowCount(1);
    SearchList->clearContents();
    SearchList->setColumnWidth(1, 150);
    SearchList->setColumnWidth(2, 100);
    fitColumns();
    CustomerCode->clear();
    CustomerName->clear();
    CustomerPhone->clear();
    // The name field is the fallback: a search field other than code or phone lands there.
    const QString field = CustomerSearchField(k);
    QLineEdit *f = field == QLatin1String("code") ? CustomerCode
                   : field == QLatin1String("phone") ? CustomerPhone
                                                      : CustomerName;
    // Text set by code does not pass through forceUpper, so code and name are raised here; a phone
    // is taken as it stands.
    if (edit)
        f->setText(f == CustomerPhone ? edit->text() : edit->text().toUpper());
    focusField(f);
    SearchTimer->start();
}

void TFZELSearchCustomer::focusField(QLineEdit *field)
{
    field->setFocus();
    field->selectAll();
}

QLineEdit *TFZELSearchCustomer::fieldWithFocus() const
{
    for (QLineEdit *f : {CustomerCode, CustomerName, CustomerPhone})
        if (f->hasFocus())
            return f;
    return nullptr;
}

void TFZELSearchCustomer::SearchTimerTimer()
{
    // acceptWhatIsTyped also calls this directly, with the timer still running; stopping it
    // prevents a second search for the same text.
    SearchTimer->stop();
    QLineEdit *f = fieldWithFocus();
    if (!f)
        return;
    // The running search is not cancelled. searchDone starts the next one, which reads the field
    // afresh, so several keys typed meanwhile cost one search.
    if (inFlight) {
        searchAgain = true;
        return;
    }
    const QString field = f == CustomerCode ? QStringLiteral("code")
                          : f == CustomerName ? QStringLiteral("name")
                                              : QStringLiteral("phone");
    // The answer can arrive after the dialog is gone; the QPointer is null by then and the answer
    // is dropped.
    QPointer<TFZELSearchCustomer> self(this);
    inFlight = PostCustomerSearch(*zelp, field, f->text(), [self](const CommandAnswerWith<CustomerMatches> &answer) {
        if (self)
            self->searchDone(answer);
    });
}

void TFZELSearchCustomer::searchDone(const CommandAnswerWith<CustomerMatches> &answer)
{
    inFlight = false;
    if (answer.refused())
        platform::Dialogs::error(answer.reason);
    else if (answer)
        loadCustomers(answer.value);
    // A newer text is waiting, so the rows just loaded must not be accepted. With Enter pending
    // the next search goes out at once; otherwise the timer gives the typing its usual pause.
    if (searchAgain) {
        searchAgain = false;
        if (acceptOnAnswer)
            SearchTimerTimer();
        else
            SearchTimer->start();
        return;
    }
    // The waiting Enter is used up by this answer. With no match or no good answer the dialog
    // stays open for another try.
    if (acceptOnAnswer) {
        acceptOnAnswer = false;
        if (answer && answer.value.items > 0)
            accept();
    }
}

void TFZELSearchCustomer::acceptWhatIsTyped()
{
    // Enter straight after typing takes the customer the typed text finds,
    // never the one an earlier search left chosen.
    if (SearchTimer->isActive()) {
        acceptOnAnswer = true;
        SearchTimerTimer();
        // Set either by the search just posted or by an older one still out; in both cases
        // searchDone finishes the accept.
        if (inFlight)
            return;
        acceptOnAnswer = false;
    } else if (inFlight) {
        acceptOnAnswer = true;
        return;
    }
    accept();
}

void TFZELSearchCustomer::loadCustomers(const CustomerMatches &matches)
{
    SearchList->clearContents();
    if (matches.items <= 0) {
        // One blank row is left; done() finds no code in it and refuses it as a choice.
        SearchList->setRowCount(1);
        // No earlier customer may look found: the fields not typed in are
        // emptied and the status says so.
        QLineEdit *typed = fieldWithFocus();
        for (QLineEdit *f : {CustomerCode, CustomerName, CustomerPhone})
            if (f != typed)
                f->clear();
        StatusBar->showMessage(typed ? QStringLiteral("No customer matches \"%1\".").arg(typed->text().trimmed())
                                     : QStringLiteral("No customer matches."));
        return;
    }
    StatusBar->clearMessage();
    SearchList->setRowCount(matches.items);
    for (int row = 0; row < int(matches.rows.size()); ++row)
        for (int col = 0; col < 4; ++col)
            SearchList->setItem(row, col, new QTableWidgetItem(matches.rows[std::size_t(row)].value(col)));
    fitColumns();
    SearchList->setCurrentCell(0, 0);
    copySelectedRow();
}

void TFZELSearchCustomer::fitColumns()
{
    // A column widens to its heading and the customers' texts, never
    // narrower than laid out or than the despatcher made it; the grid is as
    // wide as its columns, so the dialog shows all four.
    int width = 2 * SearchList->frameWidth() + SearchList->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < SearchList->columnCount(); ++c) {
        const int was = SearchList->columnWidth(c);
        SearchList->resizeColumnToContents(c);
        // resizeColumnToContents may shrink a column, so the old width is the floor: one at 150
        // whose texts need 90 stays at 150.
        SearchList->setColumnWidth(c, std::max(was, SearchList->columnWidth(c)));
        width += SearchList->columnWidth(c);
    }
    SearchList->setMinimumWidth(width);
}

// Filling the fields here starts no search, because typing is noticed by its key presses in
// eventFilter, not by a change of text.
void TFZELSearchCustomer::copySelectedRow()
{
    const int row = SearchList->currentRow();
    if (row < 0)
        return;
    const auto cell = [this, row](int col) {
        const QTableWidgetItem *i = SearchList->item(row, col);
        return i ? i->text() : QString();
    };
    // The field being typed in is never overwritten.
    if (!CustomerCode->hasFocus())
        CustomerCode->setText(cell(0));
    if (!CustomerName->hasFocus())
        CustomerName->setText(cell(1));
    if (!CustomerPhone->hasFocus())
        CustomerPhone->setText(cell(3));
}

// Watches the three fields and the grid. Return, Enter and Escape are swallowed on the press, so
// that the dialog's own handling of these keys does not run as well.
bool TFZELSearchCustomer::eventFilter(QObject *watched, QEvent *event)
{
    const bool isField = watched == CustomerCode || watched == CustomerName || watched == CustomerPhone;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_F5:
            focusField(CustomerCode);
            return true;
        case Qt::Key_F6:
            focusField(CustomerName);
            return true;
        case Qt::Key_F7:
            focusField(CustomerPhone);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true; // acted on when released
        default:
            break;
        }
        // Further keys do not restart the timer: a search leaves about 200 ms after the first key
        // of a burst, so steady typing still brings results. The key reaches the field only after
        // this filter, so the new text cannot be read here yet.
        if (isField && key->key() != Qt::Key_Down && !SearchTimer->isActive())
            SearchTimer->start();
    } else if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            acceptWhatIsTyped();
            return true;
        }
        if (isField && key->key() == Qt::Key_Down) {
            SearchList->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Both accept and reject end here. An accept without a code in the current row returns before
// QDialog::done, so the dialog stays open and the caller's edit is unchanged.
void TFZELSearchCustomer::done(int r)
{
    if (r == QDialog::Accepted) {
        const int row = SearchList->currentRow();
        const QTableWidgetItem *code = row >= 0 ? SearchList->item(row, 0) : nullptr;
        if (!code || code->text().trimmed().isEmpty()) {
            platform::Dialogs::error(QStringLiteral("No Customer selected"));
            return;
        }
        const QTableWidgetItem *name = SearchList->item(row, 1);
        Clno = code->text();
        CName = ZELGetPrettyString(name ? name->text().trimmed() : QString());
        if (edit)
            edit->setText(Clno);
    }
    // Stopped so that no search is posted once the dialog has closed.
    SearchTimer->stop();
    QDialog::done(r);
}

bool ZELCustomerSearch(QLineEdit *edit, QString &clno, QString &cname, int key)
{
    // A key without a search field leaves clno and cname untouched, as does cancelling the dialog.
    if (CustomerSearchField(key).isEmpty())
        return false;
    TFZELSearchCustomer form;
    form.edit = edit;
    form.k = key;
    form.Clno = clno;
    form.CName = cname;
    // The timer started here fires inside exec(), once its event loop runs.
    form.FormShow();
    if (form.exec() != QDialog::Accepted)
        return false;
    clno = form.Clno;
    cname = form.CName;
    return true;
}
