#pragma once

#include "jobs/JobKey.h"

class QMenu;

// A menu opened for a job (the hubs to send it to, its stops, the service
// areas to move it to, what to do with it): the job as the lists held it as
// the menu opened is held while the menu is up, and the item chosen goes on
// only for the job as it was then (JobAct.h): one that left the list, went to
// another driver or changed its box meanwhile is told, and nothing goes.
namespace menuact {

// The menu about to open is for the job of that key, until it closes.
void OpenFor(QMenu &menu, const JobKey &key);
// Whether the item chosen in the menu goes on: true when the job it was
// opened for stands as it was (or it was opened for none); else why is said
// and false. Asked by every item's action before it acts.
bool ChoiceStands(QMenu &menu);

}
