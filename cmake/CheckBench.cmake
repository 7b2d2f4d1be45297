# Runs one benchmark executable in its short run and judges what it gave (ctest's bench tests,
# see qvl_bench): cmake -DBENCH=exe -DNAME=test -DOUT=file.json [-DXVFB=WxHxD] -P CheckBench.cmake
# It fails when the executable does not end with 0 (an abort, a signal), writes no row, a row that
# failed, or a figure that is not a finite number. A row skipped because the machine lacks a
# yardstick's program (mpv) or a server the bench starts is reported as skipped in the test's
# GoogleTest-form report (GTEST_OUTPUT), which scripts/test-skips reads; when every row was
# skipped so, the output says QVL_BENCH_SKIPPED and ctest counts the test as skipped.

# What a bench says when the machine lacks what it needs, as opposed to a run that went wrong.
set(lacking "is not installed$|^no Xvfb to start$|^no pulseaudio to start$|^iconv has no CP932$|^no ICU transform$")

file(REMOVE "${OUT}")
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
set(command "${BENCH}")
if(XVFB)
  set(command xvfb-run -a -s "-screen 0 ${XVFB}" "${BENCH}")
endif()
# A row whose bench sets no count of its own runs once (a count of its own wins).
execute_process(COMMAND ${command} --benchmark_min_time=0 --benchmark_out=${OUT} --benchmark_out_format=json
                RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${NAME} ended with ${result}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "${NAME} wrote no figures")
endif()
file(READ "${OUT}" json)
# The benchmark library writes a value that is not a number as a bare word, which is not JSON.
if(json MATCHES "\"([^\"]+)\": -?(NaN|nan|Infinity|inf)[,\n]")
  message(FATAL_ERROR "${NAME}: ${CMAKE_MATCH_1} is not a number (${CMAKE_MATCH_2})")
endif()
string(JSON rows ERROR_VARIABLE error LENGTH "${json}" benchmarks)
if(error)
  message(FATAL_ERROR "${NAME}: its figures cannot be read: ${error}")
endif()
if(rows EQUAL 0)
  message(FATAL_ERROR "${NAME} gave no figure")
endif()

set(failures "")
set(skipped 0)
set(cases "")
math(EXPR last "${rows} - 1")
foreach(index RANGE ${last})
  string(JSON row GET "${json}" benchmarks ${index})
  string(JSON name GET "${row}" name)
  string(JSON members LENGTH "${row}")
  set(message "")
  string(JSON failed ERROR_VARIABLE none GET "${row}" error_occurred)
  if(failed STREQUAL "ON" OR failed STREQUAL "true")
    string(JSON message GET "${row}" error_message)
  endif()
  set(bad "")
  if(message STREQUAL "")
    math(EXPR lastMember "${members} - 1")
    foreach(m RANGE ${lastMember})
      string(JSON key MEMBER "${row}" ${m})
      string(JSON type TYPE "${row}" "${key}")
      if(NOT type MATCHES "^(NUMBER|STRING|BOOLEAN)$")
        list(APPEND bad "${key} is ${type}")
      endif()
    endforeach()
    string(JSON time ERROR_VARIABLE none TYPE "${row}" real_time)
    if(NOT time STREQUAL "NUMBER")
      list(APPEND bad "no time")
    endif()
  endif()
  string(REPLACE "&" "&amp;" xmlName "${name}")
  string(REPLACE "\"" "&quot;" xmlName "${xmlName}")
  string(REPLACE "<" "&lt;" xmlName "${xmlName}")
  if(NOT message STREQUAL "" AND message MATCHES "${lacking}")
    math(EXPR skipped "${skipped} + 1")
    message(STATUS "skipped ${name}: ${message}")
    string(REPLACE "&" "&amp;" xmlMessage "${message}")
    string(REPLACE "\"" "&quot;" xmlMessage "${xmlMessage}")
    string(REPLACE "<" "&lt;" xmlMessage "${xmlMessage}")
    string(APPEND cases "    <testcase name=\"${xmlName}\" classname=\"${NAME}\" status=\"run\" result=\"skipped\">"
           "<skipped message=\"${xmlMessage}\"/></testcase>\n")
  elseif(NOT message STREQUAL "")
    list(APPEND failures "${name}: ${message}")
    string(APPEND cases "    <testcase name=\"${xmlName}\" classname=\"${NAME}\" status=\"run\" result=\"completed\">"
           "<failure message=\"failed\"/></testcase>\n")
  elseif(bad)
    list(APPEND failures "${name}: ${bad}")
    string(APPEND cases "    <testcase name=\"${xmlName}\" classname=\"${NAME}\" status=\"run\" result=\"completed\">"
           "<failure message=\"not a figure\"/></testcase>\n")
  else()
    string(APPEND cases "    <testcase name=\"${xmlName}\" classname=\"${NAME}\" status=\"run\" result=\"completed\"/>\n")
  endif()
endforeach()

list(LENGTH failures failed)
if("$ENV{GTEST_OUTPUT}" MATCHES "^xml:(.+)$")
  file(WRITE "${CMAKE_MATCH_1}"
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"${rows}\" failures=\"${failed}\" "
       "disabled=\"0\" errors=\"0\" name=\"AllTests\">\n  <testsuite name=\"${NAME}\" tests=\"${rows}\" "
       "failures=\"${failed}\" skipped=\"${skipped}\" disabled=\"0\" errors=\"0\">\n${cases}  </testsuite>\n</testsuites>\n")
endif()
if(failed GREATER 0)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${NAME}: ${failed} of ${rows} rows gave no figure:\n  ${text}")
endif()
if(skipped EQUAL rows)
  message(STATUS "QVL_BENCH_SKIPPED: every row lacked what it needs")
endif()
message(STATUS "${NAME}: ${rows} rows, ${skipped} skipped, every figure a number")
