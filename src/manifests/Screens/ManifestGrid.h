#pragma once

#include "manifests/Screens/ManifestMarks.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

// The manifest record grids (manifest lists and the jobs of a loaded
// manifest): titles in sky blue, whole-row selection in the console's
// blue, fitted rows, texts cut with an ellipsis, and the flag pictures of
// one column drawn from the flags its cells carry.
class ManifestGrid : public QTableWidget {
    Q_OBJECT
public:
    // widths: the columns' widths; marksColumn: the column whose cells show
    // the flag pictures (-1 none).
    ManifestGrid(const QStringList &titles, const QList<int> &widths, QWidget *parent = nullptr, int marksColumn = -1,
                 ManifestMarks::Places places = {});

    // Replaces the rows (at least one, empty); flags, when given, go with
    // each row's marks column.
    void setRows(const QList<QStringList> &rows, const QStringList &flags = {});
    // Colours of one row (invalid: the grid's own).
    void setRowBackground(int row, const QColor &colour);
    void setTitles(const QStringList &titles);
    // The data row selected, -1 for none.
    int selectedRow() const;
};
