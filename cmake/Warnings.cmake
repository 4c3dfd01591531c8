# One place for the warning flags every target of ours is built with.
function(vc_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-unused-parameter -Werror=return-type -Werror=uninitialized)
endfunction()
