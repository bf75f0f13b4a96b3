#pragma once

#include "link/UnansweredSend.h"

#include <QDate>
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The month grid of the despatch calendar: a week column and Sunday to
// Saturday, one row per week of the month. It shows dates only.
class CalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit CalendarGrid(QWidget *parent = nullptr);

    void setCurrent(const QDate &curr);
    QDate current() const { return m_curr; }
    int weeks() const;
    // The cell under a point: row 0 the headings, column 0 the weeks; -1 outside.
    QPair<int, int> cellAt(const QPoint &p) const;
    QRect cellRect(int row, int column) const;

    // Where a week cell's pale "W" and its week number are written (their
    // baselines) and the ink each leaves: the W at the cell's top left, the
    // number beside it and below it, never over it.
    struct WeekMarks {
        QPoint letterAt, numberAt;
        QRect letterInk, numberInk;
    };
    static WeekMarks weekMarks(const QRect &cell, const QString &week);

signals:
    void cellClicked(int row, int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int columnWidth() const;
    int rowHeight() const;

    QDate m_curr;
};

// "Despatch Calendar": the month of curr, moved by its month labels; a click
// on the grid adds a diary entry.
class TFDespatchCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TFDespatchCalendar(QWidget *parent = nullptr);

    // Rewrites the five month labels from curr.
    void Redisplay();
    void MoveMonths(int months);
    // A click on the grid: the diary entry dialog, starting on the clicked day.
    void CellClicked(int row, int column);

    QDate curr;
    CalendarGrid *grid = nullptr;
    QLabel *monthLabel = nullptr;
    QLabel *prevLabel = nullptr;
    QLabel *nextLabel = nullptr;
    QLabel *prev2Label = nullptr;
    QLabel *next2Label = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "Diary Entry": one event, sent as one diary entry per day.
class TFShowCalOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFShowCalOptions(const QDate &day, QWidget *parent = nullptr);

    // "Ok": the checks, then the entries sent; the dialog closes unless
    // a value has to be corrected.
    void OkClick();

    QLineEdit *name = nullptr;
    QPlainTextEdit *description = nullptr;
    QCheckBox *anyone = nullptr;
    QDateEdit *startDate = nullptr;
    QComboBox *startHour = nullptr;
    QComboBox *startMinutes = nullptr;
    QComboBox *startAmPm = nullptr;
    QDateEdit *finishDate = nullptr;
    QComboBox *finishHour = nullptr;
    QComboBox *finishMinutes = nullptr;
    QComboBox *finishAmPm = nullptr;
    QComboBox *group = nullptr;
    QPushButton *ok = nullptr;

private:
    UnansweredSend m_unanswered;
};

// Opens the calendar on the current month.
void RunDespatchCalendar();
// The diary entry dialog for a day.
void ShowCalOptions(const QDate &day);
