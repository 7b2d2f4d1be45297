# Shared helpers for every folder's CMakeLists.txt.

macro(qvl_find_dependencies)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  find_package(Boost 1.74 REQUIRED COMPONENTS iostreams regex thread system filesystem date_time)
  find_package(ZLIB REQUIRED)
  find_package(CURL REQUIRED)
  find_package(ICU REQUIRED COMPONENTS uc i18n data)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
  find_path(HTTPLIB_INCLUDE_DIR httplib.h)
endmacro()

# Adds every direct subfolder that has a CMakeLists.txt, in name order, so a new folder needs
# no edit of its parent.
function(qvl_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Clean builds (CI) compile each folder in batches of sources; day-to-day builds may turn it off
# (-DQVL_UNITY=OFF) to rebuild single files. A folder whose sources cannot share one unit passes
# NO_UNITY.
option(QVL_UNITY "Compile each library and test in batches of sources" ON)
set(QVL_UNITY_BATCH 8 CACHE STRING "Sources per batch when QVL_UNITY is on")

function(qvl_unity target)
  if(QVL_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QVL_UNITY_BATCH})
  endif()
endfunction()

# qvl_library(name [QT] SOURCES ... LIBS ...): a static library whose headers are included as
# "folder/sub/Header.h" from the repository root. Without SOURCES every *.cpp beside the
# CMakeLists.txt is taken.
function(qvl_library name)
  cmake_parse_arguments(A "NO_UNITY" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS} Threads::Threads)
  if(NOT A_NO_UNITY)
    qvl_unity(${name})
  endif()
endfunction()

# Where every GoogleTest executable that ctest runs writes its XML report, one file a test (a
# shard is a test): scripts/test reads them for the cases that were skipped and why.
set(QVL_TEST_REPORTS ${PROJECT_BINARY_DIR}/test-reports)

# The environment entry that has the test's executable write its report; the test is listed in
# test-reports.list (written by the top folder) as one that writes one.
function(qvl_test_report test out)
  set_property(GLOBAL APPEND PROPERTY QVL_REPORTING_TESTS ${test})
  set(${out} "GTEST_OUTPUT=xml:${QVL_TEST_REPORTS}/${test}.xml" PARENT_SCOPE)
endfunction()

# qvl_test(name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [SHARDS n] [XVFB screen] [ENVIRONMENT ...]):
# a GoogleTest executable run by ctest as one test; with SHARDS, as n tests name.1ofn ... name.nofn
# that each run every n-th of its tests (GoogleTest's sharding), so that ctest -j runs the parts
# of a long executable side by side and each has the time-out to itself. With XVFB (a screen such
# as 1280x800x24) each runs on an X server of its own. Links the common test main (UTF-8 global
# locale, temp folders).
function(qvl_test name)
  cmake_parse_arguments(A "NO_UNITY" "TIMEOUT;SHARDS;XVFB" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT A_SOURCES)
    return()  # a folder whose tests are not written yet
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} testing_main GTest::gtest GTest::gmock)
  if(NOT A_NO_UNITY)
    qvl_unity(${name})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  set(command ${name})
  if(A_XVFB)
    set(command xvfb-run -a -s "-screen 0 ${A_XVFB}" $<TARGET_FILE:${name}>)
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(test ${name})
    set(environment "QVL_SOURCE_DIR=${PROJECT_SOURCE_DIR};QVL_BINARY_DIR=${PROJECT_BINARY_DIR}")
    foreach(pair ${A_ENVIRONMENT})
      string(APPEND environment ";${pair}")
    endforeach()
    if(A_SHARDS GREATER 1)
      math(EXPR number "${index} + 1")
      set(test ${name}.${number}of${A_SHARDS})
      string(APPEND environment ";GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}")
    endif()
    qvl_test_report(${test} report)
    string(APPEND environment ";${report}")
    add_test(NAME ${test} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${environment}")
    if(A_LABELS)
      set_tests_properties(${test} PROPERTIES LABELS "${A_LABELS}")
    endif()
  endforeach()
endfunction()

# qvl_gl_test(name SOURCES ... LIBS ...): a GoogleTest executable that draws with OpenGL, run by
# ctest on an X server of its own (Xvfb with Mesa's software renderer).
function(qvl_gl_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} testing_main GTest::gtest)
  add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1920x1200x24" $<TARGET_FILE:${name}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  qvl_test_report(${name} report)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "QVL_SOURCE_DIR=${PROJECT_SOURCE_DIR};QVL_BINARY_DIR=${PROJECT_BINARY_DIR};QT_QPA_PLATFORM=xcb;${report}")
endfunction()

# qvl_bench(name SOURCES ... LIBS ... [XVFB screen] [TIMEOUT s]): a Google Benchmark executable,
# also run by ctest in its short run (a test of its name, label bench, QVL_BENCH_SHORT=1: the
# smallest size, one repetition; bench/ShortRun.h) and judged by cmake/CheckBench.cmake: the test
# fails when the bench aborts, gives no figure or a figure that is not a number. With XVFB (a
# screen such as 1280x800x24) it runs on an X server of its own; the benches that need a desktop
# or a sound server beyond that start their own.
function(qvl_bench name)
  cmake_parse_arguments(A "" "XVFB;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT QVL_BENCH OR NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(test ${name})
  qvl_test_report(${test} report)
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:${name}> -DNAME=${name} -DXVFB=${A_XVFB}
                   -DOUT=${PROJECT_BINARY_DIR}/bench-reports/${name}.json -P ${PROJECT_SOURCE_DIR}/cmake/CheckBench.cmake
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${test} PROPERTIES LABELS bench TIMEOUT ${A_TIMEOUT} SKIP_REGULAR_EXPRESSION "QVL_BENCH_SKIPPED"
    ENVIRONMENT "QVL_BENCH_SHORT=1;QVL_SOURCE_DIR=${PROJECT_SOURCE_DIR};QVL_BINARY_DIR=${PROJECT_BINARY_DIR};${report}")
endfunction()

# qvl_program(name OUTPUT_SUBDIR dir SOURCES ... LIBS ...): a program written into bin/ in the
# layout the programs expect of each other.
function(qvl_program name)
  cmake_parse_arguments(A "" "OUTPUT_SUBDIR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QVL_BIN_DIR}/${A_OUTPUT_SUBDIR})
endfunction()
