/*
 * Passes whenever the test program builds, links and starts.
 */
#include <gtest/gtest.h>

TEST(Jobs, LibraryLinks) { SUCCEED(); }
