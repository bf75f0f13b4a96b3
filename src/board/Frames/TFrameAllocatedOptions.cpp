// The allocated panel's options beyond the basic ones, its heading's driver
// line, its totals and the buttons of its totals bar.
#include "board/Frames/TFrameAllocated.h"

#include "board/ColourBox.h"
#include "board/DriverServices.h"
#include "board/ManifestServices.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/AllocatedJobActions.h"
#include "board/Frames/AllocatedTotals.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

namespace {

// Builds the panel's further options, totals bar and heading buttons, and keeps them in line with
// the registry, the shown driver and the listed rows. buildExtras creates the controls and
// connects them, loadExtras and saveExtras move their state to and from the registry, and the
// remaining methods redraw the heading, totals and look. The panel's basic widgets, including the
// row toolbar, must exist before buildExtras runs. The processExits flag is shared by the
// handlers: while it is false, changes made by code are not written back as if the user had made
// them.
QLineEdit *TotalField(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setMaximumWidth(70);
    return e;
}

}

// Adds to layouts that are already there, so OptionsPanel, CommandBar, TotalsPanel, the heading
// and ControlPanel must be built first. The static casts also rely on those layouts being of the
// box types named, with no check at run time.
void TFrameAllocated::buildExtras()
{
    auto *opts = static_cast<QVBoxLayout *>(optionsBody(OptionsPanel)->layout());
    auto *form = new QFormLayout;
    // The boxes start from the colours already in m_cells.look, and from then on the handlers
    // below copy each choice back into it.
    const allocated::LookBoxes look = allocated::AddLookRows(
        *form, OptionsPanel,
        {m_cells.look.bgColour, m_cells.look.textColour, m_cells.look.headingColour, m_cells.look.preallocColour});
    OptionFontSize = look.fontSize;
    CLBackground = look.background;
    CLText = look.text;
    PreAllocColour = look.preallocated;
    CLHeading = look.heading;
    opts->insertLayout(0, form);

    LMDButton7 = new QToolButton(OptionsPanel);
    LMDButton7->setText(QStringLiteral("Columns"));
    LMDButton7->setPopupMode(QToolButton::InstantPopup);
    AvailableCols = new QMenu(LMDButton7);
    LMDButton7->setMenu(AvailableCols);
    opts->insertWidget(1, LMDButton7);

    SpeedButton9 = new QToolButton(OptionsPanel);
    SpeedButton9->setText(QStringLiteral("<"));
    SpeedButton9->setToolTip(QStringLiteral("Previous Day"));
    SpeedButton10 = new QToolButton(OptionsPanel);
    SpeedButton10->setText(QStringLiteral(">"));
    SpeedButton10->setToolTip(QStringLiteral("Next Day"));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(SpeedButton9);
    dateRow->addWidget(SpeedButton10);
    dateRow->addStretch(1);
    // Placed by looking up the date picker's position, so the day buttons stay right below it even
    // if options above are added or removed.
    opts->insertLayout(opts->indexOf(DateTimePicker) + 1, dateRow);

    const auto check = [&](const QString &caption) {
        auto *c = new QCheckBox(caption, OptionsPanel);
        // Inserting before the last item keeps that item at the end. With 5 items the new box goes
        // in at index 4 and the old last one moves to 5, so the boxes appear in the order of the
        // calls below. The button helper for the totals bar works the same way.
        opts->insertWidget(opts->count() - 1, c);
        return c;
    };
    UseOldIcons = check(QStringLiteral("Use Old Icons"));
    DisplayTotals = check(QStringLiteral("Display totals at bottom"));
    ShowDriverVehicle = check(QStringLiteral("Show Drivers Vehicle"));
    showMobileNumber = check(QStringLiteral("Show Drivers Mobile Number"));
    ShowTotalCompleted = check(QStringLiteral("Show total completed charge"));
    printPieceLabel = check(QStringLiteral("Print 1 Label Per Piece"));
    PrintPUJobs = check(QStringLiteral("Print PU Jobs Only"));
    ShowManifestBarcodes = check(QStringLiteral("Show barcodes on manifest"));

    // The totals fields sit above the buttons of the totals bar.
    auto *bar = static_cast<QHBoxLayout *>(CommandBar->layout());
    const auto button = [&](const QString &caption) {
        auto *b = new QToolButton(CommandBar);
        b->setText(caption);
        bar->insertWidget(bar->count() - 1, b);
        return b;
    };
    PrintLabelsButton = button(QStringLiteral("Print Labels"));
    printConnotesButton = button(QStringLiteral("Print Connotes"));
    PrintManifestButton = button(QStringLiteral("Print Manifest"));
    DGManifestButton = button(QStringLiteral("DG Manifest"));
    ExcelButton = button(QStringLiteral("Export to Excel"));
    LabelPrinterList = new QMenu(this);
    PrinterList = new QMenu(this);
    // Stays hidden until showHeadingExtras finds both a driver and the setting that allows it.
    printConnotesButton->hide();

    TotalsFields = new QWidget(this);
    auto *fields = new QHBoxLayout(TotalsFields);
    fields->setContentsMargins(2, 1, 2, 1);
    totalWeight = TotalField(TotalsFields);
    totalPieces = TotalField(TotalsFields);
    totalDeadWeight = TotalField(TotalsFields);
    totalDeadWeightOB = TotalField(TotalsFields);
    TotalCharge = TotalField(TotalsFields);
    ChargeLabel = new QLabel(QStringLiteral("Charge :"), TotalsFields);
    // The charge pair is kept out of this table because it is shown and hidden by an option of its
    // own.
    const std::pair<const char *, QLineEdit *> labelled[] = {
        {"Weight :", totalWeight}, {"Pieces :", totalPieces}, {"Dead Weight :", totalDeadWeight}, {"On Board :", totalDeadWeightOB}};
    for (const auto &[caption, edit] : labelled) {
        fields->addWidget(new QLabel(QString::fromLatin1(caption), TotalsFields));
        fields->addWidget(edit);
    }
    fields->addWidget(ChargeLabel);
    fields->addWidget(TotalCharge);
    fields->addStretch(1);
    // Inserting at the index of TotalsPanel pushes that panel down one place, which puts the
    // fields directly above it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(TotalsPanel), TotalsFields);
    TotalsFields->hide();
    ChargeLabel->hide();
    TotalCharge->hide();

    auto *heading = AllocHeading->parentWidget()->layout();
    btnSMS = new QToolButton(AllocHeading->parentWidget());
    btnSMS->setText(QStringLiteral("SMS"));
    btnSMS->setToolTip(QStringLiteral("SMS Driver"));
    btnSMS->hide();
    SpeedButton19 = new QToolButton(DriverVehicleInfo);
    SpeedButton19->setText(QStringLiteral("Vehicle"));
    SpeedButton19->setToolTip(QStringLiteral("Alter Vehicle Details"));
    SpeedButton19->hide();
    static_cast<QHBoxLayout *>(DriverVehicleInfo->layout())->addWidget(SpeedButton19);
    static_cast<QHBoxLayout *>(heading)->insertWidget(heading->indexOf(LMDPanelFill1) + 1, btnSMS);
    btnSMSJob = new QToolButton(ControlPanel);
    btnSMSJob->setText(QStringLiteral("SMS Driver"));
    btnSMSJob->setToolTip(QStringLiteral("SMS Driver"));
    btnSMSJob->setAutoRaise(true);
    btnSMSJob->hide();
    // Joins the row toolbar built in buildToolbar. It starts hidden, and showHeadingExtras lets it
    // follow the SMS button in the heading.
    ControlPanel->layout()->addWidget(btnSMSJob);

    // ---- handlers
    connect(OptionFontSize, &QSpinBox::valueChanged, this, [this](int size) { ApplyDetailSize(size); });
    connect(CLBackground, &QComboBox::currentIndexChanged, this, [this] {
        m_cells.look.bgColour = ColourBoxValue(CLBackground);
        QPalette gp = JobList->palette();
        // An invalid colour leaves the palette's present base in place, so the grid keeps a usable
        // background.
        if (ColourOf(m_cells.look.bgColour).isValid())
            gp.setColor(QPalette::Base, ColourOf(m_cells.look.bgColour));
        JobList->setPalette(gp);
        JobList->viewport()->update();
    });
    // The text and the preallocated colour share one handling.
    for (QComboBox *box : {CLText, PreAllocColour})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            m_cells.look.textColour = ColourBoxValue(CLText);
            m_cells.look.preallocColour = ColourBoxValue(PreAllocColour);
            JobList->viewport()->update();
            // LoadGlobal sets processExits to false while it fills the boxes. Without this test,
            // restoring the colour could save the old showprealloc state over the stored one
            // before that had been read.
            if (processExits)
                SaveGlobal();
        });
    connect(CLHeading, &QComboBox::currentIndexChanged, this, [this] {
        m_cells.look.headingColour = ColourBoxValue(CLHeading);
        // The headings are drawn from the model's data, so repainting the viewport alone would not
        // bring the new colour to them.
        m_model->headingsChanged();
        JobList->viewport()->update();
    });
    for (QCheckBox *c : {UseOldIcons, HideIcons})
        connect(c, &QCheckBox::toggled, this, [this] {
            // Showing the toolbar again makes it take up the changed icon options. If it is hidden
            // there is nothing to refresh.
            if (ControlPanel->isVisible())
                ShowToolbar(true, false);
        });
    connect(DisplayTotals, &QCheckBox::toggled, this, [this](bool on) {
        // The fields must be made visible first, because ShowTotals returns without adding
        // anything up while they are hidden.
        TotalsFields->setVisible(on);
        ShowTotals(true);
    });
    for (QCheckBox *c : {ShowDriverVehicle, showMobileNumber, HideMapIcon})
        connect(c, &QCheckBox::toggled, this, [this] { showVehicleLine(); });
    connect(ShowTotalCompleted, &QCheckBox::toggled, this, [this](bool on) {
        ChargeLabel->setVisible(on);
        TotalCharge->setVisible(on);
    });
    // Keeps the per-user pair current whenever the preallocated rows are switched.
    connect(PreAllocatedJobs, &QCheckBox::toggled, this, [this] {
        if (processExits)
            SaveGlobal();
    });
    connect(ShowAllDrivers, &QCheckBox::toggled, this, [this] {
        if (processExits)
            SaveGlobal();
    });
    // Stepping by day makes sense only when jobs are listed by date, so the two buttons come and
    // go with that option.
    connect(ShowJobsByDate, &QCheckBox::toggled, this, [this](bool on) {
        SpeedButton9->setVisible(on);
        SpeedButton10->setVisible(on);
    });
    SpeedButton9->hide();
    SpeedButton10->hide();
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { ChangeDay(-1); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { ChangeDay(1); });

    // Builds the column list afresh at each opening, so its ticks match the present columns.
    // processExits is false meanwhile, which makes the items' handler ignore anything triggered
    // during the rebuild.
    connect(AvailableCols, &QMenu::aboutToShow, this, [this] {
        processExits = false;
        // Saves the widths now on screen into the full column list, matched by kind, so they are
        // not lost when a choice rebuilds the active columns. Both lists end at the first entry of
        // kind -1.
        for (int j = 0; j < int(activecolumns.size()) && activecolumns[size_t(j)].kind != -1; ++j) {
            for (TZELColumn &c : columns)
                if (c.kind == activecolumns[size_t(j)].kind)
                    c.width = gridColumnWidth(j);
        }
        AvailableCols->clear();
        for (const TZELColumn &c : columns) {
            if (c.kind == -1)
                break;
            QAction *a = AvailableCols->addAction(c.name);
            a->setCheckable(true);
            a->setChecked(c.enabled);
            connect(a, &QAction::triggered, this, [this] {
                if (!processExits)
                    return;
                // All ticks are read again, not just the changed one. Item i stands for columns[i]
                // because the menu was filled in that order from index 0 without gaps, so an entry
                // must not be skipped when filling it.
                const QList<QAction *> items = AvailableCols->actions();
                for (int i = 0; i < int(items.size()) && i < int(columns.size()); ++i)
                    columns[size_t(i)].enabled = items[i]->isChecked();
                FixActiveColumns();
                JobList->viewport()->update();
            });
        }
        processExits = true;
    });

    connect(PrintLabelsButton, &QToolButton::clicked, this, [this] { PrintLabels(); });
    connect(printConnotesButton, &QToolButton::clicked, this, [this] { PrintConnotes(); });
    connect(PrintManifestButton, &QToolButton::clicked, this, [this] { PrintManifest(); });
    connect(DGManifestButton, &QToolButton::clicked, this, [this] { PrintDGManifest(); });
    connect(ExcelButton, &QToolButton::clicked, this, [this] { ExportToExcel(); });
    // Filled on opening, so the menu shows the printers as they are then. The flag tells the
    // shared builder whether it is the label menu.
    connect(LabelPrinterList, &QMenu::aboutToShow, this, [this] { buildPrinterMenu(LabelPrinterList, true); });
    connect(PrinterList, &QMenu::aboutToShow, this, [this] { buildPrinterMenu(PrinterList, false); });
    connect(btnSMS, &QToolButton::clicked, this, [this] { SMSDriver(); });
    connect(btnSMSJob, &QToolButton::clicked, this, [this] { SMSDriverAboutJob(); });
    connect(SpeedButton19, &QToolButton::clicked, this, [this] {
        // Null when no driver is shown or his details are not known. The heading is redrawn only
        // if the service reports a change.
        TdriverDetails *d = currentDriver > 0 ? GetDriverDetails(currentDriver) : nullptr;
        if (d && driverServices().AlterDriverVehicle && driverServices().AlterDriverVehicle(*d, QCursor::pos()))
            ShowHeading();
    });
}

