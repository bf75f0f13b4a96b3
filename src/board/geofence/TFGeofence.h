#pragma once

#include "board/geofence/GeofenceStore.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;
class QTimer;
class TMapBridge;
class WebPage;
struct TFenceUpdate;

// "Geo Fence Setup": the site's geofences in a list beside the map, where
// each is a circle the despatcher can drag and resize; added, modified and
// deleted through the location dialog. Opened modally.
class TFGeofence : public QDialog {
    Q_OBJECT
public:
    static constexpr quint16 BasePort = 8553;

    explicit TFGeofence(QWidget *parent = nullptr, TFZELP *connection = nullptr);
    ~TFGeofence() override;

    // Reads the file, fills the grid, restores the view and opens the page.
    void FormShow();
    void Timer1Timer();
    void AddClick();
    void ModifyClick();
    void DeleteClick();
    // A fence moved or resized on the page (the user-interface thread's half).
    void FenceUpdated(const TFenceUpdate &u);
    void FenceReported(const QStringList &params);
    bool SaveFence(const TGeoFence &f);

    QList<TGeoFence> geo;
    GeofenceStore store;
    int saveItem = -1;
    bool initialLoad = true;

    TMapBridge *bridge = nullptr;
    WebPage *Browser = nullptr;
    QTableWidget *fences = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnDelete = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    // The bridge's page has loaded in the browser.
    void PageLoaded();
    // Queues every fence for the page.
    void PlotFences();
    void FillGrid();
    void FillRow(int i);
    void SelectRow();
    void SaveView();
    // The geofence of the selected row; -1 when none.
    int SelectedIndex() const;

    bool m_shown = false;
};

// Creates the editor, shows it modally and releases it.
void RunGeofenceMaintenance();
