/*
 * Builds the Preferences pages made of single settings from a table of field rows, and carries the
 * values between the settings and their controls. BuildPage lays out the sections, and MakeControl
 * creates a control and records it in m_bindings together with its row. ShowValues, Left, Problem
 * and StoreValues then work through those bindings and choose by field kind: kinds edited as text
 * go through a codec, the others through the switches in Show and Store. A page has to be built
 * before ShowValues for its settings to appear. Storing reports nothing, so a caller that wants
 * bad figures refused asks Problem before StoreValues.
 */
#include "settings/Screens/PreferenceFieldPages.h"

#include "jobs/ManifestAreas.h"
#include "link/FieldRules.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "settings/PreferenceRules.h"
#include "settings/Screens/ColourBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstring>

using prefrules::NumberField;

namespace {

// The wildcards of the SMS format and what each stands for.
constexpr std::pair<const char *, const char *> smsWildcards[] = {
    {"{JOBNO}", "Add the ZEL Job number to the message"},
    {"{SERVICE}", "Job Service Code"},
    {"{PUSUBURB}", "Pickup suburb for the job"},
    {"{DELSUBURB}", "Delivery suburb for the job"},
    {"{PUADDRESS1}", "First line of the pickup address"},
    {"{PUADDRESS2}", "Second line of the pickup address"},
    {"{PUADDRESS3}", "Last 3 lines of the pickup address"},
    {"{DELADDRESS1}", "First line of the delivery address"},
    {"{DELADDRESS2}", "Second line of the delivery address"},
    {"{DELADDRESS3}", "Last 3 lines of the delivery address"},
    {"{CALLER}", "ZEL Booking Caller Name"},
    {"{REFERENCE1}", "ZEL Bookings Reference 1"},
    {"{REFERENCE2}", "ZEL Bookings Reference 2"},
    {"{DATE}", "Delivery Date for the Job"},
    {"{READYTIME}", "Ready time if specified"},
    {"{TIMESTAMP}", "The date and time the SMS was sent to the phone"},
};

// The map icon a driver shows for a vehicle type of each row.
QPixmap MapIcon(int row)
{
    QPixmap pm(28, 20);
    // A new pixmap starts with undefined contents, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(90, 150, 220));
    // The row is the grid row of BuildSection, where row 0 holds the titles, so the first vehicle
    // type asks for 1. A row without a case of its own gets the rounded shape.
    switch (row) {
    case 1: p.drawRect(8, 4, 12, 12); break;                          // square
    case 2: p.drawRect(1, 6, 26, 8); p.drawRect(1, 4, 6, 12); break;  // semi
    case 3: p.drawRect(4, 5, 20, 10); break;                          // one tonne
    case 4: p.drawEllipse(7, 3, 14, 14); break;                       // blob
    default: p.drawRoundedRect(3, 5, 22, 10, 4, 4); break;            // hiace
    }
    return pm;
}

// Picks the variant by which a number is shown, read and tidied. Callers come here after CodecOf
// has said Number; DayMinutes has no case of its own and takes Plain.
NumberField NumberKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::UnsetMinutes: return NumberField::UnsetLate;
    case FieldKind::UnsetDriverMinutes: return NumberField::UnsetDriver;
    case FieldKind::Count:
    case FieldKind::Weight:
    case FieldKind::PositiveMinutes: return NumberField::Positive;
    case FieldKind::TidyDayMinutes: return NumberField::Tidy;
    case FieldKind::NoticeMinutes: return NumberField::Notice;
    default: return NumberField::Plain;
    }
}

// How a line-edit field turns its variable into text and back; None for a
// field edited by another control.
enum class TextCodec { None, Text, Number, LatePickup, Money, Clock };

// Decides which kinds are edited as text. Show and Store use the control as a QLineEdit whenever
// the answer is not None, so this list must agree with MakeControl: a kind named here must reach
// the default case there, and a kind with another control must stay None.
TextCodec CodecOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Text3:
    case FieldKind::Text50:
    case FieldKind::CodeList:
    case FieldKind::CustomerList: return TextCodec::Text;
    case FieldKind::UnsetMinutes:
    case FieldKind::UnsetDriverMinutes:
    case FieldKind::Count:
    case FieldKind::Weight:
    case FieldKind::PositiveMinutes:
    case FieldKind::DayMinutes:
    case FieldKind::TidyDayMinutes:
    case FieldKind::NoticeMinutes: return TextCodec::Number;
    case FieldKind::LatePickupMinutes: return TextCodec::LatePickup;
    case FieldKind::Money:
    case FieldKind::GstRate:
    case FieldKind::GstDivisor: return TextCodec::Money;
    case FieldKind::ClockHHMM: return TextCodec::Clock;
    default: return TextCodec::None;
    }
}

