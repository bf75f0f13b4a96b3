/*
 * Shows the shared query list as a filtered, sorted grid with an options strip, a message preview
 * and sound alerts. The panel holds query ids rather than records: mymessages and the grid model
 * keep the same ids in the same rows, and each use looks the record up again, so a lookup may come
 * back null. Single changes enter through placeQuery and dropQuery, while UpdateGrid rebuilds
 * every row, directly or once per event loop turn through scheduleUpdate. Create must follow
 * construction, since it loads the settings, joins the list of frames and adds the driver
 * listener, which Destroy or the destructor takes away again. Painting reads the option boxes
 * through look(), so a colour change needs only a repaint.
 */
#include "worklists/Frames/TFrameQueries.h"

#include "board/TFZELDespatch.h"
#include "board/grid/RowChoice.h"
#include "jobs/TQuery.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/Sound.h"
#include "worklists/Frames/QueryColourBox.h"
#include "worklists/QueryDriverHooks.h"
#include "worklists/QueryFeed.h"
#include "worklists/QueryGridModel.h"
#include "worklists/QueryRequests.h"
#include "worklists/Screens/TFQueryHandleNotify.h"
#include "worklists/Screens/TFQueryHandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int QueriesDesignSize = 9;
constexpr int QueriesGridColour = 0xF0FBFF; // cream
constexpr int QueriesTextColour = 0x000000;
// Pixels the preview grows or shrinks by in one pass of slidePreview.
constexpr int QueriesSlideStep = 40;
// Indexed by column number. fitColumns treats these as minimum widths for the columns it measures,
// and stored widths replace them later.
constexpr int QueriesColumnWidths[qcCount] = {63, 39, 43, 45, 471};

QCheckBox *QueriesCheck(const QString &text, QWidget *parent, QVBoxLayout *into)
{
    auto *c = new QCheckBox(text, parent);
    into->addWidget(c);
    return c;
}

}

// The server's day, read from the clock's milliseconds while they stay within
// it: a cell asks for it at every paint, and a local date costs a reading of
// the time zone.
class QueryServerDay {
public:
    QDate today()
    {
        refresh(GetTimeNowMSecs());
        return m_day;
    }
    // One clock reading serves both the refresh and the subtraction, so the result is always above
    // zero. With two readings, midnight could fall between them and make it negative.
    qint64 msecsLeft()
    {
        const qint64 now = GetTimeNowMSecs();
        refresh(now);
        return m_end - now;
    }

private:
    void refresh(qint64 now)
    {
        // The day is a half-open range: its first millisecond belongs to it and m_end belongs to
        // the next. A clock set back before m_start also forces a new reading.
        if (m_day.isValid() && now >= m_start && now < m_end)
            return;
        m_day = QDateTime::fromMSecsSinceEpoch(now).date();
        m_start = m_day.startOfDay().toMSecsSinceEpoch();
        // The end is the start of the next date, not the start plus 24 hours, so a day of 23 or 25
        // hours at a clock change still ends at the right moment.
        m_end = m_day.addDays(1).startOfDay().toMSecsSinceEpoch();
    }

    // Invalid until the first refresh, which is what makes that first call compute the range.
    QDate m_day;
    qint64 m_start = 0;
    qint64 m_end = 0;
};

// The party colours, grid colours and highlights of the panel's options; the
// selected row of the grid holding the main window's keyboard in blue and
// yellow, every selected row outlined.
class QueriesPanelCells : public ItemCells<QueryRow, query::TQuery> {
public:
    explicit QueriesPanelCells(const TFrameQueries &panel) : m_panel(panel) {}
    QString heading(int kind) const override { return QueryColumnHeading(kind); }
    bool headingsInGridFont() const override { return true; }
    QString text(const QueryRow &, const query::TQuery &q, int kind) const override
    {
        // Only the time column is given today's date; the other columns receive a null date and so
        // never touch the clock.
        return MessageGetText(kind, q, kind == qcTime ? day.today() : QDate());
    }
    CellStyle style(const QueryRow &, const query::TQuery &q, int) const override
    {
        // The look is read from the option boxes at each call and nothing is cached, so new party
        // colours show at the next paint.
        const QueryRowColours c = QueryRowColour(q, m_panel.look(), false);
        return {QueryColour(c.background), QueryColour(c.text)};
    }
    QColor selectedBackground() const override { return QueryColour(selected().background); }
    QColor selectedForeground() const override { return QueryColour(selected().text); }
    // The argument is ignored: what counts is whether this grid holds the main window's focus.
    // Without it a selected row keeps its own colours and shows only the outline.
    bool highlightSelection(bool) const override { return m_panel.gridIsActive(); }
    bool frameSelection() const override { return true; }

