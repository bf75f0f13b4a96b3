#pragma once

#include "jobs/Suburbs.h"

#include <QAbstractTableModel>

// A grid of suburbs: "Suburb Name" and "Postcode" (empty when 0), over a
// list the caller owns and changes, telling the model afterwards.
class SuburbListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SuburbListModel(QObject *parent = nullptr);

    // The list shown; null shows none. It must outlive its showing.
    void setList(const QList<TSuburbName> *list);
    void listChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QList<TSuburbName> *m_list = nullptr;
};
