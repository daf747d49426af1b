# Registers each GoogleTest suite of a test binary as one ctest test, <prefix><suite>, that runs the
# suite's tests in one process. A process of a sanitized suite costs far more to start than most of
# its tests take, so one process per test would spend most of the run starting. The list is read
# from the binary right after each link (velomark_suites_list.cmake); a suite is run on its own with
# `<binary> --gtest_filter=<suite>.*`, and one test with `--gtest_filter=<suite>.<test>`.
#
#   velomark_add_suites(<target> <prefix> <environment> [<suite that takes longest> ...])
#
# The suites named after the environment start first, so that none of them is left running alone at the end of a
# parallel run.
function(velomark_add_suites target prefix environment)
  list(JOIN ARGN "," longest)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DPREFIX=${prefix}
      -DENVIRONMENT=${environment} -DLONGEST=${longest} -DOUT=${list_file} -P ${CMAKE_SOURCE_DIR}/cmake/velomark_suites_list.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  # Until the binary is built, ctest shows one test that says so.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE ${include_file} "if(EXISTS [==[${list_file}]==])\n  include([==[${list_file}]==])\n"
    "else()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