// ---- settings -----------------------------------------------------------------------------------

void TFrameAllocated::loadExtras(platform::Registry &reg)
{
    // A stored value wins, then the layout's default if one is named, and otherwise the box keeps
    // its state. For "showdrivervehicle" with nothing stored, the box has just been cleared, so
    // the layout default is asked for with false as its fallback.
    const auto readBool = [&](const char *name, const char *layoutDefault, QCheckBox *box) {
        const QString n = QString::fromLatin1(name);
        if (reg.valueExists(n))
            box->setChecked(reg.readBool(n));
        else if (layoutDefault)
            box->setChecked(ReadDefaultBool(QString::fromLatin1(layoutDefault), box->isChecked()));
    };
    // Cleared first because readBool leaves a box alone when it finds no value; otherwise ticks
    // from settings loaded earlier would remain.
    for (QCheckBox *c : {UseOldIcons, showMobileNumber, DisplayTotals, ShowDriverVehicle, printPieceLabel, PrintPUJobs})
        c->setChecked(false);
    if (reg.valueExists(QStringLiteral("size")))
        OptionFontSize->setValue(reg.readInteger(QStringLiteral("size")));
    readBool("useoldicons", nullptr, UseOldIcons);
    readBool("showmobile", nullptr, showMobileNumber);
    readBool("showdrivervehicle", "allocated.showdrivervehicle", ShowDriverVehicle);
    readBool("printpiecelabel", nullptr, printPieceLabel);
    readBool("printpujobs", nullptr, PrintPUJobs);
    readBool("showmanifestbarcodes", nullptr, ShowManifestBarcodes);
    readBool("showtotalcompleted", "allocated.showtotalcompleted", ShowTotalCompleted);
    readBool("displaytotals", nullptr, DisplayTotals);
    // These colours are not read from the registry here; they come from m_cells.look, which must
    // be filled in before this point.
    SetColourBoxValue(CLBackground, m_cells.look.bgColour);
    SetColourBoxValue(CLText, m_cells.look.textColour);
    SetColourBoxValue(CLHeading, m_cells.look.headingColour);
    LoadGlobal();
    // Set directly and not left to the toggled handlers, since a box that already had the loaded
    // value sends no signal.
    TotalsFields->setVisible(DisplayTotals->isChecked());
    ChargeLabel->setVisible(ShowTotalCompleted->isChecked());
    TotalCharge->setVisible(ShowTotalCompleted->isChecked());
    // The bar carries the print and export buttons, so it is always there.
    TotalsPanel->setVisible(true);
    showVehicleLine();
}

