#pragma once

#include "jobs/CommandAnswer.h"

class TListJob;

// What the server answered a box command.
using BoxAnswer = CommandAnswer;

// A driver dropped on a box job: "boxpreallocate" of the job to the driver
// (his number, drNumber), with the despatcher and the server time.
BoxAnswer PreallocateBoxJobToDroppedDriver(int drNumber, const TListJob &job);
