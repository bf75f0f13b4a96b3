/*
 * Lets the user sort a list of manifests and pick one by double click. A click on a heading sorts
 * manlist and fills the grid again, so a grid row and its place in manlist stay the same; Choose
 * relies on that to turn a row into an id.
 */
#include "manifests/Screens/TFManifestSearch.h"

#include "link/ZELTools.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "platform/DefaultButton.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

TFManifestSearch::TFManifestSearch(const std::vector<const tman *> &manifests, QWidget *parent)
    : QDialog(parent), manlist(manifests)
{
    setWindowTitle(QStringLiteral("FManifestSearch"));
    platform::NameNoFinishingButton(this);
    auto *layout = new QVBoxLayout(this);
    m_cells = new ManifestRecordCells(ManifestGridColumns::SearchManifests());
    devsModel = new ManifestGridModel(m_cells, this);
    devsModel->setColumns(ManifestGridColumns::SearchManifests());
    devs = MakeManifestGridView(this, devsModel, 18);
    devs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(devs);
    connect(devs->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFManifestSearch::SortBy);
    connect(devs, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { Choose(index.row()); });
    fill();
    resize(560, 380);
}

TFManifestSearch::~TFManifestSearch()
{
    // The view goes before the model it shows, and the model before the cells it was given.
    // m_cells has no parent, so it must be freed here.
    delete devs;
    delete devsModel;
    delete m_cells;
}

void TFManifestSearch::fill()
{
    devsModel->showManifests(manlist);
}

void TFManifestSearch::SortBy(int column)
{
    sortby = column;
    // Ascending order, with names compared regardless of case. Columns from 2 on sort by date.
    std::sort(manlist.begin(), manlist.end(), [column](const tman *a, const tman *b) {
        switch (column) {
        case 0: return a->manno < b->manno;
        case 1: return a->manDescription.compare(b->manDescription, Qt::CaseInsensitive) < 0;
        default: return a->manDate < b->manDate;
        }
    });
    fill();
}

void TFManifestSearch::Choose(int row)
{
    if (row < 0 || row >= int(manlist.size()))
        return;
    selected = manlist[size_t(row)]->manid;
    accept();
}

int RunManifestSearch(const std::vector<const tman *> &manifests, QWidget *parent)
{
    TFManifestSearch window(manifests, parent);
    // Closing without a choice gives 0.
    return window.exec() == QDialog::Accepted ? window.selected : 0;
}
