#pragma once

#include "board/TPanelBase.h"
#include "jobs/TDriverListHandler.h"
#include "worklists/QueryRules.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableView;
class QTimer;
class QToolButton;
class QueryColourBox;
class QueryGridModel;
class QueriesPanelCells;
namespace query {
class TQuery;
}

// "Queries": the open queries that concern despatch, live as the server
// pushes them. Every panel shows the one shared list (QueryFeed.h), each
// filtered, ordered and coloured by its own options, which are kept per
// user and per panel. A click previews a query and points the other panels
// at its driver and job, a double-click opens the window for its kind, and
// the Delete key deletes it within the site's rules.
class TFrameQueries : public TPanelBase {
    Q_OBJECT
public:
    explicit TFrameQueries(QWidget *parent = nullptr);
    ~TFrameQueries() override;

    // Installs the panel kind under its layout element "queries".
    static void Install();

    // ---- callbacks
    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    bool DrivAvailableRefresh(int nvisible) override;

    // ---- rows
    // Rebuilds the rows from the shared list by this panel's filters and order.
    void UpdateGrid();
    bool QueryVisible(const query::TQuery &q) const;
    QueryFilter filter() const;
    QueryLook look() const;
    // The record of a grid row (0 the first under the header); null when none.
    const query::TQuery *record(int row) const;
    int selectedRow() const; // -1 when none
    const query::TQuery *selectedRecord() const;
    // The selected query when the despatcher chose its row; what the
    // double-click and the Delete key act on.
    const query::TQuery *chosenRecord() const;
    int rowOf(int id) const; // -1 when not shown
    void selectRow(int row);
    // The grid is the main window's active control.
    bool gridIsActive() const;

    // ---- what the shared list's handler does to every panel
    // Notes the selected query's number (or -1) before a change of the list.
    void noteSelection();
    // Selects the noted query again; when it is gone, the row noted, moved
    // up by `up`.
    void restoreSelection(int up = 0);
    // The alert for a new query this panel is the first to show.
    void soundAlert(const query::TQuery &q);
    // A shared record came or changed: its row alone is placed, moved or
    // dropped, the others staying as they are.
    void placeQuery(const query::TQuery &q);
    // The shared list no longer holds that query.
    void dropQuery(int id);

    // ---- actions
    void MessageListClick();
    void MessageListDblClick();
    void MessageListKeyUp(int key);
    void DeleteQuery(const query::TQuery &q);
    void DeleteCurrentDriverQuery();
    void OptionsClick();
    void PreviewClick();
    void SelectSoundFile(QLineEdit *path, QString &variable);

    // The numbers of the queries shown, in row order. Keys, not records: the
    // shared list may drop a record before this panel is rebuilt.
    std::vector<int> mymessages;
    int currentSelectedID = -1;
    bool manualUpdate = false;
    QString wavMessageAlert;
    QString wavQueryAlert;
    int optionsPanelWidth = 230;
    int messagePanelHeight = 70;

    QLabel *Heading = nullptr;
    QToolButton *OptionsButton = nullptr;
    QWidget *OptionsPanel = nullptr;
    QueryColourBox *TextColour = nullptr;
    QueryColourBox *BackgroundColour = nullptr;
    QSpinBox *DetailSize = nullptr;
    QueryColourBox *DespatchColour = nullptr;
    QueryColourBox *DriverColour = nullptr;
    QueryColourBox *BookingColour = nullptr;
    QLineEdit *MessageAlertPath = nullptr;
    QLineEdit *QueryAlertPath = nullptr;
    QToolButton *MessageAlertButton = nullptr;
    QToolButton *QueryAlertButton = nullptr;
    QCheckBox *ShowPreview = nullptr;
    QCheckBox *ShowPending = nullptr;
    QCheckBox *OnlyMine = nullptr;
    QCheckBox *HideJobQueries = nullptr;
    QCheckBox *HideNonJobQueries = nullptr;
    QCheckBox *SortRecent = nullptr;
    QTableView *MessageList = nullptr;
    QWidget *PreviewPanel = nullptr;
    QPlainTextEdit *Preview = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSettings() override;
    void saveSettings() override;
    void applyGridLook();
    void fitColumns();
    void slidePreview(bool open);
    // Driver changes come in bursts: one rebuild after them.
    void scheduleUpdate();
    QueryVisibility visibility() const;
    void removeRow(int row);
    // Texts of times show the day only when it is not today's: the rows are
    // drawn again when the server's day turns.
    void watchDayTurn();

    std::unique_ptr<QueriesPanelCells> m_cells;
    QueryGridModel *m_model = nullptr;
    TDriverListHandler *m_drivers = nullptr;
    TDriverListHandler::ListenerId m_driverListener = 0;
    int m_notedRow = -1;
    bool m_updatePending = false;
    QTimer *m_dayTurn = nullptr;
    QDate m_shownDay;
};
