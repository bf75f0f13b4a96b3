#pragma once

#include "link/tman.h"
#include "manifests/Screens/ManifestWindowGrids.h"

#include <QDialog>

#include <vector>

class ManifestGridModel;
class ManifestJobGridModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

// "Manifest Billing": the manifests of a range of days (by default those
// not yet billed) with their jobs, and the docket that bills one.
class TFManifestBilling : public QDialog {
    Q_OBJECT
public:
    explicit TFManifestBilling(QWidget *parent = nullptr);

    QDateEdit *reportStart = nullptr;
    QDateEdit *reportFinish = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btnDocket = nullptr;
    QTableView *manList = nullptr;
    ManifestGridModel *manListModel = nullptr;
    QTableView *manStops = nullptr;
    ManifestJobGridModel *manStopsModel = nullptr;
    QLabel *lblManifest = nullptr;

    std::vector<tman> manifests;
    int selected = -1; // index into manifests

    void RefreshList();
    void SelectManifest(int index);
    void CreateDocket();
    // The docket dialog; tests replace it.
    std::function<bool(const tman &, int &doc, int &docday)> createDocket;

private:
    void clearJobs();

    ManifestWindowGrids m_grids;
};

void RunManifestBilling();
