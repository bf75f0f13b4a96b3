#include "jobs/MenuAct.h"

#include "jobs/JobAct.h"
#include "platform/ActsUnderWay.h"

#include <QMenu>
#include <QPointer>

namespace menuact {

namespace {

const char *const kHeldJob = "MenuHeldJob";

// The job a menu was opened for, a child of the menu while it is up.
class HeldJob : public QObject {
public:
    HeldJob(QMenu &menu, const JobKey &key) : QObject(&menu), taken(key) { setObjectName(QLatin1String(kHeldJob)); }
    JobTaken taken;
};

HeldJob *HeldBy(QMenu &menu)
{
    return menu.findChild<HeldJob *>(QLatin1String(kHeldJob), Qt::FindDirectChildrenOnly);
}

}

void OpenFor(QMenu &menu, const JobKey &key)
{
    delete HeldBy(menu);
    auto *held = new HeldJob(menu, key);
    // The item chosen acts after the menu has hidden: the job goes with the turn after.
    QObject::connect(&menu, &QMenu::aboutToHide, held, [held = QPointer<HeldJob>(held)] {
        if (held)
            held->deleteLater();
    });
}

bool ChoiceStands(QMenu &menu)
{
    const HeldJob *held = HeldBy(menu);
    if (!held)
        return true;
    const JobAct act(held->taken);
    return platform::AnswerStands();
}

}
