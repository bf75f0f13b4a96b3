#pragma once

#include "manifests/RunSheetRecords.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QCheckBox;
class QPushButton;
class QTableView;
class RunSheetListCells;
template <class Row, class Item>
class ItemGridModel;
struct RunSheetListRow;

// "Run Sheet Search": the run sheets the server holds; "Load" hands the
// chosen one back.
class TFrunSheetSearch : public QDialog {
    Q_OBJECT
public:
    // Loads the list at once ("Failed to load runsheets" without a reply).
    explicit TFrunSheetSearch(QWidget *parent = nullptr);
    ~TFrunSheetSearch() override;

    std::vector<TRunSheet> RSList;
    std::optional<TRunSheet> selectedRunSheet;

    QTableView *rsSGrid = nullptr;
    QPushButton *btnLoad = nullptr;
    QLineEdit *searchName = nullptr;
    QLineEdit *searchDriver = nullptr;
    QCheckBox *unassigned = nullptr;
    QLineEdit *newName = nullptr;
    QLineEdit *newCustomer = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    RunSheetListCells *m_cells = nullptr;
    ItemGridModel<RunSheetListRow, TRunSheet> *m_model = nullptr;
};

extern TFrunSheetSearch *FrunSheetSearch;
// Shows the search modally; the chosen run sheet, or none.
std::optional<TRunSheet> CreaterunSheetSearch(QWidget *parent = nullptr);
