// The driver details window: its header, the actions on the driver, the
// hosted allocated panel and the page buttons. The pages are their own
// classes (CompletedWorkPage and the rest).
#include "drivers/Screens/TFDriverDetails.h"

#include "board/DriverServices.h"
#include "board/FormEscape.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/TFZELDespatch.h"
#include "board/grid/DriverGridModel.h"
#include "board/WindowPlacement.h"
#include "drivers/DriverDetailsRequests.h"
#include "drivers/DriverDetailsRules.h"
#include "drivers/DriversHooks.h"
#include "drivers/Screens/CompletedWorkPage.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "drivers/Screens/DriverDetailsMessagesPage.h"
#include "drivers/Screens/DriverDetailsPaperworkPage.h"
#include "drivers/Screens/DriverFilesPage.h"
#include "drivers/Screens/DriverHoursPage.h"
#include "drivers/Screens/GpsHistoryPage.h"
#include "drivers/Screens/TFDriverFullDetails.h"
#include "drivers/Screens/WorkOrderPage.h"
#include "jobactions/Screens/TFNote.h"
#include "jobactions/Screens/TFSetSuburb.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/UnansweredSend.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/LinkWatch.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/DialogOwner.h"
#include "platform/Dialogs.h"
#include "platform/KeyChain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

// A QPointer because the window deletes itself on close. While it is set, ShowDriverDetails reuses
// that window, so at most one is kept.
QPointer<TFDriverDetails> FDriverDetails;
// FormClose stores the last size here and in the height below, and ShowDriverDetails gives it to
// the next window; -1 means none is remembered.
int __global_driver_details_width = -1;
int __global_driver_details_height = -1;

namespace {

// The driver number ShowDriverDetails hands to the first showing.
int _global_show_driver = 0;

// The size a new window takes when no earlier one has been remembered.
constexpr int DetailsDesignWidth = 1180;
constexpr int DetailsDesignHeight = 760;

QLabel *DetailsValue(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps a name or comment holding characters such as "<" from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setMinimumWidth(60);
    return l;
}

// A caption and its value in a row of the header's grid; the value label.
QLabel *DetailsField(QGridLayout *grid, int row, int col, const QString &caption, QLabel **captionOut = nullptr)
{
    auto *c = new QLabel(caption, grid->parentWidget());
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel *v = DetailsValue(grid->parentWidget());
    grid->addWidget(c, row, col);
    // The value stands one column right of its caption. DetailsShowField finds the caption by that
    // rule, so the two cells must stay side by side.
    grid->addWidget(v, row, col + 1);
    if (captionOut)
        *captionOut = c;
    return v;
}

// The label and its caption (the cell to the left) shown or hidden together.
void DetailsShowField(QLabel *value, bool on)
{
    value->setVisible(on);
    // The grid is found through the label's parent, so this works for labels whose parent has the
    // grid as its own layout, as DetailsField makes them. For any other label the value alone is
    // shown or hidden.
    if (auto *grid = qobject_cast<QGridLayout *>(value->parentWidget()->layout())) {
        const int at = grid->indexOf(value);
        int row = 0, col = 0, rs = 0, cs = 0;
        // indexOf gives -1 for a label that is not in this grid; its caption is then left as it
        // is.
        if (at >= 0) {
            grid->getItemPosition(at, &row, &col, &rs, &cs);
            if (QLayoutItem *caption = grid->itemAtPosition(row, col - 1); caption && caption->widget())
                caption->widget()->setVisible(on);
        }
    }
}

}

