#pragma once

#include "manifests/ManifestRecords.h"

#include <QDialog>

#include <vector>

class ManifestGridModel;
class ManifestRecordCells;
class QTableView;

// "FManifestSearch": the builder's manifests by number, name or day; a
// double click chooses one.
class TFManifestSearch : public QDialog {
    Q_OBJECT
public:
    TFManifestSearch(const std::vector<const tman *> &manifests, QWidget *parent = nullptr);
    ~TFManifestSearch() override;

    QTableView *devs = nullptr;
    ManifestGridModel *devsModel = nullptr;
    std::vector<const tman *> manlist; // the caller's manifests, not owned
    int sortby = -1;
    int selected = 0; // the chosen manid

    void SortBy(int column);
    void Choose(int row);

private:
    void fill();

    ManifestRecordCells *m_cells = nullptr;
};

// The chosen manifest's id, or 0.
int RunManifestSearch(const std::vector<const tman *> &manifests, QWidget *parent = nullptr);