// The names written here must match those loadExtras reads, or an option would quietly fall back
// to its default at the next load. The shared pair is saved along with them.
void TFrameAllocated::saveExtras(platform::Registry &reg)
{
    reg.writeInteger(QStringLiteral("size"), OptionFontSize->value());
    const std::pair<const char *, QCheckBox *> values[] = {
        {"useoldicons", UseOldIcons},         {"showmobile", showMobileNumber},
        {"showdrivervehicle", ShowDriverVehicle}, {"printpiecelabel", printPieceLabel},
        {"printpujobs", PrintPUJobs},         {"showmanifestbarcodes", ShowManifestBarcodes},
        {"showtotalcompleted", ShowTotalCompleted}, {"displaytotals", DisplayTotals},
    };
    for (const auto &[name, box] : values)
        reg.writeBool(QString::fromLatin1(name), box->isChecked());
    SaveGlobal();
}

// Writes the preallocated colour and the choice to show preallocated rows under the user's
// despatch key, apart from the panel's own settings. LoadGlobal must open the same key with the
// same two names.
void TFrameAllocated::SaveGlobal()
{
    platform::Registry shared = DespatchUserKey(__global_regsetting);
    shared.writeInteger(QStringLiteral("prealloccolour"), ColourBoxValue(PreAllocColour));
    shared.writeBool(QStringLiteral("showprealloc"), PreAllocatedJobs->isChecked());
}