// Builds the whole window but loads no driver; that waits for FormShow at the first showing. The
// order matters: buildPages makes ActivePage, which the allocated panel is put into, and the panel
// must exist before its callbacks are recorded and run.
TFDriverDetails::TFDriverDetails(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Driver Details"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Its Escape closes it as a dialog's does: a half-typed hours entry is asked about first.
    formescape::EscapeCloses(this);
    platform::PreviewKeys(this, [this](QKeyEvent *key) { return previewKey(key); });
    resize(DetailsDesignWidth, DetailsDesignHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    auto *headerFrame = new QFrame(this);
    headerFrame->setFrameShape(QFrame::StyledPanel);
    auto *headerGrid = new QGridLayout(headerFrame);
    headerGrid->setContentsMargins(6, 4, 6, 4);
    headerGrid->setHorizontalSpacing(6);
    headerGrid->setVerticalSpacing(1);
    // Makes every header label and button. They must all exist before showHeader or clearHeader
    // runs, since neither tests for null.
    buildHeader(headerGrid);
    outer->addWidget(headerFrame);
    buildOrvelPanel();
    outer->addWidget(OrvelPanel);

    auto *body = new QHBoxLayout;
    body->setSpacing(4);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    PageGroup = new QButtonGroup(this);
    PageGroup->setExclusive(true);
    // One index serves the caption, the button's group id, its place in pageButtons and the page's
    // place in Pages. The order here must therefore agree with the page constants and with the
    // order in which buildPages adds the pages.
    const char *captions[PageCount] = {"&Active Jobs",    "&Completed Work",  "&Work Order",   "&Message History",
                                       "&GPS History",    "Check &Paperwork", "Driver &Hours", "Driver Files"};
    for (int i = 0; i < PageCount; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setCheckable(true);
        b->setMinimumWidth(130);
        PageGroup->addButton(b, i);
        // A page chosen shows it: no work of the despatcher's to ask about.
        formescape::ActsAtOnce(b);
        buttons->addWidget(b);
        pageButtons[size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { pagePressed(i); });
    }
    buttons->addStretch(1);
    body->addLayout(buttons);
    Pages = new QStackedWidget(this);
    body->addWidget(Pages, 1);
    outer->addLayout(body, 1);

    buildPages();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(CloseButton);
    outer->addLayout(bottom);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TFDriverDetails::Timer1Timer);
    // Only created here. FormShow subscribes it and FormClose ends that, so pushes reach
    // onDriversChanged only between the two.
    m_driverFeed = new DriverListFeed([this](const QSet<int> &drivers) { onDriversChanged(drivers); }, this);
    connect(&LinkWatch::instance(), &LinkWatch::listsBack, this, &TFDriverDetails::ListsBack);

    // The allocated panel, with the window's own record of its callbacks.
    processEvents = false;
    busy = false;
    globalAllocated = new TFrameAllocated(ActivePage);
    globalAllocated->setObjectName(QStringLiteral("globalAllocated"));
    ActivePage->layout()->addWidget(globalAllocated);
    DataTerminalLabel->setText(driverdetails::DataTerminalCaption(__global_datatermlabel));
    // The panel's hooks are copied into the window's own record, and every later call passes
    // globalAllocated as the object. That way this panel is driven apart from the one in the main
    // window.
    const TCallbackRegister panel = TPanelBase::Callbacks();
    callback.obj = globalAllocated;
    callback.pCreate = panel.pCreate;
    callback.pDestroy = panel.pDestroy;
    callback.pKeypress = panel.pKeypress;
    callback.pSelectDriver = panel.pSelectDriver;
    callback.pFormMoved = panel.pFormMoved;
    // The main window's own allocated panel keeps its place as the focus target.
    QWidget *focusData = FZELDespatch ? FZELDespatch->allocatedData : nullptr;
    const pFocusAllocated focusHook = FZELDespatch ? FZELDespatch->FocusAllocated : pFocusAllocated();
    // The main window's two focus fields are read before pCreate and written back after it, so
    // whatever pCreate leaves in them does not last.
    callback.pCreate(this, globalAllocated);
    if (FZELDespatch) {
        FZELDespatch->allocatedData = focusData;
        FZELDespatch->FocusAllocated = focusHook;
    }
    // One driver's work: the box unticked and its handler run.
    globalAllocated->ShowAllDrivers->setChecked(false);
    // setChecked signals only when the state changes, so a box that was already unticked would not
    // run its handler. The signal is sent by hand to make sure it does.
    emit globalAllocated->ShowAllDrivers->toggled(false);
    processEvents = true;
}

TFDriverDetails::~TFDriverDetails()
{
    // Needed for a window deleted without a close event, as ResetDriverDetails does. After an
    // ordinary close m_closed is set and this call does nothing.
    FormClose();
}