    // Mutable because the const text() may have to refresh the cached day. It is public so that
    // watchDayTurn judges midnight by the same day the cells paint with.
    mutable QueryServerDay day;

private:
    // Built from an empty query and a default look, so the selection colours do not depend on the
    // row or on the panel's options.
    static QueryRowColours selected() { return QueryRowColour(query::TQuery(), QueryLook(), true); }

    const TFrameQueries &m_panel;
};

void TFrameQueries::Install()
{
    TPanelFactory::install(QStringLiteral("queries"), TPanelBase::Kind<TFrameQueries>());
}

// Builds the widgets first and connects the signals last, so the starting values set on the way,
// such as ShowPending being ticked, reach no handler while later widgets are still missing.
TFrameQueries::TFrameQueries(QWidget *parent) : TPanelBase(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(QStringLiteral("Queries"), QColor(0, 70, 140), true);
    Heading = bar.heading;
    OptionsButton = bar.options;
    OptionsButton->setCheckable(true);
    OptionsButton->setAutoRaise(true);
    outer->addWidget(bar.bar);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    OptionsPanel = makeOptionsPanel(this);
    auto *opts = new QVBoxLayout(optionsBody(OptionsPanel));
    opts->setContentsMargins(4, 4, 4, 4);
    opts->setSpacing(3);

    auto boldLabel = [&](const QString &text) {
        auto *l = new QLabel(QStringLiteral("<b>%1</b>").arg(text), OptionsPanel);
        opts->addWidget(l);
    };
    auto *look = new QGridLayout;
    auto row = [&](QGridLayout *g, int r, const QString &caption, QWidget *w) {
        g->addWidget(new QLabel(caption, OptionsPanel), r, 0);
        g->addWidget(w, r, 1);
    };
    boldLabel(QStringLiteral("Display Options"));
    TextColour = new QueryColourBox(false, OptionsPanel);
    BackgroundColour = new QueryColourBox(false, OptionsPanel);
    DetailSize = new QSpinBox(OptionsPanel);
    DetailSize->setRange(7, 20);
    DetailSize->setValue(QueriesDesignSize);
    row(look, 0, QStringLiteral("Text :"), TextColour);
    row(look, 1, QStringLiteral("Background :"), BackgroundColour);
    row(look, 2, QStringLiteral("Detail Size :"), DetailSize);
    opts->addLayout(look);

    boldLabel(QStringLiteral("Query Colours"));
    auto *parties = new QGridLayout;
    DespatchColour = new QueryColourBox(true, OptionsPanel);
    DriverColour = new QueryColourBox(true, OptionsPanel);
    BookingColour = new QueryColourBox(true, OptionsPanel);
    row(parties, 0, QStringLiteral("Despatch :"), DespatchColour);
    row(parties, 1, QStringLiteral("Driver :"), DriverColour);
    row(parties, 2, QStringLiteral("Booking :"), BookingColour);
    opts->addLayout(parties);

    // Takes the two members by reference to pointer, so one helper can create and store both the
    // path box and its button for each alert.
    auto soundRow = [&](const QString &caption, QLineEdit *&path, QToolButton *&button) {
        opts->addWidget(new QLabel(caption, OptionsPanel));
        auto *h = new QHBoxLayout;
        path = new QLineEdit(OptionsPanel);
        button = new QToolButton(OptionsPanel);
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Select a sound file"));
        h->addWidget(path, 1);
        h->addWidget(button);
        opts->addLayout(h);
    };
    soundRow(QStringLiteral("Driver Message Alert :"), MessageAlertPath, MessageAlertButton);
    soundRow(QStringLiteral("Query Alert :"), QueryAlertPath, QueryAlertButton);

    ShowPreview = QueriesCheck(QStringLiteral("Show Message Preview"), OptionsPanel, opts);
    ShowPending = QueriesCheck(QStringLiteral("Show queries awaiting response"), OptionsPanel, opts);
    ShowPending->setChecked(true);
    OnlyMine = QueriesCheck(QStringLiteral("Show Only my queries"), OptionsPanel, opts);
    HideJobQueries = QueriesCheck(QStringLiteral("Hide Job Queries"), OptionsPanel, opts);
    HideNonJobQueries = QueriesCheck(QStringLiteral("Hide Non Job Queries"), OptionsPanel, opts);
    SortRecent = QueriesCheck(QStringLiteral("Sort most recent first"), OptionsPanel, opts);
    opts->addStretch(1);
    middle->addWidget(OptionsPanel);

    MessageList = new QTableView(this);
    // The model takes a raw pointer to these cells, so they must exist before it and stay until
    // the grid has let go of the model; the destructor sees to that.
    m_cells = std::make_unique<QueriesPanelCells>(*this);
    // The model gets a lookup by id instead of record pointers, so a record that has left the
    // shared list is found missing rather than read after it was freed.
    m_model = new QueryGridModel(m_cells.get(), [](const int &id) -> const query::TQuery * { return FindSharedQuery(id); },
                                 this);
    SetUpQueryGrid(MessageList, m_model, QueriesDesignSize * 2);
    // Which query the despatcher chose, followed before the panel's own handlers.
    RowChoice::watch(MessageList);
    for (int c = 0; c < qcCount; ++c)
        MessageList->setColumnWidth(c, QueriesColumnWidths[c]);
    // Lets eventFilter see the key releases of the grid, which is how the Delete key reaches
    // MessageListKeyUp.
    MessageList->installEventFilter(this);
    middle->addWidget(MessageList, 1);
    outer->addLayout(middle, 1);

    PreviewPanel = new QWidget(this);
    auto *pv = new QVBoxLayout(PreviewPanel);
    pv->setContentsMargins(2, 2, 2, 2);
    pv->setSpacing(1);
    pv->addWidget(new QLabel(QStringLiteral("Current Msg"), PreviewPanel));
    Preview = new QPlainTextEdit(PreviewPanel);
    Preview->setReadOnly(true);
    Preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pv->addWidget(Preview, 1);
    outer->addWidget(PreviewPanel);

    applyGridLook();

    connect(OptionsButton, &QToolButton::clicked, this, &TFrameQueries::OptionsClick);
    connect(ShowPreview, &QCheckBox::toggled, this, &TFrameQueries::PreviewClick);
    // These five change which rows are shown or their order, so each needs a full rebuild rather
    // than a repaint.
    for (QCheckBox *c : {ShowPending, OnlyMine, HideJobQueries, HideNonJobQueries, SortRecent})
        connect(c, &QCheckBox::toggled, this, &TFrameQueries::UpdateGrid);
    connect(DetailSize, &QSpinBox::valueChanged, this, &TFrameQueries::applyGridLook);
    for (QueryColourBox *b : {TextColour, BackgroundColour})
        connect(b, &QueryColourBox::colourChanged, this, &TFrameQueries::applyGridLook);
    // Party colours are fetched by the cells while painting, so repainting the viewport is enough.
    // The empty qOverload picks the update() that takes no arguments.
    for (QueryColourBox *b : {DespatchColour, DriverColour, BookingColour})
        connect(b, &QueryColourBox::colourChanged, MessageList->viewport(), qOverload<>(&QWidget::update));
    connect(MessageAlertButton, &QToolButton::clicked, this, [this] { SelectSoundFile(MessageAlertPath, wavMessageAlert); });
    connect(QueryAlertButton, &QToolButton::clicked, this, [this] { SelectSoundFile(QueryAlertPath, wavQueryAlert); });
    // Finishing an edit copies the box's text to the path that soundAlert plays, which also brings
    // back a path that had been cleared after failing to play.
    connect(MessageAlertPath, &QLineEdit::editingFinished, this, [this] { wavMessageAlert = MessageAlertPath->text(); });
    connect(QueryAlertPath, &QLineEdit::editingFinished, this, [this] { wavQueryAlert = QueryAlertPath->text(); });
    connect(MessageList, &QTableView::clicked, this, &TFrameQueries::MessageListClick);
    connect(MessageList, &QTableView::doubleClicked, this, &TFrameQueries::MessageListDblClick);

    m_dayTurn = new QTimer(this);
    m_dayTurn->setSingleShot(true);
    // A coarse timer may be off by about five percent, which over a wait of 24 hours is more than
    // an hour; the date change has to be caught close to midnight.
    m_dayTurn->setTimerType(Qt::PreciseTimer);
    connect(m_dayTurn, &QTimer::timeout, this, &TFrameQueries::watchDayTurn);
    watchDayTurn();
}