// Money and late pickup are figures too, but they have codecs and tidying of their own and give
// false here.
bool IsNumberKind(FieldKind kind)
{
    return CodecOf(kind) == TextCodec::Number;
}

// The codec also decides which pointer of the variable is followed: s for text, r for money, i for
// numbers, late pickup and clock. A table row must therefore have set the pointer that belongs to
// its kind.
QString ShowText(FieldKind kind, const PrefVariable &v)
{
    switch (CodecOf(kind)) {
    case TextCodec::Text: return *v.s;
    case TextCodec::Number: return prefrules::ShowNumber(NumberKind(kind), *v.i);
    case TextCodec::LatePickup: return prefrules::ShowLatePickup(*v.i);
    case TextCodec::Money: return prefrules::ShowMoney(*v.r);
    case TextCodec::Clock: return prefrules::ShowClockHHMM(*v.i);
    case TextCodec::None: break;
    }
    return QString();
}

// The reverse of ShowText, through the same pointers. It gives no message about a text that does
// not read; that is the work of FigureProblemOf beforehand.
void StoreText(FieldKind kind, const PrefVariable &v, const QString &text)
{
    switch (CodecOf(kind)) {
    case TextCodec::Text:
        *v.s = text;
        // The lists are also kept split, as the map and the freight rules read them.
        if (kind == FieldKind::CodeList)
            PrefExcludeServices = prefrules::CodeListItems(text);
        else if (kind == FieldKind::CustomerList)
            PrefMixedFreightCustomerList = prefrules::CodeListItems(text);
        break;
    case TextCodec::Number: *v.i = prefrules::ReadNumber(NumberKind(kind), text); break;
    // A text that does not read as a late pickup leaves the earlier minutes in place.
    case TextCodec::LatePickup:
        if (const std::optional<int> minutes = prefrules::ReadLatePickup(text))
            *v.i = *minutes;
        break;
    case TextCodec::Money: *v.r = prefrules::ReadMoney(text); break;
    case TextCodec::Clock: *v.i = prefrules::ReadClockHHMM(text); break;
    case TextCodec::None: break;
    }
}

// What a field's setting can mean, one rule per kind: a colour threshold
// of lateness is read as a time of day before or after a job's time, so
// within a day either way; the other minutes count on from a moment or make
// a length of time, within a day; a count and a weight as the job forms take
// them.
// The tax's rate, in percent: no tax is more than the price it is on.
FigureRule GstRateRule(const QString &name)
{
    // Only the upper limit is set here; the rest of the rule stays as FigureRule makes it.
    FigureRule rule(name);
    rule.maximum = Currency::fromUnits(100);
    return rule;
}

// What a price with tax is divided by for its tax: 1 + 100 / the rate, 11
// for 10 %; 10,001 for the least rate a price shows (0.01 %).
FigureRule GstDivisorRule(const QString &name)
{
    FigureRule rule(name);
    rule.maximum = Currency::fromUnits(10001);
    return rule;
}

// Pairs a kind with the rule for its range and, for the two Unset kinds, with one special number.
// Plain Money gets no bound, yet its text is still passed to FigureProblem; clock and text kinds
// also end in the default but are turned away before that call.
std::optional<prefrules::SettingBound> BoundOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::UnsetMinutes: return prefrules::SettingBound{LatenessMinutesRule, -9999};
    case FieldKind::UnsetDriverMinutes: return prefrules::SettingBound{DayMinutesRule, 9999};
    case FieldKind::Count: return prefrules::SettingBound{CountRule, std::nullopt};
    case FieldKind::Weight: return prefrules::SettingBound{WeightRule, std::nullopt};
    case FieldKind::PositiveMinutes:
    case FieldKind::DayMinutes:
    case FieldKind::TidyDayMinutes:
    case FieldKind::NoticeMinutes:
    case FieldKind::LatePickupMinutes: return prefrules::SettingBound{DayMinutesRule, std::nullopt};
    case FieldKind::GstRate: return prefrules::SettingBound{GstRateRule, std::nullopt};
    case FieldKind::GstDivisor: return prefrules::SettingBound{GstDivisorRule, std::nullopt};
    default: return std::nullopt;
    }
}

