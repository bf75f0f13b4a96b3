# The suites that read the clock (a day, a date, a time of today) run again
# with every test's clock starting just after midnight, early in the
# morning, and a moment before midnight so that each test crosses it, at its
# start and half a second into it (the test main starts each test's clock at
# CORVANE_TEST_CLOCK_START; a console a test starts as a process of its own
# runs on that test's clock): no test may depend on the hour it runs at, nor
# on a midnight its run crosses. Included from tests/CMakeLists.txt; the
# label "clock" picks these runs out (ctest -L clock).

# Pairs of a test executable and the GoogleTest filter of its suites: those
# that read the clock, whose tests put it at the working hour before they
# read a day (these runs show a day read before that: as the program starts,
# as a fixture is made), and the test of a console a test starts, which runs
# on that test's clock whatever the run's.
set(_corvane_clock_suites
  link_tests "ClockTest.*"
  jobs_tests "DriverListsTest.*:DespatchServerTest.*:JobListHandlerTest.*:AllocationTest.*:DriverCacheTest.*:ListJobTimesTest.*:JobCommandsTest.*"
  board_tests "MapPlotterTest.*:VacantCarsTest.*"
  jobactions_tests "RecommendTest.*:JobDetailsPageTest.*"
  drivers_tests "MessageHistorySiteTest.*:DriverAllocationTest.*:DriverDaySiteTest.*:HoursBoardWindowTest.*"
  worklists_tests "PanelsFollowTheSite.*:RowToolbarsTest.*"
  app_tests "*DevelopmentDay*")

# Each run's name and the clock every test starts on.
set(_corvane_clock_starts
  0010 00:10:00
  0600 06:00:00
  midnight.early 23:59:59.950
  midnight.late 23:59:59.500)

set(_starts ${_corvane_clock_starts})
while(_starts)
  list(POP_FRONT _starts _name _at)
  set(_pairs ${_corvane_clock_suites})
  while(_pairs)
    list(POP_FRONT _pairs _exe _filter)
    add_test(NAME clock.${_name}.${_exe} COMMAND $<TARGET_FILE:${_exe}> --gtest_filter=${_filter})
    set_tests_properties(clock.${_name}.${_exe} PROPERTIES
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TMPDIR=${CORVANE_TEST_TMPDIR};CORVANE_TEST_CLOCK_START=${_at}"
                         LABELS clock TIMEOUT ${CORVANE_TEST_TIMEOUT})
  endwhile()
endwhile()
