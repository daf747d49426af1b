# Native build: the core in both configurations, the GoogleTest suites under ctest, benchmarks.
enable_testing()
find_package(GTest REQUIRED)
include(${CMAKE_SOURCE_DIR}/cmake/gtest_suites.cmake)

# Records are packed to their working-copy layout, so unaligned field access is by design (x86).
set(SAN_FLAGS -fsanitize=address,undefined -fno-sanitize=alignment -fno-omit-frame-pointer
  -fno-sanitize-recover=undefined)

file(GLOB_RECURSE VELOMARK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER VELOMARK_TEST_SOURCES EXCLUDE REGEX "/tests/(e2e|fixtures)/")
# The scripted ports, the recording canvas and the shapefile writer use nothing that differs
# between the two configurations: they are compiled once and linked into both suites.
set(VELOMARK_TEST_SUPPORT_SOURCES
  ${CMAKE_SOURCE_DIR}/tests/support/rc_templates.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/recording_canvas.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/scripted_dialogs.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/scripted_ports.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/shapewriter.cpp)
list(REMOVE_ITEM VELOMARK_TEST_SOURCES ${VELOMARK_TEST_SUPPORT_SOURCES})

# Headers that nearly every file includes, parsed once per target instead of once per file: the
# core's runtime (with the standard headers it pulls in) and, for the tests, GoogleTest. The
# Windows builds compile without them, so an include that only these supply still fails there.
set(VELOMARK_CORE_PCH ${CMAKE_SOURCE_DIR}/src/core/runtime.h)
set(VELOMARK_TEST_PCH <gtest/gtest.h> <map> ${VELOMARK_CORE_PCH})

# The tests' definitions: where the fixtures, the sample feed and the resource script are.
set(VELOMARK_TEST_DEFS
  VELOMARK_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
  VELOMARK_SAMPLES="${CMAKE_SOURCE_DIR}/samples"
  VELOMARK_RESOURCES="${CMAKE_SOURCE_DIR}/resources")

if(VELOMARK_TESTS)
  add_library(vmtestsupport OBJECT ${VELOMARK_TEST_SUPPORT_SOURCES})
  target_include_directories(vmtestsupport PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/resources
    ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(vmtestsupport PRIVATE ${VELOMARK_TEST_DEFS})
  target_link_libraries(vmtestsupport PRIVATE GTest::gtest)
  target_precompile_headers(vmtestsupport PRIVATE ${VELOMARK_TEST_PCH})
  if(VELOMARK_SANITIZE)
    target_compile_options(vmtestsupport PRIVATE ${SAN_FLAGS})
    target_compile_definitions(vmtestsupport PRIVATE VELOMARK_TABLE_CHUNK_BYTES=65536)  # as the core's, below
  endif()
endif()

# One suite per build configuration: b64 (the 64-bit build) and b32 (the 32-bit build's
# capacities and record-number width, compiled on this 64-bit host).
foreach(cfg 64 32)
  if(NOT VELOMARK_TESTS)
    break()
  endif()
  if(cfg STREQUAL "32")
    velomark_core(vmcore${cfg} VELOMARK_32BIT)
  else()
    velomark_core(vmcore${cfg})
  endif()
  add_executable(velomark_tests${cfg} ${VELOMARK_TEST_SOURCES} $<TARGET_OBJECTS:vmcore${cfg}>
    $<TARGET_OBJECTS:vmtestsupport>)
  target_link_libraries(velomark_tests${cfg} PRIVATE vmcore${cfg} GTest::gtest GTest::gtest_main)
  target_include_directories(velomark_tests${cfg} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(velomark_tests${cfg} PRIVATE ${VELOMARK_TEST_DEFS})
  target_precompile_headers(velomark_tests${cfg} PRIVATE ${VELOMARK_TEST_PCH})
  target_precompile_headers(vmcore${cfg} PRIVATE ${VELOMARK_CORE_PCH})
  # The tests themselves are compiled without optimisation: they are most of the build and run
  # briefly, while the core they exercise keeps the preset's -O1. The session player plays
  # thousands of flows per test, so it keeps -O1 (and, its flags differing, parses its own headers).
  target_compile_options(velomark_tests${cfg} PRIVATE -O0)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/session_player.cpp
    TARGET_DIRECTORY velomark_tests${cfg} PROPERTIES COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
  if(VELOMARK_SANITIZE)
    target_compile_options(vmcore${cfg} PRIVATE ${SAN_FLAGS})
    target_compile_options(velomark_tests${cfg} PRIVATE ${SAN_FLAGS})
    target_link_options(velomark_tests${cfg} PRIVATE ${SAN_FLAGS})
    # Table storage in 64 KiB chunks, as in the fuzz build: every test starts from a reset that
    # gives back each chunk its load touched, and under the address sanitizer a megabyte chunk is
    # mapped, filled and unmapped each time. Tables behave the same with any chunk size; smaller
    # ones also let the sanitizer see an access that runs from one record over a chunk's end.
    target_compile_definitions(vmcore${cfg} PUBLIC VELOMARK_TABLE_CHUNK_BYTES=65536)
  endif()
  # Every test runs in a process of its own. A position-independent suite spends about half of
  # each start on millions of relative relocations (the sanitizers' tables of globals point
  # everywhere), so the suites are linked at a fixed address.
  target_link_options(velomark_tests${cfg} PRIVATE -no-pie)
  # Leak detection is on: a test that loses memory fails.
  velomark_add_suites(velomark_tests${cfg} "b${cfg}." "ASAN_OPTIONS=detect_leaks=1"
    SecondCrashTest EndedCopyCrashTest KeptAgainCrashTest LosslessTest SessionFuzz ReindexSequenceTest StopTimeRestoreTest StopTimeTest StopTimeFlowTest
    WorkingCopyTest)
endforeach()

if(VELOMARK_BENCH)
  velomark_core(vmcorebench)
  file(GLOB VELOMARK_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${VELOMARK_BENCH_SOURCES})
    get_filename_component(b ${src} NAME_WE)
    add_executable(${b} ${src} $<TARGET_OBJECTS:vmcorebench>)
    target_link_libraries(${b} PRIVATE vmcorebench)
  endforeach()
endif()

# The folders of src/ are floors, and so are the folders of src/ui: a file includes only its own
# floor and those below it, and a header declares only routines of its floor or below. The check
# itself must fail on a tree whose interface includes run up.
add_test(NAME floors COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/check_floors.cmake)
add_test(NAME floors_catch_upward COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/tests/fixtures/floors_upward
  -P ${CMAKE_SOURCE_DIR}/cmake/check_floors.cmake)
set_tests_properties(floors_catch_upward PROPERTIES WILL_FAIL TRUE)
# ... and on a tree whose header declares a routine that only a floor above defines.
add_test(NAME floors_catch_hidden_call COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/tests/fixtures/floors_hidden_call
  -P ${CMAKE_SOURCE_DIR}/cmake/check_floors.cmake)
set_tests_properties(floors_catch_hidden_call PROPERTIES WILL_FAIL TRUE)
