/*
 * Shows the drivers' messages in a grid and lets the despatcher open, answer or clear them.
 * AddMessage filters a message by the option boxes, stores it in myDriverMessages and tells the
 * model; UpdateGrid then sets how many rows show, and the newest may be selected. The cells ask
 * the panel for text, colour and weight while painting, so an option change needs no more than a
 * repaint. Row numbers here start at 1, with 0 for none, while the model's start at 0. Panels
 * reach each other through DriverMessageListFrames, and code that may run the event loop checks
 * afterwards that its panel still exists.
 */
#include "drivers/Frames/TFrameMessageList.h"

#include "board/TFZELDespatch.h"
#include "board/TPanelFactory.h"
#include "board/grid/GridView.h"
#include "board/grid/RowAnchor.h"
#include "board/grid/RowChoice.h"
#include "drivers/DriverMessageRequests.h"
#include "drivers/Frames/DriverMessageList.h"
#include "drivers/Frames/DriverMessageModel.h"
#include "drivers/Screens/TFAcceptReject.h"
#include "drivers/Screens/TFDirectDriver.h"
#include "drivers/Screens/TFMobileInfo.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

// The grid's texts, colours and weights of the panel's shown messages: one
// colour per row, its kind's, or while the grid has the main window's
// keyboard the selected row's blue with yellow text; a selected row framed.
class DriverMessagePanelCells : public DriverMessageCells {
public:
    // Holds a bare pointer back to the panel. The panel owns this object, and its destructor takes
    // the model off the grid before the cells go.
    explicit DriverMessagePanelCells(const TFrameMessageList *panel) : m_panel(panel) {}
    QString heading(int kind) const override { return drivermessages::Heading(kind); }
    QString text(const DriverMessageRow &, const TDriverQuery &m, int kind) const override
    {
        return m_panel->textOf(m, kind);
    }
    CellStyle style(const DriverMessageRow &, const TDriverQuery &m, int) const override
    {
        CellStyle s;
        // Invalid when the message's kind has no colour, as colourOf decides.
        s.background = m_panel->colourOf(m);
        s.bold = m_panel->boldOf(m);
        return s;
    }
    QColor selectedBackground() const override { return QColor(0x3D, 0x95, 0xFF); }
    QColor selectedForeground() const override { return Qt::yellow; }
    // The argument is ignored: what counts is whether the grid is the main window's focus widget.
    bool highlightSelection(bool) const override { return m_panel->gridIsActiveControl(); }
    bool frameSelection() const override { return true; }
    bool headingsInGridFont() const override { return true; }

private:
    const TFrameMessageList *m_panel;
};

