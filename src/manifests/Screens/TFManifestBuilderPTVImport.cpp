/*
 * Builds a modal-style form for importing PTV tours: a choice of three delivery window modes with
 * their times and minutes, and a table for picking and renaming tours. Typed values don't stay in
 * the boxes alone; each is parsed into a member when its box loses focus, and again when the
 * dialog is accepted. A failed parse keeps the dialog open. After acceptance the caller asks
 * options() for the window settings and chosen() for the tours, passing the same list the
 * constructor was given, because table rows are matched to tours by position.
 */
#include "manifests/Screens/TFManifestBuilderPTVImport.h"

#include "board/FormEscape.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRecords.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The hour gets no leading zero, so five past nine shows as 9:05.
QString hhmmText(int hhmm)
{
    return ConvertZELTimeToTime(hhmm).toString(QStringLiteral("H:mm"));
}

// Minutes of 0 show empty.
void showMinutes(QLineEdit *edit, int minutes)
{
    // Negative values also go to the empty display, not just 0.
    if (minutes > 0)
        ShowFigureIn(edit, qint64(minutes));
    else
        ShowEmptyFigureIn(edit);
}

}

TFManifestBuilderPTVImport::TFManifestBuilderPTVImport(const QList<TPTV> &list, QWidget *parent) : QDialog(parent)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(QStringLiteral("PTV Import"));
    // A negative preference is raised to 0, which then shows as a blank Minutes box.
    stoptime = std::max(PrefManifestDefaultDeliveryWindow, 0);
    auto *layout = new QVBoxLayout(this);
    auto *modes = new QGridLayout;
    noWindows = new QRadioButton(QStringLiteral("Dont import delivery windows"), this);
    cutoffWindows = new QRadioButton(QStringLiteral("Cut off windows"), this);
    sizedWindows = new QRadioButton(QStringLiteral("Set Delivery window size"), this);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *b : {noWindows, cutoffWindows, sizedWindows})
        group->addButton(b);
    // The dialog filters events for each box made here, which is how eventFilter() sees them lose
    // focus. The ignoreServices box is made without this, so its text is picked up only by
    // options().
    const auto field = [this](const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setMaximumWidth(60);
        e->installEventFilter(this);
        return e;
    };
    startA = field(hhmmText(starttimea));
    finishA = field(hhmmText(finishtimea));
    cutoff = field(hhmmText(cutofftime));
    startB = field(hhmmText(starttimeb));
    finishB = field(hhmmText(finishtimeb));
    minutes = field(QString());
    roundToMinutes = field(QString());
    // The box is created blank and filled here so that 0 follows the same blank display that
    // readMinutes() uses.
    showMinutes(minutes, stoptime);
    showMinutes(roundToMinutes, roundTo);
    openTime = field(hhmmText(opentime));
    closeTime = field(hhmmText(closetime));
    ignoreServices = new QLineEdit(QStringLiteral("TRK,RTS"), this);
    modes->addWidget(noWindows, 0, 0, 1, 6);
    modes->addWidget(cutoffWindows, 1, 0);
    modes->addWidget(new QLabel(QStringLiteral("Start"), this), 1, 1);
    modes->addWidget(startA, 1, 2);
    modes->addWidget(new QLabel(QStringLiteral("Finish"), this), 1, 3);
    modes->addWidget(finishA, 1, 4);
    modes->addWidget(new QLabel(QStringLiteral("Cutoff Time"), this), 2, 0, Qt::AlignRight);
    modes->addWidget(cutoff, 2, 2);
    modes->addWidget(new QLabel(QStringLiteral("Start"), this), 3, 1);
    modes->addWidget(startB, 3, 2);
    modes->addWidget(new QLabel(QStringLiteral("Finish"), this), 3, 3);
    modes->addWidget(finishB, 3, 4);
    modes->addWidget(sizedWindows, 4, 0);
    modes->addWidget(new QLabel(QStringLiteral("Minutes"), this), 4, 1);
    modes->addWidget(minutes, 4, 2);
    modes->addWidget(new QLabel(QStringLiteral("Round To Minutes"), this), 4, 3);
    modes->addWidget(roundToMinutes, 4, 4);
    modes->addWidget(new QLabel(QStringLiteral("Start"), this), 5, 1);
    modes->addWidget(openTime, 5, 2);
    modes->addWidget(new QLabel(QStringLiteral("Finish"), this), 5, 3);
    modes->addWidget(closeTime, 5, 4);
    modes->addWidget(new QLabel(QStringLiteral("Ignore Services"), this), 0, 6);
    modes->addWidget(ignoreServices, 1, 6);
    modes->addWidget(new QLabel(QStringLiteral("(Comma separated list)"), this), 2, 6);
    // Column 5 holds no widget; stretching it takes up the spare width and pushes the Ignore
    // Services column to the right edge.
    modes->setColumnStretch(5, 1);
    layout->addLayout(modes);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);
    layout->addWidget(new QLabel(QStringLiteral("Select Tours to Import"), this));
    tours = new QTableWidget(this);
    tours->setColumnCount(3);
    tours->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Name"), QStringLiteral("Import Name")});
    tours->setSelectionBehavior(QAbstractItemView::SelectRows);
    tours->setSelectionMode(QAbstractItemView::ContiguousSelection);
    tours->verticalHeader()->hide();
    tours->verticalHeader()->setDefaultSectionSize(18);
    tours->horizontalHeader()->setStretchLastSection(true);
    tours->setColumnWidth(0, 90);
    tours->setColumnWidth(1, 180);
    // An empty list still gets one blank row. chosen() has to skip it, since no tour stands behind
    // it.
    tours->setRowCount(int(std::max<qsizetype>(list.size(), 1)));
    // Row r shows list[r], and chosen() relies on that to turn rows back into tours. Sorting the
    // table would break the match.
    for (int r = 0; r < list.size(); ++r) {
        const TPTV &t = list[r];
        auto *date = new QTableWidgetItem(QLocale().toString(t.ptvdate.date(), QLocale::ShortFormat));
        auto *name = new QTableWidgetItem(t.ptvname);
        // Date and name are read-only, while the Import Name column keeps its default editable
        // flag so the user can rename a tour.
        date->setFlags(date->flags() & ~Qt::ItemIsEditable);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        tours->setItem(r, 0, date);
        tours->setItem(r, 1, name);
        tours->setItem(r, 2, new QTableWidgetItem(PtvRules::ImportName(t.ptvname, t.ptvdriver)));
    }
    tours->selectRow(0);
    layout->addWidget(tours, 1);
    auto *buttons = new QHBoxLayout;
    selectAll = new QPushButton(QStringLiteral("Select All"), this);
    importButton = new QPushButton(QStringLiteral("Import"), this);
    platform::NameFinishingButton(importButton);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(selectAll);
    buttons->addStretch(1);
    buttons->addWidget(importButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(selectAll, &QPushButton::clicked, tours, &QTableWidget::selectAll);
    // accept() ends in done(), where the boxes are checked, so Import needs no checking of its
    // own.
    connect(importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // One change of mode can toggle two buttons, the old one off and the new one on. modeChanged()
    // reads the buttons' current state, so running twice does no harm.
    connect(group, &QButtonGroup::buttonToggled, this, [this] { modeChanged(); });
    noWindows->setChecked(true);
    modeChanged();
    resize(640, 460);
}

void TFManifestBuilderPTVImport::modeChanged()
{
    const bool cut = cutoffWindows->isChecked(), sized = sizedWindows->isChecked();
    startA->setEnabled(cut);
    finishA->setEnabled(cut);
    for (QLineEdit *e : {minutes, roundToMinutes, openTime, closeTime})
        e->setEnabled(sized);
}

// value is both input and output: it supplies the example and the text to restore, and changes
// only when the typed time is valid. On failure the last good time is therefore kept.
bool TFManifestBuilderPTVImport::readTime(QLineEdit *edit, int &value)
{
    QString text = edit->text();
    if (text.trimmed().isEmpty()) {
        platform::Dialogs::errorIn(edit, QStringLiteral("Please enter a time, such as %1.").arg(hhmmText(value)),
                                   hhmmText(value));
        return false;
    }
    QTime t;
    if (!ValidTime(text, t, true)) {
        // Said in words; the box shows again the time it stands for.
        edit->setText(hhmmText(value));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = HHMMOf(t);
    // Writes the time back in the standard form, so the user sees how the entry was understood.
    edit->setText(hhmmText(value));
    return true;
}

bool TFManifestBuilderPTVImport::readMinutes(QLineEdit *edit, int &value, const QString &name)
{
    // No window or step is longer than the day.
    qint64 typed = 0;
    // The number lands in a local first, so a refused entry leaves value as it was.
    if (!TakeFieldWhole(edit, DayMinutesRule(name), typed))
        return false;
    value = int(typed);
    showMinutes(edit, value);
    return true;
}

// Pairs each time box with the member it fills. Both fieldsRead() and eventFilter() walk this
// list, so a new time box must be added here to be read at all. The order also decides which bad
// box is reported first.
QList<std::pair<QLineEdit *, int *>> TFManifestBuilderPTVImport::timeFields()
{
    return {{startA, &starttimea}, {finishA, &finishtimea}, {cutoff, &cutofftime}, {startB, &starttimeb},
            {finishB, &finishtimeb}, {openTime, &opentime},   {closeTime, &closetime}};
}

bool TFManifestBuilderPTVImport::fieldsRead()
{
    // Stops at the first bad box, so one problem is raised at a time. Disabled boxes are skipped
    // because the user couldn't go there to correct them; in cut-off mode, for example, openTime
    // and closeTime are passed over.
    for (const auto &[edit, value] : timeFields())
        if (edit->isEnabled() && !readTime(edit, *value))
            return false;
    if (!readMinutes(minutes, stoptime, QStringLiteral("Minutes"))
        || !readMinutes(roundToMinutes, roundTo, QStringLiteral("Round To Minutes")))
        return false;
    // Sized windows of no size would leave every job without one.
    if (sizedWindows->isChecked() && stoptime <= 0) {
        platform::Dialogs::errorIn(minutes, QStringLiteral("Please enter the size of the delivery windows in Minutes, such as 120."));
        return false;
    }
    return true;
}

bool TFManifestBuilderPTVImport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving for Cancel, or the window losing the keyboard, reads nothing.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Qt has already moved the focus when it sends FocusOut, so focusWidget() names the widget
        // being entered, not the one being left.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || QApplication::focusWidget() == cancelButton)
            return QDialog::eventFilter(watched, event);
        // The result is ignored here: a failed read has already dealt with the box, and done()
        // reads it again before accepting.
        for (const auto &[edit, value] : timeFields())
            if (watched == edit)
                readTime(edit, *value);
        if (watched == minutes)
            readMinutes(minutes, stoptime, QStringLiteral("Minutes"));
        if (watched == roundToMinutes)
            readMinutes(roundToMinutes, roundTo, QStringLiteral("Round To Minutes"));
    }
    // The event is passed on in every case, because the line edit still needs its own FocusOut
    // handling.
    return QDialog::eventFilter(watched, event);
}

