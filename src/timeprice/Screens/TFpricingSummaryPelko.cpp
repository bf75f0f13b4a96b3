#include "timeprice/Screens/TFpricingSummaryPelko.h"

#include "board/WindowPlacement.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridCells.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "board/grid/RowAnchor.h"
#include "board/grid/RowChoice.h"
#include "board/grid/SJob.h"
#include "jobs/DespatchCommands.h"
#include "jobs/LineDoubts.h"
#include "jobs/ShownPrice.h"
#include "link/UnansweredSend.h"
#include "platform/ActsUnderWay.h"
#include "platform/DialogOwner.h"
#include "platform/AnswerWait.h"
#include "timeprice/BookedPrices.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/ZELTools.h"
#include "board/TFZELDespatch.h"
#include "jobedit/JobEditHooks.h"
#include "link/Clock.h"
#include "platform/Dialogs.h"
#include "platform/HandInput.h"
#include "platform/Registry.h"
#include "platform/StateReset.h"
#include "timeprice/PricingSummaryOnFile.h"
#include "timeprice/PricingSummaryRequests.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <utility>

using namespace pricingsummary;

class PricingSummaryCells : public JobGridCells {
public:
    QString text(const SJob &, const TListJob &job, int kind) const override { return CellText(job, kind); }
    QString heading(int kind) const override { return Caption(kind); }
    bool headingBold(int) const override { return true; }
    CellStyle style(const SJob &row, const TListJob &job, int) const override
    {
        const RowLook look = RowColours(job, GetTimeNow());
        CellStyle s;
        s.background = row.selected && detailsOpen ? QColor(0xFF, 0xFB, 0xF0) : look.background;
        s.foreground = look.foreground;
        return s;
    }
    QColor selectedBackground() const override { return detailsOpen ? QColor(0xFF, 0xFB, 0xF0) : QColor(); }
    bool detailsOpen = false;
};

// The grid layer's model with the summary's in-grid edits: a price-driving
// cell of the row whose details are open takes typing, and Enter sends it.
class PricingSummaryModel : public JobGridModel {
public:
    PricingSummaryModel(const PricingSummaryCells *cells, TFpricingSummaryPelko *form)
        : JobGridModel(cells, form), m_form(form)
    {
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = JobGridModel::flags(index);
        const TListJob *j = jobAt(index.row());
        if (j && index.row() == m_form->detailsRow() && Editable(*j, kindOf(index.column())))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const TListJob *j = jobAt(index.row());
        const QString text = value.toString();
        if (role != Qt::EditRole || !j || text.trimmed().isEmpty())
            return false;
        // Copied: the request pumps the event loop and the list may change.
        PriceEdit edit = EditOf(*j);
        const int column = kindOf(index.column());
        std::optional<QString> error = ApplyEdit(edit, column, text);
        // More than a day on the job is taken only when the despatcher means it.
        if (!error && column == Hours && IsLongLine(Currency::fromUnits(edit.qty))
            && !platform::Dialogs::question(LongHoursQuestion(edit)))
            return false;
        if (error) {
            platform::Dialogs::error(*error);
            return false;
        }
        // Sent once the editor has let go of the cell: the wait for the
        // answer turns the event loop, which must not run under the editor's
        // commit (the grid may close, reopen or lose the editor meanwhile).
        m_form->queueEdit(edit, column, text.trimmed(), *j);
        // The cell keeps showing the job: the new values arrive with the list's update.
        return false;
    }

private:
    TFpricingSummaryPelko *m_form;
};

namespace {

QPointer<TFpricingSummaryPelko> FpricingSummaryPelko;

// The window is one for the run; a test's run is one too. It goes before the
// job cache it listens to is made anew.
void ForgetPricingSummary()
{
    delete FpricingSummaryPelko.data();
}

const bool pricingSummaryResetRegistered = platform::addStateReset(platform::StateLayer::Platform, ForgetPricingSummary);

// Calls back at the hand's next move in a window, as a panel over it says
// something the hand should see before it acts again: the pointer going off
// the panel (it rests on it, or has come to it since), or, when it was
// elsewhere, further than a drag's start from where it rested (where it
// came into the window); a key; the wheel. A press takes nothing from it.
class PricingHandWatch : public QObject {
public:
    PricingHandWatch(QWidget *panel, std::function<void()> moved)
        : QObject(panel), m_panel(panel), m_window(panel->window()), m_moved(std::move(moved)),
          m_restAt(QCursor::pos()), m_onPanel(onPanel(m_restAt))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            if (w == m_window)
                m_restAt = QCursor::pos();
            return false;
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            if (onPanel(at)) {
                m_onPanel = true;
                return false;
            }
            if (!m_onPanel && (at - m_restAt).manhattanLength() <= QApplication::startDragDistance())
                return false;
            break;
        }
        case QEvent::KeyPress:
        case QEvent::Wheel: break;
        default: return false;
        }
        // Once the event is handled where it goes.
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(m_window, m_moved, Qt::QueuedConnection);
        return false;
    }

