#pragma once

#include "board/grid/JobKey.h"
#include "board/grid/SJob.h"
#include "board/grid/TZELColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

class JobGridCells;
class TListJob;

// The model of every job grid: one row per SJob (group headings and job
// rows, in display order), one column per active column record. Rows are
// found by job key in constant time; job data are looked up in the cache
// when asked, so the model never holds a cached job. The panel decides the
// rows (its own visibility, sorting and grouping) and hands them over once
// per event-loop turn with the keys whose jobs changed; the model then emits
// one update: a dataChanged over the changed rows (the whole table when more
// than half changed) when the rows stayed in place, or one layout change when
// they moved, so selections follow their jobs.
class JobGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // int: the column's kind
        GroupRole,                   // bool: a group heading row
        SelectedBackgroundRole,      // QColor: the fill of a selected job row
    };
    using JobLookup = std::function<const TListJob *(const JobKey &)>;

    // cells outlives the model (usually the panel that owns both).
    explicit JobGridModel(const JobGridCells *cells, QObject *parent = nullptr);

    // Where job data come from; the active job list of the cache unless set.
    void setJobLookup(JobLookup lookup) { m_lookup = std::move(lookup); }
    const TListJob *job(const JobKey &key) const;
    const TListJob *jobAt(int row) const;
    const JobGridCells *cells() const { return m_cells; }

    void setColumns(std::vector<TZELColumn> active);
    const std::vector<TZELColumn> &columns() const { return m_columns; }
    int kindOf(int column) const;
    // The grid column showing that kind; -1 when it is not shown.
    int columnOfKind(int kind) const;

    // The new rows; changed holds the keys whose job values changed.
    void setRows(std::vector<SJob> rows, const QSet<JobKey> &changed);
    // Job values changed with the rows in place.
    void jobsChanged(const QSet<JobKey> &changed);
    // Headings (and their bold column) to be asked again.
    void headingsChanged();

    const std::vector<SJob> &rows() const { return m_rows; }
    const SJob *rowAt(int row) const;
    int rowOf(const JobKey &key) const; // -1 when the job has no row

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reindex();
    bool sameLayout(const std::vector<SJob> &rows) const;
    void emitChanged(const QSet<JobKey> &changed);

    const JobGridCells *m_cells;
    JobLookup m_lookup;
    std::vector<TZELColumn> m_columns;
    std::vector<SJob> m_rows;
    QHash<JobKey, int> m_index;
};
