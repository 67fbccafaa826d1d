option(KORVATH_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KORVATH_BUILD_TESTS "Build the test executables" ON)
option(KORVATH_BUILD_BENCHMARKS "Build the Google Benchmark programs" ON)
option(KORVATH_BUILD_FUZZERS "Build the libFuzzer programs of fuzz/ (clang only)" OFF)
option(KORVATH_TSAN "Build with ThreadSanitizer (scripts/test-tsan.sh builds the replay library's tests so)" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  # Debug information records the folder a unit was compiled in, and ccache
  # hashes that folder for every compile with -g: mapped to ".", a checkout in
  # another folder (a worktree, a second clone) hits the compiles of the first.
  add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)
endif()

add_compile_options(-Wall -Wextra)

# lld links the several hundred test and benchmark programs far faster than
# the default linker, and links them the same.
find_program(KORVATH_LLD ld.lld)
if(KORVATH_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(KORVATH_SANITIZE)
  # Line tables are all a sanitizer report needs to name files and lines; full
  # debug information made most of the test build's compile and link time.
  set(CMAKE_C_FLAGS_DEBUG "-g1")
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # clang leaves the sanitizer runtime of a shared library to the executable
  # that loads it, so the libraries' own --no-undefined cannot hold there; this
  # comes last on every link line and so wins over it. GCC links the runtime
  # into each library, so its links keep failing on a missing library.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -Wl,-z,undefs")
  endif()
endif()

if(KORVATH_TSAN)
  if(KORVATH_SANITIZE)
    message(FATAL_ERROR "KORVATH_TSAN and KORVATH_SANITIZE cannot be combined")
  endif()
  set(CMAKE_C_FLAGS_DEBUG "-g1")
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Adds every immediate sub-folder of each given folder (or the folder itself)
# that holds a CMakeLists.txt, so that a new folder joins the build by existing.
function(korvath_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Every target defined in the folder or below it.
function(korvath_targets_under dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    korvath_targets_under(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every child folder with a CMakeLists.txt. The build tool looks again before
# each build, so that a folder added since the last configure is taken
# without configuring by hand.
function(korvath_add_child_directories)
  file(GLOB listfiles CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(children)
  foreach(listfile IN LISTS listfiles)
    cmake_path(GET listfile PARENT_PATH child)
    list(APPEND children ${child})
  endforeach()
  list(SORT children)
  foreach(child IN LISTS children)
    add_subdirectory(${child})
  endforeach()
endfunction()

# Every target is instrumented for libFuzzer's coverage; only the harnesses
# link its driver.
if(KORVATH_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVATH_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # clang leaves the sanitizer runtime of a shared library to the executable
  # that loads it, so the libraries' own --no-undefined cannot hold here; this
  # comes last on every link line and so wins over it.
  string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -Wl,-z,undefs")
endif()
