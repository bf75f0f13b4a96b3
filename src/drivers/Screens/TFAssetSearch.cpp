/*
 * Shows a small floating list of assets beside an edit box and follows what is typed there.
 * InitSearch fills the list and stores the callback; RunSearch opens the popup on its first call
 * and moves the selection on later ones. Enter or a double click goes to Choose, which hands the
 * selected asset to the callback and hides the popup. Grid rows and assetList share their indexes,
 * so they must be filled together.
 */
#include "drivers/Screens/TFAssetSearch.h"

#include "drivers/AssetRules.h"
#include "platform/EnterKey.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

TFAssetSearch::TFAssetSearch(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setColumnWidth(0, 69);
    m_grid->setColumnWidth(1, 131);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Enter pressed in the grid reaches this filter before the grid can use it; keyPressEvent
    // takes it when the popup itself has the focus.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TFAssetSearch::Choose);
    // Both columns, the scroll bar and 4 pixels across; nine rows of 18 plus 4, so 166 pixels,
    // down.
    resize(69 + 131 + m_grid->verticalScrollBar()->sizeHint().width() + 4, 9 * 18 + 4);
    setWindowOpacity(InactiveOpacity);
}

void TFAssetSearch::InitSearch(bool trailer, bool force, PAssetSearchCallback callback)
{
    trail = trailer;
    forceValid = force;
    scallback = std::move(callback);
    assetList = assetrules::LookupAssets(__global_assets, trailer);
    m_grid->setRowCount(int(assetList.size()));
    for (int r = 0; r < int(assetList.size()); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(assetList[r]->code));
        m_grid->setItem(r, 1, new QTableWidgetItem(assetList[r]->name));
    }
    if (!assetList.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

void TFAssetSearch::RunSearch(QLineEdit *edit)
{
    if (!isVisible()) {
        MyControl = edit;
        // Forced, as Move otherwise does nothing for a hidden popup; placed before show so that it
        // doesn't appear elsewhere first.
        Move(true);
        show();
        if (edit) {
            // Focus goes back to the edit box so typing can continue.
            edit->activateWindow();
            edit->setFocus();
        }
        return;
    }
    if (!edit || assetList.isEmpty())
        return;
    QStringList codes;
    for (const auto &a : std::as_const(assetList))
        codes << a->code;
    const int row = assetrules::TypeAheadRow(codes, edit->text());
    // A negative row means no match and leaves the selection alone.
    if (row >= 0) {
        m_grid->setCurrentCell(row, 0);
        m_grid->scrollToItem(m_grid->item(row, 0));
    }
}

void TFAssetSearch::HideSearch()
{
    if (isVisible())
        hide();
}

void TFAssetSearch::Move(bool force)
{
    if ((!force && !isVisible()) || !MyControl)
        return;
    // In screen coordinates, since the popup is a window of its own.
    const QRect edit(MyControl->mapToGlobal(QPoint(0, 0)), MyControl->size());
    const QScreen *screen = MyControl->screen() ? MyControl->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1600, 1000);
    move(assetrules::PopupPlace(edit, size(), desktop));
}

int TFAssetSearch::selectedRow() const
{
    const int r = m_grid->currentRow();
    // Gives -1 for no current row or one beyond the list.
    return r >= 0 && r < int(assetList.size()) ? r : -1;
}

std::shared_ptr<TAsset> TFAssetSearch::selectedAsset() const
{
    const int r = selectedRow();
    return r >= 0 ? assetList[r] : nullptr;
}

void TFAssetSearch::Choose()
{
    // This holds its own share of the asset, so it stays alive if the callback refills the list.
    const std::shared_ptr<TAsset> a = selectedAsset();
    if (a && scallback)
        scallback(MyControl, *a);
    HideSearch();
}

bool TFAssetSearch::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        setWindowOpacity(1.0);
    else if (e->type() == QEvent::WindowDeactivate)
        setWindowOpacity(InactiveOpacity);
    return QWidget::event(e);
}

bool TFAssetSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && IsEnterPress(event)) {
        Choose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFAssetSearch::keyPressEvent(QKeyEvent *event)
{
    if (IsEnterPress(event)) {
        Choose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFAssetSearch::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Hides without calling the callback, so nothing is chosen.
        HideSearch();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
