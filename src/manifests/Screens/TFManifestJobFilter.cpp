/*
 * Edits a list of job conditions and hands it back to the caller as the test for which jobs to
 * show. The dialog works on its own copy, current, which the add, delete, clear and template
 * handlers change and showLines redraws; done writes it back when the dialog ends. Rows of the
 * list match positions in current, and entries of the template box match positions in templates,
 * so each change to a vector is followed by a refill. Signals are blocked during refills to keep
 * the handlers from reacting to the program's own changes. Templates are saved as a whole list,
 * and only by an admin user.
 */
#include "manifests/Screens/TFManifestJobFilter.h"

#include "board/FormEscape.h"
#include "board/Frames/HeadingRules.h"
#include "link/FieldRules.h"
#include "link/LoginGlobals.h"
#include "link/ZELTools.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/JobFilterRequests.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFManifestJobFilter::TFManifestJobFilter(std::vector<TJobFilter> &filter, QWidget *parent)
    : QDialog(parent), oldFilter(filter)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(QStringLiteral("Manifest Job Filter"));
    build();
    // Follows build because it needs the widgets. A combo box selects its first item when filled,
    // so the type is set to -1 here to make the user choose one before Add accepts anything.
    edtValue->clear();
    cmbType->setCurrentIndex(-1);
    current = oldFilter;
    showLines();
    m_admin = IsAdminUser(__global_zelusername);
    btnSaveTemplate->setEnabled(m_admin);
    // Stays off even for an admin until a template is chosen or saved, as there is none to delete
    // yet.
    btnDeleteTemplate->setEnabled(false);
    btnDelete->setEnabled(false);
    templates = LoadJobFilterTemplates();
    fillTemplates(-1);
    setFixedSize(sizeHint());
}

void TFManifestJobFilter::build()
{
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Current Filters"), this));
    lstFilters = new QListWidget(this);
    lstFilters->setMinimumWidth(320);
    left->addWidget(lstFilters, 1);
    root->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selection Type"), this));
    cmbType = new QComboBox(this);
    cmbType->addItems(JobFilterTypeNames());
    cmbType->setMaxVisibleItems(21);
    right->addWidget(cmbType);
    right->addWidget(new QLabel(QStringLiteral("Value"), this));
    edtValue = new QLineEdit(this);
    // Lets eventFilter see the focus leave this box, which is when a typed time is rewritten.
    edtValue->installEventFilter(this);
    right->addWidget(edtValue);
    auto *addRow = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    // Enter in the value box thus adds the condition. Push buttons in a dialog are auto-default
    // unless told otherwise, so the other buttons have that turned off to leave Enter to Add.
    btnAdd->setDefault(true);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnDelete->setAutoDefault(false);
    addRow->addWidget(btnAdd);
    addRow->addWidget(btnDelete);
    right->addLayout(addRow);
    right->addSpacing(12);
    right->addWidget(new QLabel(QStringLiteral("Filter Template"), this));
    cmbTemplate = new QComboBox(this);
    right->addWidget(cmbTemplate);
    btnSaveTemplate = new QPushButton(QStringLiteral("Save New Template"), this);
    btnDeleteTemplate = new QPushButton(QStringLiteral("Delete This Template"), this);
    for (QPushButton *b : {btnSaveTemplate, btnDeleteTemplate}) {
        b->setAutoDefault(false);
        right->addWidget(b);
    }
    right->addStretch(1);
    auto *bottom = new QHBoxLayout;
    btnClear = new QPushButton(QStringLiteral("Clear"), this);
    btnDone = new QPushButton(QStringLiteral("Done"), this);
    platform::NameFinishingButton(btnDone);
    btnClear->setAutoDefault(false);
    btnDone->setAutoDefault(false);
    bottom->addWidget(btnClear);
    bottom->addWidget(btnDone);
    right->addLayout(bottom);
    root->addLayout(right);

    connect(lstFilters, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= int(current.size())) {
            edtValue->clear();
            btnDelete->setEnabled(false);
            return;
        }
        // Without this block the type box's own handler would turn Delete off and pull the focus
        // out of the list while the user moves through it.
        const QSignalBlocker quietType(cmbType);
        const QSignalBlocker quietValue(edtValue);
        const int type = current[size_t(row)].filter;
        // Types count from 1 and combo rows from 0, so type 3 selects row 2. A type outside 1 to
        // jfLastType shows as no choice instead of a wrong one.
        cmbType->setCurrentIndex(type >= 1 && type <= jfLastType ? type - 1 : -1);
        edtValue->setText(current[size_t(row)].value);
        btnDelete->setEnabled(true);
    });
    // Once the type or value is altered, the boxes no longer show the selected line, so Delete is
    // turned off until a line is picked again.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] {
        btnDelete->setEnabled(false);
        edtValue->setFocus();
    });
    // Setting the text moves the cursor to the end, so its place is saved and put back: an x typed
    // between AB and CD leaves the cursor at 3, after the new X. textEdited is not emitted by
    // setText, so this does not call itself.
    connect(edtValue, &QLineEdit::textEdited, this, [this](const QString &text) {
        // What is typed goes in as capitals.
        const int at = edtValue->cursorPosition();
        if (text != text.toUpper()) {
            edtValue->setText(text.toUpper());
            edtValue->setCursorPosition(at);
        }
        btnDelete->setEnabled(false);
    });
    connect(btnAdd, &QPushButton::clicked, this, &TFManifestJobFilter::addClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFManifestJobFilter::deleteClick);
    connect(btnClear, &QPushButton::clicked, this, &TFManifestJobFilter::clearClick);
    // activated comes from the user's choice alone, even of the entry already shown, so picking
    // the same template again restores its conditions after edits.
    connect(cmbTemplate, &QComboBox::activated, this, &TFManifestJobFilter::templateChosen);
    connect(btnSaveTemplate, &QPushButton::clicked, this, &TFManifestJobFilter::saveTemplateClick);
    connect(btnDeleteTemplate, &QPushButton::clicked, this, &TFManifestJobFilter::deleteTemplateClick);
    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);
}