namespace {

const QColor kMessageGridCream(0xFF, 0xFB, 0xF0);

// The colours the colour boxes offer, as 0x00BBGGRR.
const std::pair<const char *, int> kMessageColours[] = {
    {"Cream", 0xF0FBFF},       {"Black", 0x000000},     {"Maroon", 0x000080},   {"Green", 0x008000},
    {"Olive", 0x008080},       {"Navy", 0x800000},      {"Purple", 0x800080},   {"Teal", 0x808000},
    {"Gray", 0x808080},        {"Silver", 0xC0C0C0},    {"Red", 0x0000FF},      {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},      {"Blue", 0xFF0000},      {"Fuchsia", 0xFF00FF},  {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},       {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Medium Gray", 0xA4A0A0},
    {"Light Green", 0xC0FEDF}, {"Light Blue", 0xFEE8D6}, {"Light Red", 0xD9D9FF}, {"Light Yellow", 0x9DF4F7},
};

QColor MessageColourOf(int bgr)
{
    // Red sits in the lowest byte: Cream, 0xF0FBFF, splits into red 0xFF, green 0xFB and blue
    // 0xF0, the same colour as kMessageGridCream.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QIcon MessageSwatch(int bgr)
{
    QPixmap p(12, 12);
    p.fill(MessageColourOf(bgr));
    return QIcon(p);
}

QComboBox *MessageColourBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // The number travels as item data, and SetMessageColour and MessageColourValue work with it;
    // the name is just a caption.
    for (const auto &[name, value] : kMessageColours)
        box->addItem(MessageSwatch(value), QString::fromLatin1(name), value);
    return box;
}

// Selects a colour by value. One that is not on offer goes in as "Custom" at the end, after any
// earlier "Custom" is removed, so the box holds at most one: the first such value lands at index
// 24, behind the 24 listed colours.
void SetMessageColour(QComboBox *box, int value)
{
    int i = box->findData(value);
    if (i < 0) {
        const int custom = box->findText(QStringLiteral("Custom"));
        if (custom >= 0)
            box->removeItem(custom);
        box->addItem(MessageSwatch(value), QStringLiteral("Custom"), value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

int MessageColourValue(const QComboBox *box)
{
    return box->currentData().toInt();
}

}

void TFrameMessageList::Install()
{
    TPanelFactory::install(QStringLiteral("messagelist"), TPanelBase::Kind<TFrameMessageList>());
}

TFrameMessageList::TFrameMessageList(QWidget *parent) : TPanelBase(parent)
{
    // Has to come before buildWidgets, which hands the cells to the model.
    m_cells = std::make_unique<DriverMessagePanelCells>(this);
    buildWidgets();
}

TFrameMessageList::~TFrameMessageList()
{
    // The grid still asks the cells while it closes, and the cells go first.
    Grid->setModel(nullptr);
    // The second call sweeps out entries of panels already destroyed, whose pointers have become
    // null.
    DriverMessageListFrames().removeAll(QPointer<TFrameMessageList>(this));
    DriverMessageListFrames().removeAll(QPointer<TFrameMessageList>());
}

// Builds the grid before the options, and calls applyOptions last because that touches the option
// controls, the grid and the model together.
void TFrameMessageList::buildWidgets()
{
    // Below 10 pixels in either direction the panel is kept at 12.
    setMinimumSize(12, 12);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(QStringLiteral("        Driver Mobile Messages"), QColor(0x3A, 0x6E, 0xA5), true);
    Heading = bar.heading;
    SpeedButton1 = bar.options;
    SpeedButton1->setCheckable(true);
    ClearAll = new QToolButton(bar.bar);
    ClearAll->setText(QStringLiteral("ClearAll"));
    ClearAll->setToolTip(QStringLiteral("Clear this panel's messages; the server keeps them"));
    // Slips the button in ahead of the layout's last item.
    bar.layout->insertWidget(bar.layout->count() - 1, ClearAll);
    outer->addWidget(bar.bar);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // A board grid: a press never carries the row or scrolls the grid,
    // sideways least of all (Time and Driver stay in view).
    Grid = new GridTableView(this);
    Grid->setObjectName(QStringLiteral("MessageGrid"));
    // The model is given the address of myDriverMessages, so code that adds or removes entries
    // must follow with messagesChanged.
    m_model = new DriverMessageModel(m_cells.get(), &myDriverMessages, this);
    SetGridModel(Grid, m_model);
    // Which message the despatcher chose, followed before the panel's own handlers.
    RowChoice::watch(Grid);
    // The selection waits with the rows while the pointer holds them, and
    // goes to the newest once they show, the pointer gone or still there.
    connect(RowAnchor::of(Grid), &RowAnchor::holdEnded, this, [this] {
        if (std::exchange(m_selectAfterHold, false))
            selectLastRow();
    });
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setShowGrid(false);
    Grid->setWordWrap(false);
    Grid->setFocusPolicy(Qt::StrongFocus);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = Grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: rgb(166,202,240); color: white; padding-left: 4px; padding-top: 2px;"
        " border-left: 1px solid white; border-top: 1px solid white;"
        " border-right: 1px solid palette(dark); border-bottom: 1px solid palette(dark); }"));
    // The design widths, or what a heading (and "REQUEST") needs in this font when more.
    for (int c = 0; c < drivermessages::ColumnCount; ++c) {
        const QString widest = c == drivermessages::ColJobno ? QStringLiteral("REQUEST") : drivermessages::Heading(c);
        // The 12 extra pixels are room around the text: a heading 70 wide asks for 82 and beats a
        // design width of 60.
        Grid->setColumnWidth(c, std::max(drivermessages::DesignWidth(c), header->fontMetrics().horizontalAdvance(widest) + 12));
    }
    QPalette gp = Grid->palette();
    gp.setColor(QPalette::Base, kMessageGridCream);
    gp.setColor(QPalette::Text, Qt::black);
    Grid->setPalette(gp);
    // Key releases arrive at the grid and mouse presses at its viewport, so eventFilter has to
    // watch both.
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    // The selection model comes with the model, so this connection must follow SetGridModel.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { GridClick(); });
    // m_rowAtPress holds the row current before the press. With row 3 current, a click on 3
    // changes no row and is handled here; a click on 5 has run GridClick through the row change,
    // and 5 is not 3, so it does not run twice.
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A click on the row already current: moving to a row clicks by itself.
        if (index.row() + 1 == m_rowAtPress)
            GridClick();
    });
    connect(Grid, &QTableView::doubleClicked, this, [this] { GridDblClick(); });
    body->addWidget(Grid, 1);

