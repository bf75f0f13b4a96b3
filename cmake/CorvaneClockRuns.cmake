# The suites that build a day, a clock or a time of today run again with the
# clock starting just after midnight, early in the morning and a moment
# before midnight (so that the run crosses it): no test may depend on the
# hour it runs at. Included from tests/CMakeLists.txt; the label "clock"
# picks these runs out (ctest -L clock).

# Pairs of a test executable and the GoogleTest filter of its suites.
set(_corvane_clock_suites
  jobs_tests "DriverListsTest.*:DespatchServerTest.*"
  drivers_tests "MessageHistorySiteTest.*:DriverAllocationTest.*:DriverDaySiteTest.*"
  worklists_tests "PanelsFollowTheSite.*:RowToolbarsTest.*"
  app_tests "*DevelopmentDay*")

foreach(_at 00:10:00 06:00:00 23:59:58)
  string(SUBSTRING "${_at}" 0 5 _hhmm)
  string(REPLACE ":" "" _hhmm "${_hhmm}")
  set(_pairs ${_corvane_clock_suites})
  while(_pairs)
    list(POP_FRONT _pairs _exe _filter)
    add_test(NAME clock.${_hhmm}.${_exe}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/at_clock.sh ${_at} $<TARGET_FILE:${_exe}> --gtest_filter=${_filter})
    set_tests_properties(clock.${_hhmm}.${_exe} PROPERTIES
                         ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS clock TIMEOUT ${CORVANE_TEST_TIMEOUT})
  endwhile()
endforeach()
