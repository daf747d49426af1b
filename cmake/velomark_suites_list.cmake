# Writes OUT: one ctest test per GoogleTest suite of EXE, named PREFIX<suite>, with ENVIRONMENT set;
# the suites of LONGEST (separated by commas) cost more, so ctest starts them first.
# Run as `cmake -DEXE=… -DPREFIX=… -DENVIRONMENT=… -DLONGEST=… -DOUT=… -P velomark_suites_list.cmake`.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${rc}):\n${listing}${errors}")
endif()
# A suite's line starts in the first column ("Suite." or "Cases/Suite.  # TypeParam = …"); its tests
# are indented below it, where a parameter's printed value may hold anything.
string(REGEX MATCHALL "(^|\n)[^ \n#][^ \n]*\\." suites "${listing}")
if(NOT suites)
  message(FATAL_ERROR "${EXE} lists no test suite:\n${listing}")
endif()
string(REPLACE "," ";" longest "${LONGEST}")
set(script "")
foreach(line IN LISTS suites)
  string(STRIP "${line}" suite)
  string(REGEX REPLACE "\\.$" "" name "${suite}")
  string(APPEND script
    "add_test([==[${PREFIX}${name}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}*]==])\n"
    "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  if(name IN_LIST longest)
    string(APPEND script "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES COST 100)\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