TFrameQueries::~TFrameQueries()
{
    // The grid still asks the cells while it closes, and the cells go first.
    MessageList->setModel(nullptr);
    // Does nothing if Destroy has already taken the panel out of the list.
    std::erase(QueryListFrames, this);
    // The stored pointer is compared with the current handler before it is used, so a handler that
    // has since been replaced is not called. After Destroy it is null and the listener is not
    // removed twice.
    if (m_drivers && m_drivers == dlHandler)
        m_drivers->RemoveDriverListHandler(m_driverListener);
}

// The order matters. The colours are set first because loadSettings falls back on the boxes'
// current values, and fitColumns runs before it so that a column with no stored width keeps its
// fitted one. applyGridLook runs once before fitColumns, which measures the grid's font, and again
// for the loaded settings.
bool TFrameQueries::Create(QWidget *)
{
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
    // Starts the preview closed. While the panel is not yet visible, slidePreview reads this fixed
    // height back as its starting point.
    PreviewPanel->setFixedHeight(0);
    TextColour->setValue(QueriesTextColour);
    BackgroundColour->setValue(QueriesGridColour);
    StartQueryList();
    QueryListFrames.push_back(this);
    applyGridLook();
    fitColumns();
    loadSettings();
    applyGridLook();
    if (dlHandler) {
        // Kept so that the removal can check it is still talking to the handler the listener was
        // added to.
        m_drivers = dlHandler;
        // The callback captures the panel, so it has to be removed before the panel goes. It
        // schedules a rebuild instead of running one, so a burst of driver changes costs a single
        // pass.
        m_driverListener = dlHandler->AddDriverListHandler([this](TdriverDetails *) {
            // Only "Show Only my queries" asks about drivers.
            if (OnlyMine->isChecked())
                scheduleUpdate();
        });
    }
    UpdateGrid();
    return true;
}

