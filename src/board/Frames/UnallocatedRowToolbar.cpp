/*
 * Builds a toolbar whose allocation, vehicle and area buttons exist twice, flat with short
 * captions and raised with full words, both looks running the same callbacks in m_actions. ShowSet
 * picks the look and SetButtons then fits it to one job, so ShowSet has to run first: it shows a
 * whole set again without looking at the job. SetButtons also keeps the job's area and key, and
 * the area menu is rebuilt from those two values whenever it opens.
 */
#include "board/Frames/UnallocatedRowToolbar.h"

#include "board/Frames/UnallocatedActions.h"
#include "jobs/MenuAct.h"
#include "jobs/TListJob.h"
#include "link/Preferences.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kAllocate = QStringLiteral("Allocate");
const QString kOverride = QStringLiteral("Override Allocate (Don't send to data terminal)");
const QString kDeallocate = QStringLiteral("Deallocate Job");
const QString kMultiple = QStringLiteral("Allocate multiple jobs preallocated \r\nto this driver to the drivers screen.");
const QString kVehicle = QStringLiteral("Change Vehicle (V)");
const QString kArea = QStringLiteral("Move Job to new service area");

}

UnallocatedRowToolbar::UnallocatedRowToolbar(QWidget *parent, Actions actions)
    : QFrame(parent), m_actions(std::move(actions))
{
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(1);
    SAMenu = new QMenu(this);
    // Built as it opens, never while it delivers a choice.
    connect(SAMenu, &QMenu::aboutToShow, this, [this] { rebuildAreaMenu(); });

    // The current style shows short captions on flat buttons, the old style
    // raised buttons with the full words.
    const auto add = [&](const QString &hint, const QString &caption, bool oldStyle, auto fn) {
        auto *b = new QToolButton(this);
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(!oldStyle);
        connect(b, &QToolButton::clicked, this, [b, fn] { fn(b); });
        l->addWidget(b);
        return b;
    };
    const auto allocate = [this](bool override) {
        return [this, override](QToolButton *) { m_actions.allocate(override); };
    };
    // The slot keeps a reference to the function passed in, not a copy, so only members of
    // m_actions may be given here; a temporary would be gone by the first click.
    const auto call = [](const std::function<void()> &fn) { return [&fn](QToolButton *) { fn(); }; };
    const auto vehicle = [this](QToolButton *b) { m_actions.changeVehicle(b->mapToGlobal(QPoint(0, 0))); };
    const auto none = [](QToolButton *) {};

    SpeedButton1 = add(kAllocate, QStringLiteral("Alloc"), false, allocate(false));
    SpeedButton4 = add(kOverride, QStringLiteral("Ovr"), false, allocate(true));
    SpeedButton3 = add(kDeallocate, QStringLiteral("Dealloc"), false, call(m_actions.deallocate));
    SpeedButton5 = add(kMultiple, QStringLiteral("Multi"), false, call(m_actions.allocateAll));
    SpeedButton6 = add(kVehicle, QStringLiteral("Veh"), false, vehicle);
    LMDButton1 = add(kArea, QStringLiteral("Area"), false, none);
    SpeedButton10 = add(kAllocate, QStringLiteral("Allocate"), true, allocate(false));
    SpeedButton14 = add(kOverride, QStringLiteral("Override"), true, allocate(true));
    SpeedButton13 = add(kDeallocate, QStringLiteral("Deallocate"), true, call(m_actions.deallocate));
    SpeedButton12 = add(kMultiple, QStringLiteral("Multiple"), true, call(m_actions.allocateAll));
    SpeedButton11 = add(kVehicle, QStringLiteral("Vehicle"), true, vehicle);
    LMDButton2 = add(kArea, QStringLiteral("Service Area"), true, none);
    SpeedButton9 = add(QStringLiteral("Send job back to remote system"), QStringLiteral("Give Back"), false,
                       call(m_actions.giveBack));
    LMDSpeedButton4 = add(QStringLiteral("Change Job Fee's"), QStringLiteral("Fees"), false, call(m_actions.changeFees));
    btnSMSJob = add(QStringLiteral("SMS Driver"), QStringLiteral("SMS"), false, call(m_actions.sms));
    // Both looks share one menu. MenuButtonPopup opens it from the arrow part only, so a click on
    // the caption runs the empty handler.
    for (QToolButton *b : {LMDButton1, LMDButton2}) {
        b->setMenu(SAMenu);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Starts in the current style. SpeedButton9 belongs to neither set; SetButtons decides whether
    // it shows.
    ShowSet(false);
}

void UnallocatedRowToolbar::ShowSet(bool oldIcons)
{
    for (QToolButton *b : {SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton13, SpeedButton14, LMDButton2})
        b->setVisible(oldIcons);
    for (QToolButton *b : {SpeedButton1, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, LMDButton1})
        b->setVisible(!oldIcons);
    btnSMSJob->setVisible(true);
    LMDSpeedButton4->setVisible(!PrefDisableMods);
    // Has to follow the two loops, which have just shown one of these buttons; placed before them
    // it would be undone.
    if (PrefNoBulkAlloc) {
        SpeedButton5->setVisible(false);
        SpeedButton12->setVisible(false);
    }
    adjustSize();
}

// For a job without a driver the old style hides the driver buttons and the current style greys
// them out. Each branch touches only its own set, so oldIcons must be the value last given to
// ShowSet; otherwise old buttons could appear beside the current ones.
void UnallocatedRowToolbar::SetButtons(const TListJob &job, bool oldIcons)
{
    const bool driver = job.drno > 0;
    if (oldIcons) {
        for (QToolButton *b : {SpeedButton10, SpeedButton13, SpeedButton14})
            b->setVisible(driver);
        SpeedButton12->setVisible(driver && !PrefNoBulkAlloc);
    } else {
        for (QToolButton *b : {SpeedButton1, SpeedButton4, SpeedButton3})
            b->setEnabled(driver);
        // Hidden by the preference, the button still follows the job.
        SpeedButton5->setEnabled(driver);
    }
    btnSMSJob->setEnabled(driver);
    if (PrefDisableMods)
        LMDSpeedButton4->setVisible(false);
    SpeedButton9->setVisible(unallocated::GiveBackOffered(job));
    // The menu is built later, when it opens, so the area and the job key are copied here and the
    // job itself need not stay alive.
    m_ownArea = job.sa;
    m_job = {job.book, job.bday};
    adjustSize();
}

void UnallocatedRowToolbar::rebuildAreaMenu()
{
    SAMenu->clear();
    menuact::OpenFor(*SAMenu, m_job);
    for (const auto &[number, name] : unallocated::ServiceAreaMenuEntries(m_ownArea)) {
        QAction *a = SAMenu->addAction(name);
        a->setToolTip(QString::number(number));
        // Chosen for the job as it was; the move waits on the server, so it
        // runs once the menu has returned.
        connect(a, &QAction::triggered, this, [this, number] {
            // With this as the timer's context, a toolbar deleted before the timer fires takes the
            // pending move with it.
            if (menuact::ChoiceStands(*SAMenu))
                QTimer::singleShot(0, this, [this, number] { m_actions.moveArea(number); });
        });
    }
}
