# korvath_share_precompiled_headers(): gives every C++ target that links Qt the
# precompiled common headers (cmake/pch) of one of three shared targets, test
# programs the set with GoogleTest, benchmarks the one with Google Benchmark.
# At -O0 under the sanitizers about a fifth of a small source's compile went
# to parsing these headers again.
#
# One precompiled header serves many targets only where the compile options
# match. Our libraries and executables that link Qt all compile
# position-independent code (Qt asks executables for -fPIC too) with the same
# options; the shared targets take only Qt's include folders, no definitions,
# so that a target's own definitions cannot invalidate them. A target whose
# options still differ compiles the headers as ordinary includes.
function(korvath_share_precompiled_headers)
  set(pch_dir ${CMAKE_SOURCE_DIR}/cmake/pch)
  set(qt_includes
    $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>)

  add_library(korvath_pch_core OBJECT ${pch_dir}/Empty.cpp)
  target_include_directories(korvath_pch_core SYSTEM PRIVATE ${qt_includes})
  target_precompile_headers(korvath_pch_core PRIVATE ${pch_dir}/CoreHeaders.h)

  if(TARGET GTest::gtest)
    add_library(korvath_pch_tests OBJECT ${pch_dir}/Empty.cpp)
    target_include_directories(korvath_pch_tests SYSTEM PRIVATE ${qt_includes})
    # GoogleTest's own definitions are on every test's command line.
    target_link_libraries(korvath_pch_tests PRIVATE GTest::gtest)
    target_precompile_headers(korvath_pch_tests PRIVATE ${pch_dir}/TestHeaders.h)
  endif()

  korvath_targets_under(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    if(target MATCHES "^korvath_pch_")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    set(qt OFF)
    set(seen "")
    _korvath_links_qt(${target} qt seen)
    if(NOT qt)
      continue()
    endif()
    # The benchmarks compile without the sanitizers and the debug
    # information, with a set of their own (bench/CMakeLists.txt).
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(source_dir MATCHES "^${CMAKE_SOURCE_DIR}/bench(/|$)")
      if(TARGET korvath_pch_bench)
        target_precompile_headers(${target} REUSE_FROM korvath_pch_bench)
      endif()
    elseif("GTest::gtest" IN_LIST links AND TARGET korvath_pch_tests)
      target_precompile_headers(${target} REUSE_FROM korvath_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM korvath_pch_core)
    endif()
  endforeach()
endfunction()

# Sets the variable named by out_var to ON when the target links a Qt module,
# directly or through our own libraries.
function(_korvath_links_qt target out_var seen_var)
  set(seen ${${seen_var}})
  set(result ${${out_var}})
  list(APPEND seen ${target})
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^Qt6::")
      set(result ON)
      break()
    endif()
    if(TARGET ${link} AND NOT link IN_LIST seen)
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        _korvath_links_qt(${link} result seen)
        if(result)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
  set(${seen_var} ${seen} PARENT_SCOPE)
endfunction()