bool TFrameQueries::Destroy()
{
    if (m_drivers && m_drivers == dlHandler)
        m_drivers->RemoveDriverListHandler(m_driverListener);
    // Tells the destructor that the listener is already gone.
    m_drivers = nullptr;
    std::erase(QueryListFrames, this);
    return true;
}

void TFrameQueries::loadSettings()
{
    const platform::Registry reg = settingsKey(QStringLiteral("frmQuery"));
    wavMessageAlert = reg.readString(QStringLiteral("wavMessageAlert"));
    wavQueryAlert = reg.readString(QStringLiteral("wavQueryAlert"));
    // setText does not emit editingFinished, so the member and its box are each set here.
    MessageAlertPath->setText(wavMessageAlert);
    QueryAlertPath->setText(wavQueryAlert);
    // One stored dimension is enough to resize; the missing one keeps its present value.
    if (reg.valueExists(QStringLiteral("width")) || reg.valueExists(QStringLiteral("height")))
        resize(reg.readInteger(QStringLiteral("width"), width()), reg.readInteger(QStringLiteral("height"), height()));
    DetailSize->setValue(storedInt(reg, "size", "queries.size", QueriesDesignSize));
    BackgroundColour->setValue(storedInt(reg, "bgcolor", nullptr, BackgroundColour->value()));
    TextColour->setValue(storedInt(reg, "txtcolor", nullptr, TextColour->value()));
    // A box whose state changes here fires its toggled handler at once, so UpdateGrid may run
    // several times during loading and the preview may slide open.
    OnlyMine->setChecked(storedBool(reg, "myqueries", "queries.myqueries", false));
    SortRecent->setChecked(storedBool(reg, "sortmostrecent", nullptr, false));
    HideJobQueries->setChecked(storedBool(reg, "hidejobqueries", nullptr, false));
    HideNonJobQueries->setChecked(storedBool(reg, "hidenonjobqueries", nullptr, false));
    DespatchColour->setValue(storedInt(reg, "despatchcolour", "queries.despatchcolor", ColourNone));
    BookingColour->setValue(storedInt(reg, "bookingcolour", "queries.bookingcolor", ColourNone));
    DriverColour->setValue(storedInt(reg, "drivercolour", nullptr, ColourNone));
    ShowPreview->setChecked(storedBool(reg, "messagepreview", nullptr, false));
    ShowPending->setChecked(storedBool(reg, "showpending", "queries.showpending", true));
    for (int c = 0; c < qcCount; ++c)
        MessageList->setColumnWidth(c, reg.readInteger(QStringLiteral("col%1").arg(c), MessageList->columnWidth(c)));
}

void TFrameQueries::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmQuery"));
    // Saves the text of the box, not wavMessageAlert: soundAlert empties that member when a file
    // will not play, and saving it would lose the despatcher's setting.
    reg.writeString(QStringLiteral("wavMessageAlert"), MessageAlertPath->text());
    reg.writeString(QStringLiteral("wavQueryAlert"), QueryAlertPath->text());
    reg.writeInteger(QStringLiteral("width"), width());
    reg.writeInteger(QStringLiteral("height"), height());
    reg.writeInteger(QStringLiteral("size"), DetailSize->value());
    reg.writeInteger(QStringLiteral("bgcolor"), BackgroundColour->value());
    reg.writeInteger(QStringLiteral("txtcolor"), TextColour->value());
    reg.writeBool(QStringLiteral("myqueries"), OnlyMine->isChecked());
    reg.writeBool(QStringLiteral("sortmostrecent"), SortRecent->isChecked());
    reg.writeBool(QStringLiteral("hidejobqueries"), HideJobQueries->isChecked());
    reg.writeBool(QStringLiteral("hidenonjobqueries"), HideNonJobQueries->isChecked());
    reg.writeInteger(QStringLiteral("despatchcolour"), DespatchColour->value());
    reg.writeInteger(QStringLiteral("bookingcolour"), BookingColour->value());
    reg.writeInteger(QStringLiteral("drivercolour"), DriverColour->value());
    reg.writeBool(QStringLiteral("messagepreview"), ShowPreview->isChecked());
    reg.writeBool(QStringLiteral("showpending"), ShowPending->isChecked());
    for (int c = 0; c < qcCount; ++c)
        reg.writeInteger(QStringLiteral("col%1").arg(c), MessageList->columnWidth(c));
}