// With no type chosen the row is -1 and the type 0, which is below the first type.
bool TFManifestJobFilter::isTimeType() const
{
    const int type = cmbType->currentIndex() + 1;
    return type == jfMinTime || type == jfMaxTime;
}

bool TFManifestJobFilter::eventFilter(QObject *watched, QEvent *event)
{
    // A readable time is shown in one form, for example 05/03 14:30 for 5 March at half past two.
    // Text that does not read stays as typed, for addClick to refuse. The event still goes on to
    // the base class, so the box loses its focus as usual.
    if (watched == edtValue && event->type() == QEvent::FocusOut && isTimeType() &&
        !edtValue->text().trimmed().isEmpty()) {
        const QDateTime t = ValidateDateTime(edtValue->text(), false);
        if (t.isValid())
            edtValue->setText(t.toString(QStringLiteral("dd/MM hh:mm")));
    }
    return QDialog::eventFilter(watched, event);
}

void TFManifestJobFilter::showLines()
{
    // Clearing and refilling move the current row, and the row handler would then empty the value
    // box. deleteClick relies on this block to keep the removed line's text there.
    const QSignalBlocker quiet(lstFilters);
    lstFilters->clear();
    for (const TJobFilter &f : current)
        lstFilters->addItem(JobFilterGetText(f));
    lstFilters->setCurrentRow(-1);
}

void TFManifestJobFilter::fillTemplates(int select)
{
    // The entries follow the order of templates, since templateChosen and deleteTemplateClick use
    // the row as an index into it.
    const QSignalBlocker quiet(cmbTemplate);
    cmbTemplate->clear();
    for (const TJFtemplate &t : templates)
        cmbTemplate->addItem(t.Name);
    cmbTemplate->setCurrentIndex(select);
}

