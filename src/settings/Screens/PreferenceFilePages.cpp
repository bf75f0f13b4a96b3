/*
 * Runs two Preferences pages whose data is kept in files of their own: the reminder rules on page
 * 12 and the service codes that raise automatic queries on page 15. The load methods read a file
 * into working lists, the buttons change those lists and the widgets showing them, and the save
 * methods write the lists back. A row number in a widget is also the index in its working list, so
 * a change has to reach both. If a file could not be read, its loaded flag stays false and saving
 * leaves that file alone.
 */
#include "settings/Screens/PreferenceFilePages.h"

#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/SettingsFiles.h"
#include "settings/PreferenceListRules.h"
#include "settings/Screens/PreferenceListPages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>
#include <tuple>

namespace {

QPushButton *FileButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // In a dialog, Enter in one of the text boxes could otherwise press Delete or Save.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *ShortField(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaximumWidth(80);
    return e;
}

// A number field as the rule holds it: the number, or empty for 0.
void ShowRuleNumber(QLineEdit *e, int value)
{
    // A negative value is shown blank as well, so a box never displays one: 15 gives "15", while 0
    // and -1 give nothing.
    e->setText(value > 0 ? QString::number(value) : QString());
}

}

PreferenceFilePages::PreferenceFilePages(QObject *parent)
    : QObject(parent)
{
}

// Gives null for a page that is not built here, so the caller has to check.
QWidget *PreferenceFilePages::BuildPage(int page, QWidget *parent)
{
    if (page == 12)
        return BuildRemindersPage(parent);
    if (page == 15)
        return BuildQueryPage(parent);
    return nullptr;
}