void TFrameAllocated::LoadGlobal()
{
    const platform::Registry shared = DespatchUserKey(__global_regsetting);
    // With no key stored yet, the boxes and the look keep what they have.
    if (!shared.keyExists())
        return;
    // The earlier value is put back at the end, not simply true, so a caller that had already
    // turned processing off finds it still off.
    const bool wasProcessing = processExits;
    processExits = false;
    if (shared.valueExists(QStringLiteral("prealloccolour")))
        SetColourBoxValue(PreAllocColour, shared.readInteger(QStringLiteral("prealloccolour")));
    if (shared.valueExists(QStringLiteral("showprealloc")))
        PreAllocatedJobs->setChecked(shared.readBool(QStringLiteral("showprealloc")));
    // Copied outright because the box's handler does not run when the stored colour equals the one
    // already chosen.
    m_cells.look.preallocColour = ColourBoxValue(PreAllocColour);
    processExits = wasProcessing;
}

// ---- heading, totals and the look ---------------------------------------------------------------

void TFrameAllocated::showHeadingExtras()
{
    const TdriverDetails *d =
        currentDriver > 0 && !ShowAllDrivers->isChecked() ? GetDriverDetails(currentDriver) : nullptr;
    if (!d) {
        SpeedButton19->hide();
        btnSMS->hide();
        printConnotesButton->hide();
        TotalCharge->clear();
    } else {
        showDriverLine(*d);
        SpeedButton19->setVisible(!PrefDisableVehicleChange);
        // A mobile number of fewer than 7 characters is taken as unusable: 6 characters hide the
        // button, 7 show it.
        btnSMS->setVisible(d->drmobile.size() >= 7);
        printConnotesButton->setVisible(__global_jhdprintconnotes);
        TotalCharge->setText(PrintDollar(d->drCharge));
    }
    if (btnSMSJob->isVisibleTo(this) != btnSMS->isVisibleTo(this)) {
        btnSMSJob->setVisible(btnSMS->isVisibleTo(this));
        // The toolbar is in no layout, so it has to be refitted by hand when a button appears or
        // goes.
        ControlPanel->adjustSize();
    }
    if (TotalsFields->isVisibleTo(this))
        ShowTotals(false);
}

