#pragma once

#include "board/TPanelBase.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class DriverGridModel;
class DriverListFeed;
class QLabel;
class QTableView;
class TdriverDetails;

// The shared frame of the driver location and driver earnings panels: the
// despatcher's drivers on shift, one row each, live from the driver cache;
// a click moves the driver map to the driver. Subclasses give the caption,
// the columns and the texts.
class TDriverShiftPanel : public TPanelBase {
    Q_OBJECT
public:
    TDriverShiftPanel(const QString &caption, const QString &regName, QWidget *parent = nullptr);
    ~TDriverShiftPanel() override;

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool SelectDriver(int drno) override;
    bool DrivAvailableRefresh(int nvisible) override;

    // Rebuilds the rows from the driver cache by server time.
    void ReloadDrivers();
    // Repaints every row.
    void DrawRow();
    void Click(int row);

    // The drivers listed, by number, in the cache's order.
    const std::vector<int> &drivers() const { return m_drivers; }
    // The grid's text of a listed driver's row (row from 0), for tests.
    QString cellText(int row, int column) const;
    int currentRow() const; // -1 when none

    // Not pure: the grid may still ask while the panel is being taken down.
    virtual QString heading(int) const { return {}; }
    virtual QString text(const TdriverDetails &, int) const { return {}; }
    virtual int columnWidth(int) const { return 0; }

    QLabel *UnallocHeading = nullptr;
    QTableView *drList = nullptr;
    int oldDriverCount = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A driver's row is drawn again, with the turn's other changes, for a
    // change the driver cache does not announce.
    void driverFiguresChanged(int drno);
    // The rows were laid out anew (drivers()), or those of these drivers are
    // drawn again as something changed: a subclass that keeps what its rows
    // show brings it up to date here, and only here.
    virtual void rowsReplaced() {}
    virtual void rowsChanged(const QSet<int> &) {}

private:
    class Cells;

    void fill(const QDate &today);
    QString registryKey() const;

    QString m_regName;
    std::vector<int> m_drivers;
    int m_recordsFilled = 0; // the driver cache's recordsTaken() at the last fill
    QSet<int> m_figuresChanged; // drivers to draw again at the next flush
    std::unique_ptr<Cells> m_cells;
    DriverGridModel *m_model = nullptr;
    DriverListFeed *m_feed = nullptr;
};