    OptionsPanel = makeOptionsPanel(this);
    buildOptions();
    body->addWidget(OptionsPanel);
    // The panel starts closed, and the width returned is kept for slideOptionsPanel.
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ClearAll, &QToolButton::clicked, this, [this] { ClearAllClick(); });

    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(30000);
    connect(RefreshTimer, &QTimer::timeout, this, [this] {
        // Renews the times and the bold of recent messages.
        if (isVisible())
            m_model->repaintAll();
    });
    applyOptions(m_options);
}

void TFrameMessageList::buildOptions()
{
    auto *v = new QVBoxLayout(optionsBody(OptionsPanel));
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(1);
    auto *heading = new QLabel(QStringLiteral("Display Options"), OptionsPanel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    v->addWidget(heading);
    // Captions go by position: entry b labels boxes[b], the same index under which the options
    // keep their ticks. A new box needs its caption at the matching place.
    const char *captions[drivermessages::BoxCount] = {"Accept",   "Pickup", "Log On",   "Complete",         "Complete Stop",
                                                      "Log Off",  "Arrive", "Going To", "Current Location", "Messages"};
    for (int b = 0; b < drivermessages::BoxCount; ++b) {
        boxes[size_t(b)] = new QCheckBox(QString::fromLatin1(captions[b]), OptionsPanel);
        v->addWidget(boxes[size_t(b)]);
    }
    AddToTop = new QCheckBox(QStringLiteral("Add new messages to top"), OptionsPanel);
    v->addWidget(AddToTop);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 4, 0, 0);
    Size = new QSpinBox(OptionsPanel);
    Size->setRange(5, 24);
    Size->setValue(DriverMessageOptions().size);
    form->addRow(QStringLiteral("Detail Size :"), Size);
    PUColour = MessageColourBox(OptionsPanel);
    DropColour = MessageColourBox(OptionsPanel);
    MsgColour = MessageColourBox(OptionsPanel);
    AcceptColour = MessageColourBox(OptionsPanel);
    ClearColour = MessageColourBox(OptionsPanel);
    form->addRow(QStringLiteral("P/U :"), PUColour);
    form->addRow(QStringLiteral("Drop :"), DropColour);
    form->addRow(QStringLiteral("Msg :"), MsgColour);
    form->addRow(QStringLiteral("Accept:"), AcceptColour);
    form->addRow(QStringLiteral("Clear:"), ClearColour);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("Highlight Msgs in last... minutes"), OptionsPanel));
    Minutes = new QSpinBox(OptionsPanel);
    Minutes->setRange(0, 999);
    v->addWidget(Minutes);
    v->addStretch(1);

    // A box change only counts for messages that come afterwards.
    for (QCheckBox *b : boxes)
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!m_applying)
                m_options = options();
        });
    connect(AddToTop, &QCheckBox::toggled, this, [this] {
        if (!m_applying)
            m_options = options();
    });
    connect(Size, &QSpinBox::valueChanged, this, [this](int size) {
        if (m_applying)
            return;
        m_options = options();
        // The font follows the new size at once, and with it the row height.
        setGridFontSize(size);
    });
    for (QComboBox *c : {PUColour, DropColour, MsgColour, AcceptColour, ClearColour})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (m_applying)
                return;
            m_options = options();
            // Colours are looked up during painting, so messages already in the grid take the new
            // colour too.
            m_model->repaintAll();
        });
    connect(Minutes, &QSpinBox::valueChanged, this, [this] {
        if (m_applying)
            return;
        m_options = options();
        m_model->repaintAll();
    });
}

