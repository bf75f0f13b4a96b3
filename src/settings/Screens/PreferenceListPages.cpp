/*
 * Builds list-editing pages for a preferences window and carries their contents from the global
 * preferences and back. ShowValues fills the page structs, the buttons change those structs and
 * their list widgets together, and StoreValues writes the highlight, ignore and administrator
 * lists back. SavePending has to run before StoreValues, so that a rule still being typed is in
 * the list when it is written. A row number in a list widget is also the index into the matching
 * rules or entries, so neither may be changed or reordered alone.
 */
#include "settings/Screens/PreferenceListPages.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "platform/Dialogs.h"
#include "settings/Screens/ColourBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int Black = 0x000000;
// A rule's grouping and minutes are kept as the server's 32-bit numbers.
constexpr qint64 kLargestRuleNumber = 2147483647;

// A QPushButton inside a QDialog is auto-default unless told otherwise, and Enter pressed in a
// text field could then set off Save or Delete.
QPushButton *PageButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

QLabel *PageHeading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Texts that differ only in case count as equal here, and std::sort does not promise to keep the
// order of equal elements.
void SortIgnoringCase(QStringList &list)
{
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
}

}

// Hangs on textEdited, which Qt sends for the user's edits but not for setText. The setText inside
// the handler therefore does not call it again, and text filled in by the page code is left in its
// own case.
void TypeInCapitals(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, so its place is kept and put back. Typing "b"
        // between the letters of "AC" gives "AbC" with the cursor at 2; without this it would jump
        // to 3 and the next letter would land after the C.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

// Sets only what differs from the defaults in StringListPage. The ignored services keep them all:
// added with the trim flag on, and the field emptied after Modify.
PreferenceListPages::PreferenceListPages(QObject *parent)
    : QObject(parent)
{
    ignoreDrivers.keepAfterModify = true;
    ignoreDrivers.driverNumbers = true;
    users.addTrimmed = false;
    users.users = true;
}

// Returns nullptr for a page number that is not built here, so the caller must be ready for that.
// Building also records the widgets in the page's struct; until then those pointers are null,
// which the fill methods and PreparePage test for.
QWidget *PreferenceListPages::BuildPage(int page, QWidget *parent)
{
    switch (page) {
    case 9: return BuildHighlightPage(services, parent);
    case 10: return BuildHighlightPage(vehicles, parent);
    case 11: return BuildHighlightPage(notes, parent);
    case 13: return BuildDriversPage(parent);
    case 16: {
        auto *w = new QWidget(parent);
        auto *h = new QHBoxLayout(w);
        h->addWidget(BuildStringList(ignoreServices, QStringLiteral("Services to Ignore for Late Jobs"),
                                     QStringLiteral("Current Service :"), w));
        h->addWidget(BuildStringList(ignoreDrivers, QStringLiteral("Drivers to Ignore for Late Jobs"),
                                     QStringLiteral("Current Driver :"), w));
        return w;
    }
    case 17: {
        auto *w = new QWidget(parent);
        auto *v = new QVBoxLayout(w);
        v->addWidget(BuildStringList(users, QStringLiteral("Administration Users"), QStringLiteral("Current User :"), w));
        auto *note = new QLabel(QStringLiteral("Users in this list have access to the options / preferences in despatch."), w);
        note->setWordWrap(true);
        v->addWidget(note);
        v->addStretch();
        return w;
    }
    default: return nullptr;
    }
}

// One builder serves three kinds of rule. Fields that a kind does not have stay null in the
// struct, and the other methods test the pointer or the kind before using them. The button
// handlers hold p by reference, so it must be a member of this object and not a temporary.
QWidget *PreferenceListPages::BuildHighlightPage(HighlightPage &p, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    p.list = new QListWidget(w);
    p.list->setMaximumWidth(170);
    h->addWidget(p.list);
    auto *form = new QGridLayout;
    int row = 0;
    const char *codeCaption = p.kind == listrules::RuleKind::Service   ? "Service Code :"
                              : p.kind == listrules::RuleKind::Vehicle ? "Vehicle Code :"
                                                                       : "Note Code :";
    p.code = new QLineEdit(w);
    p.code->setMaximumWidth(100);
    TypeInCapitals(p.code);
    form->addWidget(new QLabel(QString::fromLatin1(codeCaption), w), row, 0);
    form->addWidget(p.code, row++, 1, Qt::AlignLeft);
    p.colour = new ColourBox(w);
    form->addWidget(new QLabel(QStringLiteral("Highlight Colour :"), w), row, 0);
    form->addWidget(p.colour, row++, 1, Qt::AlignLeft);
    if (p.kind == listrules::RuleKind::Service) {
        p.lineColour = new ColourBox(w);
        form->addWidget(new QLabel(QStringLiteral("Job Line Text Colour :"), w), row, 0);
        form->addWidget(p.lineColour, row++, 1, Qt::AlignLeft);
        p.grouping = new QLineEdit(w);
        p.grouping->setMaximumWidth(60);
        form->addWidget(new QLabel(QStringLiteral("Despatch Grouping :"), w), row, 0);
        form->addWidget(p.grouping, row++, 1, Qt::AlignLeft);
        p.minutes = new QLineEdit(w);
        p.minutes->setMaximumWidth(60);
        form->addWidget(new QLabel(QStringLiteral("Minutes To Pickup :"), w), row, 0);
        form->addWidget(p.minutes, row++, 1, Qt::AlignLeft);
        form->addWidget(new QLabel(QStringLiteral("(Leave as 0 to not show this service as late for pickup)"), w), row++,
                        0, 1, 2);
    }
    if (p.kind != listrules::RuleKind::Note) {
        p.bold = new QCheckBox(QStringLiteral("Bold Font"), w);
        p.italic = new QCheckBox(QStringLiteral("Italic Font"), w);
        form->addWidget(p.bold, row++, 1);
        form->addWidget(p.italic, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    p.save = PageButton(QStringLiteral("&Save"), w);
    p.remove = PageButton(QStringLiteral("&Delete"), w);
    buttons->addWidget(p.save);
    buttons->addWidget(p.remove);
    buttons->addStretch();
    form->addLayout(buttons, row++, 0, 1, 2);
    // After the last row++ this is the empty row below the buttons; it takes the spare height and
    // keeps the fields together at the top.
    form->setRowStretch(row, 1);
    form->setColumnStretch(1, 1);
    h->addLayout(form, 1);

    // currentRowChanged also covers moves with the keyboard, while itemClicked covers a click on
    // the row that is already current, which brings its values back after the fields were altered.
    // A click on a new row sends both, and the second call just fills in the same rule again.
    connect(p.list, &QListWidget::currentRowChanged, this, [this, &p] { RuleClicked(p); });
    connect(p.list, &QListWidget::itemClicked, this, [this, &p] { RuleClicked(p); });
    connect(p.save, &QPushButton::clicked, this, [this, &p] { RuleSave(p); });
    connect(p.remove, &QPushButton::clicked, this, [this, &p] { RuleDelete(p); });
    return w;
}

QWidget *PreferenceListPages::BuildStringList(StringListPage &p, const QString &heading, const QString &fieldCaption,
                                              QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->addWidget(PageHeading(heading, w));
    p.list = new QListWidget(w);
    v->addWidget(p.list, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(fieldCaption, w));
    p.field = new QLineEdit(w);
    TypeInCapitals(p.field);
    row->addWidget(p.field, 1);
    v->addLayout(row);
    auto *buttons = new QHBoxLayout;
    p.add = PageButton(QStringLiteral("Add"), w);
    p.modify = PageButton(QStringLiteral("Modify"), w);
    p.remove = PageButton(QStringLiteral("Delete"), w);
    for (QPushButton *b : {p.add, p.modify, p.remove})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(p.list, &QListWidget::itemClicked, this, [this, &p] { EntryClicked(p); });
    connect(p.add, &QPushButton::clicked, this, [this, &p] { EntryAdd(p); });
    connect(p.modify, &QPushButton::clicked, this, [this, &p] { EntryModify(p); });
    connect(p.remove, &QPushButton::clicked, this, [this, &p] { EntryDelete(p); });
    return w;
}

QWidget *PreferenceListPages::BuildDriversPage(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    drivers = new QListWidget(w);
    v->addWidget(drivers, 1);
    auto *buttons = new QHBoxLayout;
    auto *all = PageButton(QStringLiteral("All"), w);
    auto *none = PageButton(QStringLiteral("None"), w);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    v->addLayout(buttons);
    // Copied into both button handlers, but it captures only this, so the list is looked up at the
    // moment of the click.
    auto setAll = [this](bool on) {
        for (int i = 0; i < drivers->count(); ++i)
            drivers->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(false); });
    return w;
}

// Throws away edits not yet stored and reloads everything. It must run before StoreValues, because
// the lists start empty and would be written over the preferences in that state. A page that is
// not built still gets its entries, so storing hands back what was loaded.
void PreferenceListPages::ShowValues()
{
    services.rules = listrules::CopyRules(PrefHighlightServices, listrules::RuleKind::Service);
    vehicles.rules = listrules::CopyRules(PrefHighlightVehicles, listrules::RuleKind::Vehicle);
    notes.rules = listrules::CopyRules(PrefHighlightNotes, listrules::RuleKind::Note);
    for (HighlightPage *p : {&services, &vehicles, &notes})
        FillRules(*p);
    ignoreServices.entries = prefIgnoreServices;
    ignoreDrivers.entries = PrefIgnoreDrivers;
    users.entries = PrefAdminUsers;
    for (StringListPage *p : {&ignoreServices, &ignoreDrivers, &users}) {
        FillEntries(*p);
        if (p->field)
            p->field->clear();
    }
    FillDrivers();
}

void PreferenceListPages::FillRules(HighlightPage &p)
{
    if (!p.list)
        return;
    // Clearing a list that has a current row sends currentRowChanged, which would run RuleClicked
    // in the middle of the refill.
    const QSignalBlocker quiet(p.list);
    p.list->clear();
    for (const auto &r : p.rules)
        p.list->addItem(r->code);
    p.list->setCurrentRow(-1);
}

void PreferenceListPages::FillEntries(StringListPage &p)
{
    if (!p.list)
        return;
    const QSignalBlocker quiet(p.list);
    p.list->clear();
    p.list->addItems(p.entries);
}

void PreferenceListPages::FillDrivers()
{
    if (!drivers)
        return;
    drivers->clear();
    if (!dlHandler)
        return;
    // Both dates count as working days: a driver who finishes or starts today is listed. A date
    // that is not valid sets no limit on its side.
    const QDate today = LocalToday();
    for (const auto &d : dlHandler->driverList()) {
        if (d->drfinish.isValid() && d->drfinish < today)
            continue;
        if (d->drstart.isValid() && d->drstart > today)
            continue;
        // The number is padded to four digits, so 7 shows as "0007" before the name. The name goes
        // in last, so a "%1" inside it is not taken for a placeholder.
        auto *item = new QListWidgetItem(QStringLiteral("%1 %2").arg(d->drNumber, 4, 10, QLatin1Char('0')).arg(d->drname),
                                         drivers);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(d->drAvailable ? Qt::Checked : Qt::Unchecked);
        // Keeps the plain number with the item, so that it need not be parsed out of the padded
        // text.
        item->setData(Qt::UserRole, d->drNumber);
    }
}

void PreferenceListPages::PreparePage(int page)
{
    // Other page numbers give a null pointer and nothing happens. Emptying the code matters for
    // OK: RuleSave takes an empty code as nothing to save, so merely opening the page adds no
    // rule.
    HighlightPage *p = page == 9 ? &services : page == 10 ? &vehicles : nullptr;
    if (!p || !p->code)
        return;
    p->code->clear();
    if (p->grouping)
        p->grouping->clear();
    if (p->minutes)
        p->minutes->clear();
    p->colour->setColour(Black);
}

// noColour leaves the highlight colour without a choice, as after a delete; otherwise it goes back
// to black, as after a save or when no row is current.
void PreferenceListPages::ClearRuleFields(HighlightPage &p, bool noColour)
{
    p.code->clear();
    if (p.grouping)
        p.grouping->clear();
    if (p.minutes)
        p.minutes->clear();
    if (noColour)
        p.colour->clearChoice();
    else
        p.colour->setColour(Black);
    if (p.bold)
        p.bold->setChecked(false);
    if (p.italic)
        p.italic->setChecked(false);
}

void PreferenceListPages::RuleClicked(HighlightPage &p)
{
    const int row = p.list->currentRow();
    if (row < 0 || row >= int(p.rules.size())) {
        ClearRuleFields(p, false);
        return;
    }
    THighlightService &r = *p.rules[size_t(row)];
    p.code->setText(r.code);
    p.colour->setColour(r.color);
    if (p.kind == listrules::RuleKind::Service) {
        // A grouping of 0 becomes 50 in the page's rule itself and not just in the field, so
        // choosing the row is enough for StoreValues to pass on 50. Minutes of 0 are shown as an
        // empty field and stay 0 in the rule.
        if (r.grouping == 0)
            r.grouping = 50;
        p.grouping->setText(QString::number(r.grouping));
        p.minutes->setText(r.puminutes != 0 ? QString::number(r.puminutes) : QString());
        p.lineColour->setColour(r.lineColour);
    }
    // Bold and italic are created together, so one test covers both boxes.
    if (p.bold) {
        p.bold->setChecked(r.Bold);
        p.italic->setChecked(r.Italic);
    }
}

bool PreferenceListPages::RuleSave(HighlightPage &p)
{
    const QString code = p.code->text().trimmed();
    p.code->setText(code);
    // An empty code is no refusal: true lets SavePending go on when nothing was typed.
    if (code.isEmpty())
        return true;
    // A grouping or minutes that do not read are said, never stored as a default.
    qint64 typed = 0;
    // Both checks come before SaveRule, so a refused number leaves the rules and the fields' code
    // in place for correction. The || stops at the first refusal, so only one box is complained
    // about at a time. The value in typed is not used further; SaveRule is given the field texts.
    if (p.kind == listrules::RuleKind::Service
        && (!TakeFieldWhole(p.grouping, WholeNumberRule(QStringLiteral("Despatch Grouping"), kLargestRuleNumber), typed)
            || !TakeFieldWhole(p.minutes, DayMinutesRule(QStringLiteral("Minutes To Pickup")), typed)))
        return false;
    listrules::RuleFields f;
    f.code = code;
    f.color = p.colour->colour();
    if (p.bold) {
        f.bold = p.bold->isChecked();
        f.italic = p.italic->isChecked();
    }
    if (p.kind == listrules::RuleKind::Service) {
        f.lineColour = p.lineColour->colour();
        f.grouping = p.grouping->text();
        f.puminutes = p.minutes->text();
    }
    // SaveRule is not told which row is current, so the selection does not decide which rule is
    // written. Growth of the list is the sign of a new rule: from 3 to 4 means it sits at the back
    // and gets row 3, while an unchanged size needs no new row.
    const size_t before = p.rules.size();
    listrules::SaveRule(p.rules, p.kind, f);
    {
        const QSignalBlocker quiet(p.list);
        if (p.rules.size() > before)
            p.list->addItem(p.rules.back()->code);
        p.list->setCurrentRow(-1);
    }
    ClearRuleFields(p, false);
    p.code->setFocus();
    return true;
}

void PreferenceListPages::RuleDelete(HighlightPage &p)
{
    const int row = p.list->currentRow();
    if (row < 0 || row >= int(p.rules.size()))
        return;
    {
        // Taking out the current row makes the widget pick another one, and the signal would load
        // that rule into the fields. The rule and its row go together, so the indexes keep
        // matching. takeItem hands over ownership, hence the delete.
        const QSignalBlocker quiet(p.list);
        p.rules.erase(p.rules.begin() + row);
        delete p.list->takeItem(row);
        p.list->setCurrentRow(-1);
    }
    ClearRuleFields(p, true);
}

void PreferenceListPages::EntryClicked(StringListPage &p)
{
    const int row = p.list->currentRow();
    if (row < 0 || row >= p.entries.size())
        return;
    p.field->setText(p.entries[row]);
    // The administrators' field is filled without taking the focus or selecting its text; on the
    // ignore lists the next key typed replaces the entry.
    if (!p.users) {
        p.field->setFocus();
        p.field->selectAll();
    }
}

// A driver's number is listed as the late jobs compare it: "101", never "0101" or "abc".
bool PreferenceListPages::refuseDriverEntry(StringListPage &p)
{
    // An empty field is not refused here but goes on to AddEntry or ModifyEntry, which decide
    // about it.
    if (!p.driverNumbers || p.field->text().trimmed().isEmpty())
        return false;
    qint64 drno = 0;
    if (!TakeFieldWhole(p.field, DriverNumberRule(QStringLiteral("Current Driver")), drno))
        return true;
    // Writes the number back in its plain form, so "0101" becomes "101". The callers read the
    // field only after this, and so compare and store the plain form.
    p.field->setText(QString::number(drno));
    return false;
}

void PreferenceListPages::EntryAdd(StringListPage &p)
{
    // The order matters: refuseDriverEntry may rewrite the field, and AddEntry must see the
    // rewritten text. When either one stops the add, the field keeps its text.
    if (refuseDriverEntry(p) || !listrules::AddEntry(p.entries, p.field->text(), p.addTrimmed))
        return;
    p.list->addItem(p.entries.last());
    p.field->clear();
    p.field->setFocus();
}

void PreferenceListPages::EntryModify(StringListPage &p)
{
    const int row = p.list->currentRow();
    // With no row chosen there is nothing to modify, so the number is not checked and no complaint
    // appears.
    if (row >= 0 && refuseDriverEntry(p))
        return;
    switch (listrules::ModifyEntry(p.entries, row, p.field->text())) {
    case listrules::ModifyResult::Nothing:
        return;
    case listrules::ModifyResult::AlreadyListed:
        platform::Dialogs::error(QStringLiteral("%1 is already in the list.").arg(p.field->text().trimmed()));
        return;
    case listrules::ModifyResult::Replaced:
        break;
    }
    // Reached only after a replacement. The row takes its text from the stored entry, not from the
    // field, so the list shows exactly what is kept.
    p.list->item(row)->setText(p.entries[row]);
    p.field->setFocus();
    if (!p.keepAfterModify)
        p.field->clear();
}

void PreferenceListPages::EntryDelete(StringListPage &p)
{
    const int row = p.list->currentRow();
    if (row < 0 || row >= p.entries.size())
        return;
    // With a blank field the delete of an administrator stops without a message. If the entry is
    // the logged-in user, compared without case or outer spaces, answering no leaves the list as
    // it was.
    if (p.users) {
        if (p.field->text().trimmed().isEmpty())
            return;
        // Asked about the entry that goes, whatever the field holds.
        if (p.entries[row].trimmed().compare(__global_zelusername.trimmed(), Qt::CaseInsensitive) == 0
            && !platform::Dialogs::question(QStringLiteral("You are about to delete your self from having access to "
                                                           "preferences!\rAre you sure you want to do this?")))
            return;
    }
    p.entries.removeAt(row);
    {
        const QSignalBlocker quiet(p.list);
        delete p.list->takeItem(row);
        p.list->setCurrentRow(-1);
    }
    if (p.users)
        p.field->setFocus();
    p.field->clear();
}

// Moves a half-entered rule only into the page's own list; StoreValues must follow to take it to
// the preferences. After false the caller should not store, since the typed rule is not in the
// list. Pages other than 9 and 10 have nothing pending and give true.
bool PreferenceListPages::SavePending(int shownPage)
{
    if (shownPage == 9)
        return RuleSave(services);
    if (shownPage == 10)
        return RuleSave(vehicles);
    return true;
}

void PreferenceListPages::StoreValues()
{
    PrefAdminUsers = users.entries;
    PrefHighlightServices = listrules::ToPreference(services.rules);
    PrefHighlightVehicles = listrules::ToPreference(vehicles.rules);
    PrefHighlightNotes = listrules::ToPreference(notes.rules);
    prefIgnoreServices = ignoreServices.entries;
    // Sorts the preference and not the page's entries, whose order must go on matching the rows of
    // the widget. The drivers below are sorted as text too, so "1000" comes before "101" and "20"
    // after both.
    SortIgnoringCase(prefIgnoreServices);
    PrefIgnoreDrivers = ignoreDrivers.entries;
    SortIgnoringCase(PrefIgnoreDrivers);
}
