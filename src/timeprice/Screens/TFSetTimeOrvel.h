#pragma once

#include "timeprice/Screens/TFSetTime.h"

class RouteMapPane;

// The Set Time form of the Orvel and Pandro sites: the generic form with a
// customer and a driver return on every line, the on-site times of the pickup
// and the delivery, the route map pane, and price and pay of a time line
// editable only when its Manual box is ticked.
class TFSetTimeOrvel : public TFSetTime {
    Q_OBJECT
public:
    explicit TFSetTimeOrvel(QWidget *parent = nullptr);

    void FormShow() override;
    void FigureLineRequirements(int line) override;
    void Button1Click() override;
    void btnShowRouteClick();

    QLabel *pickupTime() const { return lblPickupTime; }
    QLabel *dropTime() const { return lblDropTime; }
    QPushButton *showRouteButton() const { return btnShowRoute; }
    RouteMapPane *routePane() const { return WebBrowser1; }

protected:
    // shownWidth and hiddenWidth: the form with and without the route pane;
    // siteLayout as for the generic form.
    TFSetTimeOrvel(QWidget *parent, int hiddenWidth, int shownWidth, bool siteLayout = true);
    void ShowStopTimes();
    // The form, shown with or without the route pane, made wider by extra
    // (columns of its own after the grid's).
    void widenBy(int extra);

    QLabel *lblPickupTime = nullptr;
    QLabel *lblDropTime = nullptr;
    QPushButton *btnShowRoute = nullptr;
    RouteMapPane *WebBrowser1 = nullptr;

private:
    int m_hiddenWidth;
    int m_shownWidth;
};

bool OrvelSetJobTime(const TListJob &job, QDateTime &start, QDateTime &finish, bool complete);
bool OrvelSetJobTime(const TZELJob &job, QDateTime &start, QDateTime &finish, bool complete);
