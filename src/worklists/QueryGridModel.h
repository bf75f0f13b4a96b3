#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

class QFont;
class QPainter;
class QRect;
class QTableView;

// What a query grid shows. The query grids answer it from their own rows,
// so the model knows nothing of queries and can move onto the job grids'
// layer once its rows are not tied to jobs.
class QueryRowSource {
public:
    virtual ~QueryRowSource() = default;
    virtual int queryRowCount() const = 0;
    virtual int queryColumnCount() const = 0;
    virtual QString queryHeading(int column) const = 0;
    virtual QString queryCellText(int row, int column) const = 0;
};

// A table model over a row source; reload() after the rows changed.
class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryGridModel(const QueryRowSource &source, QObject *parent = nullptr);

    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QueryRowSource &m_source;
};

// A colour value (0x00BBGGRR) as a colour.
QColor QueryColour(int value);
// The query grids' look: whole-row selection, no grid lines, the sky-blue
// heading with white captions, rows of the given height.
void SetUpQueryGrid(QTableView *grid, int rowHeight);
// A cell's text as the query grids draw it: 4 pixels in, on one line,
// centred vertically, cut with an ellipsis.
void PaintQueryCellText(QPainter &p, const QRect &cell, const QString &text, const QFont &font, const QColor &colour);
