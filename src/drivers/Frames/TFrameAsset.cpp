/*
 * Shows three asset lists side by side, each in its own table and model, and lets assets and jobs
 * be dragged between them and other panels. The constructor builds the widgets; Create fills the
 * models, applies the stored settings and starts the timer that recounts usage, and Destroy stops
 * that timer. Mouse and drag events of the grids come in through eventFilter, which finds the grid
 * by its viewport and passes the work to the truckList methods. Those methods act on the grid's
 * current row, so a drag over a row has to make it current before the drop can use it.
 */
#include "drivers/Frames/TFrameAsset.h"

#include "board/grid/GridView.h"
#include "drivers/AssetRules.h"
#include "drivers/Frames/AssetGridModel.h"
#include "drivers/Screens/TFJobAssetSearch.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QDragMoveEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor AssetCream(255, 251, 240);
const QColor AssetHeadingColour(166, 202, 240);
constexpr int AssetTextMargin = 4;
constexpr int AssetDefaultFontSize = 9;
constexpr int AssetOptionsWidth = 150;

QTableView *MakeAssetGrid(AssetGridModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    SetGridModel(grid, model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setAcceptDrops(true);
    grid->viewport()->setAcceptDrops(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; padding: 2px 0px 0px %2px; border: 0px; }")
            .arg(AssetHeadingColour.name())
            .arg(AssetTextMargin));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(AssetGridModel::ColCode, 90);
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, AssetCream);
    grid->setPalette(p);
    return grid;
}

// The row of grids, never narrower than the grids shown in it: a splitter
// or a narrow window leaves the panel every grid whole.
class AssetGridRowArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // A scroll area's own hint does not grow with its content, because it expects to scroll. Here
    // the width is raised to what the row of grids needs, while the height stays as the base class
    // gives it.
    QSize minimumSizeHint() const override
    {
        const QSize least = QScrollArea::minimumSizeHint();
        return widget() ? QSize(std::max(least.width(), widget()->minimumSizeHint().width()), least.height()) : least;
    }

protected:
    bool viewportEvent(QEvent *event) override
    {
        // A grid shown or hidden changes what the row needs.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::viewportEvent(event);
    }
};

}

TFrameAsset::TFrameAsset(QWidget *parent) : TPanelBase(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    m_heading = makeHeadingBar(QStringLiteral("         Asset List"), QColor(0, 70, 140), true);
    m_heading.options->setCheckable(true);
    outer->addWidget(m_heading.bar);

    auto *body = new QHBoxLayout;
    body->setSpacing(4);
    // The grids keep their width: the panel is never narrower than they are.
    auto *gridArea = new AssetGridRowArea(this);
    gridArea->setFrameShape(QFrame::NoFrame);
    gridArea->setWidgetResizable(true);
    gridArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *gridRow = new QWidget(gridArea);
    auto *gridLayout = new QHBoxLayout(gridRow);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(4);
    gridArea->setWidget(gridRow);
    // Both arrays are indexed by the Grid enum, so their order has to stay Trucks, Trailers,
    // Equipment; HideGrid and the check boxes rely on the same numbers.
    static const TAssetList *const lists[GridCount] = {&__global_atruck, &__global_atrailer, &__global_amisc};
    static const char *const captions[GridCount] = {"Trucks", "Trailers", "Equipment"};
    for (int g = 0; g < GridCount; ++g) {
        gridColumns[g] = new QWidget(gridRow);
        auto *column = new QVBoxLayout(gridColumns[g]);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        column->addWidget(new QLabel(QString::fromLatin1(captions[g]), gridColumns[g]));
        models[g] = new AssetGridModel(lists[g], this);
        grids[g] = MakeAssetGrid(models[g], gridColumns[g]);
        // An item view receives its mouse and drop events on the viewport, not on the view itself,
        // so the filter sits there and gridOf compares viewports.
        grids[g]->viewport()->installEventFilter(this);
        column->addWidget(grids[g], 1);
        gridColumns[g]->setFixedWidth(GridWidth);
        gridLayout->addWidget(gridColumns[g]);
    }
    gridLayout->addStretch(1);
    body->addWidget(gridArea, 1);

    OptionsPanel = makeOptionsPanel(this);
    auto *optionsBox = new QVBoxLayout(optionsBody(OptionsPanel));
    auto *group = new QGroupBox(QStringLiteral("Display Options"), optionsBody(OptionsPanel));
    auto *rows = new QVBoxLayout(group);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Font Size:"), group));
    FontSize = new QSpinBox(group);
    FontSize->setRange(5, 15);
    FontSize->setValue(AssetDefaultFontSize);
    sizeRow->addWidget(FontSize);
    rows->addLayout(sizeRow);
    HideTrucks = new QCheckBox(QStringLiteral("Hide Trucks"), group);
    HideTrailers = new QCheckBox(QStringLiteral("Hide Trailers"), group);
    HideMisc = new QCheckBox(QStringLiteral("Hide Equipment"), group);
    rows->addWidget(HideTrucks);
    rows->addWidget(HideTrailers);
    rows->addWidget(HideMisc);
    rows->addStretch();
    optionsBox->addWidget(group);
    body->addWidget(OptionsPanel);
    outer->addLayout(body, 1);

    AssetCountUpdate = new QTimer(this);
    AssetCountUpdate->setInterval(CountIntervalMs);
    connect(AssetCountUpdate, &QTimer::timeout, this, &TFrameAsset::CountUsage);
    connect(m_heading.options, &QToolButton::clicked, this, &TFrameAsset::ToggleOptions);
    connect(FontSize, &QSpinBox::valueChanged, this, &TFrameAsset::SetFontSize);
    connect(HideTrucks, &QCheckBox::toggled, this, [this](bool on) { HideGrid(Trucks, on); });
    connect(HideTrailers, &QCheckBox::toggled, this, [this](bool on) { HideGrid(Trailers, on); });
    connect(HideMisc, &QCheckBox::toggled, this, [this](bool on) { HideGrid(Equipment, on); });
    // The index is captured by value, since the loop variable is gone by the time a double click
    // arrives.
    for (int g = 0; g < GridCount; ++g)
        connect(grids[g], &QTableView::doubleClicked, this, [this, g] { truckListDblClick(g); });
}

