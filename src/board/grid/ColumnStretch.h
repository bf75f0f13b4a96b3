#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTableView;

// Gives a grid's spare width to one column, so a grid wider than its columns
// shows no empty band: the shown column of free text (address, instructions,
// notes, message) takes it, the widest of them, else a name column, else the
// last column that shows text (a column of pictures keeps its width). That column keeps its own width (the one saved and dragged);
// the spare is only added on screen. Works on grids of the grid layer's model.
class ColumnStretch : public QObject {
    Q_OBJECT
public:
    // Installs one on view (once; later calls return the same).
    static ColumnStretch *install(QTableView *view);
    // The column's width without the spare: what a grid saves.
    static int ownWidth(const QTableView *view, int section);

    int stretchSection() const { return m_section; }
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ColumnStretch(QTableView *view);
    void pickSection();
    void sectionResized(int section, int newSize);

    QTableView *m_view;
    QPointer<QWidget> m_viewport;
    int m_section = -1;
    int m_own = 0;
    bool m_applying = false;
};