void TFrameQueries::fitColumns()
{
    // The design widths cut a time, a sender and an own number short in the
    // grid's font: each column at least fits its usual text.
    const QFontMetrics fm(MessageList->font());
    const struct {
        int column;
        const char *sample;
    } fits[] = {{qcTime, "00/00 00:00"}, {qcFrom, "bookings"}, {qcJobno, "PO-00000"}};
    // The ten extra pixels leave a margin around the text. With a design width of 63, a sample
    // measuring 70 gives 80, while one measuring 50 leaves the column at 63.
    for (const auto &f : fits)
        MessageList->setColumnWidth(f.column, std::max(QueriesColumnWidths[f.column],
                                                       fm.horizontalAdvance(QLatin1String(f.sample)) + 10));
}

void TFrameQueries::applyGridLook()
{
    QFont f = MessageList->font();
    f.setPointSize(DetailSize->value());
    MessageList->setFont(f);
    // Row height follows the point size: size 9 gives rows of 18 pixels, and the largest size, 20,
    // gives rows of 40.
    MessageList->verticalHeader()->setDefaultSectionSize(DetailSize->value() * 2);
    QPalette gp = MessageList->palette();
    gp.setColor(QPalette::Base, QueryColour(BackgroundColour->value()));
    gp.setColor(QPalette::Text, QueryColour(TextColour->value()));
    MessageList->setPalette(gp);
    MessageList->viewport()->update();
}

// ---- rows -------------------------------------------------------------------------

QueryFilter TFrameQueries::filter() const
{
    QueryFilter f;
    f.hideJobQueries = HideJobQueries->isChecked();
    f.hideNonJobQueries = HideNonJobQueries->isChecked();
    f.showPending = ShowPending->isChecked();
    f.onlyMine = OnlyMine->isChecked();
    return f;
}

QueryLook TFrameQueries::look() const
{
    QueryLook l;
    l.gridColour = BackgroundColour->value();
    l.textColour = TextColour->value();
    l.despatchColour = DespatchColour->value();
    l.driverColour = DriverColour->value();
    l.bookingColour = BookingColour->value();
    return l;
}

// Takes the filter boxes and the time once, so every row tested against the returned object is
// judged at the same moment. Without a main window each driver counts as visible.
QueryVisibility TFrameQueries::visibility() const
{
    return QueryVisibility(filter(), [](int drno) { return !FZELDespatch || FZELDespatch->DriverVisible(drno); },
                           LocalNowMSecs());
}

bool TFrameQueries::QueryVisible(const query::TQuery &q) const
{
    // The leading colons select the free function; without them the name would resolve to this
    // method.
    return ::QueryVisible(q, visibility());
}

void TFrameQueries::UpdateGrid()
{
    // Cleared first, so a rebuild already queued by scheduleUpdate finds nothing left to do when
    // its timer fires.
    m_updatePending = false;
    const int selectedRowNow = selectedRow();
    // The selection is remembered by id because the same query may land on another row after
    // filtering and sorting.
    const int selectedId = selectedRowNow >= 0 && selectedRowNow < int(mymessages.size()) ? mymessages[size_t(selectedRowNow)] : -1;
    // These pointers are borrowed from the shared list and used only until the ids are copied out
    // below.
    std::vector<const query::TQuery *> shown;
    if (QueryListmessages) {
        const QueryVisibility pass = visibility();
        for (const std::unique_ptr<query::TQuery> &q : *QueryListmessages)
            if (::QueryVisible(*q, pass))
                shown.push_back(q.get());
    }
    const bool recent = SortRecent->isChecked();
    // A stable sort leaves queries that compare equal in the order of the shared list.
    std::stable_sort(shown.begin(), shown.end(), [recent](const query::TQuery *a, const query::TQuery *b) {
        return recent ? SortQueriesRecent(*a, *b) : SortQueries(*a, *b);
    });
    mymessages.clear();
    for (const query::TQuery *q : shown)
        mymessages.push_back(q->id);
    m_model->setQueries(mymessages);
    // A query that is now filtered out has no row, and selectRow then clears the selection.
    if (selectedId >= 0)
        selectRow(rowOf(selectedId));
}

