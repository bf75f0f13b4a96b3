#pragma once

#include "board/grid/ItemGridModel.h"
#include "link/ReferenceData.h"

// One row of an asset grid, keyed by the asset's place in its list.
struct AssetRow {
    QString caption;
    bool group = false;
    int key = 0;
};

extern template class ItemCells<AssetRow, TAsset>;
extern template class ItemGridModel<AssetRow, TAsset>;

// The rows of one of the asset panel's grids: one asset of its list per row
// ("Code" and "Jobs"), never fewer than one row, so that an empty list still
// shows an empty one. An asset with a colour of its own is drawn in it and
// its font colour (black when it has none); a selected row is light blue
// while its grid has the keyboard, and framed.
class AssetGridModel : public ItemGridModel<AssetRow, TAsset> {
public:
    enum Column { ColCode, ColJobs, ColumnCount };

    // list is one of the process-wide asset lists; it outlives the model.
    explicit AssetGridModel(const TAssetList *list, QObject *parent = nullptr);

    // The asset of a row; null for the empty row of an empty list.
    std::shared_ptr<TAsset> assetAt(int row) const;
    int assetCount() const;

    // The counts changed: the rows are drawn again.
    void countsChanged();
    // The list itself changed (a new login): every row is read again.
    void listChanged();

private:
    const TAssetList *m_list;
};
