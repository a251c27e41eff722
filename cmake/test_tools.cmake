# Every test suite needs tools from outside the project. A missing tool fails
# the configure step and names the Debian package to install, so that a test
# run can never pass by leaving suites out. A developer who wants a partial
# run asks for it with -DNP_PARTIAL_TESTS=ON; the suites left out are then
# listed at configure time and in left-out-suites.txt for scripts/test.sh.

option(NP_PARTIAL_TESTS "Leave out the test suites whose tools are missing" OFF)
if(NP_PARTIAL_TESTS AND "$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "A partial test run is refused under CI=true: every suite must run")
endif()
set(NP_LEFT_OUT_FILE "${CMAKE_BINARY_DIR}/left-out-suites.txt")
file(WRITE "${NP_LEFT_OUT_FILE}" "")

# np_suite_tools(<suite> <result-var> <found-var> <package or hint> [<found-var> <package or hint>]...)
# Sets <result-var> to TRUE when every <found-var> holds a found value.
function(np_suite_tools suite result)
  set(missing_packages)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs found package)
    if(NOT ${found})
      list(APPEND missing_packages ${package})
    endif()
  endwhile()
  if(NOT missing_packages)
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  list(REMOVE_DUPLICATES missing_packages)
  string(JOIN ", " packages ${missing_packages})
  if(NOT NP_PARTIAL_TESTS)
    message(FATAL_ERROR "The ${suite} tests need what is missing here; install: ${packages}\n"
      "(bash scripts/test.sh installs it all; -DNP_PARTIAL_TESTS=ON leaves the suite out instead)")
  endif()
  message(WARNING "Left out: the ${suite} tests (missing: ${packages})")
  file(APPEND "${NP_LEFT_OUT_FILE}" "${suite} (missing: ${packages})\n")
  set(${result} FALSE PARENT_SCOPE)
endfunction()