private:
    bool onPanel(QPoint global) const
    {
        return m_panel->isVisible() && m_panel->rect().contains(m_panel->mapFromGlobal(global));
    }

    QWidget *m_panel;
    QWidget *m_window;
    std::function<void()> m_moved;
    QPoint m_restAt;
    bool m_onPanel;
};

}

// The grid, typed into on the open row: when that row goes while its cell is
// being typed into (its job left the list), the typing goes with it and the
// grid takes clicks again, rather than waiting for an editor no longer there.
class PricingSummaryView : public QTableView {
public:
    using QTableView::QTableView;
    void editing(const QModelIndex &index) { m_edited = index; }
    // After the rows changed.
    void rowsChanged()
    {
        if (state() == EditingState && (!m_edited.isValid() || !indexWidget(m_edited)))
            setState(NoState);
    }
    // A cell typed into is let go without its value, as Escape lets it go:
    // it shows its job's value again.
    void dropEditing()
    {
        if (QWidget *editor = m_edited.isValid() ? indexWidget(m_edited) : nullptr)
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (state() == EditingState)
            setState(NoState);
        m_edited = QPersistentModelIndex();
    }

private:
    QPersistentModelIndex m_edited;
};

// The details panel over the grid's rows: a press on it (on a button that
// takes nothing, say) never reaches the row under it. The pointer's moves
// go on to the rows, which hold still under a hand resting on the details.
class PricingDetailsFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};

// The row whose details are open is as tall as the panel and its own line
// above it: its cells write their texts on that line, which the panel
// leaves in view, not in the middle of the row behind the panel.
class PricingSummaryDelegate : public GridDelegate {
public:
    using GridDelegate::GridDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (option.rect.height() <= TFpricingSummaryPelko::RowHeight) {
            GridDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem line = option;
        line.rect.setHeight(TFpricingSummaryPelko::RowHeight);
        GridDelegate::paint(painter, line, index);
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = GridDelegate::createEditor(parent, option, index);
        if (auto *view = dynamic_cast<PricingSummaryView *>(this->parent()))
            view->editing(index);
        return editor;
    }
    // Only Enter takes what a cell holds. However else the cell is left (a
    // click elsewhere, Tab, a button of the details, the window closing) it
    // is let go as Escape lets it go: nothing typed there is sent.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (editor->property(EnteredProperty).toBool())
            GridDelegate::setModelData(editor, model, index);
    }
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(watched);
        const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        if (!editor || !key || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return GridDelegate::eventFilter(watched, event);
        // Taken as the editor's Enter takes it, once the key is handled.
        editor->setProperty(EnteredProperty, true);
        return GridDelegate::eventFilter(watched, event);
    }

public:
    // A value typed into the open row is typed on that line too.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem line = option;
        line.rect.setHeight(std::min(option.rect.height(), int(TFpricingSummaryPelko::RowHeight)));
        GridDelegate::updateEditorGeometry(editor, line, index);
    }

private:
    static constexpr const char *EnteredProperty = "corvaneCellEntered";
};