// Why a number or money field's text cannot be stored; empty for the others,
// and for a text that reads as what the setting already holds.
QString FigureProblemOf(const PreferenceField &f, const QString &text)
{
    // Clock texts are not judged here, as Left puts them through ValidTime.
    const TextCodec codec = CodecOf(f.kind);
    if (codec != TextCodec::Number && codec != TextCodec::Money && codec != TextCodec::LatePickup)
        return QString();
    // A figure equal to the stored one passes whatever the bound says, so an old setting outside
    // the range does not stop the despatcher from saving something else. With 3000 stored, a box
    // still reading 3000 gives no message, while a newly typed 3001 is checked. Money is not
    // compared and goes to the check each time.
    if ((codec == TextCodec::Number && prefrules::ReadInteger(text) == *f.var.i)
        || (codec == TextCodec::LatePickup && prefrules::ReadLatePickup(text) == *f.var.i))
        return QString();
    return prefrules::FigureProblem(QString::fromLatin1(f.caption), text, codec == TextCodec::Money,
                                    codec == TextCodec::LatePickup, BoundOf(f.kind));
}

QLabel *SectionTitle(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}

PreferenceFieldPages::PreferenceFieldPages(QObject *parent)
    : QObject(parent)
{
}

// Answers from the table alone, so it can be asked before a page is built.
bool PreferenceFieldPages::HasFields(int page)
{
    for (const PreferenceField &f : PreferenceFields())
        if (f.page == page)
            return true;
    return false;
}

// Creates the control for one row, names it after the preference and binds the two. The binding
// keeps the address of the row, not a copy, so the table must stay in place as long as this object
// uses it. A row should pass through here once, as a second call would add a second binding that
// is shown and stored as well.
QWidget *PreferenceFieldPages::MakeControl(const PreferenceField &f, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (f.kind) {
    case FieldKind::Switch:
        // The check box carries the caption itself, which is why BuildSection sets no label beside
        // a switch.
        w = new QCheckBox(QString::fromLatin1(f.caption), parent);
        break;
    case FieldKind::Colour:
    case FieldKind::SelectedColour:
        w = new ColourBox(parent);
        break;
    case FieldKind::SplitChoice: {
        auto *c = new QComboBox(parent);
        c->addItems(prefrules::DriverSplitNames());
        c->setMaximumWidth(150);
        w = c;
        break;
    }
    case FieldKind::MapColour:
    case FieldKind::VacantColour: {
        auto *c = new QComboBox(parent);
        c->addItems(f.kind == FieldKind::MapColour ? prefrules::MapColourNames() : prefrules::VacantColourNames());
        w = c;
        break;
    }
    case FieldKind::VehicleType:
        // Left empty here; ShowValues fills it from the vehicle list at each opening.
        w = new QComboBox(parent);
        break;
    case FieldKind::ClockPicker: {
        auto *t = new QTimeEdit(parent);
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        t->setMaximumWidth(90);
        w = t;
        break;
    }
    case FieldKind::AreaFlags:
        m_areaList = new QListWidget(parent);
        // A tick goes into the working copy at once, but reaches the preference only when Store
        // copies the flags back on OK.
        connect(m_areaList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
            const int area = item->data(Qt::UserRole).toInt();
            // Numbers 1 to 100 are taken: the array has 101 flags, and 0 is what an item without a
            // stored number would give.
            if (area > 0 && area < int(tmpManifestServAreas.size()))
                tmpManifestServAreas[size_t(area)] = item->checkState() == Qt::Checked;
        });
        w = m_areaList;
        break;
    case FieldKind::SmsFormat: {
        auto *edit = new QPlainTextEdit(parent);
        // The default format stands in the box from the start, and Show leaves it there when the
        // preference is empty.
        edit->setPlainText(prefrules::SmsLines(DefaultSMSFormat()).join(u'\n'));
        w = edit;
        break;
    }
    default: {
        auto *edit = new QLineEdit(parent);
        if (f.kind == FieldKind::Text3)
            edit->setMaxLength(3);
        else if (f.kind == FieldKind::Text50)
            edit->setMaxLength(50);
        // Three-letter texts get 40, figures and clock times 90; the remaining texts are not
        // limited, so that they can fill their column.
        if (f.kind == FieldKind::Text3 || CodecOf(f.kind) != TextCodec::Text)
            edit->setMaximumWidth(f.kind == FieldKind::Text3 ? 40 : 90);
        w = edit;
        break;
    }
    }
    // Control() finds the widget by this name, so it has to be the preference's name exactly.
    w->setObjectName(QString::fromLatin1(f.name));
    const QString hint = PreferenceHint(f.name);
    if (!hint.isEmpty())
        w->setToolTip(hint);
    m_bindings.push_back(Binding{&f, w});
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // The connection keeps the index rather than a reference, because the vector may move its
        // bindings when later controls are added. Bindings are never removed or reordered here, so
        // the index stays right.
        const size_t index = m_bindings.size() - 1;
        connect(edit, &QLineEdit::editingFinished, this, [this, index] { Left(m_bindings[index]); });
    }
    return w;
}

