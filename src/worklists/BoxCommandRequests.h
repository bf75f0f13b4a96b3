#pragma once

#include "link/CommandAnswer.h"

class TListJob;

// A driver dropped on a box job: "boxpreallocate" of the job to the driver
// (his number, drNumber), with the despatcher and the server time.
CommandAnswer PreallocateBoxJobToDroppedDriver(int drNumber, const TListJob &job);
