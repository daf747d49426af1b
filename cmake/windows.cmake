# Windows build (MinGW-w64): the program, and in the 64-bit build the end-to-end driver.
enable_language(RC)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(VELOMARK_EXE Velomark32)
  velomark_core(vmcore VELOMARK_32BIT)
else()
  set(VELOMARK_EXE Velomark)
  velomark_core(vmcore)
endif()

file(GLOB_RECURSE VELOMARK_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
add_executable(${VELOMARK_EXE} WIN32 ${VELOMARK_WIN32_SOURCES} $<TARGET_OBJECTS:vmcore>
  ${CMAKE_SOURCE_DIR}/resources/velomark.rc)
target_include_directories(${VELOMARK_EXE} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/resources)
target_link_libraries(${VELOMARK_EXE} PRIVATE comctl32 comdlg32 gdi32 user32 shell32)
target_link_options(${VELOMARK_EXE} PRIVATE -static -static-libgcc -static-libstdc++)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # Large feeds need more than 2 GB of address space; a 64-bit Windows gives a 32-bit program 4 GB.
  target_link_options(${VELOMARK_EXE} PRIVATE -Wl,--large-address-aware)
endif()

if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4 AND EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/e2e ${CMAKE_BINARY_DIR}/e2e)
endif()