QWidget *PreferenceFieldPages::BuildSmsSection(const PreferenceField &f, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    // The cast holds because MakeControl answers the SmsFormat kind with a QPlainTextEdit;
    // BuildSection comes here for that kind alone.
    auto *edit = static_cast<QPlainTextEdit *>(MakeControl(f, box));
    edit->setMinimumHeight(180);
    v->addWidget(edit);
    v->addWidget(SectionTitle(QStringLiteral("Wildcards that can be used in your text"), box));
    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &[wildcard, description] : smsWildcards) {
        auto *b = new QPushButton(QString::fromLatin1(wildcard), box);
        // Without this, Enter in a dialog could press one of these buttons.
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        // The wildcard goes in at the cursor and replaces any selected text. Focus then returns to
        // the editor so that typing can go on after it.
        connect(b, &QPushButton::clicked, edit, [edit, b] {
            edit->insertPlainText(b->text());
            edit->setFocus();
        });
        grid->addWidget(b, row, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(description), box), row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    return box;
}

// Lays out one group box from the rows that carry its page and heading. In the Rows layout a field
// column takes two grid columns, caption and control; in the other layouts the controls stand
// directly under their titles.
QWidget *PreferenceFieldPages::BuildSection(const PreferenceSection &s, QWidget *parent)
{
    auto *box = new QGroupBox(QString::fromLatin1(s.heading), parent);
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    grid->setContentsMargins(6, 6, 6, 6);
    // Titles are parted by bars, and empty parts are dropped: no titles give an empty list instead
    // of one blank label, and "A||B" gives two titles in columns 0 and 1.
    const QStringList titles = QString::fromLatin1(s.titles).split(u'|', Qt::SkipEmptyParts);
    const bool gridded = s.layout != SectionLayout::Rows;
    // Row 0 belongs to the titles in the gridded layouts, so their fields begin at 1.
    const int firstRow = gridded ? 1 : 0;
    if (gridded) {
        for (int c = 0; c < titles.size(); ++c) {
            // The map icon grid's last title stands over its four vehicle-type columns.
            const int span = s.layout == SectionLayout::MapIcons && c == titles.size() - 1 ? 4 : 1;
            grid->addWidget(SectionTitle(titles[c], box), 0, c, 1, span);
        }
    }
    // Holds the next free row of each field column, so columns fill independently of one another.
    // There are eight counters, so a row's column must lie within 0 to 7.
    std::vector<int> rows(8, firstRow);
    for (const PreferenceField &f : PreferenceFields()) {
        // The section is matched by the text of its heading, so a field row must repeat the
        // heading letter for letter.
        if (f.page != s.page || std::strcmp(f.section, s.heading) != 0)
            continue;
        if (f.kind == FieldKind::SmsFormat) {
            // Placed in the first cell without moving a row counter on, so the SMS format needs a
            // section to itself.
            grid->addWidget(BuildSmsSection(f, box), 0, 0);
            continue;
        }
        QWidget *control = MakeControl(f, box);
        int &row = rows[size_t(f.column)];
        if (gridded) {
            // The icon is added along with the control of column 1 and before the counter moves
            // on, which puts both in the same row. Column 0 is therefore kept free for icons in
            // this layout.
            if (s.layout == SectionLayout::MapIcons && f.column == 1) {
                auto *icon = new QLabel(box);
                icon->setPixmap(MapIcon(row));
                grid->addWidget(icon, row, 0);
            }
            grid->addWidget(control, row++, f.column);
            continue;
        }
        const QString caption = QString::fromLatin1(f.caption);
        if (f.kind == FieldKind::Switch || caption.isEmpty()) {
            const bool wide = f.kind == FieldKind::Text || f.kind == FieldKind::AreaFlags;
            // A control without a separate label covers both grid columns of its pair: field
            // column 1 takes grid columns 2 and 3. An empty alignment lets it fill the cell, while
            // AlignLeft keeps it at its own width.
            grid->addWidget(control, row++, f.column * 2, 1, 2, wide ? Qt::Alignment() : Qt::AlignLeft);
        } else if (caption.size() > 40) {
            // A long caption stands above its field.
            auto *label = new QLabel(caption, box);
            label->setWordWrap(true);
            // Caption and field each take a row here, so the counter moves on by two.
            grid->addWidget(label, row++, f.column * 2, 1, 2);
            grid->addWidget(control, row++, f.column * 2, 1, 2);
        } else {
            // Caption and control share a row: field column 0 uses grid columns 0 and 1, field
            // column 1 uses 2 and 3. The counter moves on only once the control is placed.
            grid->addWidget(new QLabel(caption, box), row, f.column * 2);
            // Free texts take the width they are given; the rest keep their own.
            const bool wide = f.kind == FieldKind::Text || f.kind == FieldKind::Text50 || f.kind == FieldKind::CodeList
                              || f.kind == FieldKind::CustomerList;
            grid->addWidget(control, row++, f.column * 2 + 1, wide ? Qt::Alignment() : Qt::AlignLeft);
            grid->setColumnStretch(f.column * 2 + 1, 1);
        }
    }
    return box;
}