DriverMessageOptions TFrameMessageList::options() const
{
    DriverMessageOptions o;
    for (int b = 0; b < drivermessages::BoxCount; ++b)
        o.boxes[size_t(b)] = boxes[size_t(b)]->isChecked();
    o.addToTop = AddToTop->isChecked();
    o.size = Size->value();
    o.colours.pickup = MessageColourValue(PUColour);
    o.colours.drop = MessageColourValue(DropColour);
    o.colours.message = MessageColourValue(MsgColour);
    o.colours.accept = MessageColourValue(AcceptColour);
    o.colours.clear = MessageColourValue(ClearColour);
    o.minutes = Minutes->value();
    return o;
}

void TFrameMessageList::applyOptions(const DriverMessageOptions &o)
{
    // Setting the controls fires their signals. The flag makes the handlers ignore them, as they
    // would otherwise store a half applied set in m_options.
    m_applying = true;
    for (int b = 0; b < drivermessages::BoxCount; ++b)
        boxes[size_t(b)]->setChecked(o.boxes[size_t(b)]);
    AddToTop->setChecked(o.addToTop);
    // Compared before setValue, after which the old size is lost.
    const bool sizeChanged = Size->value() != o.size;
    Size->setValue(o.size);
    SetMessageColour(PUColour, o.colours.pickup);
    SetMessageColour(DropColour, o.colours.drop);
    SetMessageColour(MsgColour, o.colours.message);
    SetMessageColour(AcceptColour, o.colours.accept);
    SetMessageColour(ClearColour, o.colours.clear);
    Minutes->setValue(o.minutes);
    m_applying = false;
    // Read back from the controls instead of copied from o, so m_options matches what they
    // accepted: 2000 minutes come back as 999, the top of that box's range.
    m_options = options();
    // A size of its own sets the grid's font; otherwise the grid keeps the panel's.
    if (sizeChanged)
        setGridFontSize(o.size);
    // Rows are twice the point size in pixels, so size 8 gives rows of 16. This is set even when
    // the font is left alone.
    Grid->verticalHeader()->setDefaultSectionSize(2 * o.size);
    m_model->repaintAll();
}

// Changes font and row height together, so the text keeps fitting its row: 10 points go with 20
// pixels.
void TFrameMessageList::setGridFontSize(int size)
{
    QFont f = Grid->font();
    f.setPointSize(size);
    Grid->setFont(f);
    Grid->verticalHeader()->setDefaultSectionSize(2 * size);
    m_model->repaintAll();
}

// ---- creation and destruction -------------------------------------------------------------------

bool TFrameMessageList::Create(QWidget *)
{
    // Order matters from here on: defaults go in first, the saved settings over them, and only
    // then are messages taken over, because that step filters by the boxes and the adding order
    // just loaded.
    myDriverMessages.clear();
    dontdraw = false;
    processingDelete = false;
    applyOptions(DriverMessageOptions());
    ClearAll->setVisible(ManagedDriverMessages());
    loadSettings();
    takeMessagesOfBoard();
    // The test keeps a panel from being listed twice if Create runs again.
    if (!DriverMessageListFrames().contains(QPointer<TFrameMessageList>(this)))
        DriverMessageListFrames().append(this);
    // Row counts passed to UpdateGrid include one for the heading, hence the added 1.
    UpdateGrid(int(myDriverMessages.size()) + 1);
    RefreshTimer->start();
    return true;
}