void TFDriverDetails::buildHeader(QGridLayout *grid)
{
    QWidget *p = grid->parentWidget();
    // r is the row being filled. It is stepped by the r++ in the last call of each row, so a field
    // added at the end of a row must take over that r++.
    int r = 0;
    btnFullDetails = new QToolButton(p);
    btnFullDetails->setText(QStringLiteral("..."));
    btnFullDetails->setToolTip(QStringLiteral("Show Complete Drivers Details"));
    grid->addWidget(btnFullDetails, r, 0, Qt::AlignLeft);
    auto *title = new QLabel(QStringLiteral("Driver Details"), p);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, r, 1);
    VehicleHeading = new QLabel(QStringLiteral("Vehicle Details"), p);
    VehicleHeading->setFont(bold);
    grid->addWidget(VehicleHeading, r, 3);
    ++r;
    DriverNumber = DetailsField(grid, r, 0, QStringLiteral("Driver Number :"));
    Make = DetailsField(grid, r, 2, QStringLiteral("Vehicle Make :"));
    Pay = DetailsField(grid, r++, 4, QStringLiteral("Pay for today :"), &PayLabel);
    DriverName = DetailsField(grid, r, 0, QStringLiteral("Driver Name :"));
    DriverName->setFont(bold);
    Model = DetailsField(grid, r, 2, QStringLiteral("Vehicle Model :"));
    DaysWorked = DetailsField(grid, r++, 4, QStringLiteral("Consecutive Days :"));
    DespatchNo = DetailsField(grid, r, 0, QStringLiteral("Despatch No :"), &DespatchNoLabel);
    Year = DetailsField(grid, r, 2, QStringLiteral("Vehicle Year :"));
    grid->addWidget(new QLabel(QStringLiteral("Override Map Clr :"), p), r, 4, Qt::AlignRight);
    MapColour = new QComboBox(p);
    MapColour->addItems(driverdetails::MapColours());
    grid->addWidget(MapColour, r++, 5);
    // Sent as chosen: no work for Escape to ask about.
    formescape::ActsAtOnce(MapColour);
    Started = DetailsField(grid, r, 0, QStringLiteral("Started :"));
    Rego = DetailsField(grid, r, 2, QStringLiteral("Rego Number :"));
    grid->addWidget(new QLabel(QStringLiteral("Vehicle Type :"), p), r, 4, Qt::AlignRight);
    VehicleType = new QComboBox(p);
    formescape::ActsAtOnce(VehicleType);
    grid->addWidget(VehicleType, r++, 5);
    Finished = DetailsField(grid, r, 0, QStringLiteral("Finished :"));
    Comms = DetailsField(grid, r++, 2, QStringLiteral("Comms :"));
    Mobile = DetailsField(grid, r, 0, QStringLiteral("Mobile :"));
    Equipment = DetailsField(grid, r++, 2, QStringLiteral("Equipment :"));
    Phone = DetailsField(grid, r, 0, QStringLiteral("Phone :"));
    DataTerminal = DetailsField(grid, r++, 2, QStringLiteral("Data Terminal :"), &DataTerminalLabel);
    EMail = DetailsField(grid, r, 0, QStringLiteral("E-Mail :"));
    GvmTare = DetailsField(grid, r++, 2, QStringLiteral("GVM / Tare :"));
    BusinessName = DetailsField(grid, r, 0, QStringLiteral("Business Name :"));
    Payload = DetailsField(grid, r++, 2, QStringLiteral("Payload :"));
    Address = DetailsField(grid, r, 0, QStringLiteral("Address :"));
    Volume = DetailsField(grid, r++, 2, QStringLiteral("Volume :"));
    Comment = DetailsField(grid, r++, 0, QStringLiteral("Comment :"));
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 1);

    auto *actions = new QGridLayout;
    actions->setSpacing(2);
    const auto button = [&](const QString &caption, int row, int col) {
        auto *b = new QPushButton(caption, p);
        actions->addWidget(b, row, col);
        return b;
    };
    btnMessage = button(QStringLiteral("Message"), 0, 0);
    btnQueryPDA = button(QStringLiteral("Query PDA"), 0, 1);
    btnClearSub = button(QStringLiteral("Clear Sub"), 1, 0);
    btnHoldSub = button(QStringLiteral("Holding Sub"), 1, 1);
    btnHeadToSub = button(QStringLiteral("Head to Sub"), 2, 0);
    btnLogOn = button(QStringLiteral("Log On"), 2, 1);
    btnDriverNote = button(QStringLiteral("Driver Note"), 3, 0);
    btnSMS = button(QStringLiteral("SMS Driver"), 3, 1);
    btnCopyMobile = button(QStringLiteral("Copy Mobile to Clipboard"), 4, 0);
    btnCopyPhone = button(QStringLiteral("Copy Phone to Clipboard"), 4, 1);
    // The buttons take rows 5 to 10 of columns 4 and 5, directly under the vehicle type in row 4.
    // A further field in those columns, or a row added above, would need this start moved.
    grid->addLayout(actions, 5, 4, 6, 2, Qt::AlignTop);

    connect(btnFullDetails, &QToolButton::clicked, this, &TFDriverDetails::FullDetailsClick);
    connect(btnMessage, &QPushButton::clicked, this, &TFDriverDetails::MessageClick);
    connect(btnQueryPDA, &QPushButton::clicked, this, &TFDriverDetails::QueryPDAClick);
    connect(btnClearSub, &QPushButton::clicked, this, &TFDriverDetails::ClearSubClick);
    connect(btnHoldSub, &QPushButton::clicked, this, &TFDriverDetails::HoldSubClick);
    connect(btnHeadToSub, &QPushButton::clicked, this, &TFDriverDetails::HeadToSubClick);
    connect(btnLogOn, &QPushButton::clicked, this, &TFDriverDetails::LogOnClick);
    connect(btnDriverNote, &QPushButton::clicked, this, &TFDriverDetails::DriverNoteClick);
    connect(btnSMS, &QPushButton::clicked, this, &TFDriverDetails::SMSDriverClick);
    connect(btnCopyMobile, &QPushButton::clicked, this, &TFDriverDetails::CopyMobileClick);
    connect(btnCopyPhone, &QPushButton::clicked, this, &TFDriverDetails::CopyPhoneClick);
    // activated comes only from a choice by the user, not from setCurrentIndex. Without that, each
    // redraw by showChoices or clearHeader would send the shown value back to the server as a
    // change.
    connect(MapColour, qOverload<int>(&QComboBox::activated), this, &TFDriverDetails::MapColourChanged);
    connect(VehicleType, qOverload<int>(&QComboBox::activated), this, &TFDriverDetails::VehicleTypeChanged);
}

void TFDriverDetails::buildOrvelPanel()
{
    OrvelPanel = new QFrame(this);
    OrvelPanel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(OrvelPanel);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(1);
    // Three fields a row, read across.
    using D = TFDriverDetails;
    // Pointers to members let one loop create and assign the labels. Entry 7, "Payload :", lands
    // in row 7 / 3 = 2 with its caption in column (7 % 3) * 2 = 2 and its value in column 3.
    const std::pair<QLabel *D::*, const char *> fields[] = {
        {&D::OMobile, "Mobile :"},         {&D::ORegoExpiry, "Rego Expiry :"}, {&D::OBearers, "Bearers :"},
        {&D::OMake, "Vehicle Make :"},     {&D::OGvmTare, "GVM / Tare :"},     {&D::OLoadBinders, "Load Binders :"},
        {&D::OModel, "Vehicle Model :"},   {&D::OPayload, "Payload :"},        {&D::OAngles, "Angles :"},
        {&D::OYear, "Vehicle Year :"},     {&D::ODims, "Dims :"},              {&D::OTailgate, "Tailgate :"},
        {&D::ORego, "Rego Number :"},      {&D::OPLTSp, "PLT Sp :"},           {&D::OStartingSuburb, "Starting Suburb :"},
        {&D::OComment, "Comment :"},       {&D::OBusinessName, "Business Name :"}, {&D::OStarted, "Started :"},
    };
    for (size_t i = 0; i < std::size(fields); ++i)
        this->*fields[i].first = DetailsField(grid, int(i / 3), int(i % 3) * 2, QString::fromLatin1(fields[i].second));
    // Eighteen fields fill rows 0 to 5, which makes this row 6, shared by "Finished :" and the two
    // buttons. It is a free row only while the number of fields divides by three.
    const int r = int(std::size(fields) / 3);
    OFinished = DetailsField(grid, r, 4, QStringLiteral("Finished :"));
    btnOCopyMobile = new QPushButton(QStringLiteral("Copy Mobile to Clipboard"), OrvelPanel);
    btnOSMS = new QPushButton(QStringLiteral("SMS Driver"), OrvelPanel);
    grid->addWidget(btnOCopyMobile, r, 0, 1, 2);
    grid->addWidget(btnOSMS, r, 2, 1, 2);
    connect(btnOCopyMobile, &QPushButton::clicked, this, [this] {
        // text() returns a copy, so the spaces go from the clipboard text and not from the label:
        // "12 34 56" is copied as "123456".
        QApplication::clipboard()->setText(OMobile->text().remove(QLatin1Char(' ')));
    });
    connect(btnOSMS, &QPushButton::clicked, this, [this] { sendSMS(OMobile->text()); });
    // The panel is built in every case and merely hidden, so showHeader can fill its labels
    // without asking which case applies.
    OrvelPanel->setVisible(driverdetails::IsOrvel(__global_specific));
}

