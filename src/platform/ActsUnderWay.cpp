/*
 * Acts put their own addresses in one shared list while they live, and AnswerStands walks it,
 * marks those that have moved as over and shows their distinct reasons in a single box.
 */
#include "platform/ActsUnderWay.h"

#include "platform/Dialogs.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

std::vector<ActUnderWay *> &underWay()
{
    static std::vector<ActUnderWay *> acts;
    return acts;
}

}

ActUnderWay::ActUnderWay()
{
    underWay().push_back(this);
}

ActUnderWay::~ActUnderWay()
{
    std::vector<ActUnderWay *> &acts = underWay();
    acts.erase(std::remove(acts.begin(), acts.end(), this), acts.end());
}

bool AnswerStands()
{
    // A copy: the box that says why runs the event loop, in which a menu's act may end.
    const std::vector<ActUnderWay *> acts = underWay();
    QStringList said;
    bool stands = true;
    for (ActUnderWay *act : acts) {
        if (act->over()) {
            stands = false;
            continue;
        }
        const QString why = act->moved();
        if (why.isEmpty())
            continue;
        // Set before the box opens, so an answer given inside its event loop finds this act over
        // and does not say the reason again.
        act->m_over = true;
        stands = false;
        if (!said.contains(why))
            said << why;
    }
    if (!said.isEmpty())
        Dialogs::warning(said.join(QLatin1Char('\r')));
    return stands;
}

}
