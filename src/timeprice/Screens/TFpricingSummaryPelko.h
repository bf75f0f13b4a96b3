#pragma once

#include "jobs/JobAct.h"
#include "jobs/JobKey.h"
#include "jobs/TListJob.h"
#include "timeprice/PricingSummaryRules.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class BookedPrices;
class JobListFeed;
class PricingSummaryCells;
class PricingSummaryModel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMouseEvent;
class QPushButton;
class QTableView;

// The pricing summary: the day's allocated and completed jobs with their
// waits, items, weight, times, costs, charges and margin; the values that
// drive the price are edited in the grid and re-priced by the server at once.
class TFpricingSummaryPelko : public QWidget {
    Q_OBJECT
public:
    // Sends an edit made in the grid of the job (the column and what was
    // typed, "Items" and "7"), the window waiting for its answer; one that
    // got none is said to have maybe gone through, and asked before it goes
    // again. True when it was taken.
    bool sendEdit(const pricingsummary::PriceEdit &edit, int column, const QString &typed, const TListJob &job);
    // An edit let go in the grid, sent once the event that let it go is
    // done with: after the release of a press that let it go, so that the
    // press's click still reaches what it was aimed at (Edit Job sends it
    // first and opens only once it was taken).
    void queueEdit(const pricingsummary::PriceEdit &edit, int column, const QString &typed, const TListJob &job);
    // A job row's height; the row whose details are open adds the panel's.
    static constexpr int RowHeight = 24;
    explicit TFpricingSummaryPelko(QWidget *parent = nullptr);
    ~TFpricingSummaryPelko() override;

    void FormShow();
    void UpdatefilteredList();
    void psResetFiltersBtnClick();
    // Opens the details panel of the job of a grid row (0-based); -1 closes it.
    void openDetails(int row);
    // Opens the details panel of the job shown in the grid; closed when it has no row.
    void openJobDetails(const JobKey &key);
    void BtnEditJobClick();
    void BtnClosejobClick();

    pricingsummary::Filters filters() const;
    QComboBox *statusFilter() const { return psJobStatus; }
    QComboBox *companyFilter() const { return psCompany; }
    QLineEdit *customerFilter() const { return psCustCode; }
    QLineEdit *driverFilter() const { return psDriver; }
    QTableView *grid() const { return ps_grid; }
    QLabel *results() const { return resultCount; }
    QFrame *details() const { return rowDetails; }
    QLabel *detailLabel(const char *name) const;
    // The filtered jobs, in grid order.
    std::vector<JobKey> rows() const { return psfilteredList; }
    const TListJob *job(const JobKey &key) const;
    // The grid row the details stand under; -1 when closed, or when their
    // job left and its row went.
    int detailsRow() const { return currentRow; }
    // The job the details show and their buttons act on; 0 when closed, and
    // when that job has left the list.
    int detailsJob() const { return m_left ? 0 : m_openKey.book; }
    // The details' job left the list: the panel stays where it is, says so
    // and takes nothing until the hand moves.
    bool detailsLeft() const { return m_left; }
    QListWidget *columnList() const { return columnManager; }
    bool columnShown(int column) const;
    // F5 in the Customer field.
    void psCustCodeSearch();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape that no control takes closes the window, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void jobItem(int action, const JobKey &key, const TListJob *job);
    // Everything the last showing left (the details, the grid's scroll, a
    // cell typed into, the column list, the customer searched): a window
    // shown again opens as a fresh one.
    void forgetLastShowing();
    // The pointer rests on the rows or on what lies over them (the details).
    bool handOnRows() const;
    // The details' job is no longer a row of the list.
    void jobLeft();
    // The details act on their job again: not (or no longer) left.
    void detailsJobBack();
    // The details close (and a job that left is let go).
    void closeDetails();
    // A press or release on the grid's rows: a click opens the details of
    // the job it pressed and released on.
    void rowsPressed(const QMouseEvent &event);
    void rowsReleased(const QMouseEvent &event);
    // The job drawn at a point of the grid's rows; empty for none (a row held
    // after its job left included).
    JobKey jobDrawnAt(QPoint at) const;
    void refreshGrid(const QSet<JobKey> &changed);
    // The job whose details are open, by its key: the rows may have moved
    // under the row it was opened on. Null when closed.
    const TListJob *openJob() const;
    void fillDetails();
    // The details' charges: the booking's, once the server gives them.
    void fillPrice();
    void placeDetails();
    // The rows moved: the details go with their job.
    void followOpenJob();
    void ps_gridTopLeftChanged();
    void tellMainWindow();
    // A cell being typed into let go as Escape lets it go (what it holds not
    // taken: only Enter takes it), before a window the summary opens takes
    // the keyboard: no key meant for that window is left to fall into the cell.
    void letGoOfCell();
    // Sends the edits let go and not yet sent; true when none is left
    // untaken (refused, unanswered or held back by the despatcher).
    bool sendQueuedEdits();
    void applyColumns();
    void fitDefaultWidths();
    void saveShownWidths();
    void columnManagerClickCheck();

    std::array<int, pricingsummary::ColumnCount> m_widths{};
    QString custid, custName;
    bool m_opening = false;
    QListWidget *columnManager = nullptr;

    QHash<JobKey, TListJob> psCompleteList;
    std::vector<JobKey> m_order;           // psCompleteList in arrival order
    std::vector<JobKey> psfilteredList;
    int currentRow = -1;
    JobKey m_openKey; // the job of the details; empty when closed
    // Where that job stood as its details opened: Close Job goes only for the job as it was.
    JobTaken m_openTaken;
    bool m_left = false; // that job has left the list
    JobKey m_pressKey;   // the job under the press on the rows
    QObject *m_handWatch = nullptr; // while the job that left is said: the hand's next move

    QComboBox *psJobStatus = nullptr;
    QComboBox *psCompany = nullptr;
    QLineEdit *psCustCode = nullptr;
    QLineEdit *psDriver = nullptr;
    QLabel *resultCount = nullptr;
    QTableView *ps_grid = nullptr;
    QFrame *rowDetails = nullptr;
    QLabel *m_leftWords = nullptr;
    std::vector<QPushButton *> m_detailButtons;
    PricingSummaryCells *m_cells = nullptr;
    PricingSummaryModel *m_model = nullptr;
    JobListFeed *m_feed = nullptr;
    std::unique_ptr<BookedPrices> m_booked;
    struct QueuedEdit {
        pricingsummary::PriceEdit edit;
        int column;
        QString typed;
        TListJob job;
    };
    std::vector<QueuedEdit> m_queuedEdits;
    QObject *m_releaseWatch = nullptr; // the send waits for a press's release
};

// Opens the one pricing summary of the run, creating it the first time.
void RunPricingSummaryPelko();
TFpricingSummaryPelko *PricingSummaryWindow();