void TFDriverDetails::buildPages()
{
    // Each addWidget gives the page the next index, so the active page must come first and the
    // others in the order of the page constants. Its empty layout is made here for the constructor
    // to put the allocated panel into.
    ActivePage = new QWidget(Pages);
    auto *activeLayout = new QVBoxLayout(ActivePage);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    Pages->addWidget(ActivePage);
    completedPage = new CompletedWorkPage(this);
    Pages->addWidget(completedPage);
    workOrderPage = new WorkOrderPage(this);
    Pages->addWidget(workOrderPage);
    messagesPage = new DriverDetailsMessagesPage(this);
    Pages->addWidget(messagesPage);
    gpsPage = new GpsHistoryPage(this);
    Pages->addWidget(gpsPage);
    paperworkPage = new DriverDetailsPaperworkPage(this);
    Pages->addWidget(paperworkPage);
    hoursPage = new DriverHoursPage(this);
    Pages->addWidget(hoursPage);
    filesPage = new DriverFilesPage(this);
    Pages->addWidget(filesPage);
}

void TFDriverDetails::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown more than once. FormShow adds listeners and loads the driver, so it
    // must run a single time; FormClose also reads m_shown to learn whether there are listeners to
    // remove.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFDriverDetails::FormShow()
{
    // The items follow __global_vehicles entry for entry. VehicleTypeChanged and showChoices rely
    // on that when they use one index for both.
    VehicleType->clear();
    for (const TVehicle &v : __global_vehicles)
        VehicleType->addItem(v.name);
    globalAllocated->showDates = PrefDDGroupByDate;
    globalAllocated->runningInDriverDetails = true;
    globalAllocated->LoadGlobal();
    btnDriverNote->setVisible(PrefDriverNotes);
    pageButtons[PageActive]->setChecked(true);
    Pages->setCurrentIndex(PageActive);
    // The number is taken and set back to 0, so it serves one showing only. Without one, the
    // driver already in currentDriver is shown.
    if (_global_show_driver >= 1) {
        const int drno = _global_show_driver;
        _global_show_driver = 0;
        SetDriver(drno);
    } else {
        SetDriver(currentDriver);
    }
    m_driverFeed->subscribe();
    if (jlHandler) {
        // The active list asks nothing of the window; the completed one feeds its page.
        m_activeListener = jlHandler->AddJobListHandler([](int, int, int, TListJob *) {}, false);
        // The job list handler keeps the lambda, so it holds the page by QPointer and drops events
        // once the page is gone.
        QPointer<CompletedWorkPage> page = completedPage;
        m_completedListener = jlHandler->AddCompletedJobListHandler(
            [page](int action, int book, int bday, TListJob *job) {
                if (page)
                    page->CompletedJobEvent(action, book, bday, job);
            },
            false);
    }
    pageButtons[PagePaperwork]->setVisible(PrefReturnPaperwork);
    pageButtons[PageFiles]->setVisible(__global_driverfiles);
    completedPage->btnDelete->setVisible(PrefAllowDeleteComplete);
    // These two buttons stay visible but disabled when not allowed, and ShowPage turns down a
    // disabled page as well.
    pageButtons[PageGps]->setEnabled(__global_mapping);
    pageButtons[PageHours]->setEnabled(__global_user_profile.compare(u"HelpDeskBasic", Qt::CaseInsensitive) != 0);
}

void TFDriverDetails::closeEvent(QCloseEvent *event)
{
    // With WA_DeleteOnClose an accepted close deletes the window, so while busy is set the close
    // is refused.
    if (busy) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TFDriverDetails::keyPressEvent(QKeyEvent *event)
{
    // Escape follows the Close button: while that is disabled the key goes on to QWidget and the
    // window stays.
    if (event->matches(QKeySequence::Cancel) && CloseButton->isEnabled())
        close();
    else
        QWidget::keyPressEvent(event);
}

// Gives back what the window holds elsewhere: the panel, the driver feed and the job listeners. It
// is reached from closeEvent and again from the destructor, and m_closed lets only the first call
// through.
void TFDriverDetails::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    __global_driver_details_height = height();
    __global_driver_details_width = width();
    if (callback.pDestroy && callback.obj)
        callback.pDestroy(callback.obj);
    m_driverFeed->unsubscribe();
    // The listener numbers are handed out in FormShow, so a window that was never shown has none
    // to remove.
    if (jlHandler && m_shown) {
        jlHandler->RemoveJobListHandler(m_activeListener);
        jlHandler->RemoveCompletedJobListHandler(m_completedListener);
    }
    // Cleared only when it still points here, so that closing one window cannot drop the record of
    // another.
    if (FDriverDetails == this)
        FDriverDetails = nullptr;
}