void TFrameAllocated::showDriverLine(const TdriverDetails &d)
{
    // The jobs it counts are the rows it lists for him: his own, those he
    // shares with another driver and those offered to him when shown.
    int jobs = 0;
    // Group rows are headings and add nothing: 2 group rows and 5 job rows give a count of 5.
    for (const SJob &r : m_model->rows())
        jobs += r.group ? 0 : 1;
    DriverName->setText(d.GetDriverDescription(jobs) + (showMobileNumber->isChecked() ? d.drmobile : QString()));
    // Where he is may be cut; who he is and his count show whole.
    TdriverDetails who = d;
    // Done on a copy, since the details belong to the driver list. With the location blank, the
    // description can end in spaces, which are trimmed so that they do not widen the text that
    // must stay whole.
    who.drlocation.clear();
    QString least = who.GetDriverDescription(jobs);
    while (least.endsWith(QLatin1Char(' ')))
        least.chop(1);
    DriverName->setLeastText(least);
}

// Fills or clears the driver's name and vehicle details together, so nothing of the last driver is
// left behind. Captions are recognised by having a buddy, which must be a QLabel because it is
// cast to one; a label without a buddy is left as it is.
void TFrameAllocated::driverLine()
{
    const TdriverDetails *d = currentDriver > 0 ? GetDriverDetails(currentDriver) : nullptr;
    DriverName->setVisible(!ShowAllDrivers->isChecked());
    if (ShowAllDrivers->isChecked() || !d) {
        DriverName->setLeastText(QString());
        // The cast gives the list a single element type, which the loop needs because DriverName
        // is of a type derived from QLabel.
        for (QLabel *l : {static_cast<QLabel *>(DriverName), VehicleRego, TrailerRego, vehicleType, VehiclePayload, GVMTare})
            l->clear();
    } else {
        showDriverLine(*d);
        VehicleRego->setText(d->drrego);
        TrailerRego->setText(d->drtrego);
        vehicleType->setText(d->drclass);
        VehiclePayload->setText(allocated::VehiclePayloadText(d->gvm, d->tare));
        GVMTare->setText(allocated::GvmTareText(d->gvm, d->tare));
    }
    // A caption shows only beside a value.
    for (QLabel *caption : DriverVehicleInfo->findChildren<QLabel *>())
        if (QWidget *value = caption->buddy())
            caption->setVisible(!static_cast<QLabel *>(value)->text().isEmpty());
}

