/*
 * A button whose menu holds a calendar and whose face shows the chosen day. Choices in the
 * calendar go through pick, which emits datePicked; setDate changes the day silently, so code can
 * set it without waking listeners.
 */
#include "drivers/Screens/DriverDetailsDayPicker.h"

#include "link/Clock.h"
#include "link/ZELTools.h"

#include <QCalendarWidget>
#include <QMenu>
#include <QWidgetAction>

DriverDetailsDayPicker::DriverDetailsDayPicker(QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMinimumWidth(120);
    auto *menu = new QMenu(this);
    m_calendar = new QCalendarWidget(menu);
    m_calendar->setGridVisible(true);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(m_calendar);
    menu->addAction(action);
    setMenu(menu);
    // setDate leaves the calendar alone, so its selection is brought into line each time the menu
    // opens.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (m_date.isValid())
            m_calendar->setSelectedDate(m_date);
    });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this, menu](QDate d) {
        menu->close();
        pick(d);
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this, menu](QDate d) {
        menu->close();
        pick(d);
    });
    setDate(LocalToday());
}

void DriverDetailsDayPicker::setDate(const QDate &date)
{
    m_date = date;
    showText();
}

void DriverDetailsDayPicker::showTodaysWork(bool on)
{
    m_todaysWork = on;
    showText();
}

void DriverDetailsDayPicker::pick(const QDate &date)
{
    if (!date.isValid())
        return;
    m_date = date;
    showText();
    emit datePicked(date);
}

void DriverDetailsDayPicker::showText()
{
    // The flag only covers the date: m_date is kept and shows again once the flag goes off.
    setText(m_todaysWork ? QStringLiteral("Todays Work") : ZELPrintDate(m_date));
}