void TFrameMessageList::takeMessagesOfBoard()
{
    // The list pushes each message once: a panel opened mid-day starts with
    // what the panels already have, the board's own first.
    const TFrameMessageList *from = nullptr;
    // Takes the first other panel still alive, then swaps it for one on the main screen if the
    // first is not there itself.
    for (const QPointer<TFrameMessageList> &p : DriverMessageListFrames()) {
        if (!p || p == this)
            continue;
        if (!from || (FZELDespatch && FZELDespatch->IsOnMainScreen(p) && !FZELDespatch->IsOnMainScreen(from)))
            from = p;
    }
    if (!from)
        return;
    // Log off requests come across whatever the boxes say, as they do in AddMessage.
    for (const TDriverQuery &m : from->myDriverMessages)
        if (drivermessages::IsLogOffRequest(m.mtype) || drivermessages::Shown(m.mtype, m_options.boxes))
            myDriverMessages.push_back(m);
    // Kept in this panel's own order, its newest first when it adds to the top.
    if (from->m_options.addToTop != m_options.addToTop)
        std::reverse(myDriverMessages.begin(), myDriverMessages.end());
    m_model->messagesChanged();
}

bool TFrameMessageList::Destroy()
{
    // Stops the repaints and takes the panel off the shared list, so other panels no longer copy
    // from it or clear it.
    RefreshTimer->stop();
    DriverMessageListFrames().removeAll(QPointer<TFrameMessageList>(this));
    return true;
}

void TFrameMessageList::loadSettings()
{
    // Starts from what the controls hold now and goes back through applyOptions, so controls,
    // m_options and grid agree afterwards.
    DriverMessageOptions o = options();
    o.load(settingsKey(QStringLiteral("frmMessageList")));
    applyOptions(o);
}

void TFrameMessageList::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmMessageList"));
    options().save(reg);
}

bool TFrameMessageList::Keypress(QChar &key, int &, Qt::KeyboardModifiers)
{
    // 'd' typed in the messages is taken so that no other panel acts on it
    // here; typed in another panel, it is that panel's (the despatch note of
    // an allocated job).
    return Grid->hasFocus() && (key == QLatin1Char('d') || key == QLatin1Char('D'));
}

// ---- the messages -------------------------------------------------------------------------------

void TFrameMessageList::AddMessage(const TDriverQuery &m)
{
    // A log off request passes two gates that stop other messages: the option boxes here, and
    // dontdraw when the grid is updated below.
    const bool logOff = drivermessages::IsLogOffRequest(m.mtype);
    if (!logOff && !drivermessages::Shown(m.mtype, m_options.boxes))
        return;
    // Every reload of the drivers asks for the whole list again: a message
    // held already takes the new values in its place rather than showing twice.
    if (m.id != 0 || m.subid != 0)
        for (TDriverQuery &held : myDriverMessages)
            if (held.id == m.id && held.subid == m.subid) {
                // Both id and subid must match. A message with 0 for both has no key to compare,
                // so it is added as a new one each time.
                held = m;
                m_model->repaintAll();
                return;
            }
    if (m_options.addToTop)
        myDriverMessages.insert(myDriverMessages.begin(), m);
    else
        myDriverMessages.push_back(m);
    m_model->messagesChanged();
    if (!dontdraw || logOff)
        UpdateGrid(int(myDriverMessages.size()) + 1);
    // While dontdraw is set the selection stays put, even for a log off request that has just been
    // shown.
    if (!dontdraw)
        SelectLastRowUnlessActive();
}

bool TFrameMessageList::DeleteMessage(int id, int subid)
{
    for (auto it = myDriverMessages.begin(); it != myDriverMessages.end(); ++it)
        if (it->id == id && it->subid == subid) {
            // The erase invalidates the iterator, so the loop ends here. Showing the new row count
            // is left to the caller, who learns from the result whether anything went.
            myDriverMessages.erase(it);
            m_model->messagesChanged();
            return true;
        }
    return false;
}