// Creates the widgets of one side and stores them in s. The connections hold s by reference, so it
// must live as long as the page; BuildQueryPage passes pickup and drop, and the same three
// handlers serve both.
QWidget *PreferenceFilePages::BuildQuerySide(QuerySide &s, const QString &heading, const QString &messageCaption,
                                             QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    auto *title = new QLabel(heading, w);
    title->setWordWrap(true);
    v->addWidget(title);
    s.list = new QListWidget(w);
    v->addWidget(s.list, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Service Code :"), w));
    s.code = ShortField(w);
    TypeInCapitals(s.code);
    row->addWidget(s.code);
    s.remove = FileButton(QStringLiteral("&Delete"), w);
    s.save = FileButton(QStringLiteral("&Save"), w);
    row->addWidget(s.remove);
    row->addWidget(s.save);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(new QLabel(messageCaption, w));
    s.message = new QLineEdit(w);
    v->addWidget(s.message);
    connect(s.list, &QListWidget::itemClicked, this, [this, &s] { QueryClicked(s); });
    connect(s.save, &QPushButton::clicked, this, [this, &s] { QuerySave(s); });
    connect(s.remove, &QPushButton::clicked, this, [this, &s] { QueryDelete(s); });
    return w;
}

QWidget *PreferenceFilePages::BuildQueryPage(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->addWidget(BuildQuerySide(pickup,
                                QStringLiteral("PICKUP SERVICES: When a job with the service code below is picked up an "
                                               "automatic query will be generated"),
                                QStringLiteral("Pickup Query Message"), w));
    h->addWidget(BuildQuerySide(drop,
                                QStringLiteral("DELIVERY SERVICES: When a job with the service code below is delivered "
                                               "an automatic query will be generated"),
                                QStringLiteral("Delivery Query Message"), w));
    return w;
}

QWidget *PreferenceFilePages::BuildRemindersPage(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    rulesGrid = new QTableWidget(0, 4, w);
    rulesGrid->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Table"), QStringLiteral("Warn 1"),
                                          QStringLiteral("Warn 2")});
    rulesGrid->verticalHeader()->hide();
    rulesGrid->verticalHeader()->setDefaultSectionSize(18);
    for (int c = 0; c < 4; ++c)
        rulesGrid->setColumnWidth(c, 64);
    rulesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rulesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is for display and choosing. Rules are changed through the boxes beside it, so that
    // they pass the checks in ReminderSave.
    rulesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rulesGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #A6CAF0; color: white; padding-left: 4px; }"));
    // Four columns of 64 and 24 more make a fixed width of 280, which leaves the remaining room to
    // the form.
    rulesGrid->setFixedWidth(64 * 4 + 24);
    h->addWidget(rulesGrid);

    auto *form = new QGridLayout;
    int row = 0;
    serviceCode = ShortField(w);
    rateTable = ShortField(w);
    TypeInCapitals(serviceCode);
    TypeInCapitals(rateTable);
    form->addWidget(new QLabel(QStringLiteral("Service Code :"), w), row, 0);
    form->addWidget(serviceCode, row++, 1);
    form->addWidget(new QLabel(QStringLiteral("Rate Table :"), w), row, 0);
    form->addWidget(rateTable, row++, 1);
    auto *heading = new QLabel(QStringLiteral("Reminder Percentage"), w);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    form->addWidget(heading, row++, 0, 1, 2);
    firstPerc = ShortField(w);
    firstMin = ShortField(w);
    secondPerc = ShortField(w);
    secondMin = ShortField(w);
    const std::pair<const char *, QLineEdit *> fields[] = {
        {"First Perc :", firstPerc}, {"First Min :", firstMin}, {"Second Perc :", secondPerc}, {"Second Min :", secondMin}};
    for (const auto &[caption, edit] : fields) {
        form->addWidget(new QLabel(QString::fromLatin1(caption), w), row, 0);
        form->addWidget(edit, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    auto *remove = FileButton(QStringLiteral("&Delete"), w);
    auto *save = FileButton(QStringLiteral("&Save"), w);
    buttons->addWidget(remove);
    buttons->addWidget(save);
    buttons->addStretch();
    form->addLayout(buttons, row++, 0, 1, 2);
    // The counter now stands one past the buttons, and the stretch in that empty row holds the
    // form at the top.
    form->setRowStretch(row, 1);
    form->setColumnStretch(2, 1);
    h->addLayout(form, 1);

    // Each warning is a percentage or minutes, never both.
    auto either = [this](QLineEdit *left, QLineEdit *other) {
        // The other box is cleared only if this one holds something, so passing through an empty
        // box does no harm to its partner. With 50 in First Perc, typing 20 in First Min and
        // leaving it removes the 50.
        connect(left, &QLineEdit::editingFinished, this, [left, other] {
            if (!left->text().isEmpty())
                other->clear();
        });
    };
    // Both directions are connected for both warnings, so whichever box was filled last is the one
    // that counts.
    either(firstMin, firstPerc);
    either(firstPerc, firstMin);
    either(secondMin, secondPerc);
    either(secondPerc, secondMin);
    // The selection signal also covers moving by keyboard. The click signal is needed for a row
    // that is already selected: after Save has emptied the boxes, clicking that row again brings
    // its rule back.
    connect(rulesGrid, &QTableWidget::itemSelectionChanged, this, &PreferenceFilePages::RuleClicked);
    connect(rulesGrid, &QTableWidget::cellClicked, this, &PreferenceFilePages::RuleClicked);
    connect(save, &QPushButton::clicked, this, &PreferenceFilePages::ReminderSave);
    connect(remove, &QPushButton::clicked, this, &PreferenceFilePages::ReminderDelete);
    return w;
}

void PreferenceFilePages::PreparePage(int page)
{
    // The page may be chosen before its grid exists, and then there is nothing to fill.
    if (page != 12 || !rulesGrid)
        return;
    ClearReminderFields();
    FillRulesGrid();
}

// Reads the file into the two sides and shows them. The messages are held nowhere but in their
// boxes, so page 15 has to be built before this runs; without the widgets only the codes are kept.
bool PreferenceFilePages::LoadAutoQuery()
{
    TAutoQuery query;
    autoQueryLoaded = LoadAutoQueryFile(query);
    // The sides are left as they were, and the false flag keeps SaveAutoQuery from writing.
    if (!autoQueryLoaded)
        return false;
    pickup.codes += query.pickupServices;
    drop.codes += query.dropServices;
    for (QuerySide *s : {&pickup, &drop}) {
        if (s->list) {
            s->list->clear();
            s->list->addItems(s->codes);
        }
    }
    if (pickup.message)
        pickup.message->setText(query.pickupMsg);
    if (drop.message)
        drop.message->setText(query.dropMsg);
    return true;
}

bool PreferenceFilePages::SaveAutoQuery()
{
    // What could not be read is not written over.
    if (!autoQueryLoaded)
        return true;
    // The record is put together afresh: messages from their boxes without outer spaces, codes
    // from the working lists, which the buttons have kept up to date.
    TAutoQuery query;
    query.pickupMsg = pickup.message ? pickup.message->text().trimmed() : QString();
    query.dropMsg = drop.message ? drop.message->text().trimmed() : QString();
    query.pickupServices = pickup.codes;
    query.dropServices = drop.codes;
    SaveAutoQueryFile(query);
    return true;
}

void PreferenceFilePages::QueryClicked(QuerySide &s)
{
    const int row = s.list->currentRow();
    // The code is taken from the working list by row number, which works because QuerySave and
    // QueryDelete change list and widget together.
    s.code->setText(row >= 0 && row < s.codes.size() ? s.codes[row] : QString());
}

void PreferenceFilePages::QuerySave(QuerySide &s)
{
    // A line is added only when the code was accepted, and last() relies on the new code having
    // been put at the end. The box is emptied in either case.
    if (listrules::AddQueryService(s.codes, s.code->text()))
        s.list->addItem(s.codes.last());
    s.code->clear();
}

void PreferenceFilePages::QueryDelete(QuerySide &s)
{
    // Deletes the line chosen in the list; the text in the code box plays no part.
    const int row = s.list->currentRow();
    if (row < 0 || row >= s.codes.size())
        return;
    s.codes.removeAt(row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete s.list->takeItem(row);
    s.code->clear();
}

bool PreferenceFilePages::LoadReminders()
{
    dRemind.clear();
    remindersLoaded = LoadReminderFile(dRemind);
    // A failed read may have filled part of the list, so it is emptied again rather than showing
    // half the rules.
    if (!remindersLoaded)
        dRemind.clear();
    // ReminderSave and ReminderDelete trim the typed code, so the loaded ones are trimmed too and
    // can match it.
    for (TReminderService &r : dRemind)
        r.code = r.code.trimmed();
    return remindersLoaded;
}

void PreferenceFilePages::SaveReminders()
{
    // The file is written only after a Save or Delete on the page, and only if it was read
    // properly, so an unreadable file is not replaced by an empty list.
    if (remindersChanged && remindersLoaded)
        SaveReminderFile(dRemind);
}

void PreferenceFilePages::ClearReminderFields()
{
    for (QLineEdit *e : {serviceCode, rateTable, firstPerc, firstMin, secondPerc, secondMin})
        e->clear();
}

void PreferenceFilePages::FillRulesGrid()
{
    // Changing the rows can change the selection, which would run RuleClicked halfway through
    // filling and overwrite the boxes.
    const QSignalBlocker quiet(rulesGrid);
    rulesGrid->clearContents();
    // With no rule the grid still shows one empty row under its heading.
    rulesGrid->setRowCount(std::max(1, int(dRemind.size())));
    for (int r = 0; r < dRemind.size(); ++r)
        for (int c = 0; c < 4; ++c)
            rulesGrid->setItem(r, c, new QTableWidgetItem(listrules::ReminderCell(dRemind[r], c)));
}

void PreferenceFilePages::RuleClicked()
{
    const int row = rulesGrid->currentRow();
    // The empty row shown when there are no rules has no entry behind it: row 0 is not below a
    // size of 0, so the boxes are cleared. The same goes for no current row, which is -1.
    if (row < 0 || row >= dRemind.size()) {
        ClearReminderFields();
        return;
    }
    const TReminderService &r = dRemind[row];
    serviceCode->setText(r.code);
    ShowRuleNumber(rateTable, r.table);
    ShowRuleNumber(firstPerc, r.perc1);
    ShowRuleNumber(secondPerc, r.perc2);
    ShowRuleNumber(firstMin, r.min1);
    ShowRuleNumber(secondMin, r.min2);
}

void PreferenceFilePages::ReminderSave()
{
    // The typed values are gathered in a separate rule, so the working list stays whole if one of
    // them is refused.
    TReminderService r;
    r.code = serviceCode->text().trimmed();
    const auto whole = [](const char *name) {
        // The upper limit is the largest 32-bit number, so the conversion to int further down
        // cannot overflow.
        return WholeNumberRule(QString::fromLatin1(name), std::numeric_limits<qint32>::max());
    };
    // The warnings' minutes are minutes of a day, as every minutes box of the settings.
    const std::tuple<QLineEdit *, int *, FigureRule> numbers[] = {
        {rateTable, &r.table, whole("Rate Table")},
        {firstPerc, &r.perc1, whole("First Perc")},
        {secondPerc, &r.perc2, whole("Second Perc")},
        {firstMin, &r.min1, DayMinutesRule(QStringLiteral("First Min"))},
        {secondMin, &r.min2, DayMinutesRule(QStringLiteral("Second Min"))}};
    // Every number is read before the rule changes: one that does not read is said at its box.
    for (const auto &[edit, value, rule] : numbers) {
        // The table pairs each box with a pointer into r, so this loop fills the rule. At the
        // first box that is refused it returns with the list, the grid and the changed flag as
        // they were, and what was typed stays for correction.
        qint64 typed = 0;
        if (!TakeFieldWhole(edit, rule, typed))
            return;
        *value = int(typed);
    }
    remindersChanged = true;
    for (const auto &[edit, value, rule] : numbers)
        ShowRuleNumber(edit, *value);
    // The grid is filled again from the whole list afterwards, so it is right wherever
    // SaveReminder put the rule.
    listrules::SaveReminder(dRemind, r);
    ClearReminderFields();
    FillRulesGrid();
}

void PreferenceFilePages::ReminderDelete()
{
    remindersChanged = true;
    // The rule is looked up by the code and rate table standing in the boxes, not by the row
    // chosen in the grid. Clicking a row copies both into the boxes, so normally they agree.
    const bool removed = listrules::DeleteReminder(dRemind, serviceCode->text().trimmed(),
                                                   listrules::ReminderNumber(rateTable->text()));
    ClearReminderFields();
    // Without a removal the grid still matches the list and is left alone, though the boxes have
    // been emptied.
    if (removed)
        FillRulesGrid();
}
