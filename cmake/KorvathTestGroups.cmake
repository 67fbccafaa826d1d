# Included by ctest when it reads the tests of one test program (see
# korvath_add_gtest): adds one test per test suite of the program (or per
# part of a long one), which runs the suite's tests in one process. Starting a
# sanitized test program costs about a third of a CPU second, more than most
# tests themselves. Set before the include:
#   korvath_group_program  the test program
#   korvath_group_name     its target name, for <name>_TESTS
#   korvath_group_folder   the folder its tests run in
#   korvath_group_timeout  the timeout of each suite or part, in seconds
# The suites are listed again whenever the program is newer than the list.

set(korvath_group_list "${korvath_group_folder}/${korvath_group_name}_suites.cmake")

if(NOT EXISTS "${korvath_group_program}")
  # As GoogleTest's discovery does: a test of that name fails and says why.
  add_test("${korvath_group_name}_NOT_BUILT" "${korvath_group_name}_NOT_BUILT")
  set(${korvath_group_name}_TESTS "${korvath_group_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${korvath_group_list}" OR "${korvath_group_program}" IS_NEWER_THAN "${korvath_group_list}")
  execute_process(COMMAND "${korvath_group_program}" --gtest_list_tests
    WORKING_DIRECTORY "${korvath_group_folder}"
    TIMEOUT 60
    OUTPUT_VARIABLE korvath_group_listing
    ERROR_VARIABLE korvath_group_errors
    RESULT_VARIABLE korvath_group_status)
  if(NOT korvath_group_status EQUAL 0)
    message(FATAL_ERROR "${korvath_group_program} --gtest_list_tests ended with ${korvath_group_status}:\n"
      "${korvath_group_listing}${korvath_group_errors}")
  endif()

  # The listing names a suite on a line of its own ("Suite." or, for a
  # parameterized one, "Instance/Suite."), then each of its tests indented by
  # two spaces; either may be followed by a comment giving the parameter.
  # Disabled tests are left out, as GoogleTest runs none of them.
  string(REPLACE "\n" ";" korvath_group_lines "${korvath_group_listing}")
  set(korvath_group_suite "")
  set(korvath_group_suites "")
  foreach(line IN LISTS korvath_group_lines)
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(korvath_group_suite "${CMAKE_MATCH_1}")
      list(LENGTH korvath_group_suites korvath_group_index)
      list(APPEND korvath_group_suites "${korvath_group_suite}")
      set(korvath_group_tests_${korvath_group_index} "")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT korvath_group_suite STREQUAL "")
      set(korvath_group_test "${CMAKE_MATCH_1}")
      if(NOT korvath_group_suite MATCHES "(^|/)DISABLED_" AND NOT korvath_group_test MATCHES "^DISABLED_")
        list(APPEND korvath_group_tests_${korvath_group_index} "${korvath_group_suite}.${korvath_group_test}")
      endif()
    endif()
  endforeach()

  # A suite of up to korvath_group_size tests is the test named after it; a
  # longer one is cut into parts of that many, "Suite.1", "Suite.2" and so
  # on (no test of GoogleTest's has a name that starts with a digit), so that
  # no process runs for long and the parts still spread over the cores.
  set(korvath_group_size 8)
  set(korvath_group_content "set(${korvath_group_name}_TESTS)\n")
  set(korvath_group_index 0)
  foreach(suite IN LISTS korvath_group_suites)
    set(tests ${korvath_group_tests_${korvath_group_index}})
    math(EXPR korvath_group_index "${korvath_group_index} + 1")
    list(LENGTH tests count)
    if(count EQUAL 0)
      continue()
    endif()
    set(part 0)
    set(start 0)
    while(start LESS count)
      list(SUBLIST tests ${start} ${korvath_group_size} chosen)
      math(EXPR start "${start} + ${korvath_group_size}")
      math(EXPR part "${part} + 1")
      if(count GREATER korvath_group_size)
        set(test "${suite}.${part}")
        string(JOIN ":" filter ${chosen})
      else()
        set(test "${suite}")
        set(filter "${suite}.*")
      endif()
      string(APPEND korvath_group_content
        "add_test([==[${test}]==] [==[${korvath_group_program}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${korvath_group_folder}]==]"
        " SKIP_RETURN_CODE 77 TIMEOUT ${korvath_group_timeout})\n"
        "list(APPEND ${korvath_group_name}_TESTS [==[${test}]==])\n")
    endwhile()
  endforeach()
  file(WRITE "${korvath_group_list}" "${korvath_group_content}")
endif()

include("${korvath_group_list}")

# Two programs' suites of one name would be one test: said at once, so that
# one suite is renamed.
foreach(korvath_group_test IN LISTS ${korvath_group_name}_TESTS)
  get_property(korvath_group_owner GLOBAL PROPERTY "korvath_group_owner_${korvath_group_test}")
  if(korvath_group_owner AND NOT korvath_group_owner STREQUAL korvath_group_name)
    message(FATAL_ERROR "the test suite ${korvath_group_test} is in ${korvath_group_owner} and in "
      "${korvath_group_name}: rename one")
  endif()
  set_property(GLOBAL PROPERTY "korvath_group_owner_${korvath_group_test}" "${korvath_group_name}")
endforeach()