TFpricingSummaryPelko::TFpricingSummaryPelko(QWidget *parent)
    : QWidget(parent, Qt::Window), m_booked(std::make_unique<BookedPrices>())
{
    setWindowTitle(QStringLiteral("Pricing Summary"));
    resize(1300, 900);
    auto *root = new QVBoxLayout(this);

    auto *filterRow = new QHBoxLayout;
    psJobStatus = new QComboBox(this);
    psJobStatus->addItems({QStringLiteral("Allocated & Complete"), QStringLiteral("Allocated Only"),
                           QStringLiteral("Complete Only")});
    psCompany = new QComboBox(this);
    psCompany->addItem(QString(), 0);
    for (int c = 0; c < 16; ++c) {
        const QString code = c < int(__global_companyCodes.size()) ? __global_companyCodes[std::size_t(c)] : QString();
        const QString name = c < int(__global_companies.size()) ? __global_companies[std::size_t(c)] : QString();
        if (!code.isEmpty())
            psCompany->addItem(name, c);
    }
    psCustCode = new QLineEdit(this);
    psCustCode->setPlaceholderText(QStringLiteral("(F5 Search)"));
    psDriver = new QLineEdit(this);
    psCustCode->installEventFilter(this);
    auto *reset = new QPushButton(QStringLiteral("Reset Filters"), this);
    auto *manage = new QPushButton(QStringLiteral("Manage Columns"), this);
    resultCount = new QLabel(QStringLiteral("0"), this);
    filterRow->addWidget(new QLabel(QStringLiteral("Job Status"), this));
    filterRow->addWidget(psJobStatus);
    filterRow->addWidget(new QLabel(QStringLiteral("Company"), this));
    filterRow->addWidget(psCompany);
    filterRow->addWidget(new QLabel(QStringLiteral("Customer"), this));
    filterRow->addWidget(psCustCode);
    filterRow->addWidget(new QLabel(QStringLiteral("Driver"), this));
    filterRow->addWidget(psDriver);
    filterRow->addWidget(reset);
    filterRow->addWidget(manage);
    filterRow->addWidget(new QLabel(QStringLiteral("Results :"), this));
    filterRow->addWidget(resultCount);
    filterRow->addStretch();
    root->addLayout(filterRow);
    columnManager = new QListWidget(this);
    for (int c = 0; c < ColumnCount; ++c) {
        auto *item = new QListWidgetItem(Caption(c), columnManager);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
    }
    columnManager->hide();
    root->addWidget(columnManager);

    m_cells = new PricingSummaryCells;
    m_model = new PricingSummaryModel(m_cells, this);
    m_model->setJobLookup([this](const JobKey &key) { return job(key); });
    auto *view = new PricingSummaryView(this);
    ps_grid = view;
    SetGridModel(ps_grid, m_model, new PricingSummaryDelegate(ps_grid));
    connect(m_model, &QAbstractItemModel::layoutChanged, view, [view] { view->rowsChanged(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, view, [view] { view->rowsChanged(); });
    connect(m_model, &QAbstractItemModel::modelReset, view, [view] { view->rowsChanged(); });
    // A click opens a row's details and may scroll them into view: the
    // second press of a double click then acts on the row its first opened.
    RowChoice::watch(ps_grid);
    // Rows also move without a new list (a hold under the pointer ending):
    // the open details, the tall row and the buttons stay with their job,
    // not with the place it had.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { followOpenJob(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { followOpenJob(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { followOpenJob(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { followOpenJob(); });
    ps_grid->verticalHeader()->hide();
    ps_grid->verticalHeader()->setDefaultSectionSize(24);
    ps_grid->horizontalHeader()->setSectionsMovable(true);
    ps_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    root->addWidget(ps_grid, 1);

    // The details panel lies over the grid, in the gap its row opens.
    rowDetails = new PricingDetailsFrame(ps_grid->viewport());
    rowDetails->setFrameShape(QFrame::StyledPanel);
    rowDetails->setAutoFillBackground(true);
    QPalette p = rowDetails->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    rowDetails->setPalette(p);
    rowDetails->setFixedHeight(144);
    auto *grid = new QGridLayout(rowDetails);
    const auto value = [this, grid](const char *name, int row, int col) {
        auto *l = new QLabel(rowDetails);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, col);
        return l;
    };
    grid->addWidget(new QLabel(QStringLiteral("From:"), rowDetails), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("To:"), rowDetails), 0, 1);
    for (int i = 1; i <= 4; ++i) {
        value(QStringLiteral("fromadd%1").arg(i).toLatin1().constData(), i, 0);
        value(QStringLiteral("toadd%1").arg(i).toLatin1().constData(), i, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Customer Reference 1: "), rowDetails), 0, 2);
    value("cRef1", 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Customer Reference 2: "), rowDetails), 1, 2);
    value("cRef2", 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Notes "), rowDetails), 2, 2);
    value("notes", 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Charges"), rowDetails), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Excluding GST:"), rowDetails), 1, 4);
    value("exGST", 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("GST:"), rowDetails), 2, 4);
    value("Gst", 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("Total:"), rowDetails), 3, 4);
    value("total", 3, 5);
    auto *editJob = new QPushButton(QStringLiteral("Edit Job ..."), rowDetails);
    auto *closeJob = new QPushButton(QStringLiteral("Close Job"), rowDetails);
    auto *closePanel = new QPushButton(QStringLiteral("x"), rowDetails);
    closePanel->setObjectName(QStringLiteral("SpeedButton1"));
    grid->addWidget(editJob, 4, 4);
    grid->addWidget(closeJob, 4, 5);
    grid->addWidget(closePanel, 0, 6);
    m_detailButtons = {editJob, closeJob, closePanel};
    // Said in the details when their job has left the list.
    m_leftWords = new QLabel(rowDetails);
    m_leftWords->setObjectName(QStringLiteral("leftWords"));
    QFont bold = m_leftWords->font();
    bold.setBold(true);
    m_leftWords->setFont(bold);
    m_leftWords->hide();
    // Under the notes, beside the addresses: nothing else stands there.
    m_leftWords->setWordWrap(true);
    grid->addWidget(m_leftWords, 3, 2, 2, 2);
    rowDetails->hide();
    rowDetails->setEnabled(false);

    connect(psJobStatus, &QComboBox::currentIndexChanged, this, [this] { UpdatefilteredList(); });
    connect(psCompany, &QComboBox::currentIndexChanged, this, [this] { UpdatefilteredList(); });
    connect(psCustCode, &QLineEdit::editingFinished, this, [this] { UpdatefilteredList(); });
    connect(psDriver, &QLineEdit::editingFinished, this, [this] { UpdatefilteredList(); });
    connect(reset, &QPushButton::clicked, this, [this] { psResetFiltersBtnClick(); });
    connect(manage, &QPushButton::clicked, this, [this] { columnManager->setVisible(!columnManager->isVisible()); });
    connect(columnManager, &QListWidget::itemChanged, this, [this] { columnManagerClickCheck(); });
    // A click opens the details of the job it pressed and released on
    // (after RowChoice, which watched the rows first, so this sees a double
    // click's second press where RowChoice sends it).
    ps_grid->viewport()->installEventFilter(this);
    connect(ps_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ps_gridTopLeftChanged(); });
    connect(ps_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeDetails(); });
    connect(ps_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeDetails(); });
    connect(ps_grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { placeDetails(); });

    const Layout saved = ReadLayout(LayoutKey());
    m_widths = saved.widths;
    if (!saved.widthsSaved)
        fitDefaultWidths();
    resize(saved.width, saved.height);
    {
        const QSignalBlocker block(columnManager);
        for (int c = 0; c < ColumnCount; ++c)
            columnManager->item(c)->setCheckState(saved.active[std::size_t(c)] ? Qt::Checked : Qt::Unchecked);
    }
    applyColumns();
    connect(editJob, &QPushButton::clicked, this, [this] { BtnEditJobClick(); });
    connect(closeJob, &QPushButton::clicked, this, [this] { BtnClosejobClick(); });
    connect(closePanel, &QPushButton::clicked, this, [this] { closeDetails(); });

    m_feed = new JobListFeed(
        JobListFeed::List::Active,
        [this](int action, const JobKey &key, const TListJob *j) { jobItem(action, key, j); },
        [this](const QSet<JobKey> &touched, bool) { refreshGrid(touched); }, this);
    // A row held in place after its job left draws the job it held.
    m_feed->keepLeavingJobsOf(m_model);
}

