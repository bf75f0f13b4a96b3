/*
 * Builds each grid in the order cells, model, view, as each is handed to the next, and takes them
 * down the other way round.
 */
#include "manifests/Screens/ManifestWindowGrids.h"

#include "manifests/Screens/ManifestGridModel.h"

#include <QTableView>

ManifestWindowGrids::ManifestWindowGrids() = default;

ManifestWindowGrids::~ManifestWindowGrids()
{
    // Deleting a view or model also removes it from its Qt parent, so the parent won't delete it
    // again. A grid that was never made is null, which delete ignores. The cells are unique_ptr
    // members and go after this body has run.
    delete list;
    delete jobs;
    delete listModel;
    delete jobsModel;
}

QTableView *ManifestWindowGrids::makeList(QWidget *parent, const std::vector<TZELColumn> &columns,
                                          const std::vector<tman> *manifests)
{
    m_listCells = std::make_unique<ManifestRecordCells>(columns);
    listModel = new ManifestGridModel(m_listCells.get(), parent);
    listModel->setColumns(columns);
    list = MakeManifestGridView(parent, listModel, 20);
    listModel->showManifests(manifests);
    return list;
}

QTableView *ManifestWindowGrids::makeJobs(QWidget *parent, const ManifestMarks::Places &places)
{
    const std::vector<TZELColumn> columns = ManifestGridColumns::ManifestJobs();
    m_jobCells = std::make_unique<ManifestJobRecordCells>(columns, places, false);
    jobsModel = new ManifestJobGridModel(m_jobCells.get(), parent);
    jobsModel->setColumns(columns);
    jobs = MakeManifestGridView(parent, jobsModel, 20);
    jobsModel->clear();
    return jobs;
}