TFrameAsset::~TFrameAsset() = default;

// The models are told of their lists before the settings are read, and the timer starts last.
// SetFontSize is called outright because the spin box signals only a changed value: a stored size
// equal to the default 9 would otherwise leave the grids with their initial font and row height.
bool TFrameAsset::Create(QWidget *)
{
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, AssetOptionsWidth);
    m_heading.options->setChecked(false);
    currentDate = LocalToday();
    for (AssetGridModel *m : models)
        m->listChanged();
    loadSettings();
    SetFontSize(FontSize->value());
    AssetCountUpdate->start();
    return true;
}

bool TFrameAsset::Destroy()
{
    AssetCountUpdate->stop();
    return true;
}

// Width and height are read apart, so one stored without the other still applies and the missing
// one keeps its present value. Setting the spin box and the check boxes fires their signals, which
// is how the font and the hidden columns take effect. The spin box clamps to its range: a stored
// size of 40 becomes 15.
void TFrameAsset::loadSettings()
{
    const platform::Registry reg = settingsKey(QStringLiteral("frmAsset"));
    if (reg.valueExists(QStringLiteral("width")))
        resize(reg.readInteger(QStringLiteral("width")), height());
    if (reg.valueExists(QStringLiteral("height")))
        resize(width(), reg.readInteger(QStringLiteral("height")));
    FontSize->setValue(reg.readInteger(QStringLiteral("fontsize"), AssetDefaultFontSize));
    HideTrucks->setChecked(reg.readBool(QStringLiteral("hideTrucks"), HideTrucks->isChecked()));
    HideTrailers->setChecked(reg.readBool(QStringLiteral("hideTrailers"), HideTrailers->isChecked()));
    HideMisc->setChecked(reg.readBool(QStringLiteral("hideMisc"), HideMisc->isChecked()));
}

void TFrameAsset::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmAsset"));
    reg.writeInteger(QStringLiteral("width"), width());
    reg.writeInteger(QStringLiteral("height"), height());
    reg.writeInteger(QStringLiteral("fontsize"), FontSize->value());
    reg.writeBool(QStringLiteral("hideTrucks"), HideTrucks->isChecked());
    reg.writeBool(QStringLiteral("hideTrailers"), HideTrailers->isChecked());
    reg.writeBool(QStringLiteral("hideMisc"), HideMisc->isChecked());
}

bool TFrameAsset::AllocateDateChange(const QDateTime &d)
{
    // An invalid date-time becomes a null QDate, which is then passed on as such to the count and
    // to the job search.
    currentDate = d.isValid() ? d.date() : QDate();
    CountUsage();
    return true;
}

void TFrameAsset::CountUsage()
{
    // Without a job list handler no count is made, but the models still announce their counts so
    // the grids repaint with what the assets hold.
    if (jlHandler)
        assetrules::CountUsage(__global_assets, *jlHandler, currentDate, LocalToday());
    for (AssetGridModel *m : models)
        m->countsChanged();
}

void TFrameAsset::SetFontSize(int size)
{
    for (QTableView *g : grids) {
        QFont f = g->font();
        f.setPointSize(size);
        g->setFont(f);
        // The row height follows the font: size 9 gives rows of 18 pixels, size 15 rows of 30.
        g->verticalHeader()->setDefaultSectionSize(2 * size);
        g->viewport()->update();
    }
}

// A hidden grid is narrowed to one pixel instead of being taken out of the layout, and showing it
// again restores GridWidth. Any other grid number is ignored.
void TFrameAsset::HideGrid(int grid, bool hide)
{
    if (grid >= 0 && grid < GridCount)
        gridColumns[grid]->setFixedWidth(hide ? 1 : GridWidth);
}

