# Run by ctest as it starts (from each suite's test include file): registers
# one test per GoogleTest suite of CORVANE_TEST_EXE, running that suite's tests
# in one process. The test main resets the process-wide state before every
# test, and a failure's output names the failing test. With CORVANE_TEST_EACH
# every test runs in a process of its own instead: tests that each log in to
# a site and drive a whole board, which together outlast any time limit on a
# busy machine while each alone keeps well inside it. The suites (or single
# tests, "suite.test") of CORVANE_TEST_WM_SUITES are registered a second time,
# named with ".openbox", run through CORVANE_TEST_WM_SCRIPT on an X server of
# their own under openbox (skipped, as the script says, on a machine without
# the X server or the manager). The list is remade whenever the executable
# (or the list of suites run under the window manager) is newer than it.

if(NOT CORVANE_TEST_TIMEOUT)
  set(CORVANE_TEST_TIMEOUT 300)
endif()
file(MAKE_DIRECTORY "${CORVANE_TEST_TMPDIR}")
set(CORVANE_TEST_WM_LISTED "")
if(EXISTS "${CORVANE_TEST_LIST}.wm")
  include("${CORVANE_TEST_LIST}.wm")
endif()
if(NOT EXISTS "${CORVANE_TEST_EXE}")
  add_test("${CORVANE_TEST_TARGET}_NOT_BUILT" "${CORVANE_TEST_TARGET}_NOT_BUILT")
elseif(NOT EXISTS "${CORVANE_TEST_LIST}" OR "${CORVANE_TEST_EXE}" IS_NEWER_THAN "${CORVANE_TEST_LIST}"
       OR NOT EXISTS "${CORVANE_TEST_LIST}.wm" OR NOT "${CORVANE_TEST_WM_SUITES}" STREQUAL "${CORVANE_TEST_WM_LISTED}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(ENV{TMPDIR} "${CORVANE_TEST_TMPDIR}")
  execute_process(COMMAND "${CORVANE_TEST_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
  set(content "")
  if(NOT result EQUAL 0)
    # Listing failed: one test that runs the listing again, so ctest shows why.
    string(APPEND content "add_test([==[${CORVANE_TEST_TARGET}.listing]==] [==[${CORVANE_TEST_EXE}]==] --gtest_list_tests)\n")
  else()
    string(REPLACE "\n" ";" lines "${listing}")
    set(suite "")
    foreach(line IN LISTS lines)
      # Suite lines start in the first column and end in "." (before any
      # comment); their tests follow, indented.
      set(filter "")
      if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        if(NOT CORVANE_TEST_EACH)
          set(filter "${suite}.*")
          set(name "${CORVANE_TEST_TARGET}.${suite}")
        endif()
      elseif(CORVANE_TEST_EACH AND suite AND line MATCHES "^  ([^ #]+)")
        set(filter "${suite}.${CMAKE_MATCH_1}")
        set(name "${CORVANE_TEST_TARGET}.${filter}")
      endif()
      if(filter)
        string(APPEND content
          "add_test([==[${name}]==] [==[${CORVANE_TEST_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
          "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;TMPDIR=\${CORVANE_TEST_TMPDIR}\" TIMEOUT \${CORVANE_TEST_TIMEOUT})\n")
        # A parameterised suite is listed with its prefix ("Keys/FirstKeysTest").
        string(REGEX REPLACE "^[^/.]*/" "" plain "${filter}")
        string(REGEX REPLACE "\\.\\*$" "" plain "${plain}")
        string(REGEX REPLACE "\\..*$" "" plainSuite "${plain}")
        list(FIND CORVANE_TEST_WM_SUITES "${plain}" asTest)
        list(FIND CORVANE_TEST_WM_SUITES "${plainSuite}" asSuite)
        if(asTest GREATER -1 OR asSuite GREATER -1)
          string(APPEND content
            "add_test([==[${name}.openbox]==] bash [==[${CORVANE_TEST_WM_SCRIPT}]==] --wm openbox [==[${CORVANE_TEST_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
            "set_tests_properties([==[${name}.openbox]==] PROPERTIES ENVIRONMENT \"TMPDIR=\${CORVANE_TEST_TMPDIR}\" TIMEOUT \${CORVANE_TEST_TIMEOUT} SKIP_RETURN_CODE 77)\n")
        endif()
      endif()
    endforeach()
  endif()
  file(WRITE "${CORVANE_TEST_LIST}" "${content}")
  file(WRITE "${CORVANE_TEST_LIST}.wm" "set(CORVANE_TEST_WM_LISTED \"${CORVANE_TEST_WM_SUITES}\")\n")
endif()
if(EXISTS "${CORVANE_TEST_EXE}" AND EXISTS "${CORVANE_TEST_LIST}")
  include("${CORVANE_TEST_LIST}")
endif()
