/*
 * Supplies the texts and colours of an asset grid and ties its rows to places in a shared asset
 * list. A row holds only its place, and the asset is looked up through assetAt, so changed counts
 * need just a redraw, while a list of another length needs listChanged to build the rows anew.
 */
#include "drivers/Frames/AssetGridModel.h"

#include "board/BoardColours.h"
#include "board/grid/ItemGridModelImpl.h"
#include "drivers/AssetRules.h"

// The header declares both as `extern template`, so their code is generated here, which is why
// ItemGridModelImpl.h is included above.
template class ItemCells<AssetRow, TAsset>;
template class ItemGridModel<AssetRow, TAsset>;

namespace {

class AssetCells : public ItemCells<AssetRow, TAsset> {
public:
    QString heading(int kind) const override
    {
        return kind == AssetGridModel::ColCode ? QStringLiteral("Code") : QStringLiteral("Jobs");
    }
    QString text(const AssetRow &, const TAsset &a, int kind) const override
    {
        return kind == AssetGridModel::ColCode ? a.code : assetrules::UsageText(a.count);
    }
    QString toolTip(const AssetRow &, const TAsset &a, int) const override { return a.name; }
    CellStyle style(const AssetRow &, const TAsset &a, int) const override
    {
        CellStyle s;
        s.background = ColourOf(a.colour);
        // fontcolour counts only beside a valid background; without one, both colours stay at
        // CellStyle's defaults.
        if (s.background.isValid())
            s.foreground = ColourOr(a.fontcolour, Qt::black);
        return s;
    }
    QColor selectedBackground() const override { return QColor(0x3D, 0x95, 0xFF); }
    QColor selectedForeground() const override { return Qt::black; }
    bool highlightSelection(bool focused) const override { return focused; }
    bool frameSelection() const override { return true; }
    bool headingsInGridFont() const override { return true; }
};

const AssetCells &TheAssetCells()
{
    static const AssetCells cells;
    return cells;
}

}

// The lookup reads m_list, which is set after the base class is constructed, so it must not be
// called before then.
AssetGridModel::AssetGridModel(const TAssetList *list, QObject *parent)
    : ItemGridModel(&TheAssetCells(), [this](const int &place) { return assetAt(place).get(); }, parent), m_list(list)
{
    setColumns({{QString(), QStringLiteral("Code"), ColCode, true, 90}, {QString(), QStringLiteral("Jobs"), ColJobs, true, 0}});
    listChanged();
}

std::shared_ptr<TAsset> AssetGridModel::assetAt(int row) const
{
    return row >= 0 && row < assetCount() ? m_list->at(row) : nullptr;
}

int AssetGridModel::assetCount() const
{
    return int(m_list->size());
}

void AssetGridModel::countsChanged()
{
    allRowsChanged();
}

void AssetGridModel::listChanged()
{
    // An empty list still gets one row with key 0, for which assetAt returns null.
    std::vector<AssetRow> rows(size_t(std::max(1, assetCount())));
    for (int r = 0; r < int(rows.size()); ++r)
        rows[size_t(r)].key = r;
    resetRows(std::move(rows));
}
