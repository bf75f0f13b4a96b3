# How every target is compiled, kept in one place so that the build stays
# quick as folders are added.
#
# Two kinds of code share one build folder:
#   program: the libraries, the console, the development server and the
#            benchmarks. Optimised, without debug information (the console's
#            libraries are compiled once and linked into the tests as well).
#   test:    the test suites and their support, compiled for compile speed.
# A Debug build keeps CMake's own -O0 -g for both kinds.
# Each target is compiled as a unity build: the units of a folder are
# compiled a batch at a time, so the shared header is loaded, the headers it
# leaves out are read and the templates both use are made once per batch
# instead of once per unit. Names at file scope in a .cpp (its anonymous
# namespace too) must therefore differ from those of every other .cpp of its
# folder; helpers that several units need belong in a header.
# Each kind has one precompiled header, made once and reused by every target
# of the kind: it must hold what nearly every unit includes, and nothing
# else (a header here costs every unit of the kind to load).

set(CORVANE_PROGRAM_FLAGS "-O1;-g0" CACHE STRING "Compile options of the program's code (not in Debug builds)")
set(CORVANE_TEST_FLAGS "-O0;-g0" CACHE STRING "Compile options of the tests (not in Debug builds)")

option(CORVANE_UNITY_BUILD "Compile each target's units in batches" ON)
set(CORVANE_UNITY_BATCH 32 CACHE STRING "Units compiled together in a unity build")

set(_corvane_dir ${CMAKE_CURRENT_LIST_DIR})

set(_corvane_program_pch
  <algorithm> <array> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QLocale> <QObject> <QPointer>
  <QString> <QStringList> <QTimer>
  <QApplication> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>
  <QHostAddress> <QTcpServer> <QTcpSocket>
  <pugixml.hpp>)
set(_corvane_test_pch ${_corvane_program_pch} <QTemporaryDir> <QTest> <gtest/gtest.h> <gmock/gmock.h>)

# The precompiled header of one kind: an object library of one empty unit that
# carries the kind's options and the definitions every target of it has.
function(_corvane_pch_target kind)
  if(TARGET corvane_pch_${kind})
    return()
  endif()
  set(unit ${CMAKE_BINARY_DIR}/corvane_pch_${kind}.cpp)
  if(NOT EXISTS ${unit})
    file(WRITE ${unit} "")
  endif()
  add_library(corvane_pch_${kind} OBJECT ${unit})
  set_target_properties(corvane_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_link_libraries(corvane_pch_${kind} PRIVATE Qt6::Widgets Qt6::Network pugixml::pugixml)
  if(kind STREQUAL "test")
    target_link_libraries(corvane_pch_${kind} PRIVATE Qt6::Test GTest::gtest GTest::gmock)
  endif()
  _corvane_options(corvane_pch_${kind} ${kind})
  target_precompile_headers(corvane_pch_${kind} PRIVATE ${_corvane_${kind}_pch})
endfunction()

function(_corvane_options target kind)
  if(kind STREQUAL "test")
    set(flags ${CORVANE_TEST_FLAGS})
  else()
    set(flags ${CORVANE_PROGRAM_FLAGS})
  endif()
  # The header's name stays in preprocessed output, so that ccache can hash it.
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${flags}> -fpch-preprocess)
endfunction()

# Compiles a target as the given kind (program or test) with its shared header.
function(corvane_compile_as target kind)
  _corvane_pch_target(${kind})
  _corvane_options(${target} ${kind})
  target_precompile_headers(${target} REUSE_FROM corvane_pch_${kind})
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${CORVANE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${CORVANE_UNITY_BATCH})
  if(CORVANE_UNITY_BUILD)
    # A batch includes its units, and GCC then warns of every test fixture in
    # an anonymous namespace, which it accepts in a unit compiled alone.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One static library per source folder: every .cpp under the folder belongs to
# it, so adding a file never means editing a list.
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  corvane_compile_as(${name} program)
endfunction()

# One GoogleTest executable per source folder, every test file of the folder
# in it. ctest runs it one process per test suite, or with EACH_TEST one
# process per test (see CorvaneTestGroups.cmake). The suites (or suite.test)
# named after WINDOW_MANAGER run a second time on an X server of their own
# under a window manager, as a despatcher's desktop has them: the tests of
# where the keyboard goes as windows open and close.
function(corvane_test_suite name)
  cmake_parse_arguments(ARG "EACH_TEST" "" "DEPS;WINDOW_MANAGER" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE corvane_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  corvane_compile_as(${name} test)
  if(ARG_EACH_TEST)
    corvane_add_test_groups(${name} EACH_TEST WINDOW_MANAGER ${ARG_WINDOW_MANAGER})
  else()
    corvane_add_test_groups(${name} WINDOW_MANAGER ${ARG_WINDOW_MANAGER})
  endif()
endfunction()

# Registers one ctest test per GoogleTest suite of the executable (per test
# with EACH_TEST), listed when ctest starts: for most suites a process per
# test costs more than the tests themselves.
# A suite's time limit; the sanitizer builds run several times slower.
set(CORVANE_TEST_TIMEOUT 300 CACHE STRING "Seconds a test suite may run under ctest")
# The tests' temporary folder (TMPDIR): the build's own, never the shared one.
set(CORVANE_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)
function(corvane_add_test_groups target)
  cmake_parse_arguments(ARG "EACH_TEST" "" "WINDOW_MANAGER" ${ARGN})
  # Named by the split, so that a change of it makes the list again.
  if(ARG_EACH_TEST)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_each.cmake)
    set(each TRUE)
  else()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
    set(each FALSE)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(CORVANE_TEST_EXE \"$<TARGET_FILE:${target}>\")
set(CORVANE_TEST_TARGET \"${target}\")
set(CORVANE_TEST_EACH ${each})
set(CORVANE_TEST_LIST \"${list_file}\")
set(CORVANE_TEST_TIMEOUT \"${CORVANE_TEST_TIMEOUT}\")
set(CORVANE_TEST_TMPDIR \"${CORVANE_TEST_TMPDIR}\")
set(CORVANE_TEST_WM_SUITES \"${ARG_WINDOW_MANAGER}\")
set(CORVANE_TEST_WM_SCRIPT \"${CMAKE_SOURCE_DIR}/tests/scripts/with_window_manager.sh\")
include(\"${_corvane_dir}/CorvaneTestGroups.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