// Puts one new or changed query into the grid without a rebuild: it is removed if the filter now
// hides it, moved if it already has a row, and inserted otherwise. It relies on the other rows
// already being sorted by the current rule.
void TFrameQueries::placeQuery(const query::TQuery &q)
{
    // Drivers, jobs and the clock decide the other rows too under "Show Only
    // my queries": they are all read again once this turn's pushes are in.
    if (OnlyMine->isChecked())
        scheduleUpdate();
    const int from = rowOf(q.id);
    if (!QueryVisible(q)) {
        if (from >= 0)
            removeRow(from);
        return;
    }
    // The rows stay in the panel's order, so the query's place is found by
    // halving among the others.
    if (from >= 0)
        mymessages.erase(mymessages.begin() + from);
    const bool recent = SortRecent->isChecked();
    bool recordGone = false;
    // Finds the first row that does not sort before the query. With ids 5, 8, 9 and query 5 now
    // belonging between the others, the list is searched as 8, 9, the test gives true then false,
    // and the place is 1; moveQuery(0, 1) then yields 8, 5, 9.
    const auto at = std::partition_point(mymessages.begin(), mymessages.end(), [&](int id) {
        const query::TQuery *r = FindSharedQuery(id);
        if (!r) {
            recordGone = true;
            return false;
        }
        return recent ? SortQueriesRecent(*r, q) : SortQueries(*r, q);
    });
    // Counted with the query's own row already taken out, so moveQuery must read it as the final
    // position.
    const int to = int(at - mymessages.begin());
    mymessages.insert(at, q.id);
    if (from >= 0)
        m_model->moveQuery(from, to);
    else
        m_model->insertQuery(to, q.id);
    // A row that outlived its record leaves the order to a rebuild.
    if (recordGone)
        UpdateGrid();
}

void TFrameQueries::dropQuery(int id)
{
    if (OnlyMine->isChecked())
        scheduleUpdate();
    const int row = rowOf(id);
    if (row >= 0)
        removeRow(row);
}

void TFrameQueries::removeRow(int row)
{
    // A current row that goes leaves none behind, rather than the view's
    // choice of a neighbour.
    if (MessageList->currentIndex().row() == row)
        MessageList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // The ids and the model's rows share one numbering, so both must drop the row in the same
    // call.
    mymessages.erase(mymessages.begin() + row);
    m_model->removeQuery(row);
}

// Repaints the rows when the date changes, because the time text depends on today, then arms the
// timer for the next midnight. The first call only records the day.
void TFrameQueries::watchDayTurn()
{
    const QDate today = m_cells->day.today();
    if (m_shownDay.isValid() && today != m_shownDay)
        m_model->allRowsChanged();
    m_shownDay = today;
    // The extra millisecond lands the timer just inside the new day: with 1000 left it waits 1001.
    // The cap of 86,400,000 fits an int; on a 25-hour day the timer may fire early, find the same
    // date and simply be armed again.
    m_dayTurn->start(int(std::min<qint64>(m_cells->day.msecsLeft() + 1, 24LL * 3600 * 1000)));
}

// Folds any number of requests into one rebuild on return to the event loop: ten pushes in one
// turn cause one UpdateGrid. The panel is the timer's context object, so nothing fires after it is
// destroyed.
void TFrameQueries::scheduleUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        // False if a direct UpdateGrid ran in the meantime and already covered this request.
        if (m_updatePending)
            UpdateGrid();
    });
}

const query::TQuery *TFrameQueries::record(int row) const
{
    // Null has two causes, a row outside the list and an id whose record is gone, so callers must
    // test the result.
    return row >= 0 && row < int(mymessages.size()) ? FindSharedQuery(mymessages[size_t(row)]) : nullptr;
}

int TFrameQueries::selectedRow() const
{
    const QModelIndex i = MessageList->currentIndex();
    // A current index alone is not enough: clearSelection leaves it in place, so the row must also
    // be selected.
    if (!i.isValid() || !MessageList->selectionModel()->isRowSelected(i.row(), QModelIndex()))
        return -1;
    return i.row();
}

const query::TQuery *TFrameQueries::selectedRecord() const { return record(selectedRow()); }

// Stricter than selectedRecord: the selected row must also be the one RowChoice reports as chosen.
// Double click and Delete use it because they act on the query, while a plain click only shows it.
const query::TQuery *TFrameQueries::chosenRecord() const
{
    const int row = RowChoice::of(MessageList)->chosenRow();
    return row >= 0 && row == selectedRow() ? record(row) : nullptr;
}

int TFrameQueries::rowOf(int id) const
{
    // Negative when the query has no row, which callers rely on.
    return m_model->rowOf(id);
}

void TFrameQueries::selectRow(int row)
{
    // A row out of range, such as the -1 for a query not shown, means no selection rather than an
    // error.
    if (row < 0 || row >= int(mymessages.size())) {
        MessageList->clearSelection();
        return;
    }
    MessageList->setCurrentIndex(m_model->index(row, 0));
    MessageList->selectRow(row);
}

bool TFrameQueries::gridIsActive() const
{
    // focusWidget() is the child that window remembers, so this can stay true while another window
    // is in front. It also implies that FZELDespatch is not null.
    return FZELDespatch && MessageList->window() == FZELDespatch && FZELDespatch->focusWidget() == MessageList;
}