// Stacks the page's sections in table order. A negative side means full width, 0 the left half and
// 1 the right.
QWidget *PreferenceFieldPages::BuildPage(int page, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 2, 0);
    QHBoxLayout *halves = nullptr;
    QVBoxLayout *side[2] = {nullptr, nullptr};
    for (const PreferenceSection &s : PreferenceSections()) {
        if (s.page != page)
            continue;
        QWidget *section = BuildSection(s, content);
        if (s.side < 0) {
            // A full-width section ends the current pair of halves, so the next sided section
            // starts a new pair below it. Sides 0, 1, -1, 0 give a pair, a full-width section and
            // then a second pair.
            halves = nullptr;
            v->addWidget(section);
            continue;
        }
        if (!halves) {
            halves = new QHBoxLayout;
            halves->setSpacing(4);
            side[0] = new QVBoxLayout;
            side[1] = new QVBoxLayout;
            halves->addLayout(side[0], 1);
            halves->addLayout(side[1], 1);
            v->addLayout(halves);
        }
        // The side is used as an index, so apart from negative values it must be 0 or 1.
        side[s.side]->addWidget(section);
    }
    // When one half is taller than the other, the stretch keeps the sections of the shorter one at
    // the top. The array holds the pair made last.
    for (QVBoxLayout *l : side)
        if (l)
            l->addStretch();
    v->addStretch();
    return content;
}

// Gives null for an unknown name and also for a preference whose page has not been built, so
// callers have to check.
QWidget *PreferenceFieldPages::Control(const QString &name) const
{
    for (const Binding &b : m_bindings)
        if (b.control->objectName() == name)
            return b.control;
    return nullptr;
}

void PreferenceFieldPages::ShowValues()
{
    // The vehicle choosers are filled in a first pass, because Show picks the entry by its code
    // and would find nothing in an empty list. Clearing first keeps a second opening from listing
    // the vehicles twice.
    for (const Binding &b : m_bindings) {
        if (b.field->kind != FieldKind::VehicleType)
            continue;
        auto *c = static_cast<QComboBox *>(b.control);
        c->clear();
        for (const TVehicle &v : std::as_const(__global_vehicles))
            c->addItem(v.name, v.code);
    }
    for (const Binding &b : m_bindings)
        Show(b);
}

