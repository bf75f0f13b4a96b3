#pragma once

#include "board/grid/ItemGridModel.h"
#include "board/grid/TZELColumn.h"
#include "jobs/JobKey.h"
#include "manifests/ManifestColumns.h"
#include "manifests/Screens/ManifestMarks.h"

#include <QColor>
#include <QHash>

#include <vector>

class QTableView;
class QWidget;
class tman;
class tmanjob;

// The grid family of the manifest records that the manifest windows load
// from the server: rows of manifests keyed by manifest id and rows of a
// manifest's jobs keyed by job. A row holds only its key; the manifest or
// job is looked up in the window's own lists when the row is drawn.
struct ManifestRow {
    QString caption;
    bool group = false;
    int key = 0; // manifest id; 0 for the empty row of an empty list
};
struct ManifestJobRow {
    QString caption;
    bool group = false;
    JobKey key; // empty for the empty row of an empty list
};

using ManifestGridCells = ItemCells<ManifestRow, tman>;
using ManifestJobGridCells = ItemCells<ManifestJobRow, tmanjob>;
extern template class ItemCells<ManifestRow, tman>;
extern template class ItemCells<ManifestJobRow, tmanjob>;
extern template class ItemGridModel<ManifestRow, tman>;
extern template class ItemGridModel<ManifestJobRow, tmanjob>;

// The column tables of the manifest windows.
namespace ManifestGridColumns {
std::vector<TZELColumn> ActiveManifests();  // the builder's allocated manifests
std::vector<TZELColumn> AllocatedJobs();    // their jobs
std::vector<TZELColumn> BillingManifests();
std::vector<TZELColumn> ClosedManifests();  // the manifest history
std::vector<TZELColumn> ManifestJobs();     // the jobs of billing and the history
std::vector<TZELColumn> SearchManifests();
}

// A manifest's cells by column kind, headed as its column table says.
class ManifestRecordCells : public ManifestGridCells {
public:
    explicit ManifestRecordCells(const std::vector<TZELColumn> &columns);
    QString heading(int kind) const override;
    QColor selectedBackground() const override;
    QString text(const ManifestRow &row, const tman &m, int kind) const override;

private:
    QHash<int, QString> m_headings;
};

// A manifest job's cells by column kind. The allocated jobs show ready
// retail work in green; the marks stand where places puts them.
class ManifestJobRecordCells : public ManifestJobGridCells {
public:
    ManifestJobRecordCells(const std::vector<TZELColumn> &columns, ManifestMarks::Places places, bool readyToGoColour);
    QString heading(int kind) const override;
    QColor selectedBackground() const override;
    QString text(const ManifestJobRow &row, const tmanjob &j, int kind) const override;
    CellStyle style(const ManifestJobRow &row, const tmanjob &j, int kind) const override;
    void paintExtras(QPainter &p, const QRect &cell, const ManifestJobRow &row, const tmanjob &j, int kind) const override;

private:
    QHash<int, QString> m_headings;
    ManifestMarks::Places m_places;
    bool m_readyToGo;
};

// Manifests by id, looked up in a window's list.
class ManifestGridModel : public ItemGridModel<ManifestRow, tman> {
public:
    ManifestGridModel(const ManifestGridCells *cells, QObject *parent = nullptr);

    // Rows of the list's manifests in its order (one empty row when it has
    // none), looked up there. The list stays the window's: show it again
    // after it changes. The pointers of the second form must outlive the rows.
    void showManifests(const std::vector<tman> *list);
    void showManifests(const std::vector<const tman *> &list);
    const tman *manifestAt(int row) const { return itemAt(row); }

private:
    void setIds(const std::vector<int> &ids);
    const tman *find(int manid) const;

    const std::vector<tman> *m_list = nullptr;
    QHash<int, size_t> m_index;              // into m_list
    QHash<int, const tman *> m_byId;         // a list of the caller's pointers
};

// The jobs of one manifest of a window's list, looked up by job.
class ManifestJobGridModel : public ItemGridModel<ManifestJobRow, tmanjob> {
public:
    ManifestJobGridModel(const ManifestJobGridCells *cells, QObject *parent = nullptr);

    // Rows of the jobs of the manifest with that id in the list (one empty
    // row without such a manifest or jobs). Show again after the list changes.
    void showJobs(const std::vector<tman> *list, int manid);
    void clear() { showJobs(nullptr, 0); }
    const tmanjob *jobAt(int row) const { return itemAt(row); }

private:
    const tmanjob *find(const JobKey &key) const;

    const std::vector<tman> *m_list = nullptr;
    int m_manid = 0;
    QHash<JobKey, size_t> m_index; // into the manifest's jobs
};

// A view of a manifest grid: the grid layer's view with the columns' widths,
// rows of that height and the colours of the manifest windows.
QTableView *MakeManifestGridView(QWidget *parent, GridModel *model, int rowHeight, const QColor &base = QColor());
// The selected row of a grid view; -1 for none.
int SelectedGridRow(const QTableView *view);
// The shown text of a cell (tests and exports of what is on screen).
QString GridCellText(const QTableView *view, int row, int column);