// Call this before the list changes; restoreSelection afterwards uses both the id and the row
// number noted here.
void TFrameQueries::noteSelection()
{
    m_notedRow = selectedRow();
    currentSelectedID = m_notedRow >= 0 && m_notedRow < int(mymessages.size()) ? mymessages[size_t(m_notedRow)] : -1;
}

// Selects the noted query again wherever it now stands. If it is gone, the row number decides,
// moved up by the given count: noted row 4 with up 1 selects row 3, and with up 0 and three rows
// left it selects row 2, the last.
void TFrameQueries::restoreSelection(int up)
{
    if (currentSelectedID == -1)
        return;
    const int row = rowOf(currentSelectedID);
    if (row >= 0) {
        selectRow(row);
        return;
    }
    // The query itself went: the selection keeps its place.
    if (m_notedRow > 0)
        selectRow(std::min(m_notedRow - up, int(mymessages.size()) - 1));
    else if (!mymessages.empty())
        selectRow(0);
}

void TFrameQueries::soundAlert(const query::TQuery &q)
{
    const QDateTime since = QueryAlertsSince();
    // Only queries for Q_RADIO that are later than the starting time make a sound, so older ones
    // stay silent. An invalid time on either side means silence too.
    if (!q.time.isValid() || !since.isValid() || q.time <= since || q.destination != Q_RADIO)
        return;
    // A reference, so that clearing it below empties the member itself. A query with a job number
    // above zero uses the query alert, any other the message alert.
    QString &path = q.jobno > 0 ? wavQueryAlert : wavMessageAlert;
    // A file that would not play stays silent for the rest of the run; its
    // box still shows it, so the despatcher can see what to mend.
    if (!path.isEmpty() && !platform::Sound::play(path))
        path.clear();
}

// ---- actions -----------------------------------------------------------------------

void TFrameQueries::MessageListClick()
{
    const query::TQuery *q = selectedRecord();
    if (!q) {
        Preview->clear();
        return;
    }
    Preview->setPlainText(q->data);
    // The preview follows each click, but the main window moves to the driver and job only when
    // this grid holds its focus.
    if (!gridIsActive())
        return;
    // Copied before the calls below, so the record is not read again after SelectDriver has run.
    const int book = q->jobno, bday = q->date;
    if (const int drno = QueryClickDriver(*q); drno > 0)
        FZELDespatch->SelectDriver(drno);
    if (FZELDespatch)
        FZELDespatch->ShowJob(book, bday, true, false);
}

// Opens the window that suits the query, and sends the delete only when that window reports an
// answer or success. A cancelled window therefore leaves the query waiting.
void TFrameQueries::MessageListDblClick()
{
    const query::TQuery *selected = chosenRecord();
    if (!selected)
        return;
    // Items that arrive while a window is open may free the record: work on
    // a copy and the number noted now.
    const query::TQuery q = *selected;
    const QPoint at = MessageList->mapToGlobal(QPoint(0, 0));
    const QueryDriverHooks &drivers = queryDriverHooks();
    switch (QueryWindowFor(q)) {
    case QueryWindow::DriverLogOff: {
        // Only an answered request goes; one closed unanswered waits on.
        const DriverRequestAnswer answer = drivers.AcceptRejectDriverQuery
                                               ? drivers.AcceptRejectDriverQuery(q, at, QStringLiteral("Driver Requests Log Off"))
                                               : DriverRequestAnswer::Unanswered;
        if (answer != DriverRequestAnswer::Unanswered)
            DeleteQuery(q);
        break;
    }
    case QueryWindow::Notify:
        if (RunCreateNotify(at.x(), at.y(), q))
            DeleteQuery(q);
        break;
    case QueryWindow::MobileInfo:
        // A missing hook ends the test early, so the query is kept.
        if (drivers.ShowMobileInfo && drivers.ShowMobileInfo(SenderDriverNumber(q.fromoptr), q.data))
            DeleteQuery(q);
        break;
    // No delete is sent from here after the reply window, unlike the other cases.
    case QueryWindow::Handler: RunReplyQuery(at.x(), at.y(), q); break;
    case QueryWindow::MessageDriver: {
        // A blank text is replaced by a full stop, so a message of three spaces is passed on as
        // "." and the hook always gets something to show.
        const QString answered = q.data.trimmed().isEmpty() ? QStringLiteral(".") : q.data;
        if (drivers.SendMessageToDriver && drivers.SendMessageToDriver(QueryMessageDriver(q), answered))
            DeleteQuery(q);
        break;
    }
    }
}

