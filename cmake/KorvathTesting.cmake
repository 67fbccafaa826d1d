# korvath_add_gtest(<name> [EACH_TEST_ALONE] SOURCES <files...> LIBS <targets...>)
# One test executable per folder. ctest runs the tests of each test suite in
# one process of the program (cmake/KorvathTestGroups.cmake), each suite as
# the test named after it; EACH_TEST_ALONE gives every test a process and a
# ctest test of its own ("Suite.Test"), for programs whose tests leave
# process-wide state behind or take a test's whole bound each. Window tests
# run on Qt's offscreen platform; the sanitizer options and the leak
# suppressions of third-party libraries are set for every test.
#
# A test run never touches the desktop it is started from: the displays and
# the session bus of the caller are taken from every test (Qt's offscreen
# platform would otherwise open DISPLAY for its OpenGL contexts, the web
# pages'), and every test has the run's own home, made fresh in the build
# tree before the tests that need it run, for what Qt and the libraries keep
# there (the file dialog's history, caches, the runtime folder). A test that
# needs a display starts one of its own and names it.
set(KORVATH_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(KORVATH_TEST_HOME_FIXTURE korvath_test_home)
set(KORVATH_TEST_NO_DESKTOP "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;DBUS_SESSION_BUS_ADDRESS=unset:"
  "HOME=set:${KORVATH_TEST_HOME}"
  "XDG_CONFIG_HOME=set:${KORVATH_TEST_HOME}/.config"
  "XDG_DATA_HOME=set:${KORVATH_TEST_HOME}/.local/share"
  "XDG_STATE_HOME=set:${KORVATH_TEST_HOME}/.local/state"
  "XDG_CACHE_HOME=set:${KORVATH_TEST_HOME}/.cache"
  "XDG_RUNTIME_DIR=set:${KORVATH_TEST_HOME}/runtime"
  "KORVATH_TEST_HOME=set:${KORVATH_TEST_HOME}")

# The sanitizers' options wherever the test build runs its programs: the
# tests, the benchmarks' short runs and the fuzz corpora (scripts/run.sh gives
# a sanitizer build's programs the same). intercept_tls_get_addr=0: GCC 12's
# sanitizer runtime intercepts __tls_get_addr to learn where each dynamic TLS
# block lies, and for a block that starts 16 bytes into a page it reads the
# two words before the block as the header glibc 2.19 put there: a start and
# a size that are garbage today, which LeakSanitizer's tracer scans at the
# exit and faults on ("Tracer caught signal 11 ... LeakSanitizer has
# encountered a fatal error", after the program passed). Without the
# interception, a pointer held only in a dynamic TLS block goes unseen. The
# option can go once the compiler's runtime no longer guesses.
set(KORVATH_ASAN_OPTIONS "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")
set(KORVATH_LSAN_OPTIONS "suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# How long ctest lets each test of a test program run, in seconds; the tests
# are told (KORVATH_TEST_TIMEOUT), so that a wait can last as long as that
# allows.
set(KORVATH_TEST_TIMEOUT 300)

# korvath_isolate_tests(<test>...): the tests run without the caller's
# desktop, in the run's own home (for tests added with add_test; those of
# korvath_add_gtest have it already).
function(korvath_isolate_tests)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${KORVATH_TEST_NO_DESKTOP})
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED ${KORVATH_TEST_HOME_FIXTURE})
endfunction()

set(KORVATH_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KorvathTestGroups.cmake)

function(korvath_add_gtest name)
  cmake_parse_arguments(ARG "EACH_TEST_ALONE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock testkit_gtest_main)
  # Tests include what they test by its path below the source folder.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # ctest starts the program once for each of its tests. A sanitized program
  # that links most of the client carries millions of relative relocations
  # (the sanitizer's records of every global among them), which the loader
  # applies at every start; linked at a fixed address it has none.
  if(KORVATH_SANITIZE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  if(ARG_EACH_TEST_ALONE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${KORVATH_TEST_TIMEOUT})
  else()
    set(groups_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
    file(GENERATE OUTPUT ${groups_script} CONTENT
      "set(korvath_group_program [==[$<TARGET_FILE:${name}>]==])\nset(korvath_group_name ${name})\nset(korvath_group_folder [==[${CMAKE_CURRENT_BINARY_DIR}]==])\nset(korvath_group_timeout ${KORVATH_TEST_TIMEOUT})\ninclude([==[${KORVATH_TEST_GROUPS_SCRIPT}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${groups_script})
  endif()
  # The discovery flattens a list given as PROPERTIES, so an environment of
  # several variables is set by a script that runs after the tests are known.
  set(environment
    "QT_QPA_PLATFORM=offscreen"
    "KORVATH_NULL_AUDIO=1"
    "KORVATH_PROGRAM_DIR=${KORVATH_PROGRAM_DIR}"
    "KORVATH_TEST_DATA=${CMAKE_SOURCE_DIR}/testkit/data"
    "KORVATH_TEST_TIMEOUT=${KORVATH_TEST_TIMEOUT}"
    "ASAN_OPTIONS=${KORVATH_ASAN_OPTIONS}"
    "LSAN_OPTIONS=${KORVATH_LSAN_OPTIONS}"
    "UBSAN_OPTIONS=print_stacktrace=1")
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_script}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\"\n    ENVIRONMENT_MODIFICATION \"${KORVATH_TEST_NO_DESKTOP}\" FIXTURES_REQUIRED ${KORVATH_TEST_HOME_FIXTURE})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()
