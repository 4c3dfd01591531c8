# One place for the warning flags every target of ours is built with.
option(VC_WERROR "Treat warnings as errors (CI turns it on)" OFF)
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Wshadow=local VC_HAVE_WSHADOW_LOCAL)
function(vc_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-unused-parameter -Werror=return-type -Werror=uninitialized)
  if(VC_HAVE_WSHADOW_LOCAL)
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(VC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Known false positives, silenced by name. A designated initializer that
  # leaves members to their defaults is meant (GCC reports it, clang does not).
  target_compile_options(${target} PRIVATE -Wno-missing-field-initializers)
  # GCC 12 reports std::string's own inlined copies at -O3 as overlapping
  # (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