void TFDriverDetails::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (callback.pFormMoved && callback.obj)
        callback.pFormMoved(callback.obj);
}

// Offers keys to the allocated panel before the focused widget handles them. A press goes over as
// a character and any other key event as a key code with its modifiers, the unused one of the two
// left empty.
bool TFDriverDetails::previewKey(QKeyEvent *ke)
{
    if (ke->type() == QEvent::KeyPress) {
        // Keys that give no single character, such as the arrows or F keys, are not offered as
        // presses; the panel hears of them through the branch below.
        if (ke->text().size() != 1 || !callback.pKeypress || !callback.obj)
            return false;
        QChar ch = ke->text().front();
        int none = 0;
        // The panel's own answer is passed on for a press. The branch below drops it and ends in
        // false.
        return callback.pKeypress(callback.obj, ch, none, Qt::NoModifier);
    }
    // A key held down repeats its events; the repeats are skipped so the panel gets the key code
    // once for one keystroke.
    if (!ke->isAutoRepeat() && callback.pKeypress && callback.obj) {
        QChar none;
        int key = ke->key();
        callback.pKeypress(callback.obj, none, key, ke->modifiers());
    }
    return false;
}

QString TFDriverDetails::driverNumberText() const
{
    return DriverNumber->text();
}

QString TFDriverDetails::despatchNoText() const
{
    return DespatchNo->text();
}

QString TFDriverDetails::driverNameText() const
{
    return DriverName->text();
}

void TFDriverDetails::clearHeader()
{
    // DriverNumber and DriverName are left out because showHeader writes both right after this
    // call, even for a driver without a record.
    for (QLabel *l : {Started, Finished, Mobile, Phone, EMail, BusinessName, Make, Model, Year, Rego, Comms, Equipment,
                      DataTerminal, Address, Comment, Pay, GvmTare, Payload, Volume, DaysWorked, DespatchNo, OMobile,
                      OMake, OModel, OYear, ORego, ORegoExpiry, OGvmTare, OPayload, ODims, OPLTSp, OComment, OBearers,
                      OLoadBinders, OAngles, OTailgate, OStartingSuburb, OBusinessName, OStarted, OFinished})
        l->clear();
    MapColour->setCurrentIndex(-1);
    VehicleType->setCurrentIndex(-1);
    DetailsShowField(Pay, PrefShowDriverPay);
    // Reset with the labels, so a driver without a record does not keep the pay basis and quantity
    // of the one shown before.
    currentBasis.clear();
    currentHourly = 0;
}

// Switches the window to another driver: the header first, then the allocated panel, then the open
// page. Without a record for him only his number and name are shown, and no page or panel is
// loaded.
void TFDriverDetails::SetDriver(int drno)
{
    currentDriver = drno;
    if (!showHeader())
        return;
    completedPage->DatePicker->setDate(LocalToday());
    LoadActiveWork();
    // The completed page stays open and is loaded again for the new driver by the timer. Any other
    // page gives way to the active one, so none is left showing the former driver's data.
    const int page = currentPage();
    if (page == PageCompleted) {
        RunLater(2);
    } else if (page != PageActive) {
        ShowPage(PageActive);
    }
}

void TFDriverDetails::onDriversChanged(const QSet<int> &drivers)
{
    // His state, pay and suburbs come in pushes; the pages load on their own.
    if (currentDriver > 0 && drivers.contains(currentDriver))
        showHeader();
}

// Redraws the header from the driver's record and tells whether there was one. SetDriver and
// onDriversChanged both use it, so it must not load pages or change which one is open.
bool TFDriverDetails::showHeader()
{
    const int drno = currentDriver;
    const TdriverDetails *d = GetDriverDetails(drno);
    clearHeader();
    // Header is asked even when d is null, as the number and name shown come from it; the fields
    // after the null test need a record.
    const driverdetails::HeaderTexts h = driverdetails::Header(drno, d);
    DriverNumber->setText(h.number);
    DriverName->setText(h.name);
    if (!d)
        return false;

    const driverdetails::LogOnButton logOn = driverdetails::LogOnState(d->drloggedon);
    btnLogOn->setText(logOn.caption);
    // A push while the window waits leaves its buttons off.
    if (!platform::AnswerWait::waiting(this))
        btnLogOn->setEnabled(logOn.enabled);

    DespatchNo->setText(h.despatchNo);
    // The despatch number and its caption go together, so no lone caption is left when the number
    // is not to be shown.
    DetailsShowField(DespatchNo, h.showDespatchNo);
    Started->setText(h.started);
    Finished->setText(h.finished);
    Mobile->setText(h.mobile);
    Phone->setText(h.phone);
    EMail->setText(h.email);
    BusinessName->setText(h.businessName);
    Make->setText(h.make);
    Model->setText(h.model);
    Year->setText(h.year);
    Rego->setText(h.rego);
    Comms->setText(h.comms);
    Equipment->setText(h.equipment);
    DataTerminal->setText(h.dataTerminal);
    Address->setText(h.address);
    Comment->setText(h.comment);
    // With the preference off the label stays empty as well as hidden, clearHeader having hidden
    // it.
    if (PrefShowDriverPay)
        Pay->setText(h.pay);
    GvmTare->setText(h.gvmTare);
    Payload->setText(h.payload);
    Volume->setText(h.volume);
    DaysWorked->setText(h.daysWorked);
    // The second panel repeats many of the same texts in labels of its own, so a new header field
    // may have to be set in both places.
    OMobile->setText(h.mobile);
    OMake->setText(h.make);
    OModel->setText(h.model);
    OYear->setText(h.year);
    ORego->setText(h.rego);
    ORegoExpiry->setText(h.regoExpiry);
    OGvmTare->setText(h.gvmTare);
    OPayload->setText(h.payload);
    ODims->setText(h.dims);
    OPLTSp->setText(h.pltSp);
    OComment->setText(h.comment);
    OBearers->setText(h.bearers);
    OLoadBinders->setText(h.loadBinders);
    OAngles->setText(h.angles);
    OTailgate->setText(h.tailgate);
    OStartingSuburb->setText(h.startingSuburb);
    OBusinessName->setText(h.businessName);
    OStarted->setText(h.started);
    OFinished->setText(h.finished);
    currentBasis = d->payBasis;
    currentHourly = d->payQty;

    showChoices(*d);
    return true;
}