void TFManifestJobFilter::addClick()
{
    // Each check returns before current is touched, so a refused entry changes nothing and stays
    // in the boxes to be corrected. Add appends even when the boxes were filled from an existing
    // line; it does not replace that line.
    if (cmbType->currentIndex() < 0) {
        platform::Dialogs::error(QStringLiteral("You must define a selection type"));
        return;
    }
    if (edtValue->text().trimmed().isEmpty()) {
        platform::Dialogs::error(QStringLiteral("You must enter a value"));
        edtValue->setFocus();
        return;
    }
    // Text put in by the program does not pass through the typing handler, so capitals are made
    // sure of again here.
    QString value = edtValue->text().toUpper();
    if (isTimeType()) {
        // A time that does not read would match as no time at all.
        const QDateTime t = ValidateDateTime(value, false);
        if (!t.isValid()) {
            platform::Dialogs::error(QStringLiteral("You must enter a valid date and time"));
            edtValue->setFocus();
            return;
        }
        // The stored form carries the year, unlike the shorter one eventFilter shows in the box.
        value = t.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    // A bound that is no number would pass every job or none.
    const JobFilterValue read = ReadJobFilterValue(cmbType->currentIndex() + 1, value);
    if (RefuseAt(edtValue, read.error))
        return;
    value = read.value;
    const TJobFilter adding{value, cmbType->currentIndex() + 1};
    // Looked at together with the conditions already in the list, so it has to come before the new
    // one is appended.
    if (RefuseAt(edtValue, JobFilterRangeProblem(current, adding)))
        return;
    current.push_back(adding);
    showLines();
    {
        // The type handler would otherwise move the focus to the value box on this reset.
        const QSignalBlocker quiet(cmbType);
        cmbType->setCurrentIndex(-1);
    }
    edtValue->clear();
    btnDelete->setEnabled(false);
}

void TFManifestJobFilter::deleteClick()
{
    // The row may be -1, as showLines leaves no line selected. The type and value of a deleted
    // line stay in the boxes, so a condition can be changed by deleting it, editing the text and
    // adding it again.
    const int row = lstFilters->currentRow();
    if (row < 0 || row >= int(current.size()))
        return;
    current.erase(current.begin() + row);
    showLines();
    btnDelete->setEnabled(false);
}

void TFManifestJobFilter::clearClick()
{
    // Empties the working copy and unselects the template; the saved templates are not touched.
    current.clear();
    showLines();
    fillTemplates(-1);
    btnDeleteTemplate->setEnabled(false);
}

void TFManifestJobFilter::templateChosen(int index)
{
    if (index < 0 || index >= int(templates.size())) {
        current.clear();
        showLines();
        return;
    }
    // Replaces the present conditions rather than adding to them. It is a copy, so later edits
    // here leave the template as it was saved.
    current = templates[size_t(index)].filters;
    showLines();
    btnDeleteTemplate->setEnabled(m_admin);
}

void TFManifestJobFilter::saveTemplateClick()
{
    if (!m_admin)
        return;
    bool ok = false;
    const QString name = platform::Dialogs::inputText(QStringLiteral("Save Template"),
                                                      QStringLiteral("Enter the name of this template"), QString(), &ok);
    // Cancelling or giving an empty name saves nothing. Names are not compared, so a name used
    // twice makes two entries, told apart by position.
    if (!ok || name.isEmpty())
        return;
    templates.push_back({name, current});
    // The new template is last and becomes the selected one: with three before it, row 3.
    fillTemplates(int(templates.size()) - 1);
    btnDeleteTemplate->setEnabled(true);
    SaveJobFilterTemplates(templates);
}

void TFManifestJobFilter::deleteTemplateClick()
{
    const int index = cmbTemplate->currentIndex();
    if (!m_admin || index < 0 || index >= int(templates.size()))
        return;
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to delete the currently selected Filter Template?")))
        return;
    // Only the template goes; the conditions taken from it stay in current.
    templates.erase(templates.begin() + index);
    fillTemplates(-1);
    btnDeleteTemplate->setEnabled(false);
    SaveJobFilterTemplates(templates);
}

void TFManifestJobFilter::done(int result)
{
    // Every way out keeps the conditions: the dialog has no cancel.
    if (!m_committed) {
        // Only the first call writes, so a second done cannot overwrite what the caller has since
        // changed. A dialog object therefore serves for one run.
        m_committed = true;
        oldFilter = current;
    }
    QDialog::done(result);
}

void RunManifestJobFilter(std::vector<TJobFilter> &filter)
{
    // Nothing is read from the dialog afterwards: done has already put the conditions into filter,
    // which must outlive the dialog.
    TFManifestJobFilter dialog(filter);
    dialog.exec();
}

QString FilterPlanningJobs(std::vector<TJobFilter> &filter, ManifestBuilderData &data)
{
    // Returns after the dialog has closed, so the description below is of the edited conditions.
    // The test set next refers to filter itself, so later changes to that vector count without
    // setting it again.
    RunManifestJobFilter(filter);
    // The filter lives as long as its window, which owns data.
    data.jobFilter = [&filter](const TListJob &job) { return DoesJobMatchFilter(job, filter); };
    return DescribeJobFilter(filter);
}