TFpricingSummaryPelko::~TFpricingSummaryPelko()
{
    m_feed->unsubscribe();
    delete m_model;
    m_model = nullptr;
    delete m_cells;
}

void TFpricingSummaryPelko::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by the console, not given back by the window system (a window
    // restored from the task bar keeps what it showed).
    if (!event->spontaneous())
        FormShow();
}

void TFpricingSummaryPelko::forgetLastShowing()
{
    static_cast<PricingSummaryView *>(ps_grid)->dropEditing();
    closeDetails();
    columnManager->hide();
    custid.clear();
    custName.clear();
    // The keyboard where a fresh window has it, not on the rows it left.
    psJobStatus->setFocus();
    ps_grid->clearSelection();
    ps_grid->selectionModel()->clearCurrentIndex();
    ps_grid->scrollToTop();
    ps_grid->horizontalScrollBar()->setValue(0);
}

void TFpricingSummaryPelko::FormShow()
{
    forgetLastShowing();
    const QSignalBlocker a(psJobStatus), b(psCompany);
    psJobStatus->setCurrentIndex(0);
    psCompany->setCurrentIndex(0);
    psCustCode->clear();
    psDriver->clear();
    if (!m_feed->subscribed())
        m_feed->subscribe(true);
    m_feed->flushNow();
    UpdatefilteredList();
}

const TListJob *TFpricingSummaryPelko::job(const JobKey &key) const
{
    const auto it = psCompleteList.constFind(key);
    return it == psCompleteList.constEnd() ? nullptr : &*it;
}

Filters TFpricingSummaryPelko::filters() const
{
    Filters f;
    f.status = Status(std::max(0, psJobStatus->currentIndex()));
    f.company = psCompany->currentIndex() > 0 ? psCompany->currentData().toInt() : 0;
    f.customer = psCustCode->text().trimmed();
    f.driver = psDriver->text().trimmed();
    return f;
}

void TFpricingSummaryPelko::jobItem(int action, const JobKey &key, const TListJob *j)
{
    switch (action) {
    case 0:
    case 5: {
        if (!j)
            return;
        const bool known = psCompleteList.contains(key);
        if (!Admitted(*j)) {
            // A row held in place after the job left draws it as it was.
            m_model->itemLeaving(key);
            psCompleteList.remove(key);
            std::erase(m_order, key);
            std::erase(psfilteredList, key);
            return;
        }
        psCompleteList.insert(key, *j);
        const bool shown = std::find(psfilteredList.begin(), psfilteredList.end(), key) != psfilteredList.end();
        if (!known) {
            m_order.push_back(key);
            if (Passes(*j, filters()))
                psfilteredList.push_back(key);
        } else if (shown && !Passes(*j, filters())) {
            std::erase(psfilteredList, key);
        }
        return;
    }
    case 1:
        psCompleteList.remove(key);
        std::erase(m_order, key);
        std::erase(psfilteredList, key);
        return;
    case 2:
        psCompleteList.clear();
        m_order.clear();
        psfilteredList.clear();
        return;
    default:
        return;
    }
}

