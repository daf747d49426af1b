# Fuzz targets: one per reader, built with clang's libFuzzer, address and undefined-behaviour
# sanitizers, stopping at the first finding. Run them with scripts/fuzz.sh.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (the fuzz preset sets it)")
endif()

# Records are packed to their working-copy layout, so unaligned field access is by design (x86).
set(FUZZ_SAN -fsanitize=address,undefined -fno-sanitize=alignment -fno-sanitize-recover=all
  -fno-omit-frame-pointer)

# Table storage in 64 KiB chunks instead of a megabyte: a run allocates and frees every chunk it
# touches, and under the address sanitizer that cost follows the chunk's size, not the input's.
# Smaller chunks also let the sanitizer see any access that wrongly runs from one record to the
# next across a chunk's end.
set(FUZZ_DEFS VELOMARK_TABLE_CHUNK_BYTES=65536)

velomark_core(vmcorefuzz)
target_compile_options(vmcorefuzz PRIVATE -fsanitize=fuzzer-no-link ${FUZZ_SAN})
target_compile_definitions(vmcorefuzz PRIVATE ${FUZZ_DEFS})

foreach(t loader restore shapes restructure popin)
  add_executable(fuzz_${t} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${t}.cpp ${CMAKE_SOURCE_DIR}/fuzz/fuzz_support.cpp
    $<TARGET_OBJECTS:vmcorefuzz>)
  target_link_libraries(fuzz_${t} PRIVATE vmcorefuzz)
  target_compile_definitions(fuzz_${t} PRIVATE VELOMARK_SAMPLES="${CMAKE_SOURCE_DIR}/samples" ${FUZZ_DEFS})
  target_compile_options(fuzz_${t} PRIVATE -fsanitize=fuzzer ${FUZZ_SAN})
  target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer ${FUZZ_SAN})
endforeach()

# The session fuzzer plays whole user flows through the ports; it shares the test support's session
# player and reads the dialog templates of the resources (their reader reports through GoogleTest).
find_package(GTest REQUIRED)
add_executable(fuzz_session ${CMAKE_SOURCE_DIR}/fuzz/fuzz_session.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/session_player.cpp ${CMAKE_SOURCE_DIR}/tests/support/rc_templates.cpp
  $<TARGET_OBJECTS:vmcorefuzz>)
target_link_libraries(fuzz_session PRIVATE vmcorefuzz GTest::gtest)
target_include_directories(fuzz_session PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(fuzz_session PRIVATE VELOMARK_SAMPLES="${CMAKE_SOURCE_DIR}/samples"
  VELOMARK_RESOURCES="${CMAKE_SOURCE_DIR}/resources" ${FUZZ_DEFS})
target_compile_options(fuzz_session PRIVATE -fsanitize=fuzzer ${FUZZ_SAN})
target_link_options(fuzz_session PRIVATE -fsanitize=fuzzer ${FUZZ_SAN})
