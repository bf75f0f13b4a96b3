#pragma once

#include <memory>
#include <vector>

class ManifestGridModel;
class ManifestJobGridModel;
class ManifestJobRecordCells;
class ManifestRecordCells;
class QTableView;
class QWidget;
class tman;
struct TZELColumn;
namespace ManifestMarks {
struct Places;
}

// A manifest window's grid of manifests above the grid of the chosen one's
// jobs, with the cells they draw from. The grids ask their cells until they
// go, so going this takes the views, then the models, then the cells.
class ManifestWindowGrids {
public:
    ManifestWindowGrids();
    ~ManifestWindowGrids();
    ManifestWindowGrids(const ManifestWindowGrids &) = delete;
    ManifestWindowGrids &operator=(const ManifestWindowGrids &) = delete;

    // The manifests' grid in these columns, showing the window's list.
    QTableView *makeList(QWidget *parent, const std::vector<TZELColumn> &columns, const std::vector<tman> *manifests);
    // The chosen manifest's jobs, their marks where places puts them; empty
    // until a manifest is chosen.
    QTableView *makeJobs(QWidget *parent, const ManifestMarks::Places &places);

    QTableView *list = nullptr;
    ManifestGridModel *listModel = nullptr;
    QTableView *jobs = nullptr;
    ManifestJobGridModel *jobsModel = nullptr;

private:
    std::unique_ptr<ManifestRecordCells> m_listCells;
    std::unique_ptr<ManifestJobRecordCells> m_jobCells;
};