int TFrameAsset::gridColumnWidth(int grid) const
{
    // setFixedWidth sets the minimum and the maximum together, so the maximum tells the intended
    // width at once, even before the layout has run.
    return grid >= 0 && grid < GridCount ? gridColumns[grid]->maximumWidth() : 0;
}

void TFrameAsset::ToggleOptions()
{
    const bool closed = slideOptionsPanel(OptionsPanel, optionsPanelWidth);
    m_heading.options->setChecked(!closed);
}

std::shared_ptr<TAsset> TFrameAsset::currentAsset(int grid) const
{
    if (grid < 0 || grid >= GridCount)
        return nullptr;
    const QModelIndex i = grids[grid]->currentIndex();
    return i.isValid() ? models[grid]->assetAt(i.row()) : nullptr;
}

// Refuses while __global_indragdrop is set, as truckListDragDrop does around its own allocation,
// and when the grid has no current asset. The drag object shares ownership of the asset, so the
// asset lives as long as the drag needs it.
std::unique_ptr<TDragDrop> TFrameAsset::truckListStartDrag(int grid) const
{
    if (__global_indragdrop)
        return nullptr;
    std::shared_ptr<TAsset> asset = currentAsset(grid);
    if (!asset)
        return nullptr;
    auto d = std::make_unique<TDragDrop>();
    d->fromAsset = true;
    d->asset = std::move(asset);
    return d;
}

// Takes only drags that come from unallocated work, a box or allocated work, so an asset dragged
// over another asset is refused. Making the row current is more than a highlight:
// truckListDragDrop gets no row and finds its target through currentAsset.
bool TFrameAsset::truckListDragOver(int grid, const TDragDrop *d, int row)
{
    if (!d || !(d->fromUnalloc || d->fromBox || d->fromAlloc) || grid < 0 || grid >= GridCount ||
        !models[grid]->assetAt(row))
        return false;
    grids[grid]->setCurrentIndex(models[grid]->index(row, 0));
    return true;
}

void TFrameAsset::truckListDragDrop(int grid, const TDragDrop &d)
{
    const std::shared_ptr<TAsset> asset = currentAsset(grid);
    if (!d.lj || !asset)
        return;
    // The flag is raised only for the length of the call, so that no new asset drag can start from
    // these grids while the allocation is being reported.
    __global_indragdrop = true;
    AddAssetReported(*d.lj, *asset);
    __global_indragdrop = false;
}

void TFrameAsset::truckListDblClick(int grid)
{
    if (const std::shared_ptr<TAsset> asset = currentAsset(grid))
        RunJobAssetSearch(*asset, currentDate);
}

int TFrameAsset::gridOf(QObject *viewport) const
{
    for (int g = 0; g < GridCount; ++g)
        if (grids[g]->viewport() == viewport)
            return g;
    return -1;
}

// Events of objects other than the three viewports go straight to the base class. Press and
// release are noted here and still reach the grid, so its normal selection works; a started drag
// or an event handled by dragroute::Route ends here.
bool TFrameAsset::eventFilter(QObject *watched, QEvent *event)
{
    const int g = gridOf(watched);
    if (g < 0)
        return TPanelBase::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Only a left press on an asset arms a drag.
        auto *me = static_cast<QMouseEvent *>(event);
        m_dragArm.press(me->position().toPoint(), me->button() == Qt::LeftButton
                                                      && models[g]->assetAt(grids[g]->rowAt(int(me->position().y()))));
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragArm.disarm();
        break;
    case QEvent::MouseMove: {
        if (!m_dragArm.starts(static_cast<QMouseEvent *>(event)))
            break;
        std::unique_ptr<TDragDrop> data = truckListStartDrag(g);
        // The gesture did start a drag but there is nothing to carry, so the move is swallowed
        // instead of letting the grid treat it as a selection sweep.
        if (!data)
            return true;
        // release() gives up ownership: from here on the drag object belongs to the drag and not
        // to this function.
        dragroute::Start(this, data.release(), Qt::MoveAction | Qt::CopyAction);
        return true;
    }
    default:
        if (dragroute::Route(
                event,
                [this, g](const TDragDrop *d, QPoint at) { return truckListDragOver(g, d, grids[g]->rowAt(at.y())); },
                [this, g](const TDragDrop &d, QPoint) { truckListDragDrop(g, d); }))
            return true;
        break;
    }
    return TPanelBase::eventFilter(watched, event);
}

void TFrameAsset::resizeEvent(QResizeEvent *event)
{
    TPanelBase::resizeEvent(event);
    // A panel of 5 by 200 is set to 12 by 200. That resize comes back into this handler, but 12 is
    // no longer below 10, so it ends after one extra round.
    if (width() < 10 || height() < 10)
        resize(std::max(width(), 12), std::max(height(), 12));
}