void TFDriverDetails::showChoices(const TdriverDetails &d)
{
    MapColour->setCurrentIndex(driverdetails::MapColourIndex(d.droverridecolour));
    // The codes are gathered in the order of __global_vehicles, the order of the items in
    // VehicleType, so the index found for drclass is also the item to select.
    QStringList codes;
    for (const TVehicle &v : __global_vehicles)
        codes << v.code;
    VehicleType->setCurrentIndex(driverdetails::VehicleIndex(d.drclass, codes));
}

void TFDriverDetails::showChoicesOf(int drno)
{
    // The window may have moved to another driver while a send was waiting; the drop-downs are
    // then his and must not be overwritten.
    if (const TdriverDetails *d = GetDriverDetails(drno); d && drno == currentDriver)
        showChoices(*d);
}

void TFDriverDetails::LoadActiveWork()
{
    if (callback.pSelectDriver && callback.obj)
        callback.pSelectDriver(callback.obj, currentDriver);
}

int TFDriverDetails::currentPage() const
{
    return Pages->currentIndex();
}

void TFDriverDetails::ShowPage(int page)
{
    // The range is tested first, since the button is looked up by that same number.
    if (page < 0 || page >= PageCount || !pageButtons[size_t(page)]->isEnabled())
        return;
    // setChecked marks the button but does not emit clicked, so pagePressed is called directly; a
    // press by the mouse gets there through clicked.
    pageButtons[size_t(page)]->setChecked(true);
    pagePressed(page);
}

// Brings the page to the front first and has it load after that. The active page loads nothing
// here, as LoadActiveWork filled its panel when the driver was set.
void TFDriverDetails::pagePressed(int page)
{
    switch (page) {
    case PageActive: Pages->setCurrentIndex(PageActive); break;
    case PageCompleted:
        Pages->setCurrentIndex(PageCompleted);
        completedPage->Open();
        break;
    case PageWorkOrder:
        Pages->setCurrentIndex(PageWorkOrder);
        workOrderPage->LoadWorkOrder();
        break;
    case PageMessages:
        Pages->setCurrentIndex(PageMessages);
        messagesPage->Open();
        break;
    case PageGps:
        processEvents = false;
        Pages->setCurrentIndex(PageGps);
        gpsPage->Open();
        processEvents = true;
        // Set once processEvents is on again. The hours page is handled the other way: its date is
        // set while the flag is off, and its load is asked for through RunLater.
        gpsPage->DatePicker->setDate(GetTimeNow().date());
        break;
    case PagePaperwork:
        Pages->setCurrentIndex(PagePaperwork);
        paperworkPage->Load();
        break;
    case PageHours:
        processEvents = false;
        Pages->setCurrentIndex(PageHours);
        hoursPage->DatePicker->setDate(GetTimeNow().date());
        hoursPage->showPickerText();
        processEvents = true;
        // Option 1 makes Timer1Timer call ResetDriverHours after control has returned to the event
        // loop, so the page is switched before the load begins.
        RunLater(1);
        break;
    case PageFiles:
        Pages->setCurrentIndex(PageFiles);
        filesPage->Load();
        break;
    default: break;
    }
}

// Puts off one load by the timer's 10 ms. A second call in that time replaces the option and
// restarts the timer: RunLater(1) followed at once by RunLater(2) runs only the completed page's
// reload.
void TFDriverDetails::RunLater(int option)
{
    runOption = option;
    Timer1->start();
}

void TFDriverDetails::Timer1Timer()
{
    Timer1->stop();
    const int option = runOption;
    // Cleared before the load starts, so a RunLater made while that load is running keeps its own
    // option.
    runOption = 0;
    if (option == 2)
        completedPage->Reload();
    else if (option == 1)
        hoursPage->ResetDriverHours();
}

void TFDriverDetails::ListsBack()
{
    // The signal can come before the first showing or between close and deletion, when there is
    // nothing to read again.
    if (!m_shown || m_closed)
        return;
    // Only the page in front is read again; the others load when they are opened. The active page
    // has no case and falls to default.
    switch (currentPage()) {
    case PageCompleted: completedPage->ReadAgain(); break;
    case PageWorkOrder: workOrderPage->ReadAgain(); break;
    case PageMessages: messagesPage->ReadAgain(); break;
    case PageGps: gpsPage->ReadAgain(); break;
    case PagePaperwork: paperworkPage->ReadAgain(); break;
    case PageHours: hoursPage->ReadAgain(); break;
    case PageFiles: filesPage->ReadAgain(); break;
    default: break;
    }
}

