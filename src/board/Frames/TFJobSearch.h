#pragma once

#include "board/Frames/JobSearchRules.h"
#include "jobs/JobKey.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class SuburbPopup;
class TListJob;
class TSuburb;

// "Search for a Job In Despatch": finds jobs of the live lists (active, then
// completed) by number, suburbs, customer, customer job number, reference or
// rate, and shows the clicked one in the main window. The suburbs are picked
// in the suburb pop-up under their edits. The results are kept as job keys
// and looked up again, since the cache may drop a job while it is listed.
class TFJobSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFJobSearch(QWidget *parent = nullptr);
    ~TFJobSearch() override;

    void Search();
    // Shows the result row's job (from 1) in the main window; false when the
    // row is outside the results or its job has gone.
    bool ShowResult(int row);
    void SortBy(int column);
    JobSearchCriteria criteria() const;
    // The jobs listed, in grid order; null for one that has gone.
    std::vector<const TListJob *> results() const;

    QLineEdit *JobNo = nullptr;
    QLineEdit *FromSuburb = nullptr;
    QLineEdit *ToSuburb = nullptr;
    QLineEdit *Client = nullptr;
    QLineEdit *CustJobNo = nullptr;
    QLineEdit *Reference = nullptr;
    QLineEdit *RateCode = nullptr;
    QPushButton *SearchButton = nullptr;
    QTableWidget *Grid = nullptr;

    int jobno = 0;
    const TSuburb *pselected = nullptr;
    const TSuburb *dselected = nullptr;
    bool processExits = false;
    bool enterpressed = false;
    // The open pop-up of the pickup and of the delivery suburb edit.
    std::unique_ptr<SuburbPopup> psubsearch, dsubsearch;

    // A suburb edit typed into (or Down without a pop-up), and left.
    void SuburbChange(bool pickup);
    void SuburbExit(bool pickup);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isWithin(const QWidget *w) const;
    void JobNoExit();
    std::unique_ptr<SuburbPopup> &popup(bool pickup);
    void releasePopup(bool pickup);
    void writeRows();
    void clearResults();
    // Makes the result row (from 0) the highlighted one; -1 highlights none.
    void highlight(int row);

    // A job found, and the list it was found in.
    struct Found {
        JobKey key;
        bool completed;
    };
    static const TListJob *jobOf(const Found &f);
    int resultRow(const JobKey &key) const; // from 0; -1 when not listed
    std::vector<Found> jl;
    // A key that moves the results' highlight is being handled.
    bool m_keyMove = false;
    // The field the keyboard came from into this window (the grid Ctrl+F was
    // pressed in): closed, the window gives it back there. The results the
    // despatcher passes choose jobs on the board, and may leave its window's
    // keyboard with another panel.
    QPointer<QWidget> m_keyboardFrom;
};

// The open window; null while none is open.
extern QPointer<TFJobSearch> FJobSearch;
// Opens the window, or brings the open one to the front unchanged.
void RunJobSearch();
