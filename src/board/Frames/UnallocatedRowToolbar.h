#pragma once

#include "jobs/JobKey.h"

#include <QFrame>

#include <functional>

class QMenu;
class QToolButton;
class TListJob;

// The unallocated panel's floating row toolbar: every allocation action in
// two looks (current and old-style buttons; the panel's "Use Old Icons"
// decides which show), the service-area menu, give-back, fees and SMS.
class UnallocatedRowToolbar : public QFrame {
    Q_OBJECT
public:
    // What the buttons do; the panel fills them.
    struct Actions {
        std::function<void(bool override)> allocate;
        std::function<void()> deallocate;
        std::function<void()> allocateAll;
        std::function<void(QPoint at)> changeVehicle;
        std::function<void(int area)> moveArea;
        std::function<void()> giveBack;
        std::function<void()> changeFees;
        std::function<void()> sms;
    };

    UnallocatedRowToolbar(QWidget *parent, Actions actions);

    // Which button set shows, and the buttons the preferences hide.
    void ShowSet(bool oldIcons);
    // The buttons for the job: enabled (or, old style, shown) when it has a
    // driver; give-back and the service-area menu for it.
    void SetButtons(const TListJob &job, bool oldIcons);

    QToolButton *SpeedButton1 = nullptr;   // Allocate
    QToolButton *SpeedButton4 = nullptr;   // Override Allocate
    QToolButton *SpeedButton3 = nullptr;   // Deallocate
    QToolButton *SpeedButton5 = nullptr;   // Allocate multiple
    QToolButton *SpeedButton6 = nullptr;   // Change Vehicle
    QToolButton *LMDButton1 = nullptr;     // Move to service area
    QToolButton *SpeedButton10 = nullptr;  // old style of the same
    QToolButton *SpeedButton14 = nullptr;
    QToolButton *SpeedButton13 = nullptr;
    QToolButton *SpeedButton12 = nullptr;
    QToolButton *SpeedButton11 = nullptr;
    QToolButton *LMDButton2 = nullptr;
    QToolButton *SpeedButton9 = nullptr;    // Give back
    QToolButton *LMDSpeedButton4 = nullptr; // Change Job Fee's
    QToolButton *btnSMSJob = nullptr;
    QMenu *SAMenu = nullptr;

private:
    // The service-area menu for the job the buttons were last set for.
    void rebuildAreaMenu();

    Actions m_actions;
    int m_ownArea = 0;
    JobKey m_job; // the job the buttons stand for
};