// Gives the jobs in the order the grid shows them, leaving out group rows and rows that are not in
// m_alloc. The pointers come from the model, so use them at once and do not hold them across a
// request; SendAllToBox copies out the book numbers for that reason.
std::vector<const TListJob *> TFrameAllocated::allocatedRowJobs() const
{
    std::vector<const TListJob *> out;
    for (const SJob &r : m_model->rows()) {
        if (!r.group && m_alloc.contains(r.key))
            if (const TListJob *j = m_model->job(r.key))
                out.push_back(j);
    }
    return out;
}

void TFrameAllocated::ShowTotals(bool countBoxJobs)
{
    // Clearing comes before the visibility test, so hidden fields hold no old figures that could
    // show when they are turned on again.
    for (QLineEdit *e : {totalWeight, totalPieces, totalDeadWeight, totalDeadWeightOB})
        e->clear();
    if (!TotalsFields->isVisibleTo(this))
        return;
    const allocated::Totals t = allocated::SumTotals(allocatedRowJobs(), countBoxJobs);
    totalWeight->setText(QString::number(t.weight));
    totalPieces->setText(QString::number(t.pieces));
    totalDeadWeight->setText(QString::number(t.deadWeight));
    totalDeadWeightOB->setText(QString::number(t.deadWeightOnBoard));
}

// The row height is derived from the font size, so both change together. The toolbar is put away
// because it was placed for the old row heights.
void TFrameAllocated::ApplyDetailSize(int size)
{
    QFont f = JobList->font();
    f.setPointSize(size);
    JobList->setFont(f);
    JobList->verticalHeader()->setDefaultSectionSize(allocated::DetailRowHeight(size));
    JobList->viewport()->update();
    ShowToolbar(false, false);
}

void TFrameAllocated::showVehicleLine()
{
    // The heading is two lines high with the vehicle line, one without it.
    DriverVehicleInfo->setVisible(ShowDriverVehicle->isChecked());
    // The same conditions as in showHeadingExtras, repeated because this also runs when an option
    // is toggled and the heading is not redrawn. A driver number without details does not show the
    // button.
    SpeedButton19->setVisible(!PrefDisableVehicleChange && currentDriver > 0 && !ShowAllDrivers->isChecked()
                              && GetDriverDetails(currentDriver));
}

// Qt shows the special text in place of the date when the picker stands at its minimum, so the
// text and the minimum work as a pair. If today is the 10th, the 10th reads "Current Work" and the
// 11th shows as a date.
void TFrameAllocated::showPickerFormat()
{
    if (!ShowJobsByDate->isChecked() || runningInDriverDetails)
        return;
    // Today is the earliest day, and shows as the current work.
    DateTimePicker->setSpecialValueText(QStringLiteral("Current Work"));
    DateTimePicker->setMinimumDate(GetTimeNow().date());
}

// Moves the picker and then reloads the work for its date. The picker holds the date within its
// range, so stepping back from the minimum set in showPickerFormat stays on today, and the refresh
// still runs.
void TFrameAllocated::ChangeDay(int days)
{
    DateTimePicker->setDate(DateTimePicker->date().addDays(days));
    RefreshAdvancedWork();
}