void TFpricingSummaryPelko::refreshGrid(const QSet<JobKey> &changed)
{
    std::vector<SJob> rows;
    rows.reserve(psfilteredList.size());
    for (const JobKey &key : psfilteredList) {
        SJob r;
        r.visible = true;
        r.key = key;
        r.selected = m_openKey.book && key == m_openKey;
        rows.push_back(r);
    }
    // Back to the standard height first: followOpenJob grows the open job's
    // row wherever the new list puts it, and fills its details afresh.
    if (currentRow >= 0 && currentRow < m_model->rowCount())
        ps_grid->verticalHeader()->resizeSection(currentRow, RowHeight);
    m_model->setRows(std::move(rows), changed);
    resultCount->setText(QString::number(psfilteredList.size()));
    followOpenJob();
    // The main window follows the panel's job as it changes.
    if (!m_left && currentRow >= 0 && changed.contains(m_openKey))
        tellMainWindow();
}

void TFpricingSummaryPelko::UpdatefilteredList()
{
    closeDetails();
    const Filters f = filters();
    psfilteredList.clear();
    for (const JobKey &key : m_order)
        if (Passes(psCompleteList.value(key), f))
            psfilteredList.push_back(key);
    if (!m_feed->refreshing())
        refreshGrid({});
}

void TFpricingSummaryPelko::psResetFiltersBtnClick()
{
    {
        const QSignalBlocker a(psJobStatus), b(psCompany);
        psJobStatus->setCurrentIndex(0);
        psCompany->setCurrentIndex(0);
        psCustCode->clear();
        psDriver->clear();
    }
    UpdatefilteredList();
}

QLabel *TFpricingSummaryPelko::detailLabel(const char *name) const
{
    return rowDetails->findChild<QLabel *>(QString::fromLatin1(name));
}

void TFpricingSummaryPelko::openDetails(int row)
{
    const SJob *r = row >= 0 && m_model->jobAt(row) ? m_model->rowAt(row) : nullptr;
    if (r)
        openJobDetails(r->key);
    else
        closeDetails();
}

void TFpricingSummaryPelko::closeDetails()
{
    // The row of the panel open until now returns to the standard height.
    if (currentRow >= 0 && currentRow < m_model->rowCount())
        ps_grid->verticalHeader()->resizeSection(currentRow, RowHeight);
    currentRow = -1;
    m_openKey = {};
    m_openTaken = JobTaken();
    detailsJobBack();
    m_cells->detailsOpen = false;
    rowDetails->hide();
    rowDetails->setEnabled(false);
}

void TFpricingSummaryPelko::openJobDetails(const JobKey &key)
{
    closeDetails();
    const int row = m_model->rowOf(key);
    if (row < 0 || !m_model->job(key))
        return;
    currentRow = row;
    m_openKey = key;
    m_openTaken = JobTaken(key);
    m_cells->detailsOpen = true;
    rowDetails->setVisible(true);
    rowDetails->setEnabled(true);
    ps_grid->verticalHeader()->resizeSection(row, rowDetails->height() + RowHeight);
    // Selecting the row and scrolling it into view must not close the panel it opens.
    m_opening = true;
    ps_grid->selectRow(row);
    const int top = std::max(0, ps_grid->rowAt(0));
    const int wanted = DetailsTopRow(row, top, ps_grid->viewport()->height(), rowDetails->height(), RowHeight);
    if (wanted != top) {
        // The despatcher's own scroll: a list at its top is not taken back
        // there, which would close the details he opened.
        if (RowAnchor *anchor = RowAnchor::of(ps_grid))
            anchor->scrolledForChoice();
        ps_grid->scrollTo(m_model->index(wanted, 0), QAbstractItemView::PositionAtTop);
    }
    m_opening = false;
    fillDetails();
    placeDetails();
    tellMainWindow();
}

void TFpricingSummaryPelko::followOpenJob()
{
    if (!m_openKey.book || m_opening)
        return;
    QHeaderView *rows = ps_grid->verticalHeader();
    const int at = m_model->rowOf(m_openKey);
    if (at < 0) {
        // Gone from the list: the details stay where they are (on its row
        // while the grid holds it greyed in place), and say so.
        const int held = m_model->shownRowOf(m_openKey);
        if (held < 0 && !handOnRows()) {
            // Its row went with it and no hand is there to aim at the
            // details: left standing, they would sit under another job.
            closeDetails();
            return;
        }
        if (held != currentRow) {
            if (currentRow >= 0 && currentRow < m_model->rowCount())
                rows->resizeSection(currentRow, RowHeight);
            currentRow = held;
        }
        if (held >= 0 && rows->sectionSize(held) <= RowHeight)
            rows->resizeSection(held, rowDetails->height() + RowHeight);
        if (!m_left)
            jobLeft();
        placeDetails();
        return;
    }
    if (m_left)
        // Back in the list before the hand moved: the details are its again.
        detailsJobBack();
    if (at == currentRow && rows->sectionSize(at) > RowHeight) {
        placeDetails();
        return;
    }
    if (currentRow >= 0 && currentRow < m_model->rowCount())
        rows->resizeSection(currentRow, RowHeight);
    currentRow = at;
    rows->resizeSection(at, rowDetails->height() + RowHeight);
    fillDetails();
    placeDetails();
}

