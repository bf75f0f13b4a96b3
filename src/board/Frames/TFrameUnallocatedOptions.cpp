// The unallocated panel's options panel, date controls and column chooser.
#include "board/Frames/TFrameUnallocated.h"

#include "board/ColourBox.h"
#include "board/Frames/UnallocatedOrder.h"
#include "board/Frames/UnallocatedRowToolbar.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "link/ZELTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QToolButton>

namespace {

// Chooses the value without the box's change handling: the look has it already.
void SelectColour(QComboBox *box, int value)
{
    const QSignalBlocker block(box);
    SetColourBoxValue(box, value);
}

}

// Adds this panel's controls below the rows already in the options grid, then puts the date
// controls into the heading bar. DateTimePicker1, ExcelButton and the options panel must exist
// before this runs.
void TFrameUnallocated::buildOptions(QWidget *heading)
{
    auto *opts = static_cast<QGridLayout *>(optionsBody(OptionsPanel)->layout());
    int r = opts->rowCount();
    // The stretch moves from the old last row to the new one set below, so spare height stays
    // under all the controls.
    opts->setRowStretch(r - 1, 0);
    Button1 = new QPushButton(QStringLiteral("Apply"), OptionsPanel);
    opts->addWidget(Button1, r++, 0, 1, 2);
    // box is a reference to the member pointer and is filled before the connection copies it.
    // ColourChange() can therefore tell the boxes apart by comparing pointers.
    const auto colour = [&](QComboBox *&box, const char *caption) {
        box = MakeColourBox(OptionsPanel, true);
        opts->addWidget(new QLabel(QString::fromLatin1(caption), OptionsPanel), r, 0);
        opts->addWidget(box, r++, 1);
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { ColourChange(box); });
    };
    colour(CLBackground, "Background :");
    colour(CLText, "Text :");
    colour(CLHeading, "Heading Bkgd :");
    colour(AdvJobBk, "Adv Job Bkgd :");
    colour(PermJobBk, "Perm Job Bkgd :");
    LMDButton7 = new QToolButton(OptionsPanel);
    LMDButton7->setText(QStringLiteral("Columns"));
    AvailableColumns = new QMenu(LMDButton7);
    opts->addWidget(LMDButton7, r++, 0, 1, 2);
    opts->setRowStretch(r, 1);
    // The width kept here is what SpeedButton2Click() later slides the panel open to.
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
    connect(Button1, &QPushButton::clicked, this, [this] { RefreshAdvancedWork(); });
    // The dragged widths are stored before the menu opens, since a choice in it rebuilds the
    // active columns.
    connect(LMDButton7, &QToolButton::clicked, this, [this] {
        LMDButton7Click();
        AvailableColumns->popup(LMDButton7->mapToGlobal(QPoint(0, LMDButton7->height())));
    });
    // The menu is filled each time it is about to show, so its ticks follow the current column
    // set.
    connect(AvailableColumns, &QMenu::aboutToShow, this, [this] { AvailableColumnsPopup(); });

    OptionsButton->setCheckable(true);
    connect(OptionsButton, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    auto *bar = static_cast<QHBoxLayout *>(heading->layout());
    Label5 = new QLabel(QStringLiteral("Show Jobs For Date :"), heading);
    SpeedButton7 = new QToolButton(heading);
    SpeedButton7->setText(QStringLiteral("<"));
    SpeedButton7->setToolTip(QStringLiteral("Previous Day"));
    SpeedButton8 = new QToolButton(heading);
    SpeedButton8->setText(QStringLiteral(">"));
    DateTimePicker1->setParent(heading);
    // Insertion starts behind the bar's first item and counts up, which keeps the list's order:
    // label at 1, previous day at 2, date at 3, next day at 4, spreadsheet button at 5.
    int at = 1;
    for (QWidget *w : {static_cast<QWidget *>(Label5), static_cast<QWidget *>(SpeedButton7),
                       static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(SpeedButton8),
                       static_cast<QWidget *>(ExcelButton)})
        bar->insertWidget(at++, w);
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { MoveDate(-1); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { MoveDate(1); });
    setDateControlsVisible(false);
}

void TFrameUnallocated::setDateControlsVisible(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(Label5), static_cast<QWidget *>(SpeedButton7),
                       static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(SpeedButton8),
                       static_cast<QWidget *>(ExcelButton)})
        w->setVisible(on);
}

void TFrameUnallocated::TrackBar1Change()
{
    RadioButton2->setText(TrackBarCaption(TrackBar1->value()));
}

// Passes the chosen day on to the despatch window, or a null date when the panel is not in date
// mode. Nothing is sent while processExits is false.
void TFrameUnallocated::setAllocatedDate()
{
    if (!processExits || !FZELDespatch)
        return;
    // While this is set DateTimePicker1Change() returns at once, so a date change that comes back
    // from SetAllocatedDate() is not sent again.
    dontUpdate = true;
    // An invalid QTime beside a valid date makes Qt use the start of that day.
    FZELDespatch->SetAllocatedDate(RadioButton5->isChecked() ? QDateTime(DateTimePicker1->date(), QTime()) : QDateTime());
    dontUpdate = false;
}

