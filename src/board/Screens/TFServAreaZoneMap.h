#pragma once

#include "jobs/ServAreaFiles.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

// "Zone Map": the service area of every ordered pair of zones, kept in
// "areazonemap.xml", with the site's service areas listed by number beside it.
class TFServAreaZoneMap : public QDialog {
    Q_OBJECT
public:
    explicit TFServAreaZoneMap(QWidget *parent = nullptr);

    // The zones, the service areas and the map; the first pair selected.
    void Load();
    void RowSelected();
    // Enter in the area edit: an area of the list (or 0 for none) goes to
    // the selected pair and the next pair is selected; anything else is
    // refused in words.
    void AreaEntered();
    // Saves and closes; refused when the zones or the map were not read at opening.
    void OkClick();

    TZoneAreaMap map;
    bool loaded = false;
    int areasListed = 0; // the areas of "Available Areas", numbered from 1

    QTableWidget *grid = nullptr;
    QLineEdit *areaEdit = nullptr;
    QLabel *pairLabel = nullptr;
    QListWidget *areas = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int SelectedPair() const;
    void ShowArea(int pair);
};

void RunServAreaZoneMap();
