#include "settings/PreferenceRules.h"

#include <gtest/gtest.h>