void TFpricingSummaryPelko::queueEdit(const PriceEdit &edit, int column, const QString &typed, const TListJob &job)
{
    m_queuedEdits.push_back({edit, column, typed, job});
    // A window closed meanwhile (kept, only hidden) still sends it: the
    // despatcher entered it before he closed the window, and its answer is
    // said as any other's.
    QMetaObject::invokeMethod(this, [this] {
        if (m_queuedEdits.empty())
            return;
        // Let go by a press: its click goes first (a button it was aimed
        // at sends it itself), then what is left goes.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            if (!m_releaseWatch)
                m_releaseWatch = platform::WhenPressEnds(this, [this] {
                    m_releaseWatch = nullptr;
                    sendQueuedEdits();
                });
            return;
        }
        // No button down: a release that went elsewhere is not waited for,
        // or the edits would wait for good.
        delete std::exchange(m_releaseWatch, nullptr);
        sendQueuedEdits();
    }, Qt::QueuedConnection);
}

bool TFpricingSummaryPelko::sendQueuedEdits()
{
    bool taken = true;
    while (!m_queuedEdits.empty()) {
        const QueuedEdit queued = m_queuedEdits.front();
        m_queuedEdits.erase(m_queuedEdits.begin());
        taken = sendEdit(queued.edit, queued.column, queued.typed, queued.job) && taken;
    }
    return taken;
}

bool TFpricingSummaryPelko::sendEdit(const PriceEdit &edit, int column, const QString &typed, const TListJob &job)
{
    const QString change = QStringLiteral("%1 to %2").arg(Caption(column), typed);
    // Kept for the job, not the window: reopened, the window asks again.
    UnansweredSend ofTheJob(UnansweredSend::Scope::Record);
    UnansweredSend::Send words{.what = QStringLiteral("the change to job %1").arg(edit.book),
                               .happened = QStringLiteral("gone through"),
                               .verb = QStringLiteral("Send"),
                               .inFull = QStringLiteral("the change of job %1's %2 in the Pricing Summary").arg(edit.book).arg(change)};
    EditOnFile(words, job, edit, column, typed);
    // Another value typed since one that got no answer: the question names both.
    const CommandAnswer answer = ofTheJob.send(words, [&] {
        return platform::WaitForAnswer(this, nullptr, QStringLiteral("Sending…"),
                                       [&edit] { return SendInstantPrice(edit); });
    });
    if (ofTheJob.stopped())
        return false;
    if (!answer.accepted)
        platform::Dialogs::error(answer.reason);
    return answer.accepted;
}

void TFpricingSummaryPelko::detailsJobBack()
{
    m_left = false;
    delete m_handWatch;
    m_handWatch = nullptr;
    m_leftWords->hide();
    for (QPushButton *b : m_detailButtons)
        b->setEnabled(true);
}

bool TFpricingSummaryPelko::handOnRows() const
{
    for (QWidget *w = QApplication::widgetAt(QCursor::pos()); w; w = w->parentWidget())
        if (w == ps_grid->viewport())
            return true;
    return false;
}

void TFpricingSummaryPelko::jobLeft()
{
    m_left = true;
    // What was being typed into its row went with the job.
    static_cast<PricingSummaryView *>(ps_grid)->dropEditing();
    m_leftWords->setText(QStringLiteral("Job %1 has left the list.").arg(m_openKey.book));
    m_leftWords->show();
    // A click aimed at a button as the job left takes nothing.
    for (QPushButton *b : m_detailButtons)
        b->setEnabled(false);
    delete m_handWatch;
    m_handWatch = new PricingHandWatch(rowDetails, [this] {
        if (m_left)
            closeDetails();
    });
}

JobKey TFpricingSummaryPelko::jobDrawnAt(QPoint at) const
{
    const QModelIndex i = ps_grid->indexAt(at);
    const SJob *r = i.isValid() && m_model->jobAt(i.row()) ? m_model->rowAt(i.row()) : nullptr;
    return r ? r->key : JobKey{};
}

void TFpricingSummaryPelko::rowsPressed(const QMouseEvent &event)
{
    if (event.button() == Qt::LeftButton)
        m_pressKey = jobDrawnAt(event.position().toPoint());
}