void PreferenceFieldPages::Show(const Binding &b)
{
    const PreferenceField &f = *b.field;
    const PrefVariable &v = f.var;
    auto *edit = qobject_cast<QLineEdit *>(b.control);
    auto *combo = qobject_cast<QComboBox *>(b.control);
    // Kinds with a codec have a line edit, so edit is not null here; for the kinds below, it is
    // combo or a cast that fits the control.
    if (CodecOf(f.kind) != TextCodec::None) {
        edit->setText(ShowText(f.kind, v));
        return;
    }
    switch (f.kind) {
    case FieldKind::Switch:
        static_cast<QCheckBox *>(b.control)->setChecked(*v.b);
        break;
    case FieldKind::Colour:
        static_cast<ColourBox *>(b.control)->setColour(*v.i);
        break;
    case FieldKind::SelectedColour:
        static_cast<ColourBox *>(b.control)->setColour(prefrules::SelectedJobColourOrDefault(*v.i));
        break;
    case FieldKind::SplitChoice:
        // A stored number outside the list shows as no choice. If it is left so, Store writes 0.
        combo->setCurrentIndex(*v.i >= 0 && *v.i < combo->count() ? *v.i : -1);
        break;
    case FieldKind::ClockPicker:
        // QTimeEdit ignores an invalid time and would keep the one shown before, so midnight is
        // set instead, and OK then stores midnight.
        static_cast<QTimeEdit *>(b.control)->setTime(v.t->isValid() ? *v.t : QTime(0, 0));
        break;
    case FieldKind::VehicleType: {
        // The stored code is compared without regard to case or outer spaces, and the first match
        // wins. A blank or unknown code shows no choice, which Store writes back as an empty text.
        int at = -1;
        if (!v.s->trimmed().isEmpty())
            for (int i = 0; i < combo->count() && at < 0; ++i)
                if (combo->itemData(i).toString().compare(v.s->trimmed(), Qt::CaseInsensitive) == 0)
                    at = i;
        combo->setCurrentIndex(at);
        break;
    }
    case FieldKind::MapColour:
        combo->setCurrentIndex(prefrules::ColourNameIndex(prefrules::MapColourNames(), *v.s));
        break;
    case FieldKind::VacantColour:
        // A negative index is raised to 0, so the first vacant colour stands in for a name that is
        // not found.
        combo->setCurrentIndex(std::max(0, prefrules::ColourNameIndex(prefrules::VacantColourNames(), *v.s)));
        break;
    case FieldKind::AreaFlags:
        // For this kind the pointer leads to an array, which must hold at least the 101 flags of
        // the working copy. The flags are copied before the list is filled, as the ticks are read
        // from the copy.
        std::copy(v.b, v.b + tmpManifestServAreas.size(), tmpManifestServAreas.begin());
        FillAreaList();
        break;
    case FieldKind::SmsFormat:
        // An empty preference leaves the box as it is, which on the first opening means the
        // default format.
        if (!v.s->isEmpty())
            static_cast<QPlainTextEdit *>(b.control)->setPlainText(prefrules::SmsLines(*v.s).join(u'\n'));
        break;
    default: break; // the line edits, above
    }
}

// Runs when a line edit is left or Enter is pressed. The text is checked first and tidied
// afterwards, and the preference itself is not touched until OK.
void PreferenceFieldPages::Left(const Binding &b)
{
    auto *edit = qobject_cast<QLineEdit *>(b.control);
    if (!edit)
        return;
    const FieldKind kind = b.field->kind;
    QString text = edit->text();
    // What is not a figure is said at once and left for the despatcher to
    // put right; it is never tidied into a 0.
    if (const QString problem = FigureProblemOf(*b.field, text); !problem.isEmpty()) {
        platform::Dialogs::errorIn(edit, problem);
        return;
    }
    if (IsNumberKind(kind)) {
        // No result from TidyNumber means the text stays as typed.
        if (const std::optional<QString> tidy = prefrules::TidyNumber(NumberKind(kind), text))
            text = *tidy;
    } else if (kind == FieldKind::LatePickupMinutes) {
        text = prefrules::TidyLatePickup(text);
    } else if (CodecOf(kind) == TextCodec::Money) {
        text = prefrules::TidyMoney(text);
    } else if (kind == FieldKind::CodeList) {
        text = prefrules::NormaliseCodeList(text);
    } else if (kind == FieldKind::ClockHHMM) {
        QTime t;
        // An empty or refused time returns with the box untouched. An accepted one is turned into
        // the stored number and shown from it, so the box has the same form as after opening.
        if (!text.trimmed().isEmpty() && ValidTime(edit, t, true))
            text = prefrules::ShowClockHHMM(ConvertTimeToZELTime(t));
        else
            return;
    }
    // setText moves the cursor and drops the undo history, so it is left out when nothing changed.
    if (text != edit->text())
        edit->setText(text);
}