void TFrameMessageList::ClearMessages()
{
    myDriverMessages.clear();
    m_model->messagesChanged();
    // One row is the heading alone: nothing is shown and the current cell is cleared.
    UpdateGrid(1);
}

void TFrameMessageList::KeepSent(const QList<drivermessages::MessageKey> &order)
{
    // The adding direction goes along because it decides which end of the list holds the newest
    // message.
    drivermessages::KeepSent(myDriverMessages, order, m_options.addToTop);
    m_model->messagesChanged();
}

bool TFrameMessageList::RemoveDriverMessages(int drno)
{
    // The size before tells whether anything was removed. Setting the shown rows is the caller's
    // part, as in MessageToDriver.
    const auto before = myDriverMessages.size();
    std::erase_if(myDriverMessages, [drno](const TDriverQuery &m) { return m.drno == drno; });
    m_model->messagesChanged();
    return myDriverMessages.size() != before;
}

void TFrameMessageList::UpdateGrid(int rows)
{
    // rows counts the heading: 6 shows 5 messages, and 1 shows none.
    m_model->showMessages(rows - 1, m_options.addToTop);
    if (rows < 2)
        Grid->setCurrentIndex({});
    Grid->viewport()->update();
}

void TFrameMessageList::SelectLastRowUnlessActive()
{
    // With the keyboard in the grid the despatcher is working there, so a new message must not
    // move the selection.
    if (gridIsActiveControl() || m_model->shownRows() == 0)
        return;
    // Under the pointer the despatcher's row stays chosen (a double click
    // acts on it) and the rows stay where they are drawn.
    if (RowAnchor::of(Grid)->holding()) {
        // Picked up by the holdEnded handler, which clears the flag and selects once, however many
        // messages came in during the hold.
        m_selectAfterHold = true;
        return;
    }
    selectLastRow();
}

void TFrameMessageList::selectLastRow()
{
    // Tested again because this may run long after the message came, at the end of a hold, when
    // focus or rows can have changed.
    if (gridIsActiveControl() || m_model->shownRows() == 0)
        return;
    // The selection follows the last row, but the view stays on the newest
    // messages: at the top when they are added there.
    const int last = m_model->shownRows();
    // Auto scroll would bring the selected row into view; it is off just for this step, and the
    // lines below place the view. When new messages go on top, the last row is the oldest, so
    // selection and view part ways.
    Grid->setAutoScroll(false);
    Grid->setCurrentIndex(m_model->index(last - 1, 0));
    Grid->setAutoScroll(true);
    if (m_options.addToTop)
        Grid->scrollToTop();
    else
        Grid->scrollToBottom();
}

int TFrameMessageList::gridRows() const
{
    // One more than the messages shown, for the heading.
    return m_model->shownRows() + 1;
}