// accept() and reject() both come through here. Only acceptance is held back by a bad field, so
// cancelling works whatever is typed. The boxes are read again because Enter can press Import
// without the focus leaving a box.
void TFManifestBuilderPTVImport::done(int r)
{
    if (r == QDialog::Accepted && !fieldsRead())
        return;
    QDialog::done(r);
}

// Uses the members, not the time and minute boxes, so it reflects the last successful read; call
// it after the dialog is accepted. The values of WindowMode go by position. With stoptime 120,
// opentime 800, closetime 1700 and roundTo 15, sized mode gives {120, 0, 0, 800, 1700, 15}. In
// cut-off mode the first value is 0 and the last is a clock time, where the other modes put the
// rounding minutes.
PtvImportOptions TFManifestBuilderPTVImport::options() const
{
    PtvImportOptions o;
    o.ignoreServices = ignoreServices->text();
    if (cutoffWindows->isChecked())
        o.mode = PtvRules::WindowMode{0, starttimea, finishtimea, starttimeb, finishtimeb, cutofftime};
    else if (sizedWindows->isChecked())
        o.mode = PtvRules::WindowMode{stoptime, 0, 0, opentime, closetime, roundTo};
    else
        o.mode = PtvRules::WindowMode{0, 0, 0, 0, 0, roundTo};
    return o;
}

// Returns the indexes of the selected tours and, as a side effect, writes their import names into
// the caller's list. Tours that aren't selected keep their names.
QList<int> TFManifestBuilderPTVImport::chosen(QList<TPTV> &list) const
{
    QList<int> rows;
    for (const QModelIndex &i : tours->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no order, so rows 4, 2, 3 become 2, 3, 4 and the tours come out
    // in list order.
    std::sort(rows.begin(), rows.end());
    QList<int> out;
    for (int r : rows) {
        // Drops the blank row of an empty list: row 0 is selected at the start, but 0 >= 0 skips
        // it and the result is empty.
        if (r >= list.size())
            continue;
        // item() returns null for a cell that was never filled, in which case the tour keeps its
        // name.
        if (const QTableWidgetItem *name = tours->item(r, 2))
            list[r].ptvname = name->text();
        out << r;
    }
    return out;
}
