# Checks that every file compiled into the shipped binaries was compiled with
# the stack protector and _FORTIFY_SOURCE. Neither leaves a flag in the PE
# header to read, so the check reads the build's own commands: Ninja lists
# every command that goes into a target, its dependencies' included.
#   cmake -DNINJA=<ninja> -DBUILD_DIR=<build tree> -DTARGETS=<t1,t2> -P hardened_compiles.cmake
foreach(_var NINJA BUILD_DIR TARGETS)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "${_var} is not set")
  endif()
endforeach()

string(REPLACE "," ";" TARGETS "${TARGETS}")
set(_bad 0)
foreach(_target IN LISTS TARGETS)
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands ${_target}
    OUTPUT_VARIABLE _commands ERROR_VARIABLE _error RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "ninja could not list the commands of ${_target}: ${_error}")
  endif()
  string(REPLACE ";" "\\;" _commands "${_commands}")
  string(REPLACE "\n" ";" _commands "${_commands}")
  set(_compiles 0)
  foreach(_line IN LISTS _commands)
    # Compiles of C and C++ sources: an object out, from a source file in.
    if(NOT _line MATCHES " -o [^ ]+\\.(obj|o) " OR NOT _line MATCHES " -c [^ ]+\\.(c|cc|cpp|cxx)( |$)")
      continue()
    endif()
    math(EXPR _compiles "${_compiles} + 1")
    string(REGEX MATCH " -c [^ ]+" _source "${_line}")
    string(REPLACE " -c " "" _source "${_source}")
    # The last word on each flag counts: a later -fno-stack-protector or
    # another _FORTIFY_SOURCE level would undo it.
    string(REGEX MATCHALL "-f(no-)?stack-protector[a-z-]*" _protector "${_line}")
    string(REGEX MATCHALL "-[DU] ?_FORTIFY_SOURCE(=[0-9])?" _fortify "${_line}")
    list(POP_BACK _protector _last_protector)
    list(POP_BACK _fortify _last_fortify)
    if(NOT _last_protector STREQUAL "-fstack-protector-strong")
      message("${_target}: ${_source} is compiled without -fstack-protector-strong (${_last_protector})")
      math(EXPR _bad "${_bad} + 1")
    endif()
    if(NOT _last_fortify MATCHES "^-D ?_FORTIFY_SOURCE=2$")
      message("${_target}: ${_source} is compiled without _FORTIFY_SOURCE=2 (${_last_fortify})")
      math(EXPR _bad "${_bad} + 1")
    endif()
  endforeach()
  message("${_target}: ${_compiles} compiled files checked")
  if(_compiles EQUAL 0)
    message(FATAL_ERROR "${_target}: no compile commands found; the check read nothing")
  endif()
endforeach()
if(_bad GREATER 0)
  message(FATAL_ERROR "${_bad} hardening flags missing")
endif()
