# The one-definition-rule check (VELOMARK_ODR, the `odr` preset): g++'s link-time optimiser sees
# every class and enum of the core and the tests at once and compares the ones defined in more than
# one file; two different types under one name fail the link.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "VELOMARK_ODR needs g++ (-flto -Wodr)")
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-flto=auto;-Wodr>")
add_link_options(-flto=auto -Wodr -Werror=odr)
# The link compares the types as it reads them: the preset compiles without debug information,
# which would only slow the check down, and with -O1, whose smaller program links faster than -O0's.