// Runs on every key released in the grid. manualUpdate is reset first, so it is true only from a
// delete started here until the next key release.
void TFrameQueries::MessageListKeyUp(int key)
{
    manualUpdate = false;
    if (key != Qt::Key_Delete || PrefDisableQueryDelete)
        return;
    // Never a query the panel moved the selection to by itself.
    const query::TQuery *q = chosenRecord();
    if (!q)
        return;
    const query::TQuery chosen = *q;
    if (PrefRestrictDeletes) {
        // Under restricted deletes the query is checked against today's date, and any result but
        // Delete is shown as an error and ends the attempt.
        const QueryDeleteCheck check = PanelDeleteCheck(*q, LocalToday());
        if (check != QueryDeleteCheck::Delete) {
            platform::Dialogs::error(QueryDeleteRefusal(check));
            return;
        }
    }
    manualUpdate = true;
    DeleteQuery(chosen);
}

void TFrameQueries::DeleteQuery(const query::TQuery &q)
{
    // Sends the request and reports a failure; this method itself changes neither mymessages nor
    // the model.
    ReportQueryFailure(SendPanelDelete(q));
}

// Deletes no query; it only empties the preview when nothing is selected or the row number,
// counted from 1, exceeds the shared list. Row index 2 becomes 3, so with two queries held the
// preview is cleared.
void TFrameQueries::DeleteCurrentDriverQuery()
{
    const int row = selectedRow() + 1; // 0: none
    const int held = QueryListmessages ? int(QueryListmessages->size()) : 0;
    if (row == 0 || row > held)
        Preview->clear();
}

bool TFrameQueries::Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift)
{
    // Takes only keys without a character, pressed with Ctrl and no other modifier. The keypad
    // flag is masked out so that it does not spoil the comparison.
    if (!key.isNull() || (shift & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    // Ctrl+R is reported as handled, with no action taken here.
    if (fkey == Qt::Key_R)
        return true;
    if (fkey == Qt::Key_H) {
        DeleteCurrentDriverQuery();
        return true;
    }
    return false;
}

bool TFrameQueries::DrivAvailableRefresh(int)
{
    // The drivers shown decide rows only under "Show Only my queries".
    if (OnlyMine->isChecked())
        UpdateGrid();
    return false;
}

void TFrameQueries::OptionsClick()
{
    const bool closed = slideOptionsPanel(OptionsPanel, optionsPanelWidth);
    // A checkable button flips itself when clicked, so its state is set again from what the panel
    // really did.
    OptionsButton->setChecked(!closed);
}

void TFrameQueries::PreviewClick()
{
    slidePreview(ShowPreview->isChecked());
}

void TFrameQueries::slidePreview(bool open)
{
    // processEvents can run code that destroys the panel, so the pointer is tested before each
    // further use.
    QPointer<QWidget> panel(PreviewPanel);
    const int target = open ? messagePanelHeight : 0;
    int h = PreviewPanel->height();
    // A panel that is not visible may not have been laid out, so the last fixed height, kept as
    // its maximum, is used instead. If none was ever set, the slide is skipped and the target
    // applied directly.
    if (!PreviewPanel->isVisible())
        h = PreviewPanel->maximumHeight() == QWIDGETSIZE_MAX ? target : PreviewPanel->maximumHeight();
    while (panel && h != target) {
        // The last step is clipped to the target: opening to 100 goes 40, 80, 100, and closing
        // goes 60, 20, 0.
        h = open ? std::min(target, h + QueriesSlideStep) : std::max(target, h - QueriesSlideStep);
        panel->setFixedHeight(h);
        QApplication::processEvents();
    }
    if (panel)
        panel->setFixedHeight(target);
}

void TFrameQueries::SelectSoundFile(QLineEdit *path, QString &variable)
{
    const QString chosen = platform::Dialogs::openFileName(QStringLiteral("Select a sound file"), platform::Sound::pickerStart(path->text()),
                                                           QStringLiteral("Wave Files (*.wav)"));
    // A cancelled dialog leaves both the path and its box as they were.
    if (chosen.isEmpty())
        return;
    // Set directly because setText does not emit editingFinished. The file is then played so the
    // despatcher hears the choice.
    variable = chosen;
    path->setText(chosen);
    platform::Sound::play(chosen);
}

bool TFrameQueries::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MessageList && event->type() == QEvent::KeyRelease)
        MessageListKeyUp(static_cast<QKeyEvent *>(event)->key());
    // The event is passed on even after a Delete, so the grid still gets its own key handling.
    return TPanelBase::eventFilter(watched, event);
}

void TFrameQueries::resizeEvent(QResizeEvent *event)
{
    TPanelBase::resizeEvent(event);
    // Grows a panel squeezed below 10 pixels: 5 by 200 becomes 12 by 200. The new minimum lies
    // above the limit, so the resize event this causes does not trigger another.
    if (width() < 10 || height() < 10)
        resize(std::max(width(), 12), std::max(height(), 12));
}
