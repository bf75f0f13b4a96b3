#pragma once

#include "worklists/QueryRules.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;
class QTableView;
class QueryThreadCells;
class QueryThreadModel;

// "Queries For Job": every query thread of one job, newest first, each under
// a heading naming who opened it and when. A click opens a line to show its
// whole text. It only reads.
class TFQueryList : public QDialog {
    Q_OBJECT
public:
    explicit TFQueryList(QWidget *parent = nullptr);
    ~TFQueryList() override;

    void LoadQueries(int book, const QDate &bday);
    // A click on a grid row (0 is the first row under the header).
    void GridClick(int row);

    std::vector<QueryList::TQuery> QueryList;
    int JobExpandedHeight = 70;
    int book = 0;
    QDate bday;
    int oldRow = -1;

    QTableView *Grid = nullptr;
    QPushButton *btnDone = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The last column takes what the others leave of the grid's width.
    void fitColumns();
    std::unique_ptr<QueryThreadCells> m_cells;
    QueryThreadModel *m_model = nullptr;
};

// Shows the job's threads at (x, y), kept above the bottom of the screen.
void ShowAllJobQueries(int x, int y, int book, const QDate &bday);