// Returns the first problem in the order the controls were built, and sets the control only if the
// caller passed a place for it. It reads the boxes as they stand, including one that has not been
// left yet.
QString PreferenceFieldPages::Problem(QWidget **field) const
{
    for (const Binding &b : m_bindings) {
        // The divisor is looked at before everything else, so its own message comes ahead of the
        // general figure messages, even if an earlier box is wrong too.
        if (b.field->kind != FieldKind::GstDivisor)
            continue;
        const QString text = static_cast<QLineEdit *>(b.control)->text();
        if (!prefrules::ValidGstDivisor(text)) {
            if (field)
                *field = b.control;
            return QStringLiteral("The GST Divisor must be a number above 0.");
        }
    }
    for (const Binding &b : m_bindings) {
        auto *edit = qobject_cast<QLineEdit *>(b.control);
        if (!edit)
            continue;
        if (const QString problem = FigureProblemOf(*b.field, edit->text()); !problem.isEmpty()) {
            if (field)
                *field = b.control;
            return problem;
        }
    }
    return QString();
}

// Covers the controls that were built; the preferences of a page never built keep their values.
void PreferenceFieldPages::StoreValues()
{
    for (const Binding &b : m_bindings)
        Store(b);
}

// Mirrors Show kind by kind, so a change to how one of them treats a value usually needs its
// counterpart in the other.
void PreferenceFieldPages::Store(const Binding &b)
{
    const PreferenceField &f = *b.field;
    const PrefVariable &v = f.var;
    auto *edit = qobject_cast<QLineEdit *>(b.control);
    auto *combo = qobject_cast<QComboBox *>(b.control);
    if (CodecOf(f.kind) != TextCodec::None) {
        StoreText(f.kind, v, edit->text());
        return;
    }
    switch (f.kind) {
    case FieldKind::Switch:
        *v.b = static_cast<QCheckBox *>(b.control)->isChecked();
        break;
    case FieldKind::Colour:
        *v.i = static_cast<ColourBox *>(b.control)->colour();
        break;
    case FieldKind::SelectedColour:
        *v.i = prefrules::SelectedJobColourOrDefault(static_cast<ColourBox *>(b.control)->colour());
        break;
    // No choice is index -1, which is stored as 0, the first split.
    case FieldKind::SplitChoice:
        *v.i = std::max(0, combo->currentIndex());
        break;
    case FieldKind::ClockPicker:
        *v.t = static_cast<QTimeEdit *>(b.control)->time();
        break;
    // The code held as item data is stored, not the name on display, since Show looks the vehicle
    // up by code.
    case FieldKind::VehicleType:
        *v.s = combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
        break;
    case FieldKind::MapColour:
        *v.s = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        break;
    // No choice is stored as the first vacant colour, matching what Show picks; a map colour
    // without a choice is stored as an empty text instead.
    case FieldKind::VacantColour:
        *v.s = combo->currentIndex() >= 0 ? combo->currentText() : prefrules::VacantColourNames().first();
        break;
    case FieldKind::AreaFlags:
        // The whole working copy goes back, so flags whose areas have no line in the list return
        // with the value they had at opening.
        std::copy(tmpManifestServAreas.begin(), tmpManifestServAreas.end(), v.b);
        break;
    case FieldKind::SmsFormat:
        *v.s = prefrules::SmsFormatFromText(static_cast<QPlainTextEdit *>(b.control)->toPlainText());
        break;
    default: break; // the line edits, above
    }
}

// The list is made again from the working copy, not from the preference, so ticks set since
// opening survive a change of page.
void PreferenceFieldPages::PreparePage(int page)
{
    if (page == 8)
        FillAreaList();
}

void PreferenceFieldPages::FillAreaList()
{
    // There is no list until the section with the area flags has been built.
    if (!m_areaList)
        return;
    // Signals must be off while lines are added. Otherwise storing the area number on a still
    // unticked item would run the itemChanged handler, which would clear that area's flag before
    // the tick is read from it.
    const QSignalBlocker quiet(m_areaList);
    m_areaList->clear();
    // Each line ticks the flag of its area's number, as the builders read it.
    for (const manifestareas::Area &area : manifestareas::NamedAreas()) {
        auto *item = new QListWidgetItem(area.name, m_areaList);
        // The same number indexes the flags two lines on, so it has to lie within 0 to 100.
        item->setData(Qt::UserRole, area.number);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(tmpManifestServAreas[size_t(area.number)] ? Qt::Checked : Qt::Unchecked);
    }
}
