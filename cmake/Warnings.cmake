# One place for the warning flags every target of ours is built with.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Wshadow=local VC_HAVE_WSHADOW_LOCAL)
function(vc_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-unused-parameter -Werror=return-type -Werror=uninitialized)
  if(VC_HAVE_WSHADOW_LOCAL)
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
endfunction()
