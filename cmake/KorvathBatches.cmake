# korvath_batch_all_sources(): compiles the C++ sources of every target in
# batches of eight, one translation unit each. Most of the compile of a source
# at -O0 goes to what it shares with the others of its target: the headers,
# and above all the templates they use, which every translation unit
# instantiates and emits again (Qt's and the standard library's, even from a
# precompiled header). Names at file scope are therefore unique within a
# target, anonymous namespaces included. A source marked
# SKIP_UNITY_BUILD_INCLUSION, or with definitions, options or include folders
# of its own (which a batch would not carry), is compiled alone, and so is a
# generated one.
#
# A batch names its sources by their path below the source folder, found
# through that include folder, so that the batches of two checkouts hold the
# same text and a second checkout's compiles hit the compiler cache (CMake's
# own batches name each source by its absolute path, which also lands in
# every __FILE__). The sources stay in the target, not compiled, for the code
# generators that read them.
function(korvath_batch_all_sources)
  korvath_targets_under(${CMAKE_SOURCE_DIR} targets)
  set(batchable)
  # A source of several targets of one folder is batched in each of them:
  # whether it is compiled is a property of the folder's source, not of the
  # target.
  set(shared)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    _korvath_batchable_sources(${target} sources)
    if(NOT sources)
      continue()
    endif()
    list(APPEND batchable ${target})
    set(sources_of_${target} ${sources})
    get_target_property(binary_dir ${target} BINARY_DIR)
    foreach(path IN LISTS sources)
      string(MD5 key "${binary_dir}|${path}")
      if(DEFINED seen_${key})
        list(APPEND shared ${key})
      endif()
      set(seen_${key} ON)
    endforeach()
  endforeach()
  foreach(target IN LISTS batchable)
    set(sources ${sources_of_${target}})
    list(LENGTH sources total)
    if(total EQUAL 1)
      get_target_property(binary_dir ${target} BINARY_DIR)
      string(MD5 key "${binary_dir}|${sources}")
      if(NOT key IN_LIST shared)
        continue()
      endif()
    endif()
    _korvath_batch_sources(${target} ${sources})
  endforeach()
endfunction()

# The target's C++ sources that a batch can take, by absolute path.
function(_korvath_batchable_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batchable)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_source)
    if(in_build OR NOT in_source)
      continue()
    endif()
    set(own OFF)
    foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_DEFINITIONS COMPILE_OPTIONS
        COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(own ON)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND batchable ${path})
    endif()
  endforeach()
  set(${out} ${batchable} PARENT_SCOPE)
endfunction()

function(_korvath_batch_sources target)
  set(batched ${ARGN})
  get_target_property(binary_dir ${target} BINARY_DIR)
  list(LENGTH batched total)
  set(batch 0)
  set(text "")
  set(count 0)
  foreach(path IN LISTS batched)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR remaining "${total} - ${count}")
    math(EXPR in_batch "${count} % 8")
    if(in_batch EQUAL 0 OR remaining EQUAL 0)
      # Written only when its text changes, so that a new configure
      # recompiles nothing.
      file(CONFIGURE OUTPUT ${binary_dir}/${target}_batches/batch_${batch}.cpp CONTENT "${text}" @ONLY)
      target_sources(${target} PRIVATE ${binary_dir}/${target}_batches/batch_${batch}.cpp)
      math(EXPR batch "${batch} + 1")
      set(text "")
    endif()
  endforeach()
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