void TFpricingSummaryPelko::rowsReleased(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    const JobKey pressed = std::exchange(m_pressKey, JobKey{});
    // The job it pressed on, still drawn where it let go: rows that moved
    // between the two open nothing.
    if (!pressed.book || !(jobDrawnAt(event.position().toPoint()) == pressed))
        return;
    if (pressed == m_openKey && !m_left)
        placeDetails();
    else
        openJobDetails(pressed);
}

void TFpricingSummaryPelko::placeDetails()
{
    // Details whose job left with its row stay where they stand.
    if (currentRow < 0)
        return;
    const QHeaderView *h = ps_grid->horizontalHeader();
    int width = 0;
    for (int c = 0; c < h->count(); ++c)
        width += h->sectionSize(c) + (ps_grid->showGrid() ? 1 : 0);
    const int room = ps_grid->viewport()->width();
    if (width > room)
        width = room;
    rowDetails->setGeometry(0, ps_grid->rowViewportPosition(currentRow) + RowHeight,
                            std::max(10, width), rowDetails->height());
}

void TFpricingSummaryPelko::ps_gridTopLeftChanged()
{
    if (currentRow < 0)
        return;
    // Details whose job left stay with their greyed row until the hand moves.
    if (m_opening || m_left) {
        placeDetails();
        return;
    }
    const int selected = ps_grid->currentIndex().isValid() ? ps_grid->currentIndex().row() : -1;
    const int top = std::max(0, ps_grid->rowAt(0));
    const int inView = ps_grid->viewport()->height() / RowHeight;
    if (!DetailsStayOpen(selected, top, inView))
        closeDetails();
    else if (selected == currentRow)
        placeDetails();
}

void TFpricingSummaryPelko::tellMainWindow()
{
    const TListJob *j = openJob();
    if (!j || !FZELDespatch)
        return;
    // A copy: the main window keeps what it is shown, and the list may change under it.
    TListJob copy = *j;
    FZELDespatch->ShowJob(&copy, false, false);
    FZELDespatch->SelectDriver(copy.drno);
}

void TFpricingSummaryPelko::fitDefaultWidths()
{
    // Wide enough for each heading and a typical value in the grid's fonts.
    std::vector<TZELColumn> all;
    for (int c = 0; c < ColumnCount; ++c)
        all.push_back({Caption(c), Caption(c), c, true, m_widths[std::size_t(c)]});
    FitDesignWidths(all, ps_grid);
    for (int c = 0; c < ColumnCount; ++c)
        m_widths[std::size_t(c)] = all[std::size_t(c)].width;
}

void TFpricingSummaryPelko::applyColumns()
{
    std::vector<TZELColumn> columns;
    int ticked = 0;
    for (int c = 0; c < ColumnCount; ++c)
        if (columnManager->item(c)->checkState() == Qt::Checked) {
            columns.push_back({Caption(c), Caption(c), c, true, m_widths[std::size_t(c)]});
            ++ticked;
        }
    {
        // The last ticked column cannot be taken away.
        const QSignalBlocker block(columnManager);
        for (int c = 0; c < ColumnCount; ++c) {
            QListWidgetItem *item = columnManager->item(c);
            const bool last = ticked == 1 && item->checkState() == Qt::Checked;
            item->setFlags(last ? Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        }
    }
    closeDetails();
    m_model->setColumns(columns);
    for (int i = 0; i < int(columns.size()); ++i)
        ps_grid->horizontalHeader()->resizeSection(i, columns[std::size_t(i)].width);
}

void TFpricingSummaryPelko::saveShownWidths()
{
    const QHeaderView *h = ps_grid->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        const int kind = m_model->kindOf(i);
        if (kind >= 0 && kind < ColumnCount)
            m_widths[std::size_t(kind)] = h->sectionSize(i);
    }
}

void TFpricingSummaryPelko::columnManagerClickCheck()
{
    // The grid still shows the columns from before the tick changed.
    saveShownWidths();
    applyColumns();
}

bool TFpricingSummaryPelko::columnShown(int column) const
{
    return m_model->columnOfKind(column) >= 0;
}

void TFpricingSummaryPelko::closeEvent(QCloseEvent *event)
{
    saveShownWidths();
    Layout l;
    for (int c = 0; c < ColumnCount; ++c)
        l.active[std::size_t(c)] = columnManager->item(c)->checkState() == Qt::Checked;
    l.widths = m_widths;
    l.width = width();
    l.height = height();
    platform::Registry key = LayoutKey();
    WriteLayout(key, l);
    static_cast<PricingSummaryView *>(ps_grid)->dropEditing();
    closeDetails();
    // Hidden, not destroyed: the lists and the listener stay for the next showing.
    QWidget::closeEvent(event);
}

