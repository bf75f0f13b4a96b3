#pragma once

#include "link/ReferenceData.h"

#include <QAbstractTableModel>

// The rows of one of the asset panel's grids: one asset of its list per row
// ("Code" and "Jobs"), never fewer than one row, so that an empty list still
// shows an empty one. The panel asks only this for its assets, so the grid
// can move onto another table layer without the panel changing.
class AssetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColCode, ColJobs, ColumnCount };
    // Whether the asset has a colour of its own (its fill is then BackgroundRole).
    static constexpr int HasColourRole = Qt::UserRole + 1;

    // list is one of the process-wide asset lists; it outlives the model.
    explicit AssetGridModel(const TAssetList *list, QObject *parent = nullptr);

    // The asset of a row; null for the empty row of an empty list.
    std::shared_ptr<TAsset> assetAt(int row) const;
    int assetCount() const;

    // The counts changed: the "Jobs" column is drawn again.
    void countsChanged();
    // The list itself changed (a new login): every row is read again.
    void listChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const TAssetList *m_list;
};
