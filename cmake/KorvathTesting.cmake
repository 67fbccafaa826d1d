# korvath_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One test executable per folder. Window tests run on Qt's offscreen platform;
# the sanitizer options and the leak suppressions of third-party libraries are
# set for every test.
#
# A test run never touches the desktop it is started from: the displays of the
# caller are taken from every test (Qt's offscreen platform would otherwise
# open DISPLAY for its OpenGL contexts, the web pages'). A test that needs a
# display starts one of its own and names it.
set(KORVATH_TEST_NO_DESKTOP "DISPLAY=unset:;WAYLAND_DISPLAY=unset:")
function(korvath_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # A test program's sources are compiled in batches, one translation unit
  # each: most of an -O0 compile of a test goes to the headers it shares with
  # the others. Names at file scope are therefore unique within a program.
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE 8)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # The discovery flattens a list given as PROPERTIES, so an environment of
  # several variables is set by a script that runs after the tests are known.
  set(environment
    "QT_QPA_PLATFORM=offscreen"
    "KORVATH_NULL_AUDIO=1"
    "KORVATH_PROGRAM_DIR=${KORVATH_PROGRAM_DIR}"
    "KORVATH_TEST_DATA=${CMAKE_SOURCE_DIR}/testkit/data"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1")
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_script}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\"\n    ENVIRONMENT_MODIFICATION \"${KORVATH_TEST_NO_DESKTOP}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()
