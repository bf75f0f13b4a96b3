#pragma once

#include <QDate>
#include <QToolButton>

class QCalendarWidget;

// The date picker of the driver details pages: a button showing the picked
// date, or the words "Todays Work" where the page says so, that opens a
// calendar to pick another.
class DriverDetailsDayPicker : public QToolButton {
    Q_OBJECT
public:
    explicit DriverDetailsDayPicker(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    // Sets the date without telling (the page sets its own display after).
    void setDate(const QDate &date);
    // Shows "Todays Work" in place of the date.
    void showTodaysWork(bool on);
    bool showsTodaysWork() const { return m_todaysWork; }
    // Picks a date as the despatcher would in the calendar.
    void pick(const QDate &date);

signals:
    void datePicked(const QDate &date);

private:
    void showText();

    QDate m_date;
    bool m_todaysWork = false;
    QCalendarWidget *m_calendar = nullptr;
};
