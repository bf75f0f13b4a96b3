#pragma once

#include <QWidget>

class QLineEdit;
class QTableWidget;

// The borderless, stay-on-top drop-down under an edit that the rate and
// suburb pickers share: a two-column grid, Enter or a double click accepts,
// Esc hides, opaque while active and translucent otherwise.
class TDropDownPicker : public QWidget {
    Q_OBJECT
public:
    explicit TDropDownPicker(QSize clientSize, QWidget *parent = nullptr);

    QTableWidget *StringGrid = nullptr;
    QLineEdit *MyControl = nullptr;

    void HideSearch();
    // Places the popup under its edit; only when forced or visible.
    void Move(bool force);
    int selectedRow() const;
    void selectRow(int row);
    void setCell(int row, int column, const QString &text);

    virtual void AcceptSelection() = 0;

protected:
    // Shows the popup under edit and gives the focus back to it.
    void showUnder(QLineEdit *edit);
    virtual void setColumnWidths() {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