QPoint TFDriverDetails::suburbPickerAt() const
{
    // Screen coordinates of the "Vehicle Details" heading, so the picker opens there wherever the
    // window stands; the three suburb buttons share it.
    return VehicleHeading->mapToGlobal(QPoint(0, 0));
}

void TFDriverDetails::MessageClick()
{
    // The hook is optional: while none is set the button does nothing.
    if (driversHooks().SendMessageToDriver)
        driversHooks().SendMessageToDriver(currentDriver);
}

void TFDriverDetails::QueryPDAClick()
{
    if (currentDriver == -1)
        return;
    // Events run while the answer is awaited, so the window may turn to another driver or be
    // closed. The number is fixed here for the request and its messages, and alive is tested
    // before anything more is said.
    const int drno = currentDriver;
    const QPointer<TFDriverDetails> alive = this;
    const UnansweredSend::Send query = driverdetails::QueryPDAWords(drno);
    UnansweredSend unanswered;
    const CommandAnswer a = unanswered.send(query, [&] {
        return platform::WaitForAnswer(this, btnQueryPDA, QStringLiteral("Sending…"),
                                       [drno] { return driverdetails::QueryPDA(drno); });
    });
    // After a stop neither message fits, as the query was neither confirmed nor reported as
    // failed.
    if (!alive || unanswered.stopped())
        return;
    // Said only when the server took it.
    if (a.accepted)
        platform::Dialogs::information(QStringLiteral("Query has been sent to driver %1's PDA").arg(drno));
    else
        platform::Dialogs::error(QStringLiteral("The query could not be sent to driver %1's PDA\r%2").arg(drno).arg(a.reason));
}

void TFDriverDetails::ClearSubClick()
{
    const QPoint at = suburbPickerAt();
    SetDriverClearSuburb(currentDriver, at.x(), at.y());
}

void TFDriverDetails::HoldSubClick()
{
    const QPoint at = suburbPickerAt();
    SetDriverHoldSuburb(currentDriver, at.x(), at.y());
}

void TFDriverDetails::HeadToSubClick()
{
    const QPoint at = suburbPickerAt();
    SetDriverHeadToSuburb(currentDriver, at.x(), at.y());
}

void TFDriverDetails::LogOnClick()
{
    const TdriverDetails *d = GetDriverDetails(currentDriver);
    // A driver without a record, or with a state of -1, can be sent neither way, so the press ends
    // here.
    if (!d || d->drloggedon == -1)
        return;
    // The direction is settled once, from the state at the press, and used for the wording, the
    // command and the caption, even if a push changes the state during the wait.
    const bool on = driverdetails::LogsOn(d->drloggedon);
    const int drno = currentDriver;
    const QPointer<TFDriverDetails> alive = this;
    const UnansweredSend::Send words = driverdetails::LogOnWords(drno, on);
    // Any log-on or log-off of the driver is asked about after one that got
    // no answer, unless his state shows it went: the press is then the other
    // way from it.
    UnansweredSend unanswered(UnansweredSend::Scope::Record);
    // Looks for an unanswered send of the opposite command. Say a log-on got no answer and the
    // driver now shows as logged on: this press is a log-off, the opposite is that log-on, and
    // finding it in doubt answers Yes, it went. Otherwise the state proves nothing and the answer
    // is CannotTell.
    const auto shows = [drno, on] {
        return UnansweredSend(UnansweredSend::Scope::Send).inDoubt([drno, on] { return SetDriverLogOn(drno, !on); })
                   ? UnansweredSend::Found::Yes
                   : UnansweredSend::Found::CannotTell;
    };
    const CommandAnswer answer = unanswered.send(
        words,
        [&] {
            return platform::WaitForAnswer(this, btnLogOn,
                                           on ? QStringLiteral("Logging on…") : QStringLiteral("Logging off…"),
                                           [drno, on] { return SetDriverLogOn(drno, on); });
        },
        shows);
    if (!alive || unanswered.stopped())
        return;
    // The caption follows only what the server did, for the driver shown.
    if (answer) {
        // If another driver is shown by now, the button belongs to him and keeps its caption.
        if (drno == currentDriver)
            btnLogOn->setText(on ? QStringLiteral("Log Off") : QStringLiteral("Log On"));
        return;
    }
    QString text = on ? QStringLiteral("Failed to log driver %1 on").arg(drno) : QStringLiteral("Failed to log driver %1 off").arg(drno);
    // The reason goes on a line of its own, and only when there is one, so the message does not
    // end in an empty line.
    if (!answer.reason.isEmpty())
        text += QLatin1Char('\r') + answer.reason;
    platform::Dialogs::error(text);
}

void TFDriverDetails::DriverNoteClick()
{
    const int drno = currentDriver;
    AddDriverNote(DespatchNo->text(), DriverName->text(), drno, DriverNoteStore(drno));
}

void TFDriverDetails::FullDetailsClick()
{
    ShowDriversFullDetails(currentDriver);
}

void TFDriverDetails::CopyMobileClick()
{
    QApplication::clipboard()->setText(Mobile->text().remove(QLatin1Char(' ')));
}

void TFDriverDetails::CopyPhoneClick()
{
    QApplication::clipboard()->setText(Phone->text().remove(QLatin1Char(' ')));
}

void TFDriverDetails::sendSMS(const QString &mobileText)
{
    // Also an optional hook. The number goes over as the label shows it, spaces included, unlike
    // the clipboard copies.
    if (driverServices().SendAnSMS)
        driverServices().SendAnSMS(currentDriver, mobileText, QString(), QStringLiteral("SMS Driver ") + DriverName->text(), 0,
                                   0);
}