// Switching the mode either way puts the date back to today. The signals are blocked for that
// step, and the date is passed on once at the end.
void TFrameUnallocated::RadioButton5Click()
{
    const bool dateMode = RadioButton5->isChecked();
    setDateControlsVisible(dateMode);
    {
        const QSignalBlocker block(DateTimePicker1);
        DateTimePicker1->setDate(GetTimeNow().date());
    }
    // This option can be used only outside date mode and while advanced jobs are shown.
    CheckBox1->setEnabled(!dateMode && ShowAdvanced->isChecked());
    setAllocatedDate();
}

void TFrameUnallocated::DateTimePicker1Change()
{
    if (dontUpdate)
        return;
    const QDate today = GetTimeNow().date();
    // A day before today is replaced by today, with signals blocked so that the correction does
    // not start a second change.
    if (DateTimePicker1->date() < today) {
        const QSignalBlocker block(DateTimePicker1);
        DateTimePicker1->setDate(today);
    }
    RefreshAdvancedWork();
    setAllocatedDate();
}

void TFrameUnallocated::MoveDate(int days)
{
    // The change step is called by hand with the signals held back, so it runs once for a move.
    // With the picker on today and days = -1, std::max picks today again and the step still runs.
    const QSignalBlocker block(DateTimePicker1);
    DateTimePicker1->setDate(std::max(DateTimePicker1->date().addDays(days), GetTimeNow().date()));
    DateTimePicker1Change();
}

void TFrameUnallocated::SpeedButton2Click()
{
    if (m_cells.look.toolbarVisible)
        ShowToolbar(false, false);
    // The check mark is worked out before the slide starts, because the slide changes the widths
    // it reads. A width of 0 means the panel is closed and is about to open.
    OptionsButton->setChecked(OptionsPanel->width() == 0 || OptionsPanel->maximumWidth() == 0);
    // Closing the options applies them.
    slideOptionsPanel(OptionsPanel, optionsPanelWidth, [this] { RefreshAdvancedWork(); });
}

// Stores the new colour in the look the cells share. Background and text also go into the grid's
// palette; the other three live in the look alone.
void TFrameUnallocated::ColourChange(QComboBox *box)
{
    const int value = box->currentData().toInt();
    UnallocLook &look = m_cells.look;
    if (box == CLBackground) {
        look.bgColour = value;
        QPalette p = JobList->palette();
        // A value that gives no valid colour leaves the palette's present colour in place,
        // although the look still records the value.
        if (ColourOf(value).isValid())
            p.setColor(QPalette::Base, ColourOf(value));
        JobList->setPalette(p);
    } else if (box == CLText) {
        look.textColour = value;
        QPalette p = JobList->palette();
        if (ColourOf(value).isValid())
            p.setColor(QPalette::Text, ColourOf(value));
        JobList->setPalette(p);
    } else if (box == CLHeading) {
        look.headingColour = value;
    } else if (box == AdvJobBk) {
        look.advJobColour = value;
    } else if (box == PermJobBk) {
        look.permJobColour = value;
    }
    JobList->viewport()->update();
}

// Matches the two lists by kind, because an active column's position in the grid need not be its
// position in columns.
void TFrameUnallocated::LMDButton7Click()
{
    // Widths the despatcher dragged survive a change of the column set.
    for (int j = 0; j < int(activecolumns.size()); ++j)
        for (TZELColumn &c : columns)
            if (c.kind == activecolumns[size_t(j)].kind)
                c.width = gridColumnWidth(j);
}

void TFrameUnallocated::AvailableColumnsPopup()
{
    // ColumnClick() does nothing while this is false, so filling the menu cannot change the column
    // set.
    processExits = false;
    AvailableColumns->clear();
    for (const TZELColumn &c : columns) {
        // A kind of -1 ends the list; entries from there on get no menu line.
        if (c.kind == -1)
            break;
        QAction *a = AvailableColumns->addAction(c.name);
        a->setCheckable(true);
        a->setChecked(c.enabled);
        connect(a, &QAction::triggered, this, [this] { ColumnClick(); });
    }
    processExits = true;
}

// Reads every tick again instead of the one that changed. This depends on AvailableColumnsPopup()
// adding one entry for each column in order: entry i belongs to columns[i], and a filter or
// separator added there would break the match.
void TFrameUnallocated::ColumnClick()
{
    if (!processExits)
        return;
    const QList<QAction *> entries = AvailableColumns->actions();
    for (int i = 0; i < int(entries.size()) && i < int(columns.size()); ++i)
        columns[size_t(i)].enabled = entries[i]->isChecked();
    // Comes after the flags are set, since the active columns are worked out from them.
    FixActiveColumns();
    JobList->viewport()->update();
}

// The reverse of ColourChange(): carries the look's colours into the boxes, going through
// SelectColour() so that nothing is written back.
void TFrameUnallocated::showColourOptions()
{
    const UnallocLook &look = m_cells.look;
    SelectColour(CLBackground, look.bgColour);
    SelectColour(CLText, look.textColour);
    SelectColour(CLHeading, look.headingColour);
    SelectColour(AdvJobBk, look.advJobColour);
    SelectColour(PermJobBk, look.permJobColour);
}
