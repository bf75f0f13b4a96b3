#pragma once

#include "board/TPanelBase.h"
#include "jobs/DragRoute.h"

#include <QDate>

#include <array>
#include <memory>

class AssetGridModel;
class QCheckBox;
class QSpinBox;
class QTableView;
class QTimer;
class TAsset;
class TDragDrop;

// "Asset List": the site's trucks, trailers and equipment in three grids,
// each asset with the number of current jobs that use it (recounted every 10
// seconds and when the allocation date changes). A job dropped from a work
// panel onto an asset gets the asset; an asset dragged onto a job in another
// panel goes onto that job; a double click lists the asset's jobs.
class TFrameAsset : public TPanelBase {
    Q_OBJECT
public:
    enum Grid { Trucks, Trailers, Equipment, GridCount };
    static constexpr int GridWidth = 150;
    static constexpr int CountIntervalMs = 10000;

    explicit TFrameAsset(QWidget *parent = nullptr);
    ~TFrameAsset() override;

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool AllocateDateChange(const QDateTime &d) override;

    // Counts every asset's jobs on the panel's day and repaints the grids.
    void CountUsage();
    void SetFontSize(int size);
    void HideGrid(int grid, bool hide);
    void ToggleOptions();

    // The drag and drop of the grids, as their events call them.
    // The drag object of the grid's current asset; null when no drag may start.
    std::unique_ptr<TDragDrop> truckListStartDrag(int grid) const;
    // Whether a drag may be dropped at the row; the row becomes current when so.
    bool truckListDragOver(int grid, const TDragDrop *d, int row);
    void truckListDragDrop(int grid, const TDragDrop &d);
    // Lists the jobs of the grid's current asset.
    void truckListDblClick(int grid);

    std::shared_ptr<TAsset> currentAsset(int grid) const;
    // The widths the grid columns are shown at (1 when hidden).
    int gridColumnWidth(int grid) const;

    QDate currentDate;
    int optionsPanelWidth = 0;

    std::array<QTableView *, GridCount> grids{};
    std::array<AssetGridModel *, GridCount> models{};
    std::array<QWidget *, GridCount> gridColumns{};
    QWidget *OptionsPanel = nullptr;
    QSpinBox *FontSize = nullptr;
    QCheckBox *HideTrucks = nullptr;
    QCheckBox *HideTrailers = nullptr;
    QCheckBox *HideMisc = nullptr;
    QTimer *AssetCountUpdate = nullptr;

protected:
    void loadSettings() override;
    void saveSettings() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int gridOf(QObject *viewport) const;

    HeadingBar m_heading;
    dragroute::Arm m_dragArm;
};