bool TFpricingSummaryPelko::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ps_grid->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: rowsPressed(*static_cast<QMouseEvent *>(event)); break;
        case QEvent::MouseButtonRelease: rowsReleased(*static_cast<QMouseEvent *>(event)); break;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && watched == psCustCode && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        psCustCodeSearch();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFpricingSummaryPelko::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFpricingSummaryPelko::psCustCodeSearch()
{
    letGoOfCell();
    // What was typed goes first; a window opens on a job that took it.
    if (!sendQueuedEdits())
        return;
    // Opened as by F6, so the search starts on the customer's name.
    const auto &search = jobEditPickers().ZELCustomerSearch;
    if (search && search(psCustCode, custid, custName, 117)) {
        psCustCode->setText(custid);
        focusNextChild();
        // The filters apply as the focus leaves, also when the field had none.
        UpdatefilteredList();
    }
}

const TListJob *TFpricingSummaryPelko::openJob() const
{
    return m_openKey.book && !m_left ? m_model->job(m_openKey) : nullptr;
}

void TFpricingSummaryPelko::fillDetails()
{
    const TListJob *j = openJob();
    if (!j)
        return;
    const auto place = [](const QString &state, const QString &pcode) {
        return pcode.trimmed().isEmpty() ? QString() : state + QStringLiteral(", ") + pcode;
    };
    const QString from[] = {j->fname, j->faddr, j->fromsub, place(j->fstate, j->fpcode)};
    const QString to[] = {j->tname, j->taddr, j->tosub, place(j->tstate, j->tpcode)};
    for (int i = 0; i < 4; ++i) {
        detailLabel(QStringLiteral("fromadd%1").arg(i + 1).toLatin1().constData())->setText(from[i]);
        detailLabel(QStringLiteral("toadd%1").arg(i + 1).toLatin1().constData())->setText(to[i]);
    }
    detailLabel("cRef1")->setText(j->cref1);
    detailLabel("cRef2")->setText(QString(j->cref2));
    detailLabel("notes")->setText(QString(j->despnote));
    fillPrice();
}

void TFpricingSummaryPelko::fillPrice()
{
    const TListJob *j = openJob();
    if (!j)
        return;
    // The charges as the server keeps them in the job's booking, as Job
    // Details shows them; the list's own carry no GST. Until the booking's
    // come only the charge the list gives is shown; a server that gives none
    // leaves the GST worked out as every window works it out.
    const QPointer<TFpricingSummaryPelko> self(this);
    const BookedPrices::Reading booked = m_booked->of(*j, [self] {
        if (self)
            self->fillPrice();
    });
    const PriceParts listed = PricePartsOf(j->chg, j->nettCharge - j->chg);
    const ShownPrice price = PriceShown(booked.state == BookedPrices::State::Given ? booked.parts : listed);
    const bool asking = booked.state == BookedPrices::State::Asking;
    detailLabel("exGST")->setText(PrintDollar(price.ex));
    detailLabel("Gst")->setText(asking ? QString() : PrintDollar(price.gst));
    detailLabel("total")->setText(asking ? QString() : PrintDollar(price.inc()));
}

void TFpricingSummaryPelko::letGoOfCell()
{
    static_cast<PricingSummaryView *>(ps_grid)->dropEditing();
}

void TFpricingSummaryPelko::BtnEditJobClick()
{
    letGoOfCell();
    // What was typed goes first; a window opens on a job that took it.
    if (!sendQueuedEdits())
        return;
    const TListJob *j = openJob();
    if (!j)
        return;
    const TListJob copy = *j;
    QDateTime start = copy.time_ap, finish = copy.time_mc;
    if (!SetJobTime(copy, start, finish, false) && FZELDespatch)
        FZELDespatch->ShowJob(copy.book, copy.bday, true, false);
}

void TFpricingSummaryPelko::BtnClosejobClick()
{
    letGoOfCell();
    // What was typed goes first; a window opens on a job that took it.
    if (!sendQueuedEdits())
        return;
    const TListJob *j = openJob();
    if (!j)
        return;
    const TListJob copy = *j;
    {
        // The job is closed as its details opened on it: one that went to
        // another driver or left the list meanwhile is told, and not closed.
        const JobAct act(m_openTaken);
        if (!platform::AnswerStands())
            return;
    }
    DCComplete(copy, QDateTime(), QDateTime());
    closeDetails();
}

void RunPricingSummaryPelko()
{
    if (!FpricingSummaryPelko) {
        FpricingSummaryPelko = new TFpricingSummaryPelko;
        // Over the middle of the board, not in the screen's corner over the heading bar.
        TFpricingSummaryPelko *w = FpricingSummaryPelko;
        w->setGeometry(FirstPlace(w->size(), WindowFrameMargins(w), FZELDespatch ? FZELDespatch->geometry() : QRect(),
                                  AvailableScreenAreas()));
    }
    platform::ShowKeptWindow(FpricingSummaryPelko);
    FpricingSummaryPelko->raise();
}

TFpricingSummaryPelko *PricingSummaryWindow()
{
    return FpricingSummaryPelko;
}
