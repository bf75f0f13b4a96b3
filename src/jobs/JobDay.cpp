#include "jobs/JobDay.h"