int TFrameMessageList::currentRow() const
{
    // The grid's current row counted from 1, or 0 for none. The grid may have moved there by
    // itself, so actions on a message go by chosenRow instead.
    const QModelIndex i = Grid->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int TFrameMessageList::chosenRow() const
{
    const int row = RowChoice::of(Grid)->chosenRow();
    return row >= 0 ? row + 1 : 0;
}

void TFrameMessageList::setCurrentRow(int row)
{
    // A row outside 1 to the number shown is ignored, and the selection stays as it was.
    if (row < 1 || row > m_model->shownRows())
        return;
    Grid->setCurrentIndex(m_model->index(row - 1, 0));
    Grid->scrollTo(m_model->index(row - 1, 0));
}

const TDriverQuery *TFrameMessageList::messageAt(int row) const
{
    // Converts the 1-based row to the model's index. Callers pass 0 when nothing is chosen, so
    // they test the result for null.
    return m_model->itemAt(row - 1);
}

QString TFrameMessageList::textOf(const TDriverQuery &m, int column) const
{
    // The present time is an input, so a cell's text can age without its message changing;
    // RefreshTimer repaints for that reason.
    return drivermessages::CellText(m, column, GetTimeNow(), __global_usa);
}

QColor TFrameMessageList::colourOf(const TDriverQuery &m) const
{
    const int c = drivermessages::KindColour(m.mtype, m_options.colours);
    // No colour for the kind gives an invalid QColor instead of black, which 0 would mean.
    return c < 0 || c == ColourNone ? QColor() : MessageColourOf(c);
}

bool TFrameMessageList::boldOf(const TDriverQuery &m) const
{
    return drivermessages::Recent(m, m_options.minutes, GetTimeNow());
}

QString TFrameMessageList::cellText(int row, int column) const
{
    const TDriverQuery *m = messageAt(row);
    return m ? textOf(*m, column) : QString();
}

QColor TFrameMessageList::rowColour(int row) const
{
    const TDriverQuery *m = messageAt(row);
    return m ? colourOf(*m) : QColor();
}

bool TFrameMessageList::rowBold(int row) const
{
    const TDriverQuery *m = messageAt(row);
    return m && boldOf(*m);
}

bool TFrameMessageList::gridIsActiveControl() const
{
    // Asks the main window for its focus widget, which Qt remembers while another window is
    // active, so this can hold when Grid->hasFocus() does not.
    return FZELDespatch && FZELDespatch->focusWidget() == Grid;
}

// ---- clearing ----------------------------------------------------------------------------------

void TFrameMessageList::MessageToDriver(int drno, int maxid)
{
    // With this preference set, answering a driver leaves the messages in place.
    if (PrefDontClearMessages)
        return;
    // Managed messages are acknowledged as one batch, picked from this panel by driver and maxid.
    // Otherwise maxid plays no part, and each open panel drops all it holds for that driver.
    if (ManagedDriverMessages()) {
        std::vector<TDriverQuery> messages;
        for (int i : drivermessages::MessagesOfDriver(myDriverMessages, drno, maxid))
            messages.push_back(myDriverMessages[size_t(i)]);
        acknowledge(messages);
        return;
    }
    // Goes through a copy of the list, so a panel joining or leaving meanwhile does not upset the
    // loop.
    for (const QPointer<TFrameMessageList> &p : QList<QPointer<TFrameMessageList>>(DriverMessageListFrames()))
        if (p) {
            p->RemoveDriverMessages(drno);
            p->UpdateGrid(int(p->myDriverMessages.size()) + 1);
        }
}

void TFrameMessageList::AcknowledgeOrRemove(const TDriverQuery &m)
{
    // A managed message is acknowledged and not taken out of the list here; otherwise it is
    // deleted from this panel alone.
    if (ManagedDriverMessages()) {
        acknowledge({m});
        return;
    }
    // By its key: the rows may have moved while a window was open.
    if (DeleteMessage(m.id, m.subid))
        UpdateGrid(int(myDriverMessages.size()) + 1);
}

void TFrameMessageList::acknowledge(const std::vector<TDriverQuery> &messages)
{
    if (messages.empty())
        return;
    // Just the keys go out with the request, while the messages themselves supply the wording for
    // UnansweredSend.
    std::vector<std::pair<int, int>> keys;
    for (const TDriverQuery &m : messages)
        keys.emplace_back(m.id, m.subid);
    const UnansweredSend::Send words = AcknowledgeWords(messages, GetTimeNow(), __global_usa);
    UnansweredSend unanswered;
    const QPointer<TFrameMessageList> self(this);
    const CommandAnswer answer = unanswered.send(words, [&] {
        return platform::WaitForAnswer(this, nullptr, QStringLiteral("Deleting…"),
                                       [&keys] { return AcknowledgeDriverMessages(keys); });
    });
    // The wait may have outlived the panel, so self is checked before anything else; a stopped
    // send ends without a message too.
    if (!self || unanswered.stopped())
        return;
    // The server's answer is not read: a refusal is the console's own, an
    // acknowledgement that could not be put on file.
    if (answer.refused())
        platform::Dialogs::error(answer.reason);
}

void TFrameMessageList::ClearAllClick()
{
    ClearMessages();
}

void TFrameMessageList::SpeedButton1Click()
{
    const QPointer<TFrameMessageList> self(this);
    const bool closed = slideOptionsPanel(OptionsPanel, optionsPanelWidth);
    // The panel may have gone while the options slid, so its button is touched only if it is still
    // there.
    if (self)
        SpeedButton1->setChecked(!closed);
}

// ---- the grid -----------------------------------------------------------------------------------

void TFrameMessageList::GridClick()
{
    // Also keeps the panel's own moves quiet: selectLastRow works only while the grid is not the
    // active control, so the row change it causes stops here.
    if (!gridIsActiveControl() || !FZELDespatch)
        return;
    // Only a message the despatcher chose, never a row the grid moved to.
    const TDriverQuery *m = messageAt(chosenRow());
    if (!m)
        return;
    // Selecting a driver can bring the message list up to date and move its entries, so the job
    // number and day are taken from a copy.
    const TDriverQuery copy = *m;
    const QPointer<TFrameMessageList> self(this);
    FZELDespatch->SelectDriver(copy.drno);
    if (self && FZELDespatch)
        FZELDespatch->ShowJob(copy.jobno, copy.bday, false, false);
}

QPoint TFrameMessageList::dialogPosition() const
{
    return Grid->mapToGlobal(QPoint(0, 0));
}

void TFrameMessageList::GridDblClick()
{
    const QPointer<TFrameMessageList> self(this);
    // Selects the driver and shows the job first, as a single click would. The chosen row is
    // looked up again afterwards because the list may have changed.
    GridClick();
    if (!self)
        return;
    const TDriverQuery *held = messageAt(chosenRow());
    if (!held)
        return;
    // The windows pump the event loop: keep a copy, never the entry.
    const TDriverQuery m = *held;
    const QPoint at = dialogPosition();
    if (drivermessages::IsUnitStatus(m.data)) {
        // The message is cleared only if the window returned true and the panel outlived it.
        if (ShowMobileInfo(m.drno, m.data) && self)
            AcknowledgeOrRemove(m);
        return;
    }
    if (drivermessages::IsLogOffRequest(m.mtype)) {
        // No result is read here: once the window closes, the driver's messages are cleared up to
        // this id.
        AcceptRejectDriverHandler(m, at, m.data);
        if (self)
            MessageToDriver(m.drno, m.id);
        return;
    }
    // Passed to the handler, which may change it; when it comes back false, sending leaves the
    // driver's messages alone.
    bool clear = true;
    const int result = DirectDriverHandler(m.drno, &m, at, clear);
    if (!self)
        return;
    switch (result) {
    case DirectDriverSent:
        if (clear)
            MessageToDriver(m.drno, m.id);
        break;
    case DirectDriverDelete:
        // The message goes first, by its own key, and then the driver's others. The panel is
        // checked in between because acknowledging waits on the event loop.
        AcknowledgeOrRemove(m);
        if (self)
            MessageToDriver(m.drno, 0);
        break;
    case DirectDriverSentAndDelete:
        // Here the driver's messages go first. If that already removed this one, the delete by key
        // finds nothing and changes nothing.
        if (clear)
            MessageToDriver(m.drno, m.id);
        if (self)
            AcknowledgeOrRemove(m);
        break;
    default: break;
    }
}

void TFrameMessageList::GridDeleteKeyUp()
{
    // Never a message the grid moved the selection to by itself.
    const int row = chosenRow();
    if (row < 1 || myDriverMessages.empty() || processingDelete)
        return;
    const TDriverQuery *held = messageAt(row);
    if (!held)
        return;
    const QPointer<TFrameMessageList> self(this);
    // Acknowledging can run the event loop, so another release of Delete may arrive before this
    // one is done; the flag turns it away.
    processingDelete = true;
    AcknowledgeOrRemove(*held);
    if (self)
        processingDelete = false;
}

bool TFrameMessageList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
            GridDeleteKeyUp();
        else
            processingDelete = false;
    } else if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The filter runs before the view handles the press, so this is still the row from before
        // the click, which the clicked handler compares with.
        m_rowAtPress = currentRow();
    }
    return TPanelBase::eventFilter(watched, event);
}
