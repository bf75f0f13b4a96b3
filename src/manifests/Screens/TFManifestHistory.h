#pragma once

#include "link/UnansweredSend.h"
#include "link/tman.h"
#include "manifests/Screens/ManifestWindowGrids.h"

#include <QDialog>

#include <vector>

class ManifestGridModel;
class ManifestJobGridModel;
class QCalendarWidget;
class QPushButton;
class QTableView;

// "Manifest History": the manifests the server holds for a chosen day, with
// when, by whom and to which driver each was allocated, and the jobs of the
// selected one with their marks, windows, completion and proof of delivery.
// A manifest is taken back from its driver, printed, labelled, exported to
// a workbook, or its photographed run sheet opened.
class TFManifestHistory : public QDialog {
    Q_OBJECT
public:
    explicit TFManifestHistory(QWidget *parent = nullptr);

    QCalendarWidget *MonthCalendar1 = nullptr;
    QPushButton *Button1 = nullptr;       // "Load Date"
    QTableView *manList = nullptr;
    ManifestGridModel *manListModel = nullptr;
    QTableView *manStops = nullptr;
    ManifestJobGridModel *manStopsModel = nullptr;
    QPushButton *Button2 = nullptr;       // "Print Manifest"
    QPushButton *Button3 = nullptr;       // "Print Labels"
    QPushButton *Button4 = nullptr;       // "Excel Export"
    QPushButton *Button5 = nullptr;       // "Open Runsheet"
    QPushButton *btnUnallocate = nullptr; // "Un-Allocate Manifest"

    // The manifests of the last day loaded, with their jobs, in the server's order.
    std::vector<tman> manifests;
    // The manifest whose jobs are shown; -1 for none.
    int selected = -1;

    void Button1Click();
    void manListSelectCell(int row);
    void btnUnallocateClick();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

private:
    // A deallocation left unanswered, of any manifest, from this window or another.
    UnansweredSend m_unansweredDeallocation{UnansweredSend::Scope::Record};
    int m_unansweredDeallocationOf = 0;
    const tman *selectedManifest() const;

    ManifestWindowGrids m_grids;
};

// The window, while it is open.
extern TFManifestHistory *FManifestHistory;
// Opens the window modally; returns when it is closed.
void RunManifestHistory();