void TFDriverDetails::SMSDriverClick()
{
    sendSMS(Mobile->text());
}

void TFDriverDetails::VehicleTypeChanged(int index)
{
    // An index outside the list gives an empty code and name, which are then sent like any other
    // choice.
    const bool chosen = index >= 0 && index < __global_vehicles.size();
    const QString code = chosen ? __global_vehicles[index].code.trimmed() : QString();
    const int drno = currentDriver;
    // The record takes the class once the request went, whatever its answer.
    const auto takeClass = [drno, code] {
        // The record is looked up when the function runs and not before the send, as a pointer
        // taken earlier might no longer hold after the wait.
        if (TdriverDetails *d = GetDriverDetails(drno))
            d->drclass = code.left(50);
    };
    if (!sendChoice(drno, driverdetails::VehicleWords(drno, chosen ? __global_vehicles[index].name : QString()), takeClass,
                    [drno, code] { return driverdetails::SetDriverVehicle(drno, code); }))
        return;
    // Reached only when sendChoice returned true, so the main window's frames are not redrawn for
    // a change that was refused or stopped.
    if (FZELDespatch) {
        FZELDespatch->RefreshFrames();
        FZELDespatch->RefreshAvailableDrivers(FZELDespatch->lastDriverCount);
    }
}

void TFDriverDetails::MapColourChanged(int index)
{
    const QString choice = MapColour->itemText(index);
    const int drno = currentDriver;
    const QString colour = driverdetails::MapColourValue(choice);
    // The empty function means nothing is written to the record here: unlike the vehicle type, the
    // colour in the driver's record is left as it was.
    sendChoice(drno, driverdetails::MapColourWords(drno, choice), {},
               [drno, colour] { return driverdetails::SetMapColour(drno, colour); });
}

// Sends one drop-down choice and settles what the window and the record show afterwards. It
// returns true only for an accepted answer in a window that still exists; in the other cases the
// caller has nothing more to do.
bool TFDriverDetails::sendChoice(int drno, const UnansweredSend::Send &words, const std::function<void()> &taken,
                                 const std::function<CommandAnswer()> &send)
{
    const QPointer<TFDriverDetails> alive = this;
    // Any change of the same choice is asked about after one that got no
    // answer, this one naming the value it sets.
    UnansweredSend unanswered(UnansweredSend::Scope::Record);
    const CommandAnswer answer =
        unanswered.send(words, [&] { return platform::WaitForAnswer(this, nullptr, QStringLiteral("Saving…"), send); });
    if (!alive)
        return false;
    // What went, answered or not, the record takes; what did not go, the
    // drop-downs give back.
    const bool went = unanswered.refusal().isEmpty() && (!unanswered.stopped() || unanswered.gotNoAnswer());
    // taken runs before refuseChoice can redraw the drop-downs, so a redraw finds the new value
    // already on the record.
    if (went && taken)
        taken();
    // Puts back the record's values, since the drop-down already shows the choice that never went.
    if (!went)
        showChoicesOf(drno);
    if (unanswered.stopped())
        return false;
    if (!answer) {
        refuseChoice(drno, answer);
        return false;
    }
    return true;
}

void TFDriverDetails::refuseChoice(int drno, const CommandAnswer &answer)
{
    // The server's own answer is not read: a refusal is one of the console's,
    // a send that could not be put on file. The choice goes back.
    if (answer.refused())
        platform::Dialogs::error(answer.reason);
    // Redraws from the record. A vehicle type that went is already on it and so stays chosen; a
    // map colour is not written there by this window, so the record's colour comes back.
    showChoicesOf(drno);
}

// Opens the window for a driver, or turns the open one to him. In a new window nothing is loaded
// until show leads to FormShow.
void ShowDriverDetails(int drno)
{
    if (FDriverDetails) {
        platform::ShowKeptWindow(FDriverDetails);
        FDriverDetails->raise();
        FDriverDetails->activateWindow();
        // FormShow does not run a second time, so an open window must be given its new driver
        // directly.
        FDriverDetails->SetDriver(drno);
        return;
    }
    _global_show_driver = drno;
    auto *w = new TFDriverDetails(FZELDespatch);
    FDriverDetails = w;
    // Width and height are tested apart, so either can be restored alone while the other keeps the
    // design size.
    if (__global_driver_details_width >= 0 && __global_driver_details_height >= 0)
        w->resize(__global_driver_details_width, __global_driver_details_height);
    else if (__global_driver_details_width >= 0)
        w->resize(__global_driver_details_width, w->height());
    else if (__global_driver_details_height >= 0)
        w->resize(w->width(), __global_driver_details_height);
    // Centred on the main window and whole on its screen, every time.
    CentreWindowOn(w, FZELDespatch);
    // Set before show, so the window already knows its driver when FormShow takes the number from
    // _global_show_driver.
    w->currentDriver = drno;
    w->show();
}

// Puts the module back to its starting state: no window, no driver waiting to be shown and no
// remembered size.
void ResetDriverDetails()
{
    if (FDriverDetails) {
        FDriverDetails->busy = false;
        // A plain delete sends no close event, so closeEvent cannot refuse it; the destructor's
        // FormClose does the tidying up.
        delete FDriverDetails.data();
    }
    FDriverDetails = nullptr;
    _global_show_driver = 0;
    // Must come after the delete: FormClose stores the window's size in these two on its way out
    // and would overwrite an earlier reset.
    __global_driver_details_width = -1;
    __global_driver_details_height = -1;
}
