#pragma once

#include <QList>
#include <QWidget>

class QToolButton;

// A bar of small action buttons one column wide: the buttons shown fill the
// column from the top and go on in a column beside it when the bar is too
// short for them all, so that none is squeezed or lies over another.
class ActionColumns : public QWidget {
    Q_OBJECT
public:
    ActionColumns(int columnWidth, QWidget *parent = nullptr);

    // Adds a button at the end; the bar places it and follows its showing
    // and hiding.
    void addButton(QToolButton *button);
    // The width that shows every button shown, at the bar's height.
    int openWidth() const { return m_openWidth; }

signals:
    void openWidthChanged(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QList<QToolButton *> m_buttons;
    int m_columnWidth;
    int m_openWidth;
};
